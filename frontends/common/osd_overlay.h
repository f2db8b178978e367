// The on-screen display as a picture of its own, to lay over the monitor's:
// a dark translucent band with the position row (the mark, the time in the
// PC's 8 x 8 ROM font, outlined as the show's captions are, and the bar) and,
// above it, the message row.
#pragma once

#include <cstdint>
#include <vector>

#include "frontends/common/on_screen_display.h"

namespace frontend {

// Red, green, blue, alpha, a byte each; alpha not premultiplied. Rows top first.
struct RgbaImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
};

// One row of the display, in its own pixels (each drawn scale x scale).
inline constexpr int OSD_ROW_HEIGHT = 16;

// `view` drawn `width` pixels wide (the picture's width), each of its own
// pixels `scale` x `scale` (at least 1), OSD_ROW_HEIGHT * scale pixels a row.
// An invisible view gives an empty image. Text that does not fit is cut;
// letters the ROM font lacks are drawn as their base letter with the show's
// accent marks where it has them, and as "?" where not.
RgbaImage drawOsd(const OsdView& view, int width, int scale);

}  // namespace frontend
