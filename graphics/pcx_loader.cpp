#include "graphics/pcx_loader.h"

#include <cstdio>
#include <cstring>

#include "graphics/display.h"
#include "graphics/word_copy.h"

namespace kelvinos {

namespace {

constexpr long HEADER_BYTES = 128;
constexpr long PALETTE_BYTES = 768;
constexpr long PALETTE_TRAILER_BYTES = PALETTE_BYTES + 1;  // the 0x0C marker, then the palette
constexpr int PALETTE_MARKER = 12;
constexpr long READ_BLOCK_BYTES = 512;

int readWord(const uint8_t* header, int at) {
    return header[at] | (header[at + 1] << 8);
}

// The header describes an 8-bit, one-plane, run-length coded picture of exactly
// `length` pixels whose lines carry no padding.
bool headerFits(const uint8_t* header, uint16_t length) {
    if (header[0] != 10 || header[2] != 1 || header[3] != 8 || header[65] != 1)
        return false;
    const long width = readWord(header, 8) - readWord(header, 4) + 1;
    const long height = readWord(header, 10) - readWord(header, 6) + 1;
    return width > 0 && height > 0 && width * height == length && readWord(header, 66) == width;
}

// The coded pixels, one stream from byte 128 to the palette's marker, in
// memory a window at a time: all of it in one read where it fits in the
// destination's tail, or a block at a time.
struct CodedBytes {
    FILE* file;
    long next;  // the file offset of the byte after the window
    long end;   // where the stream ends
    const uint8_t* at;
    const uint8_t* stop;
    bool inDestination;  // the window lies in the destination's tail
    uint8_t block[READ_BLOCK_BYTES];
};

// The next block of the stream, read from where the file stands; false at
// its end or on a read error.
bool refill(CodedBytes& in) {
    if (in.next >= in.end)
        return false;
    const long left = in.end - in.next;
    const size_t got =
        std::fread(in.block, 1, left < READ_BLOCK_BYTES ? left : READ_BLOCK_BYTES, in.file);
    if (got == 0)
        return false;
    in.next += static_cast<long>(got);
    in.at = in.block;
    in.stop = in.block + got;
    in.inDestination = false;
    return true;
}

// Reads the stream into the last bytes of `destination` where it fits there:
// decoding from the front then writes behind what it reads.
void readIntoTail(CodedBytes& in, uint8_t* destination, uint16_t length) {
    const long coded = in.end - in.next;
    if (coded <= 0 || coded > length)
        return;
    uint8_t* const tail = destination + (length - coded);
    const size_t got = std::fread(tail, 1, static_cast<size_t>(coded), in.file);
    in.next += static_cast<long>(got);
    in.at = tail;
    in.stop = tail + got;
    in.inDestination = true;
}

// Decodes the stream into `length` bytes at `destination`: a run that passes
// the end is cut there; a count of exactly 192 still takes its value byte.
// False where the stream ends first, or a read fails. The window is followed
// in locals, which the pixels written cannot alias.
bool decodeRuns(CodedBytes& in, uint8_t* destination, uint16_t length) {
    constexpr long WORD = sizeof(uint64_t);
    uint8_t* to = destination;
    uint8_t* const end = destination + length;
    const uint8_t* at = in.at;
    const uint8_t* stop = in.stop;
    bool inDestination = in.inDestination;
    auto refillWindow = [&]() {
        if (!refill(in))
            return false;
        at = in.at;
        stop = in.stop;
        inDestination = false;
        return true;
    };
    while (to < end) {
        // Most of a picture is single pixels and short runs: each is one
        // word of its value and the pointers moved on by its length, while
        // a whole word may be written (past no end and over no coded byte
        // not yet read) and a run's two bytes are in the window.
        while (stop - at >= 2 && (inDestination ? at : end) - to >= WORD) {
            const unsigned first = at[0];
            const bool run = first >= 192;
            const unsigned count = run ? first - 192 : 1;
            if (count > WORD)
                break;
            const uint64_t word = (run ? at[1] : first) * uint64_t{0x0101010101010101u};
            copyWord(to, &word, sizeof word);
            to += count;
            at += run ? 2 : 1;
        }
        if (to == end)
            break;
        // Otherwise a byte at a time: a single pixel, or a run with a fill.
        if (at == stop && !refillWindow())
            return false;
        const unsigned first = *at++;
        if (first < 192) {
            *to++ = static_cast<uint8_t>(first);
            continue;
        }
        if (at == stop && !refillWindow())
            return false;
        const uint8_t value = *at++;
        const long n = static_cast<long>(first - 192) < end - to ? first - 192 : end - to;
        if (inDestination && to + n > at) {
            // The run would cover coded bytes not yet read: the rest comes
            // from the file, a block at a time.
            const long offset = in.next - (stop - at);
            if (std::fseek(in.file, offset, SEEK_SET) != 0)
                return false;
            in.next = offset;
            inDestination = false;
            at = stop = in.block;
        }
        std::memset(to, value, static_cast<size_t>(n));
        to += n;
    }
    return true;
}

}  // namespace

int16_t loadPcx(const char* fileName, uint8_t* destination, uint16_t length) {
    FILE* file = std::fopen(fileName, "rb");
    if (!file)
        return PCX_NOT_OPENED;

    uint8_t header[HEADER_BYTES];
    const size_t headerRead = std::fread(header, 1, sizeof header, file);
    // A directory or an unreadable file opens but gives a read error at once.
    if (std::ferror(file)) {
        std::fclose(file);
        return PCX_NOT_OPENED;
    }

    long fileSize = -1;
    if (std::fseek(file, 0, SEEK_END) == 0)
        fileSize = std::ftell(file);
    const long pixelDataEnd = fileSize - PALETTE_TRAILER_BYTES;
    bool damaged = headerRead != sizeof header || fileSize < HEADER_BYTES + PALETTE_TRAILER_BYTES ||
                   !headerFits(header, length);
    // The marker and the palette after it, read before the pixels so that
    // the stream is then read on to its end in one go.
    uint8_t trailer[PALETTE_TRAILER_BYTES] = {};
    if (!damaged) {
        damaged = std::fseek(file, pixelDataEnd, SEEK_SET) != 0 ||
                  std::fread(trailer, 1, sizeof trailer, file) == 0 || trailer[0] != PALETTE_MARKER;
    }
    if (!damaged) {
        CodedBytes in;
        in.file = file;
        in.next = HEADER_BYTES;
        in.end = pixelDataEnd;
        in.at = in.stop = in.block;
        in.inDestination = false;
        damaged = std::fseek(file, HEADER_BYTES, SEEK_SET) != 0;
        if (!damaged) {
            readIntoTail(in, destination, length);
            damaged = !decodeRuns(in, destination, length);
        }
    }
    std::fclose(file);
    if (damaged)
        return PCX_DAMAGED;
    for (int j = 0; j < PALETTE_BYTES; ++j)
        currentPalette[j] = static_cast<uint8_t>(trailer[1 + j] / 4);
    return PCX_LOADED;
}

}  // namespace kelvinos
