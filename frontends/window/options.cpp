#include "frontends/window/options.h"

#include "frontends/common/player.h"

namespace window {

const char* const USAGE =
    "usage: kelvinos2 [options]\n"
    "Plays the show in a window, or in the terminal where no window can be opened.\n"
    "\n"
    "  --data DIR          run the show in DIR, where it reads KELV2.PCX, GARRA.PCX, SCEN2.PCX\n"
    "                      (default: the pictures that come with the program)\n"
    "  --font FILE         use the 1,024-byte ROM font table in FILE (e.g. dumped from a PC)\n"
    "                      in place of the built-in one\n"
    "  --subtitles pt|en   show the words below the picture, in Portuguese or English\n"
    "                      (default: off; the key S changes it while the show plays)\n"
    "  --fullscreen        start in fullscreen\n"
    "  --terminal          play in the terminal even where a window could be opened\n"
    "  --256-colours       in the terminal, use 256 colours instead of 24-bit colour\n"
    "  --raw-screenshots   F12 saves the 320 x 200 picture as it is, without aspect correction\n"
    "  --no-osd            no display over the picture (the time and position while paused\n"
    "                      and after a seek, and what S and F12 did)\n"
    "  --start TIME        start at TIME into the show: seconds (75, 72.5) or m:ss (1:15)\n"
    "  --start-frame N     start at frame N (from 0; 18.2065 frames a second)\n"
    "  --present-log FILE  write the time of every present, against its tick, to FILE\n"
    "  --no-config         neither read nor remember the last fullscreen and\n"
    "                      subtitles (kept in $XDG_CONFIG_HOME/kelvinos2/choices)\n"
    "  --help              show this help\n"
    "  --version           show the version\n"
    "\n"
    "Keys in the window and the terminal:\n"
    "  Esc                 end the show, paused or not (the picture dims, then it ends)\n"
    "  Space, Pause        pause, and go on from there\n"
    "  Left, Right         back and forward 5 seconds\n"
    "  Home, End           to the start, to the last frame\n"
    "  , and .             one frame back and forward, pausing\n"
    "  S                   subtitles: Portuguese, English, off\n"
    "These keys are the player's own; every other key goes to the show, which\n"
    "reacts to Esc alone.\n"
    "Keys in the window:\n"
    "  F11, Alt+Enter      switch between window and fullscreen\n"
    "  F12                 save a screenshot as kelvinos2-NNNN.png in the Pictures\n"
    "                      folder (XDG_PICTURES_DIR, else the home folder)\n"
    "                      (1600 x 1200, each pixel 5 x 6 as the monitor showed it)\n"
    "Keys in the terminal:\n"
    "  Ctrl-C              end the program at once\n"
    "  Ctrl-Z              suspend it (fg brings it back)\n"
    "\n"
    "To end the show in a window: Esc (the picture dims first), or closing the window\n"
    "(at once). Ctrl-C in the window is a key like any other and does not end it;\n"
    "Ctrl-C in the terminal that started it, or SIGTERM, ends the program at once.\n"
    "\n"
    "Without a display, use kelvinos2 --terminal, or kelvinos2-render to write the show\n"
    "to files.\n";

ParsedCommandLine parseCommandLine(int argc, const char* const* argv,
                                   const std::string& defaultDataDir, const Options& start) {
    ParsedCommandLine parsed;
    Options& options = parsed.options;
    options = start;
    options.dataDir = defaultDataDir;
    auto fail = [&](std::string message) {
        parsed.outcome = ParsedCommandLine::Outcome::Error;
        parsed.error = std::move(message);
        return parsed;
    };
    for (int i = 0; i < argc; ++i) {
        const std::string arg = argv[i];
        auto takeValue = [&](std::string& into) {
            if (i + 1 >= argc || std::string(argv[i + 1]).empty())
                return false;
            into = argv[++i];
            return true;
        };
        if (arg == "--help" || arg == "-h") {
            parsed.outcome = ParsedCommandLine::Outcome::Help;
            return parsed;
        } else if (arg == "--version") {
            parsed.outcome = ParsedCommandLine::Outcome::Version;
            return parsed;
        } else if (arg == "--data") {
            if (!takeValue(options.dataDir))
                return fail("--data needs a directory");
        } else if (arg == "--present-log") {
            if (!takeValue(options.presentLogPath))
                return fail("--present-log needs a file name");
        } else if (arg == "--start" || arg == "--start-frame") {
            std::string text;
            if (!takeValue(text))
                return fail(arg + " needs a value");
            std::string error;
            const bool ok = arg == "--start"
                                ? frontend::parseStartTime(text, options.startFrame, error)
                                : frontend::parseStartFrame(text, options.startFrame, error);
            if (!ok)
                return fail(error);
        } else if (arg == "--font") {
            if (!takeValue(options.fontPath))
                return fail("--font needs a file name");
        } else if (arg == "--subtitles") {
            std::string choice;
            if (!takeValue(choice) || !frontend::parseSubtitleChoice(choice, options.subtitles))
                return fail("--subtitles wants pt, en or off");
        } else if (arg == "--fullscreen") {
            options.fullscreen = true;
        } else if (arg == "--terminal") {
            options.terminal = true;
        } else if (arg == "--256-colours" || arg == "--256-colors") {
            options.colours256 = true;
        } else if (arg == "--raw-screenshots") {
            options.rawScreenshots = true;
        } else if (arg == "--no-osd") {
            options.osd = false;
        } else if (arg == "--no-config") {
            options.noConfig = true;
        } else {
            return fail("unknown option \"" + arg + "\"");
        }
    }
    return parsed;
}

}  // namespace window
