// The show as a front end sees it: its entry, how many frames it lasts, and
// its captions as data (the cue tables and their English), for subtitles.
// Front ends include this and nothing else of the show.
#pragma once

#include <cstdint>

#include "script/caption_timeline.h"
#include "script/caption_translations.h"
#include "script/show_length.h"

namespace kelvinos {

// Dimming steps of the end, one frame each, after the script or an ESC.
inline constexpr int16_t DIMMING_STEPS = 15;
// Frames a monitor sees of a whole show.
inline constexpr int SHOW_FRAMES = SHOW_END + DIMMING_STEPS;

// The program's entry: banner, blocks, pictures, graphics mode, the show, shutdown.
// Returns the exit status of a normal end, 0.
int main();

// Puts every global of the show back as the program starts with it: show clock,
// generator, palettes, tick flag and hook, and the five block pointers (none
// of them owned then). For running the show, or parts of it, more than once in
// one process, beside emulator::resetMachine(); never while a show is running.
void resetShow();

}  // namespace kelvinos
