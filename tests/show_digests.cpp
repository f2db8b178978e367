/*
 * Turns a trace into text that two runs can be compared by, one line for each event left once
 * palette loads are folded, in their order. Each line starts with its event's kind.
 */
#include "tests/show_digests.h"

namespace testing_support {

std::vector<std::string> showDigests(const Trace& trace) {
    std::vector<std::string> lines;
    for (const TraceEvent& e : foldPaletteLoads(trace.events)) {
        switch (e.kind) {
            case TraceEvent::Present:
                // One 320 x 200 frame is 64,000 bytes; the whole-show test counts these P lines to
                // say after which frame a mismatch comes.
                lines.push_back("P " + digest(trace.frame(e), 64000));
                break;
            case TraceEvent::PaletteLoad:
                lines.push_back("L " + digest(e.palette.data(), e.palette.size()));
                break;
            case TraceEvent::Port:
                lines.push_back("O " + std::to_string(e.port) + " " + std::to_string(e.value));
                break;
            default:
                lines.push_back(std::string(1, static_cast<char>(e.kind)) + " " +
                                std::to_string(e.value));
                break;
        }
    }
    return lines;
}

std::string expectedDigestsPath() {
    return std::string(KELVINOS_SOURCE_DIR) + "/tests/expected/show_digests.txt";
}

}  // namespace testing_support
