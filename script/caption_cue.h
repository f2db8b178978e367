// A caption of the script's timeline: shown on every clock value of a range.
#pragma once

#include <cstdint>

namespace kelvinos {

inline constexpr int16_t CENTRED = -1;

struct CaptionCue {
    int16_t first;  // clock range, both ends inclusive
    int16_t last;
    int16_t x;  // CENTRED for a line centred across the screen
    int16_t y;
    const char* text;
    uint8_t outline;
    uint8_t fill;
};

// Draws, in table order, every cue whose range holds `clock`.
template <int N>
void drawCaptionCues(const CaptionCue (&cues)[N], int16_t clock);

}  // namespace kelvinos

#include "graphics/text.h"

template <int N>
void kelvinos::drawCaptionCues(const CaptionCue (&cues)[N], int16_t clock) {
    for (const CaptionCue& cue : cues) {
        if (clock < cue.first || clock > cue.last)
            continue;
        if (cue.x == CENTRED) {
            drawCenteredCaption(cue.y, cue.text, cue.outline, cue.fill);
        } else {
            drawCaption(cue.x, cue.y, cue.text, cue.outline, cue.fill);
        }
    }
}
