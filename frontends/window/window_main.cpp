// kelvinos2-window: kelvinos2 where a window is to be opened, the only one of
// the two that loads SDL. It takes kelvinos2's own command line, and still
// plays in the terminal if no window opens after all.
#include <unistd.h>

#include <cstdio>
#include <string>

#include "frontends/common/data_dir.h"
#include "frontends/common/rom_font_file.h"
#include "frontends/common/version.h"
#include "frontends/terminal/terminal_frontend.h"
#include "frontends/window/options.h"
#include "platform/frontend.h"
#include "platform/pc.h"
#ifdef KELVINOS_HAVE_WINDOW
#include "frontends/window/window_frontend.h"
#endif

namespace {

// Serves both an explicit request for the terminal and the fallback when no window opens. An
// option not copied here keeps the default of terminal::Options, whatever the command line said.
int playInTerminal(const window::Options& options) {
    terminal::Options terminalOptions;
    terminalOptions.dataDir = options.dataDir;
    terminalOptions.colours256 = options.colours256;
    terminalOptions.subtitles = options.subtitles;
    terminalOptions.startFrame = options.startFrame;
    return terminal::run(terminalOptions);
}

}  // namespace

// Exits with 0 after help or version, 2 for a bad command line or font file, 1 where there is
// nowhere to play, and otherwise with the player's own status.
int main(int argc, char** argv) {
    const window::ParsedCommandLine parsed =
        window::parseCommandLine(argc - 1, argv + 1, frontend::defaultDataDir());
    if (parsed.outcome == window::ParsedCommandLine::Outcome::Help) {
        std::fputs(window::USAGE, stderr);
        return 0;
    }
    if (parsed.outcome == window::ParsedCommandLine::Outcome::Version) {
        std::printf("kelvinos2 %s\n", frontend::programVersion());
        return 0;
    }
    if (parsed.outcome == window::ParsedCommandLine::Outcome::Error) {
        std::fprintf(stderr, "kelvinos2: %s\n%s", parsed.error.c_str(), window::USAGE);
        return 2;
    }
    const window::Options& options = parsed.options;
    // Done before a player is chosen, so the font is loaded for window and terminal alike; an
    // unreadable file ends the program instead of playing without it.
    if (!options.fontPath.empty()) {
        uint8_t font[pc::ROM_FONT_BYTES];
        std::string error;
        if (!frontend::readRomFontFile(options.fontPath, font, error)) {
            std::fprintf(stderr, "kelvinos2: %s\n", error.c_str());
            return 2;
        }
        pc::loadRomFont(font);
    }
    if (options.terminal)
        return playInTerminal(options);

#ifdef KELVINOS_HAVE_WINDOW
    // On failure open() returns null with the reason in `why`, and control falls through to the
    // terminal. If SDL's video had already started, open() has destroyed its half-made frontend by
    // then, which quits SDL.
    std::string why;
    if (auto frontend = window::WindowFrontend::open(options, why))
        return frontend->play();
    std::fprintf(stderr, "kelvinos2: cannot open a window: %s\n", why.c_str());
#else
    std::fprintf(stderr, "kelvinos2: this build has no window (built without SDL2)\n");
#endif
    // Only the fallback is checked: with output piped to a file it stops here with 1, while
    // options.terminal returned earlier without this test.
    if (!isatty(STDOUT_FILENO)) {
        std::fprintf(stderr,
                     "kelvinos2: standard output is not a terminal either; use kelvinos2-render to "
                     "write the show to files, or kelvinos2 --terminal to play it in a terminal\n");
        return 1;
    }
    std::fprintf(stderr, "kelvinos2: playing in the terminal instead\n");
    return playInTerminal(options);
}
