// The terminal's cells kept up to date with the screen at the cost of what
// changed: between two pictures the show usually redraws a few rows (the
// walkers, a caption), and only the cell rows that show those are sampled again.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "frontends/common/present.h"
#include "frontends/terminal/picture_layout.h"
#include "platform/emulated/emulator.h"

namespace terminal {

class CellSampler {
  public:
    // Makes `grid` (this sampler's alone) the cells that show `vga` in
    // `layout`. Samples every cell the first time and when the layout or the
    // colours changed; otherwise only the cell rows whose source rows changed.
    // `sampledRows` marks the cell rows sampled again.
    void sample(const emulator::VgaState& vga, const Layout& layout, CellGrid& grid,
                std::vector<bool>& sampledRows);

  private:
    bool valid_ = false;
    Layout layout_;
    frontend::ColourLookup colours_{};
    std::array<uint8_t, frontend::SCREEN_PIXELS> frame_{};  // the frame memory last sampled
    frontend::Picture picture_{};                           // and its picture
};

}  // namespace terminal
