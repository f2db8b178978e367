// The closing credits, t = clock - 1620 from 0 to 779: credit lines, four
// caption pairs, and the whole palette blended to grey in twenty steps.
#pragma once

#include <cstdint>

namespace kelvinos {

// One grey blend step over all 256 colours of currentPalette, in place, at `level` 0..9.
void blendPaletteToGrey(int16_t level);

void playClosingCredits(int16_t t);

}  // namespace kelvinos
