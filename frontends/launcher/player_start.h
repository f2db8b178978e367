// What kelvinos2 and its window program share: reading the command line, and
// the terminal where no window opens.
#pragma once

#include <optional>
#include <string>

#include "frontends/window/options.h"

namespace window {

// Reads the command line into `options`, over the remembered choices unless
// --no-config, and loads its --font. Returns the exit status where the program
// ends here (--help, --version, a mistake), or nothing when the show is to be
// played. A remembered choices file that was ignored is named in `warning`,
// for the program that plays to print (once, not again by kelvinos2-window).
std::optional<int> readPlayerCommandLine(int argc, char** argv, Options& options,
                                         std::string& warning);

// Prints that warning, if any.
void printChoicesWarning(const std::string& warning);

// The show in the terminal, with the player's options.
int playInTerminal(const Options& options);

// After a window could not be opened (`why`): the show in the terminal if
// standard output is one, otherwise status 1 and what to use instead.
int playInTerminalInstead(const Options& options, const std::string& why);

}  // namespace window
