// Sampling only the cell rows whose source rows changed gives the same cells
// as sampling the whole screen again, through changes of pixels, colours,
// pixel mask and layout; and encoding only the rows sampled again writes the
// same bytes as comparing every cell.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "frontends/common/present.h"
#include "frontends/terminal/cell_sampler.h"
#include "frontends/terminal/half_block_encoder.h"
#include "frontends/terminal/picture_layout.h"
#include "platform/emulated/emulator.h"

namespace {

using terminal::CellGrid;
using terminal::Layout;

CellGrid wholeSample(const emulator::VgaState& vga, const Layout& layout) {
    frontend::Picture picture;
    frontend::presentPicture(vga, picture);
    CellGrid grid;
    terminal::sampleCells(picture, layout, grid);
    return grid;
}

TEST(TerminalCellSampler, ResamplesWhatChangedToTheSameCellsAsAWholeSample) {
    emulator::VgaState vga;
    uint32_t seed = 12345;
    auto random = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return seed >> 16;
    };
    for (size_t i = 0; i < vga.dac.size(); ++i)
        vga.dac[i] = static_cast<uint8_t>(random() % 64);
    for (uint8_t& pixel : vga.frameMemory())
        pixel = static_cast<uint8_t>(random());
    Layout small, large;
    ASSERT_TRUE(terminal::fitPicture(100, 30, small));
    ASSERT_TRUE(terminal::fitPicture(320, 100, large));

    terminal::CellSampler sampler;
    CellGrid grid;
    std::vector<bool> sampledRows;
    terminal::ScreenState everyCell, sampledOnly;
    Layout layout = small;
    for (int step = 0; step < 60; ++step) {
        switch (step % 6) {
            case 0:  // one pixel in one row
                vga.frameMemory()[random() % vga.frameMemory().size()] ^= 0x55;
                break;
            case 1: {  // a band of rows, as a caption
                const unsigned top = random() % 190;
                for (unsigned at = top * 320; at < (top + 10) * 320; ++at)
                    vga.frameMemory()[at] = static_cast<uint8_t>(random());
                break;
            }
            case 2:  // nothing
                break;
            case 3:  // one colour register
                vga.dac[random() % vga.dac.size()] = static_cast<uint8_t>(random() % 64);
                break;
            case 4:
                vga.pixelMask = vga.pixelMask == 0xFF ? 0x0F : 0xFF;
                break;
            case 5:
                layout = layout == small ? large : small;
                break;
        }
        sampler.sample(vga, layout, grid, sampledRows);
        const CellGrid want = wholeSample(vga, layout);
        ASSERT_EQ(grid.width, want.width) << "step " << step;
        ASSERT_EQ(grid.height, want.height) << "step " << step;
        ASSERT_TRUE(grid.cells == want.cells) << "step " << step;

        if (step % 6 == 5) {  // a new layout: the screen is cleared and drawn anew
            everyCell = terminal::ScreenState{};
            sampledOnly = terminal::ScreenState{};
        }
        std::string all, sampled;
        terminal::encodeChanges(grid, layout, terminal::ColourDepth::TrueColour, everyCell, all);
        terminal::encodeChanges(grid, layout, terminal::ColourDepth::TrueColour, sampledOnly,
                                sampled, &sampledRows);
        ASSERT_EQ(all, sampled) << "step " << step;
    }
}

}  // namespace
