// The terminal front end: the show in 24-bit colour half-block characters on
// the alternate screen, for SSH sessions and machines without a display.
#pragma once

#include <string>

#include "frontends/common/subtitle_track.h"

namespace terminal {

struct Options {
    std::string dataDir;      // where the pictures are; the show runs there (empty: the default)
    bool colours256 = false;  // the 256-colour cube instead of 24-bit colour
    frontend::SubtitleChoice subtitles = frontend::SubtitleChoice::Off;
    long startFrame = 0;  // the first frame shown (from 0)
    bool osd = true;      // the player's status row
};

// Plays the show in the terminal on standard input and output; returns the
// process exit status. Messages of its own go to standard error, prefixed
// "kelvinos2: "; a terminal smaller than 40 x 12 is refused before the show starts.
// The subtitles the show ended with go to `lastSubtitles`, if given.
int run(const Options& options, frontend::SubtitleChoice* lastSubtitles = nullptr);

}  // namespace terminal
