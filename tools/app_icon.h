// The program's icon: a walker standing on a strip of grass under the sky,
// drawn on a 16 x 16 grid in the show's palette and widened to each size the
// desktop asks for, every grid cell a sharp square.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "tools/picture_art.h"

namespace art {

inline constexpr int ICON_GRID = 16;
// The sizes installed under share/icons/hicolor, each a multiple of ICON_GRID.
inline constexpr std::array<int, 6> ICON_SIZES = {16, 32, 48, 64, 128, 256};

// The icon as 16 x 16 palette indices of the show's palette.
Picture drawIcon();

// The icon at `size` x `size` RGB pixels (3 bytes a pixel, rows top first);
// `size` must be a multiple of ICON_GRID.
std::vector<uint8_t> iconRgb(int size);

}  // namespace art
