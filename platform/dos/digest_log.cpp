/*
 * Turns the events of a run into text lines in a buffer the caller supplies, with frame and
 * palette bytes reduced to hashes. Port writes wait in a queue while they can still grow into a
 * full palette load, which then becomes one line; otherwise they come out singly. The other record
 * functions empty that queue first, so lines keep the order of events. logStart must come before
 * them all, as it sets the buffer and clears the shadow registers.
 */
#include "platform/dos/digest_log.h"

namespace dos {

namespace {

constexpr uint16_t PORT_PIXEL_MASK = 0x3C6;
constexpr uint16_t PORT_WRITE_INDEX = 0x3C8;
constexpr uint16_t PORT_DATA = 0x3C9;

// A character that no longer fits is dropped and flagged, so length never passes capacity. No
// terminating zero is written: the text ends at length.
void put(DigestLog& log, char c) {
    if (log.length < log.capacity)
        log.text[log.length++] = c;
    else
        log.overflowed = true;
}

void putText(DigestLog& log, const char* text) {
    while (*text)
        put(log, *text++);
}

void putDecimal(DigestLog& log, uint32_t value) {
    // Ten digits hold the largest 32-bit value, 4294967295.
    char digits[10];
    int n = 0;
    do {
        digits[n++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    while (n > 0)
        put(log, digits[--n]);
}

void putHex(DigestLog& log, uint64_t value, int digits) {
    for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4)
        put(log, "0123456789abcdef"[(value >> shift) & 15]);
}

void putDigestLine(DigestLog& log, char kind, uint64_t digest) {
    put(log, kind);
    put(log, ' ');
    putHex(log, digest, 16);
    put(log, '\n');
}

void putPortLine(DigestLog& log, const PortWrite& write) {
    putText(log, "O ");
    putDecimal(log, write.port);
    put(log, ' ');
    putDecimal(log, write.value);
    put(log, '\n');
}

// Whether the held-back writes are still the start of a complete load:
// for entry e, mask FFh, index e, then red, green and blue.
bool pendingIsLoadPrefix(const DigestLog& log, int from) {
    // The colour values themselves are not checked. With from = 0, write 7 belongs to entry 1 and
    // has remainder 2, so it must go to the data port. An empty remainder passes, which ends the
    // loop in settlePending.
    for (int k = from; k < log.pendingCount; ++k) {
        const int i = k - from;
        const PortWrite& w = log.pending[k];
        const int entry = i / 5;
        switch (i % 5) {
            case 0:
                if (w.port != PORT_PIXEL_MASK || w.value != 0xFF)
                    return false;
                break;
            case 1:
                if (w.port != PORT_WRITE_INDEX || w.value != entry)
                    return false;
                break;
            default:
                if (w.port != PORT_DATA)
                    return false;
                break;
        }
    }
    return true;
}

// Writes held-back writes out one by one until what is left can still become a load.
void settlePending(DigestLog& log) {
    int from = 0;
    // After mask, index 0, mask, the third write breaks the pattern: the first two go out and the
    // last stays as a possible new start.
    while (from < log.pendingCount && !pendingIsLoadPrefix(log, from))
        putPortLine(log, log.pending[from++]);
    if (from == 0)
        return;
    for (int k = from; k < log.pendingCount; ++k)
        log.pending[k - from] = log.pending[k];
    log.pendingCount -= from;
}

// Even a valid beginning goes out as single writes here, so a load interrupted by another event
// gets no L line.
void flushPending(DigestLog& log) {
    for (int k = 0; k < log.pendingCount; ++k)
        putPortLine(log, log.pending[k]);
    log.pendingCount = 0;
}

void shadowDac(DigestLog& log, uint16_t port, uint8_t value) {
    if (port == PORT_WRITE_INDEX) {
        log.dacIndex = value;
        log.dacComponent = 0;
    } else if (port == PORT_DATA) {
        // Keeps the low six bits. Green of entry 2 lands at 2 * 3 + 1 = 7.
        log.dac[log.dacIndex * 3 + log.dacComponent] = value & 0x3F;
        if (++log.dacComponent == 3) {
            log.dacComponent = 0;
            // The 8-bit index wraps from 255 to 0, which keeps the offset within the 768 bytes.
            ++log.dacIndex;
        }
    }
}

}  // namespace

uint64_t fnv1a(const uint8_t* bytes, uint32_t count) {
    uint64_t hash = 1469598103934665603ull;
    for (uint32_t i = 0; i < count; ++i)
        hash = (hash ^ bytes[i]) * 1099511628211ull;
    return hash;
}

void logStart(DigestLog& log, char* text, uint32_t capacity) {
    log.text = text;
    log.capacity = capacity;
    log.length = 0;
    log.overflowed = false;
    log.pendingCount = 0;
    for (uint8_t& c : log.dac)
        c = 0;
    log.dacIndex = 0;
    log.dacComponent = 0;
}

void logMode(DigestLog& log, uint8_t mode) {
    flushPending(log);
    // The colour values survive a mode set; only the write position restarts.
    log.dacIndex = 0;
    log.dacComponent = 0;
    putText(log, "M ");
    putDecimal(log, mode);
    put(log, '\n');
}

void logPort(DigestLog& log, uint16_t port, uint8_t value) {
    shadowDac(log, port, value);
    // There is room, because a full queue is emptied before this function returns.
    log.pending[log.pendingCount++] = {port, value};
    settlePending(log);
    if (log.pendingCount == FULL_LOAD_WRITES) {
        uint8_t palette[768];
        // Each entry's colours follow its mask and index writes, so red of entry 1 is pending[7].
        // These bytes are hashed unmasked, unlike the shadow registers.
        for (int entry = 0; entry < 256; ++entry) {
            for (int c = 0; c < 3; ++c)
                palette[entry * 3 + c] = log.pending[entry * 5 + 2 + c].value;
        }
        putDigestLine(log, 'L', fnv1a(palette, sizeof palette));
        log.pendingCount = 0;
    }
}

void logPresent(DigestLog& log, const uint8_t* frame, uint32_t bytes) {
    flushPending(log);
    putDigestLine(log, 'P', fnv1a(frame, bytes));
    putDigestLine(log, 'C', fnv1a(log.dac, sizeof log.dac));
}

void logKey(DigestLog& log, uint8_t key) {
    flushPending(log);
    putText(log, "K ");
    putDecimal(log, key);
    put(log, '\n');
}

void logVector(DigestLog& log, uint8_t vector, uint32_t atStart, uint32_t atEnd) {
    flushPending(log);
    putText(log, "V ");
    putHex(log, vector, 2);
    put(log, ' ');
    putHex(log, atStart, 8);
    put(log, ' ');
    putHex(log, atEnd, 8);
    put(log, '\n');
}

void logFinish(DigestLog& log) {
    flushPending(log);
}

}  // namespace dos
