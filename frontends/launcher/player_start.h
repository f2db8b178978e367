// What kelvinos2 and its window program share: reading the command line, and
// the terminal where no window opens.
#pragma once

#include <optional>
#include <string>

#include "frontends/window/options.h"

namespace window {

// Reads the command line, over the remembered choices unless --no-config,
// loads its --font and installs the stop signals. Returns the exit status
// where the program ends here (--help, --version, a mistake, a font that
// cannot be used), or nothing when the show is to play. A remembered choices
// file that was ignored is named in `warning`, for the program that plays to
// print (once, not again by kelvinos2-window).
std::optional<int> readPlayerCommandLine(int argc, char** argv, PlayerCommandLine& commandLine,
                                         std::string& warning);

// Prints that warning, if any.
void printChoicesWarning(const PlayerCommandLine& commandLine, const std::string& warning);

// The show in the terminal, with the player's options.
int playInTerminal(const PlayerCommandLine& commandLine);

// After a window could not be opened (`why`): the show in the terminal if
// standard output is one, otherwise status 1 and what to use instead.
int playInTerminalInstead(const PlayerCommandLine& commandLine, const std::string& why);

}  // namespace window
