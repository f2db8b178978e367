// The closing credits, the last CREDITS_LENGTH frames of the script: credit
// lines, four caption pairs, and the whole palette blended to grey in twenty steps.
#pragma once

#include <cstdint>

#include "script/caption_cue.h"
#include "script/show_clock.h"

namespace kelvinos {

// The credits run on a clock of their own, t = showClock - CREDITS_START,
// from 0 to CREDITS_LENGTH - 1.
inline constexpr int16_t CREDITS_LENGTH = SHOW_END - CREDITS_START;

// Every caption of the credits; their ranges are on t.
extern const CaptionTable CREDIT_CAPTIONS;

// One grey blend step over all 256 colours of currentPalette, in place, at
// `level` 0..9 tenths of the way from each colour to its grey.
void blendPaletteToGrey(int16_t level);

void playClosingCredits(int16_t t);

}  // namespace kelvinos
