// The lake: the mountains and the sky mirrored in rippling water, darker
// towards the near shore, with the sun's glitter on it.
#include "tools/scenery_layers.h"
#include "tools/show_palette.h"

namespace art {

namespace {

constexpr int LAKE_ROWS = 30;  // the forest covers what lies below

// How bright an entry of the show's palette is, 0..63.
int brightness(uint8_t index) {
    const Palette6& p = showPalette();
    return (p[3 * index] * 3 + p[3 * index + 1] * 6 + p[3 * index + 2]) / 10;
}

}  // namespace

void drawLake(Canvas& canvas) {
    for (int y = LAKE_TOP; y < LAKE_TOP + LAKE_ROWS; ++y) {
        const int distance = y - LAKE_TOP;  // rows from the far shore
        // Each row of water is shifted a little: the ripples break the mirror image.
        const int sway = (smoothNoise1(y * 13, 5, 51) - 32768) * (1 + distance / 6) / 32768;
        for (int x = 0; x < canvas.width; ++x) {
            int mirrorY = 2 * LAKE_TOP - 1 - y;
            int mirrorX = x + sway + ((hash3(x / 4, y, 52) & 3) == 0 ? 1 : 0);
            if (mirrorX < 0)
                mirrorX = 0;
            if (mirrorX >= canvas.width)
                mirrorX = canvas.width - 1;
            const int seen = brightness(canvas.at(mirrorX, mirrorY));
            // Water gives back most of the light far out, less close by.
            int level = seen * (WATER.count - 1) * 16 * (64 - distance) / (63 * 60);
            if (distance == 0)
                level += 48;  // the far shore's bright edge
            // Light ripple streaks, longer further out.
            if ((hash3(x / (4 + distance / 3), y, 53) % 11) == 0)
                level += 28;
            canvas.set(x, y, ditheredRamp(WATER.first, WATER.count, level, x, y));
        }
        // The sun's glitter: short dashes in a column that widens towards us.
        const int spread = 4 + distance * 2 / 3;
        for (int k = 0; k < 3; ++k) {
            const uint32_t h = hash3(k, y, 54);
            if ((h & 3) == 0)
                continue;
            const int centre = SUN_X + static_cast<int>(h % (2 * spread + 1)) - spread;
            const int length = 2 + static_cast<int>((h >> 6) % 4) + distance / 6;
            const int offCentre = centre > SUN_X ? centre - SUN_X : SUN_X - centre;
            const uint8_t colour = offCentre * 3 < spread ? SUN[5]
                                   : offCentre < spread   ? SUN[2]
                                                          : WATER.last();
            for (int x = centre - length / 2; x < centre + (length + 1) / 2; ++x)
                canvas.set(x, y, colour);
        }
    }
}

}  // namespace art
