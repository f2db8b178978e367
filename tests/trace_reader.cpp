/*
 * Turns a recorded byte stream into a list of events that tests can compare. readTrace() keeps the
 * file's bytes and gives each Present event an offset into them, not a copy, so a frame is looked
 * up through the Trace its event came from. foldPaletteLoads() makes a shorter list from such
 * events, and eventKinds() spells a list as letters. digest() stands apart and hashes a range of
 * bytes.
 */
#include "tests/trace_reader.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace testing_support {

Trace readTrace(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    Trace trace;
    trace.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    const std::vector<uint8_t>& b = trace.bytes;
    size_t at = 0;
    // Called before a record's data is read, so a file that ends early throws instead of being
    // read past its end.
    auto need = [&](size_t n) {
        if (at + n > b.size())
            throw std::runtime_error("trace cut off at byte " + std::to_string(at));
    };
    while (at < b.size()) {
        TraceEvent event{static_cast<TraceEvent::Kind>(b[at])};
        ++at;
        switch (event.kind) {
            case TraceEvent::Mode:
            case TraceEvent::Key:
                need(1);
                event.value = b[at++];
                break;
            case TraceEvent::Port:
                need(3);
                // Low byte first: C8 03 gives 0x3C8.
                event.port = static_cast<uint16_t>(b[at] | (b[at + 1] << 8));
                event.value = b[at + 2];
                at += 3;
                break;
            case TraceEvent::Present:
                need(64000);
                event.frameAt = at;
                at += 64000;
                break;
            default:
                throw std::runtime_error("unknown record tag at byte " + std::to_string(at - 1));
        }
        trace.events.push_back(event);
    }
    return trace;
}

std::vector<TraceEvent> foldPaletteLoads(const std::vector<TraceEvent>& events) {
    std::vector<TraceEvent> folded;
    auto isPort = [&](size_t i, uint16_t port, int value) {
        return i < events.size() && events[i].kind == TraceEvent::Port && events[i].port == port &&
               (value < 0 || events[i].value == value);
    };
    for (size_t i = 0; i < events.size();) {
        bool load = true;
        for (int entry = 0; entry < 256 && load; ++entry) {
            // Five writes an entry, so entry 2 starts at i + 10. isPort() is false past the end of
            // the list, so a load cut short does not match.
            const size_t at = i + static_cast<size_t>(entry) * 5;
            load = isPort(at, 0x3C6, 0xFF) && isPort(at + 1, 0x3C8, entry) &&
                   isPort(at + 2, 0x3C9, -1) && isPort(at + 3, 0x3C9, -1) &&
                   isPort(at + 4, 0x3C9, -1);
        }
        // A failed match passes on one event only, so a load starting at the next one is still
        // found.
        if (!load) {
            folded.push_back(events[i++]);
            continue;
        }
        TraceEvent event{TraceEvent::PaletteLoad};
        for (int entry = 0; entry < 256; ++entry) {
            for (int c = 0; c < 3; ++c)
                event.palette[entry * 3 + c] = events[i + entry * 5 + 2 + c].value;
        }
        folded.push_back(event);
        i += 1280;
    }
    return folded;
}

std::string eventKinds(const std::vector<TraceEvent>& events) {
    std::string kinds;
    for (const TraceEvent& e : events)
        kinds += static_cast<char>(e.kind);
    return kinds;
}

std::string digest(const uint8_t* bytes, size_t count) {
    uint64_t hash = 1469598103934665603ull;
    for (size_t i = 0; i < count; ++i)
        hash = (hash ^ bytes[i]) * 1099511628211ull;
    // 16 digits and the closing zero.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

}  // namespace testing_support
