// kelvinos2-render: the show on a headless monitor, on virtual time, as fast as
// the machine allows. Writes a trace of what crosses the PC boundary.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "driver/show.h"
#include "frontends/common/data_dir.h"
#include "frontends/common/stop_signals.h"
#include "frontends/render/trace_writer.h"
#include "platform/frontend.h"
#include "platform/pc.h"

namespace {

constexpr const char* USAGE =
    "usage: kelvinos2-render [options]\n"
    "Plays the show headless on virtual time, as fast as the machine allows.\n"
    "\n"
    "  --data DIR       run the show in DIR, where it reads KELV2.PCX, GARRA.PCX, SCEN2.PCX\n"
    "                   (default: the pictures that come with the program)\n"
    "  --key N:B        put byte B (0-255) into the keyboard queue before frame N's key test\n"
    "                   (frames from 0, the 15 dimming frames included); repeatable\n"
    "  --trace FILE     write every mode set, port write, present and key read to FILE\n"
    "  --rom-font FILE  write the 1,024-byte ROM font table to FILE and exit\n"
    "  --help           show this help\n";

struct Options {
    std::string dataDir;
    std::string tracePath;
    std::string romFontPath;
    std::map<long, std::vector<uint8_t>> keys;  // frame -> bytes, in the order given
};

[[noreturn]] void usageError(const std::string& message) {
    std::fprintf(stderr, "kelvinos2-render: %s\n%s", message.c_str(), USAGE);
    std::exit(2);
}

bool parseNumber(const std::string& text, long low, long high, long& value) {
    if (text.empty())
        return false;
    char* end = nullptr;
    errno = 0;
    value = std::strtol(text.c_str(), &end, 10);
    return errno == 0 && *end == '\0' && value >= low && value <= high;
}

Options parseOptions(int argc, char** argv) {
    Options options;
    options.dataDir = frontend::defaultDataDir();
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc)
                usageError(arg + " needs a value");
            return argv[++i];
        };
        if (arg == "--help" || arg == "-h") {
            std::fputs(USAGE, stderr);
            std::exit(0);
        } else if (arg == "--data") {
            options.dataDir = value();
        } else if (arg == "--trace") {
            options.tracePath = value();
        } else if (arg == "--rom-font") {
            options.romFontPath = value();
        } else if (arg == "--key") {
            const std::string spec = value();
            const size_t colon = spec.find(':');
            long frame = 0;
            long byte = 0;
            if (colon == std::string::npos ||
                !parseNumber(spec.substr(0, colon), 0, 1'000'000, frame) ||
                !parseNumber(spec.substr(colon + 1), 0, 255, byte)) {
                usageError("--key wants FRAME:BYTE, BYTE from 0 to 255, not \"" + spec + "\"");
            }
            options.keys[frame].push_back(static_cast<uint8_t>(byte));
        } else {
            usageError("unknown option \"" + arg + "\"");
        }
    }
    return options;
}

// The headless monitor: counts presents to feed the scheduled keys, and traces.
class RenderMonitor : public pc::Monitor {
  public:
    RenderMonitor(const Options& options, render::TraceWriter* trace)
        : options_(options), trace_(trace) {
        queueKeysForFrame(0);
    }
    void modeSet(uint8_t mode) override {
        if (trace_)
            trace_->mode(mode);
    }
    void portWritten(uint16_t port, uint8_t value) override {
        if (trace_)
            trace_->port(port, value);
    }
    void framePresented() override {
        if (trace_)
            trace_->present(pc::vgaState().frameMemory.data(), pc::FRAME_MEMORY_BYTES);
        ++presents_;
        queueKeysForFrame(presents_);
    }
    void keyRead(uint8_t key) override {
        if (trace_)
            trace_->key(key);
    }
    void idle() override {}

  private:
    // Frame N's key test comes after the N-th present (and its dimming step).
    void queueKeysForFrame(long frame) {
        const auto found = options_.keys.find(frame);
        if (found == options_.keys.end())
            return;
        for (uint8_t byte : found->second)
            pc::pushKey(byte);
    }

    const Options& options_;
    render::TraceWriter* trace_;
    long presents_ = 0;
};

int writeRomFont(const std::string& path) {
    FILE* file = std::fopen(path.c_str(), "wb");
    const bool ok =
        file && std::fwrite(pc::romFont, 1, pc::ROM_FONT_BYTES, file) == pc::ROM_FONT_BYTES;
    if (file && std::fclose(file) != 0) {
        std::fprintf(stderr, "kelvinos2-render: %s: %s\n", path.c_str(), std::strerror(errno));
        return 1;
    }
    if (!ok) {
        std::fprintf(stderr, "kelvinos2-render: %s: %s\n", path.c_str(), std::strerror(errno));
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const Options options = parseOptions(argc, argv);
    if (!options.romFontPath.empty())
        return writeRomFont(options.romFontPath);

    FILE* traceFile = nullptr;
    if (!options.tracePath.empty()) {
        traceFile = std::fopen(options.tracePath.c_str(), "wb");
        if (!traceFile) {
            std::fprintf(stderr, "kelvinos2-render: %s: %s\n", options.tracePath.c_str(),
                         std::strerror(errno));
            return 2;
        }
    }
    std::string error;
    if (!frontend::enterDataDir(options.dataDir, error)) {
        std::fprintf(stderr, "kelvinos2-render: %s\n", error.c_str());
        return 2;
    }

    render::TraceWriter trace(traceFile);
    RenderMonitor monitor(options, traceFile ? &trace : nullptr);
    pc::attachMonitor(&monitor);
    frontend::installStopSignals();
    pc::startTicks(pc::TickMode::Virtual);

    const int status = kelvinos::main();

    pc::stopTicks();
    pc::attachMonitor(nullptr);
    if (traceFile && std::fclose(traceFile) != 0) {
        std::fprintf(stderr, "kelvinos2-render: %s: %s\n", options.tracePath.c_str(),
                     std::strerror(errno));
        return 2;
    }
    return frontend::exitStatusAfterShow(status);
}
