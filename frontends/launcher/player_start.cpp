#include "frontends/launcher/player_start.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "frontends/common/data_dir.h"
#include "frontends/common/rom_font_file.h"
#include "frontends/common/version.h"
#include "frontends/terminal/terminal_frontend.h"
#include "frontends/window/remembered_choices.h"
#include "platform/emulated/emulator.h"
#include "platform/pc.h"

namespace window {

void printChoicesWarning(const std::string& warning) {
    if (!warning.empty())
        std::fprintf(stderr, "kelvinos2: %s\n", warning.c_str());
}

std::optional<int> readPlayerCommandLine(int argc, char** argv, Options& options,
                                         std::string& warning) {
    warning.clear();
    ParsedCommandLine parsed = parseCommandLine(argc - 1, argv + 1, frontend::defaultDataDir());
    if (parsed.outcome == ParsedCommandLine::Outcome::Run && !parsed.options.noConfig) {
        // The last run's choices, where the command line says nothing else.
        const RememberedChoices remembered = loadChoices(choicesPath(std::getenv), warning);
        Options start;
        start.fullscreen = remembered.fullscreen.value_or(start.fullscreen);
        start.subtitles = remembered.subtitles.value_or(start.subtitles);
        parsed = parseCommandLine(argc - 1, argv + 1, frontend::defaultDataDir(), start);
    }
    switch (parsed.outcome) {
        case ParsedCommandLine::Outcome::Help:
            std::fputs(USAGE, stderr);
            return 0;
        case ParsedCommandLine::Outcome::Version:
            std::printf("kelvinos2 %s\n", frontend::programVersion());
            return 0;
        case ParsedCommandLine::Outcome::Error:
            std::fprintf(stderr, "kelvinos2: %s\n%s", parsed.error.c_str(), USAGE);
            return 2;
        case ParsedCommandLine::Outcome::Run:
            break;
    }
    options = parsed.options;
    if (!options.fontPath.empty()) {
        uint8_t font[pc::ROM_FONT_BYTES];
        std::string error;
        if (!frontend::readRomFontFile(options.fontPath, font, error)) {
            std::fprintf(stderr, "kelvinos2: %s\n", error.c_str());
            return 2;
        }
        pc::loadRomFont(font);
    }
    return std::nullopt;
}

int playInTerminal(const Options& options) {
    terminal::Options terminalOptions;
    terminalOptions.dataDir = options.dataDir;
    terminalOptions.colours256 = options.colours256;
    terminalOptions.subtitles = options.subtitles;
    terminalOptions.startFrame = options.startFrame;
    terminalOptions.osd = options.osd;
    frontend::SubtitleChoice lastSubtitles = options.subtitles;
    const int status = terminal::run(terminalOptions, &lastSubtitles);
    // The window's fullscreen kept as it was: the terminal has none.
    if (!options.noConfig)
        rememberChoices({options.fullscreen, lastSubtitles});
    return status;
}

int playInTerminalInstead(const Options& options, const std::string& why) {
    std::fprintf(stderr, "kelvinos2: cannot open a window: %s\n", why.c_str());
    if (!isatty(STDOUT_FILENO)) {
        std::fprintf(stderr,
                     "kelvinos2: standard output is not a terminal either; use kelvinos2-render to "
                     "write the show to files, or kelvinos2 --terminal to play it in a terminal\n");
        return 1;
    }
    std::fprintf(stderr, "kelvinos2: playing in the terminal instead\n");
    return playInTerminal(options);
}

}  // namespace window
