// The command line of kelvinos2.
#pragma once

#include <string>

#include "frontends/common/subtitle_track.h"

namespace window {

struct Options {
    std::string dataDir;          // where the pictures are; the show runs there
    bool fullscreen = false;      // start the window in desktop fullscreen
    bool terminal = false;        // play in the terminal even where a window could open
    bool colours256 = false;      // in the terminal, the 256-colour cube
    bool rawScreenshots = false;  // F12 saves 320 x 200 instead of the aspect-corrected picture
    std::string presentLogPath;   // where to log each present's time, if anywhere
    std::string fontPath;         // a 1,024-byte ROM font to play with, if any
    frontend::SubtitleChoice subtitles = frontend::SubtitleChoice::Off;
    long startFrame = 0;    // the first frame shown (from 0)
    bool osd = true;        // the player's display: position while paused, after seeks and keys
    bool noConfig = false;  // neither read nor write the remembered choices
};

struct ParsedCommandLine {
    enum class Outcome { Run, Help, Version, Error } outcome = Outcome::Run;
    Options options;
    std::string error;  // for Outcome::Error
};

// Reads the arguments after the program name. `defaultDataDir` is used
// unless --data is given; what the arguments leave unsaid is as in `start`.
ParsedCommandLine parseCommandLine(int argc, const char* const* argv,
                                   const std::string& defaultDataDir,
                                   const Options& start = Options{});

// The help text: options, keys, and what happens without a display.
extern const char* const USAGE;

}  // namespace window
