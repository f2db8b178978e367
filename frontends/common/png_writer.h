// Writes pictures as PNG files (libpng, loaded on first use: see
// png_library.h): 8-bit RGB, or indexed with a palette of 8-bit colours,
// which keeps a frame's colours exactly in a third of the data.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "frontends/common/present.h"

namespace frontend {

// Encodes `width` x `height` RGB pixels (3 bytes a pixel, rows top first) as a
// PNG; empty if there was not the memory for it, or no libpng (a caller that
// must tell the two apart asks pngLibrary() first).
std::vector<uint8_t> encodePng(const uint8_t* rgb, int width, int height);

// Encodes `width` x `height` colour indices (a byte a pixel, rows top first)
// as an indexed PNG whose palette gives index i the colour colours[i]
// (0xRRGGBB), up to the largest index used; empty as encodePng is.
std::vector<uint8_t> encodeIndexedPng(const uint8_t* indices, int width, int height,
                                      const ColourLookup& colours);

// Write the PNG to `path` through a temporary name in the same directory, so a
// failed write leaves nothing under `path`. On failure (libpng missing too)
// return false and set `error`.
bool writePng(const std::string& path, const uint8_t* rgb, int width, int height,
              std::string& error);
bool writeIndexedPng(const std::string& path, const uint8_t* indices, int width, int height,
                     const ColourLookup& colours, std::string& error);

}  // namespace frontend
