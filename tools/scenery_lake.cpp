// The lake: the mountains and the sky mirrored in rippling water, darker
// towards the near shore, with the sun's glitter on it.
#include "tools/scenery_layers.h"
#include "tools/show_palette.h"

namespace art {

namespace {

constexpr int LAKE_ROWS = 42;  // the forest covers what lies below

// How bright an entry of the show's palette is, 0..63.
int brightness(uint8_t index) {
    const Palette6& p = showPalette();
    return (p[3 * index] * 3 + p[3 * index + 1] * 6 + p[3 * index + 2]) / 10;
}

// A small sailing boat on the water, and its wavering reflection.
void drawBoat(Canvas& canvas) {
    constexpr int X = 66;  // the mast
    constexpr int WATER_LINE = LAKE_TOP + 9;
    for (int row = 0; row < 7; ++row) {  // the sail, lit from the right
        for (int dx = 0; dx <= row; ++dx)
            canvas.set(X + 1 + dx, WATER_LINE - 8 + row, dx == row ? CLOUD[5] : CLOUD[7]);
        if (row > 2)
            canvas.set(X - 1, WATER_LINE - 8 + row, CLOUD[3]);  // the jib
    }
    for (int y = WATER_LINE - 9; y < WATER_LINE; ++y)
        canvas.set(X, y, STONE[2]);
    for (int dx = -3; dx <= 5; ++dx) {
        canvas.set(X + dx, WATER_LINE, STONE[3]);
        if (dx > -3 && dx < 5)
            canvas.set(X + dx, WATER_LINE + 1, STONE[1]);
    }
    for (int row = 0; row < 5; ++row) {  // the sail mirrored, broken by ripples
        for (int dx = 0; dx <= 4 - row; ++dx) {
            if ((row + dx) % 2 == 0)
                canvas.set(X + 1 + dx + (row & 1), WATER_LINE + 2 + row, WATER[12]);
        }
    }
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
        const int spread = 2 + distance / 2;
        for (int k = 0; k < 2; ++k) {
            const uint32_t h = hash3(k, y, 54);
            if ((h & 3) == 0 || distance > 22)
                continue;
            const int centre = SUN_X + static_cast<int>(h % (2 * spread + 1)) - spread;
            const int length = 1 + static_cast<int>((h >> 6) % 3) + distance / 8;
            const int offCentre = centre > SUN_X ? centre - SUN_X : SUN_X - centre;
            const uint8_t colour = offCentre * 3 < spread ? SUN[5]
                                   : offCentre < spread   ? SUN[2]
                                                          : WATER.last();
            for (int x = centre - length / 2; x < centre + (length + 1) / 2; ++x)
                canvas.set(x, y, colour);
        }
    }
    drawBoat(canvas);
}

}  // namespace art
