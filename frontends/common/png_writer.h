// Writes 8-bit RGB pictures as PNG files (zlib for the compression).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace frontend {

// Encodes `width` x `height` RGB pixels (3 bytes a pixel, rows top first) as a PNG.
std::vector<uint8_t> encodePng(const uint8_t* rgb, int width, int height);

// Writes the PNG to `path` through a temporary name in the same directory, so a
// failed write leaves nothing under `path`. On failure returns false and sets `error`.
bool writePng(const std::string& path, const uint8_t* rgb, int width, int height,
              std::string& error);

}  // namespace frontend
