/*
 * Decodes a run-length coded picture in one pass over memory: size, header and marker checks
 * first, then the pixel stream, then the palette. A failed check at any stage returns nothing, so
 * no partly filled picture gets out.
 */
#include "fuzz/reference_decoder.h"

namespace fuzzing {

namespace {

constexpr size_t HEADER = 128;
constexpr size_t PALETTE = 768;
constexpr size_t TRAILER = PALETTE + 1;  // the marker byte 12, then the palette

long word(const uint8_t* file, size_t at) {
    return static_cast<long>(file[at]) | static_cast<long>(file[at + 1]) << 8;
}

}  // namespace

std::optional<DecodedPicture> decodeReference(const uint8_t* file, size_t size, uint16_t length) {
    // Comes first because the fixed header offsets and the subtraction for pixelsEnd rely on it.
    if (size < HEADER + TRAILER)
        return std::nullopt;
    if (file[0] != 10 || file[2] != 1 || file[3] != 8 || file[65] != 1)
        return std::nullopt;
    // Both corners are inclusive: columns 0 to 9 make a width of 10.
    const long width = word(file, 8) - word(file, 4) + 1;
    const long height = word(file, 10) - word(file, 6) + 1;
    const long bytesPerLine = word(file, 66);
    // A line of bytesPerLine (never negative) bytes must be the width, and the
    // window must hold exactly `length` pixels.
    if (bytesPerLine != width || width <= 0 || width * height != length)
        return std::nullopt;
    const size_t pixelsEnd = size - TRAILER;
    if (file[pixelsEnd] != 12)
        return std::nullopt;

    DecodedPicture picture;
    picture.pixels.reserve(length);
    size_t at = HEADER;
    // Stops at the last pixel, so bytes left over before the marker are ignored.
    while (picture.pixels.size() < length) {
        if (at >= pixelsEnd)
            return std::nullopt;
        const uint8_t code = file[at++];
        if (code < 0xC0) {
            picture.pixels.push_back(code);
            continue;
        }
        if (at >= pixelsEnd)
            return std::nullopt;
        const uint8_t value = file[at++];
        const size_t room = length - picture.pixels.size();
        // 0xC5 is a run of 5, cut to 2 when only 2 pixels are missing; 0xC0 uses up its value byte
        // but adds nothing.
        const size_t run = code - 0xC0u;
        picture.pixels.insert(picture.pixels.end(), run < room ? run : room, value);
    }
    // Scales 0..255 down to 0..63.
    for (size_t j = 0; j < PALETTE; ++j)
        picture.palette[j] = static_cast<uint8_t>(file[size - PALETTE + j] / 4);
    return picture;
}

}  // namespace fuzzing
