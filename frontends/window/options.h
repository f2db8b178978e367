// The command line of kelvinos2 (and of kelvinos2-window, which it starts
// with the same arguments): the shared options and the player's own.
#pragma once

#include <optional>
#include <string>

#include "frontends/common/player_entry.h"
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

class PlayerCommandLine {
  public:
    PlayerCommandLine();
    PlayerCommandLine(const PlayerCommandLine&) = delete;
    PlayerCommandLine& operator=(const PlayerCommandLine&) = delete;

    // Its table, to add a row; its font, stop signals, pictures and exits.
    frontend::ProgramEntry& entry() { return entry_; }
    const frontend::ProgramEntry& entry() const { return entry_; }

    // Reads the arguments after argv[0] into options(). The status to end
    // with (--help, --version, a mistake), or nothing when the show is to play.
    std::optional<int> read(int argc, const char* const* argv);
    const Options& options() const { return options_; }

    // The last run's choices, where the command line said nothing of them.
    void takeRemembered(std::optional<bool> fullscreen,
                        std::optional<frontend::SubtitleChoice> subtitles);

  private:
    frontend::ProgramEntry entry_;
    Options options_;
};

}  // namespace window
