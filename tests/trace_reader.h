// Reads the renderer's trace back into events, and folds the port writes of
// whole palette loads into single events.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace testing_support {

struct TraceEvent {
    enum Kind : char { Mode = 'M', Port = 'O', Present = 'P', Key = 'K', PaletteLoad = 'L' };
    Kind kind;
    uint8_t value = 0;                   // mode, port value or key byte
    uint16_t port = 0;                   // Port
    size_t frameAt = 0;                  // Present: offset of its 64,000 bytes in Trace::bytes
    std::array<uint8_t, 768> palette{};  // PaletteLoad: the 256 entries as loaded
};

struct Trace {
    std::vector<uint8_t> bytes;
    std::vector<TraceEvent> events;
    const uint8_t* frame(const TraceEvent& present) const { return bytes.data() + present.frameAt; }
};

// Parses a trace file; throws std::runtime_error on a malformed record.
Trace readTrace(const std::string& path);

// Replaces every run of 1,280 port writes that loads entries 0..255 in order
// (mask 0xFF, index i, red, green, blue) with one PaletteLoad event.
std::vector<TraceEvent> foldPaletteLoads(const std::vector<TraceEvent>& events);

// The events as a string of kinds, e.g. "MLKPLPLM": handy in assertions.
std::string eventKinds(const std::vector<TraceEvent>& events);

// A 64-bit FNV-1a digest, printed as 16 hex digits.
std::string digest(const uint8_t* bytes, size_t count);

}  // namespace testing_support
