// The player's side of the keyboard and the command line: where in the show
// to start, and the keys that pause it and move through it. These keys are
// the player's own and never reach the show (which reacts to ESC alone).
#pragma once

#include <cstdint>
#include <string>

#include "driver/show_entry.h"
#include "frontends/common/pc_keys.h"
#include "frontends/common/tick_time.h"
#include "platform/frontend.h"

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

enum class PlayerKey { None, PauseOrResume, Back, Forward, ToStart };

// Space pauses and resumes; Left and Right go back and forward five seconds;
// Home goes to the start.
PlayerKey playerKeyFor(PcKey key);

// Does what the key asks of the show being played (frontend::playShow).
void usePlayerKey(PlayerKey key);

}  // namespace frontend
