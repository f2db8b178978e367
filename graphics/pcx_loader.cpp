#include "graphics/pcx_loader.h"

#include <cstdio>

#include "graphics/display.h"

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
    if (!damaged) {
        std::fseek(file, pixelDataEnd, SEEK_SET);
        damaged = std::fgetc(file) != PALETTE_MARKER;
    }

    // The coded pixels: one stream from byte 128, runs crossing line ends. A run
    // that passes the end of the buffer is cut there; a count of exactly 192
    // still takes its value byte. Reaching the palette first means damage.
    // They are read a block at a time, never past the palette.
    long position = HEADER_BYTES;
    uint8_t block[READ_BLOCK_BYTES];
    size_t blockLength = 0;
    size_t blockAt = 0;
    auto nextCodedByte = [&]() -> int {
        if (position >= pixelDataEnd)
            return -1;
        if (blockAt == blockLength) {
            const long left = pixelDataEnd - position;
            blockLength =
                std::fread(block, 1, left < READ_BLOCK_BYTES ? left : READ_BLOCK_BYTES, file);
            blockAt = 0;
            if (blockLength == 0)
                return -1;
        }
        ++position;
        return block[blockAt++];
    };
    if (!damaged) {
        std::fseek(file, HEADER_BYTES, SEEK_SET);
        uint16_t i = 0;
        while (i < length) {
            int n = nextCodedByte();
            if (n < 0) {
                damaged = true;
                break;
            }
            if (n < 192) {
                destination[i++] = static_cast<uint8_t>(n);
                continue;
            }
            const int v = nextCodedByte();
            if (v < 0) {
                damaged = true;
                break;
            }
            while (n > 192 && i < length) {
                destination[i++] = static_cast<uint8_t>(v);
                --n;
            }
        }
    }
    if (damaged) {
        std::fclose(file);
        return PCX_DAMAGED;
    }

    std::fseek(file, -PALETTE_BYTES, SEEK_END);
    uint8_t palette[PALETTE_BYTES] = {};
    std::fread(palette, 1, sizeof palette, file);
    for (int j = 0; j < PALETTE_BYTES; ++j)
        currentPalette[j] = static_cast<uint8_t>(palette[j] / 4);
    std::fclose(file);
    return PCX_LOADED;
}

}  // namespace kelvinos
