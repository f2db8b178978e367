// The monitor's shape: a 4:3 tube, whatever the mode's count of pixels. The
// 320 x 200 screen fills it, so each of its pixels is 1.2 times as tall as
// wide. Every layout and every aspect-corrected export takes the shape from here.
#pragma once

#include "frontends/common/present.h"

namespace frontend {

inline constexpr int SHAPE_WIDTH = 4;
inline constexpr int SHAPE_HEIGHT = 3;

// The height of a 4:3 picture `width` pixels wide, and the other way round
// (both rounded down).
constexpr int shapedHeight(int width) {
    return width * SHAPE_HEIGHT / SHAPE_WIDTH;
}
constexpr int shapedWidth(int height) {
    return height * SHAPE_WIDTH / SHAPE_HEIGHT;
}

// Whether a `width` x `height` area is at least as wide as 4:3.
constexpr bool widerThanShape(int width, int height) {
    return width * SHAPE_HEIGHT >= height * SHAPE_WIDTH;
}

// The screen shown in its shape with square pixels: 320 x 240.
inline constexpr int SHAPED_SCREEN_HEIGHT = shapedHeight(SCREEN_WIDTH);

}  // namespace frontend
