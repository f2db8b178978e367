// The player's side of the keyboard and the command line: where in the show
// to start, and the keys that pause it and move through it. These keys are
// the player's own and never reach the show (which reacts to ESC alone).
#pragma once

#include <cstdint>
#include <string>

#include "frontends/common/pc_keys.h"
#include "platform/emulated/emulator.h"

namespace frontend {

// The frame on the monitor `millis` milliseconds after the show's start.
constexpr long frameAtMillis(int64_t millis) {
    return static_cast<long>(millis * pc::PIT_INPUT_HZ / (int64_t{pc::PIT_DIVISOR} * 1000));
}

// How far Left and Right move: five seconds.
inline constexpr long SEEK_STEP_FRAMES = frameAtMillis(5000);

// A time in the show: whole or decimal seconds ("75", "72.5") or minutes and
// seconds ("1:15", "1:12.5"), to the millisecond. False if `text` is neither.
bool parseShowTime(const std::string& text, int64_t& millis);

// --start TIME and --start-frame N: the frame to start at, within the show.
// False with `error` set for a value that is not one, or lies past the end.
bool parseStartTime(const std::string& text, long& frame, std::string& error);
bool parseStartFrame(const std::string& text, long& frame, std::string& error);

enum class PlayerKey { None, PauseOrResume, Back, Forward, ToStart };

// Space pauses and resumes; Left and Right go back and forward five seconds;
// Home goes to the start.
PlayerKey playerKeyFor(PcKey key);

// Does what the key asks of the show being played (frontend::playShow).
void usePlayerKey(PlayerKey key);

}  // namespace frontend
