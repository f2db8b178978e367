/*
 * Paints the icon once as a small grid of palette indices and scales it up to RGB on request.
 * drawIcon fills sky and ground row by row, then stamps a walker over them; iconRgb calls it
 * afresh each time, looks every index up in the show's palette and repeats each cell as a square
 * block.
 */
#include "tools/app_icon.h"

#include "frontends/common/present.h"
#include "tools/show_palette.h"

namespace art {

namespace {

constexpr int GRASS_TOP = 13;  // grid rows 13..15 are ground
constexpr int WALKER_LEFT = 3;
constexpr int WALKER_TOP = GRASS_TOP - WALKER_SIZE;  // its feet on the grass

}  // namespace

Picture drawIcon() {
    Picture icon{ICON_GRID, ICON_GRID, std::vector<uint8_t>(ICON_GRID * ICON_GRID)};
    for (int y = 0; y < ICON_GRID; ++y) {
        // Read for the ground rows too before they are replaced, so SKY needs at least 39 entries:
        // row 15 reads entry 38.
        uint8_t colour = SKY[8 + y * 2];  // the sky's middle, lightening toward the horizon
        if (y == GRASS_TOP)
            colour = GRASS_LIGHT;
        else if (y == GRASS_TOP + 1)
            colour = GRASS;
        else if (y > GRASS_TOP + 1)
            colour = GRASS_DARK;
        for (int x = 0; x < ICON_GRID; ++x)
            icon.pixels[static_cast<size_t>(y) * ICON_GRID + x] = colour;
    }
    // The first frame of walking right: feet apart, the big eye forward.
    const Picture sheet = drawWalkerSheet();
    for (int y = 0; y < WALKER_SIZE; ++y) {
        for (int x = 0; x < WALKER_SIZE; ++x) {
            const uint8_t index = sheet.pixels[static_cast<size_t>(y) * WALKER_SIZE + x];
            // Index 0 is transparent, leaving the sky or grass behind the walker.
            if (index != 0)
                icon.pixels[static_cast<size_t>(WALKER_TOP + y) * ICON_GRID + WALKER_LEFT + x] =
                    index;
        }
    }
    return icon;
}

std::vector<uint8_t> iconRgb(int size) {
    const Picture icon = drawIcon();
    const Palette6& palette = showPalette();
    // At size 48 a cell is 3 pixels and x = 47 falls in cell 15. Other sizes break the lookup: 40
    // gives cells of 2, and x = 39 would reach cell 19.
    const int cell = size / ICON_GRID;
    std::vector<uint8_t> rgb(static_cast<size_t>(size) * size * 3);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const uint8_t index = icon.pixels[static_cast<size_t>(y / cell) * ICON_GRID + x / cell];
            for (int c = 0; c < 3; ++c)
                rgb[(static_cast<size_t>(y) * size + x) * 3 + c] =
                    frontend::widenComponent(palette[index * 3 + c]);
        }
    }
    return rgb;
}

}  // namespace art
