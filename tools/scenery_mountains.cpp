// Two ranges of mountains on the far side of the lake, lit from the right by
// the low sun, fading into haze towards their feet, and low hills on the shore.
#include "tools/scenery_layers.h"
#include "tools/show_palette.h"

namespace art {

namespace {

// Sharp-crested noise: 0 at the valleys, 65535 at the crests.
int ridged(int x, int period, uint32_t seed) {
    const int n = smoothNoise1(x, period, seed);
    const int folded = 2 * n - 65535;
    return 65535 - (folded < 0 ? -folded : folded);
}

int farRidge(int x) {
    return 100 -
           (ridged(x + 40, 96, 21) * 34 + ridged(x, 37, 22) * 12 + smoothNoise1(x, 9, 23) * 4) /
               65536;
}

int nearRidge(int x) {
    return 113 - (ridged(x + 7, 64, 31) * 17 + ridged(x, 23, 32) * 6 + smoothNoise1(x, 6, 33) * 3) /
                     65536;
}

int shoreRidge(int x) {
    return 117 - (smoothNoise1(x, 38, 41) * 5 + smoothNoise1(x, 11, 42) * 2) / 65536;
}

// Which way the crest faces at x: positive where it falls to the right, towards the sun.
template <typename Ridge>
int facing(Ridge ridge, int x) {
    return ridge(x + 2) - ridge(x - 2);
}

void drawFarRange(Canvas& canvas) {
    constexpr int SNOW_LINE = 76;
    for (int x = 0; x < canvas.width; ++x) {
        const int top = farRidge(x);
        for (int y = top; y < LAKE_TOP; ++y) {
            const int depth = y - top;
            // Follow the slope down a little, so the light falls in long streaks.
            const int along = x - depth / 3;
            int light = facing(farRidge, along) * 10;
            light += (smoothNoise2(x, y, 5, 9, 24) - 32768) / 2048;
            if (light > 40)
                light = 40;
            if (light < -40)
                light = -40;
            const int haze = depth * 5 / 2;
            int level = 4 * 16 + light + haze;
            const int snowDepth = (SNOW_LINE - top) / 2 + smoothNoise1(x, 4, 25) * 3 / 65536;
            if (top < SNOW_LINE && depth < snowDepth) {
                int snow = 1 * 16 + light * 2;
                if (depth >= snowDepth - 1)
                    snow -= 12;
                canvas.set(x, y, ditheredRamp(SNOW.first, SNOW.count, snow, x, y));
                continue;
            }
            canvas.set(x, y, ditheredRamp(FAR_RANGE.first, FAR_RANGE.count, level, x, y));
        }
    }
}

void drawNearRange(Canvas& canvas) {
    for (int x = 0; x < canvas.width; ++x) {
        const int top = nearRidge(x);
        const int face = facing(nearRidge, x);
        for (int y = top; y < LAKE_TOP; ++y) {
            const int depth = y - top;
            int light = facing(nearRidge, x - depth / 2) * 8;
            light += (smoothNoise2(x, y, 4, 7, 34) - 32768) / 3000;
            if (light > 32)
                light = 32;
            if (light < -32)
                light = -32;
            int level = 3 * 16 + light + depth * 3;
            // The crest catches the sun where it faces it.
            if (depth == 0 && face > 0)
                level = (NEAR_RANGE.count - 1) * 16;
            if (depth == 1 && face > 1)
                level += 40;
            canvas.set(x, y, ditheredRamp(NEAR_RANGE.first, NEAR_RANGE.count, level, x, y));
        }
    }
}

void drawShoreHills(Canvas& canvas) {
    for (int x = 0; x < canvas.width; ++x) {
        // Tufts of trees along the crest.
        const int tuft = (hash3(x / 3, 0, 43) % 3 == 0) ? 1 : 0;
        const int top = shoreRidge(x) - tuft;
        for (int y = top; y < LAKE_TOP; ++y) {
            const int depth = y - top;
            int level = 5 * 16 - depth * 12 + (bayer4(x * 3, y) - 8) * 2;
            if (depth == 0)
                level = 9 * 16;
            canvas.set(x, y, ditheredRamp(HILLS.first, HILLS.count, level, x, y));
        }
    }
}

}  // namespace

void drawMountains(Canvas& canvas) {
    drawFarRange(canvas);
    drawNearRange(canvas);
    drawShoreHills(canvas);
}

}  // namespace art
