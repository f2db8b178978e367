// The raster primitives that draw into backBuffer.
#pragma once

#include <cstdint>

namespace kelvinos {

// Copies a width x height sprite frame with its top-left pixel at (x, y); source
// bytes of 0 are transparent. Clipped pixel by pixel: a source byte whose target
// lies outside the frame is not read.
void drawSprite(int16_t x, int16_t y, const uint8_t* source, int16_t width, int16_t height);

// A sprite at most WIDE_ROW pixels wide kept with its rows WIDE_ROW bytes
// apart, in pixels and in a mask (0xFF where a pixel is drawn, 0 where it is
// transparent and past the width): a row inside the frame is then one blend
// of WIDE_ROW bytes with no test on the pixels, which the compiler makes a
// single step where the machine has registers that wide. The same picture as
// drawSprite; nothing for a sprite wider than WIDE_ROW.
inline constexpr int16_t WIDE_ROW = 16;
void drawWideSprite(int16_t x, int16_t y, const uint8_t* pixels, const uint8_t* mask, int16_t width,
                    int16_t height);

// Fills the rectangle with corners (x0, y0) and (x1, y1), both inclusive. Nothing
// is drawn when x1 < x0 or y1 < y0; parts outside the frame are clipped away.
void fillRect(int16_t x0, int16_t y0, int16_t x1, int16_t y1, uint8_t colour);

}  // namespace kelvinos
