// What the picture code draws with: an indexed canvas and the integer-only
// helpers (ordered dithering, hashed noise) that keep every picture the same
// bytes on every machine.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace art {

// A picture of palette indices, rows top first.
struct Canvas {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;

    Canvas(int w, int h, uint8_t fill = 0)
        : width(w),
          height(h),
          pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), fill) {}

    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    uint8_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
    // Writes (x, y) when it lies inside; outside is ignored.
    void set(int x, int y, uint8_t colour) {
        if (inside(x, y))
            pixels[static_cast<std::size_t>(y) * width + x] = colour;
    }
};

// The 4 x 4 ordered-dither threshold at (x, y), 0 to 15.
int bayer4(int x, int y);

// Picks between two neighbouring ramp entries: `level` in sixteenths along a
// ramp that starts at `first`; the fraction is dithered with bayer4 at (x, y).
uint8_t ditheredRamp(uint8_t first, int count, int level, int x, int y);

// A hash of (x, y, seed), evenly spread over 0 .. 65535.
uint32_t hash3(int x, int y, uint32_t seed);

// Smooth value noise along one axis: 0 .. 65535, one lattice point every
// `period` pixels, interpolated with an integer smoothstep.
int smoothNoise1(int x, int period, uint32_t seed);

// The same over a plane, with periods px and py.
int smoothNoise2(int x, int y, int px, int py, uint32_t seed);

// Integer square root (floor).
int isqrt(int64_t value);

}  // namespace art
