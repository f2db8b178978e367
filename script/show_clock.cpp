/*
 * Both functions pick the scene by comparing the clock with CREDITS_START and SHOW_END, so a
 * frame's scenery must be fetched before advanceShow moves the clock on.
 */
#include "script/show_clock.h"

#include "script/closing_credits.h"
#include "script/opening_scene.h"

namespace kelvinos {

int16_t showClock = 0;

const uint8_t* sceneryForFrame() {
    // The scene advanceShow plays, and so its captions.
    return sceneryWithCaptions(showClock < CREDITS_START ? &OPENING_CAPTIONS
                               : showClock < SHOW_END    ? &CREDIT_CAPTIONS
                                                         : nullptr,
                               showClock);
}

int16_t advanceShow() {
    if (showClock < CREDITS_START) {
        playOpeningScene(showClock);
    } else if (showClock < SHOW_END) {
        // Clock 1620 is the credits' frame 0, and 2399 is frame 779.
        playClosingCredits(static_cast<int16_t>(showClock - CREDITS_START));
    } else {
        return -1;
    }
    ++showClock;
    return 0;
}

}  // namespace kelvinos
