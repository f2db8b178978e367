// Where the 320 x 200 picture goes in the window: 4:3 like the monitors it was
// made for (each pixel 1.2 times as tall as wide), as large as fits, centred
// between black bars.
#pragma once

namespace window {

struct Viewport {
    int x = 0;  // the picture's rectangle in output pixels
    int y = 0;
    int width = 0;
    int height = 0;
    // The integer factor of the sharp (nearest-neighbour) upscale; a linear
    // filter then does only the remaining fraction, so rows stay even. From
    // 1.5 to 2 times the picture, 2: the filter shrinks rather than stretches.
    int scale = 1;
};

// For an output of `outputWidth` x `outputHeight` pixels; `maxScale` bounds the
// integer factor, which keeps the scaler's sums small. An empty output gives an
// empty rectangle.
Viewport viewportFor(int outputWidth, int outputHeight, int maxScale);

}  // namespace window
