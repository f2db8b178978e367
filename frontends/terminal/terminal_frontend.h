// The terminal front end: the show in 24-bit colour half-block characters on
// the alternate screen, for SSH sessions and machines without a display.
#pragma once

#include <string>

#include "frontends/common/player_entry.h"
#include "frontends/common/subtitle_track.h"

namespace terminal {

struct Options {
    bool colours256 = false;  // the 256-colour cube instead of 24-bit colour
    frontend::SubtitleChoice subtitles = frontend::SubtitleChoice::Off;
    bool osd = true;  // the player's status row
};

// Plays the show in the terminal on standard input and output, with the
// pictures, start and exits of `entry`; returns the process exit status. A
// terminal smaller than 40 x 12 is refused before the show starts. The
// subtitles the show ended with go to `lastSubtitles`, if given.
int run(const Options& options, const frontend::ProgramEntry& entry,
        frontend::SubtitleChoice* lastSubtitles = nullptr);

}  // namespace terminal
