// The raster primitives that draw into backBuffer.
#pragma once

#include <cstdint>

namespace kelvinos {

// Copies a width x height sprite frame with its top-left pixel at (x, y); source
// bytes of 0 are transparent. Clipped pixel by pixel: a source byte whose target
// lies outside the frame is not read.
void drawSprite(int16_t x, int16_t y, const uint8_t* source, int16_t width, int16_t height);

// The same picture from the sprite and its mask (makeSpriteMask): a row at a
// time in words blended with the mask, no test on the pixels at all.
void drawMaskedSprite(int16_t x, int16_t y, const uint8_t* source, const uint8_t* mask,
                      int16_t width, int16_t height);

// The mask of `bytes` sprite bytes: 0xFF where a byte is drawn, 0 where it is 0.
void makeSpriteMask(const uint8_t* source, uint8_t* mask, uint16_t bytes);

// Fills the rectangle with corners (x0, y0) and (x1, y1), both inclusive. Nothing
// is drawn when x1 < x0 or y1 < y0; parts outside the frame are clipped away.
void fillRect(int16_t x0, int16_t y0, int16_t x1, int16_t y1, uint8_t colour);

}  // namespace kelvinos
