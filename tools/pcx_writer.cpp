/*
 * Builds a PCX file in memory from palette indices and a palette. encodePcx joins the results of
 * the three part encoders, which share no state and check their own arguments, so that each can be
 * called alone. Bad arguments end in an exception before any file is returned.
 */
#include "tools/pcx_writer.h"

#include <stdexcept>
#include <string>

namespace pcx {

namespace {

constexpr uint8_t MANUFACTURER = 10;
constexpr uint8_t VERSION_WITH_PALETTE = 5;  // 3.0 and later: the 256-colour palette at the end
constexpr uint8_t RUN_LENGTH_CODED = 1;
constexpr uint8_t BITS_PER_PIXEL = 8;
constexpr uint8_t PLANES = 1;
constexpr uint16_t PALETTE_IS_COLOUR = 1;
constexpr uint16_t DOTS_PER_INCH = 72;
constexpr int RUN_FLAG = 0xC0;
constexpr int LONGEST_RUN = 63;

// The upper limit comes from the bytes-per-line word, which holds the width itself and so cannot
// go past 65535.
void checkSize(int width, int height) {
    if (width < 1 || width > MAX_SIDE || height < 1 || height > MAX_SIDE) {
        throw std::invalid_argument("PCX picture size " + std::to_string(width) + " x " +
                                    std::to_string(height) + " is outside 1..65535");
    }
}

// Low byte first, whatever the machine's own order: 319 is stored as 0x3F 0x01. `out` must already
// reach at + 1.
void putWord(std::vector<uint8_t>& out, int at, int value) {
    out[at] = static_cast<uint8_t>(value & 0xFF);
    out[at + 1] = static_cast<uint8_t>((value >> 8) & 0xFF);
}

}  // namespace

std::vector<uint8_t> encodeHeader(int width, int height) {
    checkSize(width, height);
    std::vector<uint8_t> header(HEADER_BYTES, 0);
    header[0] = MANUFACTURER;
    header[1] = VERSION_WITH_PALETTE;
    header[2] = RUN_LENGTH_CODED;
    header[3] = BITS_PER_PIXEL;
    putWord(header, 4, 0);  // left, top
    putWord(header, 6, 0);
    putWord(header, 8, width - 1);  // right, bottom: inclusive
    putWord(header, 10, height - 1);
    putWord(header, 12, DOTS_PER_INCH);
    putWord(header, 14, DOTS_PER_INCH);
    // Bytes 16..63 (the 16-colour palette) and 64 (reserved) stay 0.
    header[65] = PLANES;
    putWord(header, 66, width);
    putWord(header, 68, PALETTE_IS_COLOUR);
    return header;
}

std::vector<uint8_t> encodePixels(const uint8_t* pixels, int width, int height) {
    checkSize(width, height);
    if (pixels == nullptr)
        throw std::invalid_argument("PCX pixels are missing");
    std::vector<uint8_t> out;
    // A starting estimate, not a limit: a lone pixel of 0xC0 or more takes two bytes, so the
    // vector may still grow.
    out.reserve(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) {
        const uint8_t* line = pixels + static_cast<size_t>(y) * static_cast<size_t>(width);
        int x = 0;
        while (x < width) {
            const uint8_t value = line[x];
            int run = 1;
            // The width is tested before the pixel is read, which keeps the scan inside the line.
            // A stretch of 100 equal pixels becomes runs of 63 and 37.
            while (x + run < width && run < LONGEST_RUN && line[x + run] == value)
                ++run;
            // A lone value from 0xC0 up must be written as a run of one, or a reader would take it
            // for a count: 0xC8 becomes 0xC1 0xC8.
            if (run == 1 && value < RUN_FLAG) {
                out.push_back(value);
            } else {
                out.push_back(static_cast<uint8_t>(RUN_FLAG | run));
                out.push_back(value);
            }
            x += run;
        }
    }
    return out;
}

// The array parameter is really a pointer, so its length is not checked; the caller must supply
// all 768 bytes.
std::vector<uint8_t> encodePalette(const uint8_t palette[PALETTE_BYTES]) {
    if (palette == nullptr)
        throw std::invalid_argument("PCX palette is missing");
    std::vector<uint8_t> out;
    out.reserve(1 + PALETTE_BYTES);
    out.push_back(PALETTE_MARKER);
    out.insert(out.end(), palette, palette + PALETTE_BYTES);
    return out;
}

std::vector<uint8_t> encodePcx(const uint8_t* pixels, int width, int height,
                               const uint8_t palette[PALETTE_BYTES]) {
    std::vector<uint8_t> file = encodeHeader(width, height);
    const std::vector<uint8_t> coded = encodePixels(pixels, width, height);
    const std::vector<uint8_t> trailer = encodePalette(palette);
    file.insert(file.end(), coded.begin(), coded.end());
    file.insert(file.end(), trailer.begin(), trailer.end());
    return file;
}

}  // namespace pcx
