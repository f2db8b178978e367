/*
 * Checks a PCX file held in memory and expands its run-length coded pixels to one byte each. The
 * size, the header fields and the palette marker are all tested before `out` is touched; a failure
 * later, among the pixels, leaves it partly filled. The decoding loop then moves two cursors, `at`
 * through the coded bytes and `i` through the picture, and the palette is copied last.
 */
#include "tools/pcx_reader.h"

#include <algorithm>

#include "tools/pcx_writer.h"

namespace pcx {

namespace {

// Also used as a mask: the low six bits of a run byte are its count.
constexpr size_t LONGEST_RUN = 63;

// Low byte first: 0x3F 0x01 gives 319. The caller must make sure that at + 1 lies within the file.
long readWord(const uint8_t* file, size_t at) {
    return file[at] | (file[at + 1] << 8);
}

}  // namespace

bool decodePcx(const uint8_t* file, size_t size, DecodedPcx& out, std::string& error,
               PcxRules rules) {
    const bool strict = rules == PcxRules::Strict;
    const size_t trailer = 1 + PALETTE_BYTES;
    if (size < HEADER_BYTES + trailer) {
        error = "file of " + std::to_string(size) + " bytes is too short for a PCX";
        return false;
    }
    if (file[0] != 10 || file[2] != 1 || file[3] != 8 || file[65] != 1) {
        error = "header is not that of an 8-bit, one-plane, run-length coded PCX";
        return false;
    }
    // The header's corners are inclusive, so left 0 and right 319 make 320 pixels.
    const long width = readWord(file, 8) - readWord(file, 4) + 1;
    const long height = readWord(file, 10) - readWord(file, 6) + 1;
    if (width < 1 || height < 1) {
        error = "header gives an empty picture";
        return false;
    }
    if (readWord(file, 66) != width) {
        error = "header gives " + std::to_string(readWord(file, 66)) + " bytes a line for " +
                std::to_string(width) + " pixels";
        return false;
    }
    const size_t markerAt = size - trailer;
    const size_t total = static_cast<size_t>(width) * static_cast<size_t>(height);
    // Checked before the pixels are made room for: a header may ask for gigabytes.
    if (total > LONGEST_RUN * (markerAt - HEADER_BYTES)) {
        error = "header gives " + std::to_string(total) + " pixels, more than " +
                std::to_string(markerAt - HEADER_BYTES) + " coded bytes can hold";
        return false;
    }
    if (file[markerAt] != PALETTE_MARKER) {
        error = "no 0x0C marker before the palette";
        return false;
    }

    out.width = static_cast<int>(width);
    out.height = static_cast<int>(height);
    out.pixels.assign(total, 0);
    size_t at = HEADER_BYTES;
    size_t i = 0;
    while (i < total) {
        if (at >= markerAt) {
            error = "coded pixels end at pixel " + std::to_string(i);
            return false;
        }
        size_t count = 1;
        uint8_t value = file[at++];
        if (value >= 0xC0) {
            // 0xC5 gives a run of 5. 0xC0 gives a count of zero, which uses up two bytes and draws
            // nothing.
            count = value & LONGEST_RUN;
            if (at >= markerAt) {
                error = "run without its value at pixel " + std::to_string(i);
                return false;
            }
            value = file[at++];
        }
        // At pixel 700 of a picture 320 wide, the line is 2 and its end is 960.
        const size_t lineEnd = (i / static_cast<size_t>(width) + 1) * static_cast<size_t>(width);
        if (strict && i + count > lineEnd) {
            error = "run crosses the end of line " + std::to_string(i / static_cast<size_t>(width));
            return false;
        }
        count = std::min(count, total - i);
        std::fill_n(out.pixels.begin() + static_cast<std::ptrdiff_t>(i), count, value);
        i += count;
    }
    // Each read was preceded by a check against markerAt, so `at` cannot have passed it and the
    // subtraction cannot wrap.
    if (strict && at != markerAt) {
        error = std::to_string(markerAt - at) + " bytes between the pixels and the palette";
        return false;
    }
    std::copy_n(file + markerAt + 1, PALETTE_BYTES, out.palette.begin());
    return true;
}

}  // namespace pcx
