// The brightness sequence, clock 900 to 1009: the "BRIGHTNESS" slider and the
// picture's colours ramped up from black to the full scenery palette. The
// captions still on screen in its first frames are cues of the opening scene.
#pragma once

#include <cstdint>

namespace kelvinos {

inline constexpr int16_t BRIGHTNESS_FIRST = 900;
inline constexpr int16_t BRIGHTNESS_LAST = 1009;

// The slider's marked bar for a clock value: 0 to 14.
int16_t brightnessLevel(int16_t clock);

void playBrightnessSequence(int16_t clock);

}  // namespace kelvinos
