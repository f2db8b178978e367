// Writes 256-colour PCX pictures: 8 bits a pixel in one plane, run-length
// coded, a 128-byte header, then the marker byte 0x0C and a 768-byte palette.
//
// encodePcx gives a whole, well-formed file. The three parts it is made of are
// offered on their own too, so that a test can assemble a damaged file (a cut
// header, a missing marker, a run that passes the end) from correct pieces.
#pragma once

#include <cstdint>
#include <vector>

namespace pcx {

inline constexpr int HEADER_BYTES = 128;
inline constexpr int PALETTE_BYTES = 768;
inline constexpr uint8_t PALETTE_MARKER = 0x0C;
inline constexpr int MAX_SIDE = 65535;

// The 128-byte header of a width x height picture. Lines are stored without
// padding (bytes per line = width), which is what the show's reader expects.
// Throws std::invalid_argument unless 1 <= width, height <= MAX_SIDE.
std::vector<uint8_t> encodeHeader(int width, int height);

// The run-length coded pixels, line by line; no run crosses the end of a line.
// A run is a count byte 0xC1..0xFF (1 to 63 pixels) and the value; a single
// pixel below 0xC0 is stored as itself. Throws std::invalid_argument on a null
// `pixels` or a size outside 1..MAX_SIDE.
std::vector<uint8_t> encodePixels(const uint8_t* pixels, int width, int height);

// The marker 0x0C followed by the 768 palette bytes (red, green, blue of each
// colour, 8-bit components 0..255) as given.
std::vector<uint8_t> encodePalette(const uint8_t palette[PALETTE_BYTES]);

// A whole file: encodeHeader, encodePixels, encodePalette, one after another.
std::vector<uint8_t> encodePcx(const uint8_t* pixels, int width, int height,
                               const uint8_t palette[PALETTE_BYTES]);

}  // namespace pcx
