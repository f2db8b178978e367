#include "tools/pcx_reader.h"

#include "tools/pcx_writer.h"

namespace pcx {

namespace {

int readWord(const std::vector<uint8_t>& file, size_t at) {
    return file[at] | (file[at + 1] << 8);
}

}  // namespace

bool decodePcx(const std::vector<uint8_t>& file, DecodedPcx& out, std::string& error) {
    const size_t trailer = 1 + PALETTE_BYTES;
    if (file.size() < HEADER_BYTES + trailer) {
        error = "file of " + std::to_string(file.size()) + " bytes is too short for a PCX";
        return false;
    }
    if (file[0] != 10 || file[2] != 1 || file[3] != 8 || file[65] != 1) {
        error = "header is not that of an 8-bit, one-plane, run-length coded PCX";
        return false;
    }
    const int width = readWord(file, 8) - readWord(file, 4) + 1;
    const int height = readWord(file, 10) - readWord(file, 6) + 1;
    if (width < 1 || height < 1) {
        error = "header gives an empty picture";
        return false;
    }
    if (readWord(file, 66) != width) {
        error = "header gives " + std::to_string(readWord(file, 66)) + " bytes a line for " +
                std::to_string(width) + " pixels";
        return false;
    }
    const size_t markerAt = file.size() - trailer;
    if (file[markerAt] != PALETTE_MARKER) {
        error = "no 0x0C marker before the palette";
        return false;
    }

    out.width = width;
    out.height = height;
    out.pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    size_t at = HEADER_BYTES;
    size_t i = 0;
    for (int y = 0; y < height; ++y) {
        const size_t lineEnd = i + static_cast<size_t>(width);
        while (i < lineEnd) {
            if (at >= markerAt) {
                error = "coded pixels end at pixel " + std::to_string(i);
                return false;
            }
            int count = 1;
            uint8_t value = file[at++];
            if (value >= 0xC0) {
                count = value & 0x3F;
                if (at >= markerAt) {
                    error = "run without its value at pixel " + std::to_string(i);
                    return false;
                }
                value = file[at++];
            }
            if (i + static_cast<size_t>(count) > lineEnd) {
                error = "run crosses the end of line " + std::to_string(y);
                return false;
            }
            for (int k = 0; k < count; ++k)
                out.pixels[i++] = value;
        }
    }
    if (at != markerAt) {
        error = std::to_string(markerAt - at) + " bytes between the pixels and the palette";
        return false;
    }
    for (int j = 0; j < PALETTE_BYTES; ++j)
        out.palette[j] = file[markerAt + 1 + j];
    return true;
}

}  // namespace pcx
