// The show clock and the per-frame dispatch of the script: the opening scene
// from 0, the closing credits from CREDITS_START, the end at SHOW_END.
#pragma once

#include <cstdint>

#include "script/show_length.h"

namespace kelvinos {

inline constexpr int16_t CREDITS_START = 1620;

// Frames of the script run so far: 0 to SHOW_END, then it stays there.
extern int16_t showClock;

// Runs the script's frame for showClock and advances it (0), or, once the show
// is over, draws nothing and returns -1.
int16_t advanceShow();

// The scenery the frame for showClock starts from: with the captions
// advanceShow will draw already on it, where they can be (script/caption_cue.h).
const uint8_t* sceneryForFrame();

}  // namespace kelvinos
