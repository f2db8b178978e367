// What the check mode records, one text line per event, in the records of the
// emulated PC's digest lists:
//   M <mode>            a mode set
//   L <digest>          a complete palette load (entries 0 to 255 in order)
//   O <port> <value>    a port write that is not part of a complete load
//   P <digest>          a present: the 64,000 bytes of frame memory
//   C <digest>          right after each P: the 768 colour register values
//   K <byte>            a key byte the show read
//   V <vector> <start> <end>  an interrupt vector (hex) at start-up and at the
//                       end, each segment:offset as 8 hex digits
// Digests are 64-bit FNV-1a, 16 hex digits. The colour registers are shadowed
// from the port writes; those never written count as 0.
#pragma once

#include <cstdint>

namespace dos {

inline constexpr int FULL_LOAD_WRITES = 256 * 5;

struct PortWrite {
    uint16_t port;
    uint8_t value;
};

struct DigestLog {
    char* text = nullptr;
    uint32_t capacity = 0;
    uint32_t length = 0;
    bool overflowed = false;  // lines were dropped: the log is not to be trusted
    // Port writes that may still turn out to be a complete palette load.
    PortWrite pending[FULL_LOAD_WRITES];
    int pendingCount = 0;
    uint8_t dac[768] = {};
    uint8_t dacIndex = 0;
    uint8_t dacComponent = 0;
};

uint64_t fnv1a(const uint8_t* bytes, uint32_t count);

// Starts an empty log that writes into `text`, `capacity` bytes.
void logStart(DigestLog& log, char* text, uint32_t capacity);
void logMode(DigestLog& log, uint8_t mode);
void logPort(DigestLog& log, uint16_t port, uint8_t value);
void logPresent(DigestLog& log, const uint8_t* frame, uint32_t bytes);
void logKey(DigestLog& log, uint8_t key);
void logVector(DigestLog& log, uint8_t vector, uint32_t atStart, uint32_t atEnd);
// Writes out the port writes still held back; call before reading the text.
void logFinish(DigestLog& log);

}  // namespace dos
