// kelvinos2-window: kelvinos2 where a window is to be opened, the only one of
// the two that loads SDL. It takes kelvinos2's own command line, and still
// plays in the terminal if no window opens after all.
#include <string>

#include "frontends/launcher/player_start.h"
#include "frontends/window/window_frontend.h"

int main(int argc, char** argv) {
    window::PlayerCommandLine commandLine;
    std::string warning;
    if (const auto status = window::readPlayerCommandLine(argc, argv, commandLine, warning))
        return *status;
    window::printChoicesWarning(commandLine, warning);
    if (commandLine.options().terminal)
        return window::playInTerminal(commandLine);
    std::string why;
    if (auto frontend = window::WindowFrontend::open(commandLine.options(), why))
        return frontend->play(commandLine.entry());
    return window::playInTerminalInstead(commandLine, why);
}
