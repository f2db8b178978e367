/*
 * Keeps a copy of the last frame memory and its RGB picture, and uses them to resample as few cell
 * rows as possible. Each call first finds and converts the changed screen rows, then maps them
 * through the layout to the cell rows that show them.
 */
#include "frontends/terminal/cell_sampler.h"

#include <cstring>

namespace terminal {

using frontend::SCREEN_HEIGHT;
using frontend::SCREEN_WIDTH;

void CellSampler::sample(const emulator::VgaState& vga, const Layout& layout, CellGrid& grid,
                         std::vector<bool>& sampledRows) {
    const frontend::ColourLookup colours = frontend::colourLookup(vga, frontend::RGB_NUMBER);
    // A new palette can recolour pixels whose indices are unchanged, so comparing rows is not
    // enough then, and everything is converted again.
    const bool whole = !valid_ || !(layout == layout_) || colours != colours_ ||
                       grid.width != layout.width || grid.height != layout.cellRows();
    std::array<bool, SCREEN_HEIGHT> changed{};
    for (int y = 0; y < SCREEN_HEIGHT; ++y) {
        const uint8_t* row = vga.frameMemory().data() + y * SCREEN_WIDTH;
        uint8_t* kept = frame_.data() + y * SCREEN_WIDTH;
        // A skipped row keeps its pixels in picture_ from an earlier call, so the picture is
        // complete before any cell is sampled.
        if (!whole && std::memcmp(row, kept, SCREEN_WIDTH) == 0)
            continue;
        changed[static_cast<size_t>(y)] = true;
        std::memcpy(kept, row, SCREEN_WIDTH);
        uint8_t* pixel = picture_.data() + y * SCREEN_WIDTH * 3;
        for (int x = 0; x < SCREEN_WIDTH; ++x, pixel += 3) {
            const uint32_t colour = colours[row[x]];
            pixel[0] = static_cast<uint8_t>(colour >> 16);
            pixel[1] = static_cast<uint8_t>(colour >> 8);
            pixel[2] = static_cast<uint8_t>(colour);
        }
    }
    valid_ = true;
    layout_ = layout;
    colours_ = colours;
    if (whole) {
        sampleCells(picture_, layout, grid);
        sampledRows.assign(static_cast<size_t>(grid.height), true);
        return;
    }
    sampledRows.assign(static_cast<size_t>(grid.height), false);
    // A cell row shows one source row in each half (the same in every column).
    for (int row = 0; row < grid.height; ++row) {
        bool redraw = changed[static_cast<size_t>(sourceOf(layout, 0, 2 * row).y)];
        // With an odd number of half rows the last cell has no lower one: for 25, cell row 12
        // looks at half row 24 and must not ask for 25.
        if (2 * row + 1 < layout.halfRows)
            redraw = redraw || changed[static_cast<size_t>(sourceOf(layout, 0, 2 * row + 1).y)];
        if (redraw) {
            sampleCellRow(picture_, layout, row, grid);
            sampledRows[static_cast<size_t>(row)] = true;
        }
    }
}

}  // namespace terminal
