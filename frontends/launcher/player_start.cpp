#include "frontends/launcher/player_start.h"

#include <unistd.h>

#include "frontends/terminal/terminal_frontend.h"

namespace window {

std::optional<int> readPlayerCommandLine(int argc, char** argv, PlayerCommandLine& commandLine) {
    if (const auto status = commandLine.read(argc, argv))
        return status;
    return commandLine.entry().start();
}

int playInTerminal(const PlayerCommandLine& commandLine) {
    const Options& options = commandLine.options();
    terminal::Options terminalOptions;
    terminalOptions.colours256 = options.colours256;
    terminalOptions.subtitles = options.subtitles;
    terminalOptions.osd = options.osd;
    return terminal::run(terminalOptions, commandLine.entry());
}

int playInTerminalInstead(const PlayerCommandLine& commandLine, const std::string& why) {
    const frontend::ProgramEntry& entry = commandLine.entry();
    entry.say("cannot open a window: " + why);
    if (!isatty(STDOUT_FILENO)) {
        return entry.fail(
            "standard output is not a terminal either; use kelvinos2-render to write the show to "
            "files, or kelvinos2 --terminal to play it in a terminal",
            frontend::EXIT_CANNOT_PLAY);
    }
    entry.say("playing in the terminal instead");
    return playInTerminal(commandLine);
}

}  // namespace window
