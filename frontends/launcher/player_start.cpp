/*
 * Carries a player from its command line to a show in the terminal. The reading step comes first,
 * because it fills the command line object that the other functions take their options and
 * messages from. Its warning travels in a separate string, so the caller decides when it is
 * printed. The fallback for a missing window checks the output and then joins the same path as
 * --terminal.
 */
#include "frontends/launcher/player_start.h"

#include <unistd.h>

#include <cstdlib>

#include "frontends/terminal/terminal_frontend.h"
#include "frontends/window/remembered_choices.h"

namespace window {

std::optional<int> readPlayerCommandLine(int argc, char** argv, PlayerCommandLine& commandLine,
                                         std::string& warning) {
    warning.clear();
    // A command line that already ends the program returns before the remembered choices are
    // looked for.
    if (const auto status = commandLine.read(argc, argv))
        return status;
    if (!commandLine.options().noConfig) {
        const RememberedChoices remembered = loadChoices(choicesPath(std::getenv), warning);
        commandLine.takeRemembered(remembered.fullscreen, remembered.subtitles);
    }
    return commandLine.entry().start();
}

void printChoicesWarning(const PlayerCommandLine& commandLine, const std::string& warning) {
    if (!warning.empty())
        commandLine.entry().say(warning);
}

int playInTerminal(const PlayerCommandLine& commandLine) {
    const Options& options = commandLine.options();
    terminal::Options terminalOptions;
    terminalOptions.colours256 = options.colours256;
    terminalOptions.subtitles = options.subtitles;
    terminalOptions.osd = options.osd;
    // Starts as the option given, so that the choice stored below is defined even if the run
    // leaves it untouched.
    frontend::SubtitleChoice lastSubtitles = options.subtitles;
    const int status = terminal::run(terminalOptions, commandLine.entry(), &lastSubtitles);
    // The window's fullscreen kept as it was: the terminal has none.
    if (!options.noConfig)
        rememberChoices({options.fullscreen, lastSubtitles});
    return status;
}

int playInTerminalInstead(const PlayerCommandLine& commandLine, const std::string& why) {
    const frontend::ProgramEntry& entry = commandLine.entry();
    entry.say("cannot open a window: " + why);
    // Output sent to a file or a pipe cannot show the player, so this ends with a status instead.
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
