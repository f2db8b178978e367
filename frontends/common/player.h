// The player's side of the keyboard and the command line: where in the show
// to start, and what the keys that pause it and move through it do. These
// keys are the player's own and never reach the show (which reacts to ESC
// alone, and gets that through here).
#pragma once

#include <cstdint>
#include <string>

#include "driver/show_entry.h"
#include "frontends/common/on_screen_display.h"
#include "frontends/common/player_keys.h"
#include "frontends/common/tick_time.h"
#include "platform/emulated/emulator.h"

namespace frontend {

// How far Left and Right move: five seconds.
inline constexpr long SEEK_STEP_FRAMES = frameAtMillis(5000);

// A time in the show: whole or decimal seconds ("75", "72.5") or minutes and
// seconds ("1:15", "1:12.5"), to the millisecond. False if `text` is neither.
bool parseShowTime(const std::string& text, int64_t& millis);

// The last frame a player can start at and show: the two after it go by
// without a wait, so the show would end before a monitor drew them.
inline constexpr long LAST_START_FRAME = kelvinos::SHOW_FRAMES - 3;

// --start TIME and --start-frame N: the frame to start at, from 0 to
// `lastFrame`. False with `error` set for a value that is not one, or lies
// past that frame.
bool parseStartTime(const std::string& text, long lastFrame, long& frame, std::string& error);
bool parseStartFrame(const std::string& text, long lastFrame, long& frame, std::string& error);
// The same for a player, up to LAST_START_FRAME.
inline bool parseStartTime(const std::string& text, long& frame, std::string& error) {
    return parseStartTime(text, LAST_START_FRAME, frame, error);
}

// Does what a player's key asks of the show being played (frontend::playShow):
// pause and resume, the steps and the jumps (each from where the last one is
// going, so that no press is lost), and Esc. False for None and for what the
// front end does itself: subtitles, fullscreen, screenshot.
bool usePlayerAction(PlayerAction action);

// A key from a front end's keyboard, `repeat` if it came from holding the key
// down: the show's into its keyboard queue; the player's done here where they
// are the timeline's, and `display` told where the show went. Returns what is
// left to the front end (subtitles, fullscreen, screenshot), or None.
PlayerAction takeKey(PcKey key, bool repeat, OnScreenDisplay& display);

}  // namespace frontend
