// kelvinos2: the show in a desktop window, or in the terminal where no window
// can be opened.
//
// The window lives in a program of its own (kelvinos2-window), so that SDL and
// all it brings (sound servers, codecs, the input method) are loaded only when
// a window is to be opened: --help, --version, --terminal and a session with
// no display start without them.
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "frontends/common/data_dir.h"
#include "frontends/common/rom_font_file.h"
#include "frontends/common/version.h"
#include "frontends/terminal/terminal_frontend.h"
#include "frontends/window/display_check.h"
#include "frontends/window/options.h"
#include "platform/frontend.h"
#include "platform/pc.h"

namespace {

int playInTerminal(const window::Options& options) {
    terminal::Options terminalOptions;
    terminalOptions.dataDir = options.dataDir;
    terminalOptions.colours256 = options.colours256;
    terminalOptions.subtitles = options.subtitles;
    return terminal::run(terminalOptions);
}

#ifdef KELVINOS_WINDOW_PROGRAM
// The window program: beside this one in a build, under libexec once installed.
std::string windowProgram() {
    char self[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0)
        return "";
    const std::string path(self, static_cast<size_t>(length));
    const std::string dir = path.substr(0, path.rfind('/'));
    for (const std::string& candidate :
         {dir + "/" KELVINOS_WINDOW_PROGRAM,
          dir + "/" KELVINOS_BIN_TO_LIBEXEC "/" KELVINOS_WINDOW_PROGRAM}) {
        if (access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return "";
}
#endif

}  // namespace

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
    if (!options.fontPath.empty()) {
        uint8_t font[pc::ROM_FONT_BYTES];
        std::string error;
        if (!frontend::readRomFontFile(options.fontPath, font, error)) {
            std::fprintf(stderr, "kelvinos2: %s\n", error.c_str());
            return 2;
        }
        pc::loadRomFont(font);
    }
    if (!options.terminal) {
        std::string why =
            window::missingDisplayReason(std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY"));
#ifdef KELVINOS_WINDOW_PROGRAM
        if (why.empty()) {
            const std::string program = windowProgram();
            if (!program.empty()) {
                std::vector<char*> arguments(argv, argv + argc);
                arguments.push_back(nullptr);
                execv(program.c_str(), arguments.data());
                why = program + ": " + std::strerror(errno);
            } else {
                why = "the window program " KELVINOS_WINDOW_PROGRAM " is not installed";
            }
        }
#else
        if (why.empty())
            why = "this build has no window (built without SDL2)";
#endif
        std::fprintf(stderr, "kelvinos2: cannot open a window: %s\n", why.c_str());
        if (!isatty(STDOUT_FILENO)) {
            std::fprintf(stderr,
                         "kelvinos2: standard output is not a terminal either; use "
                         "kelvinos2-render to write the show to files, or kelvinos2 --terminal "
                         "to play it in a terminal\n");
            return 1;
        }
        std::fprintf(stderr, "kelvinos2: playing in the terminal instead\n");
    }
    return playInTerminal(options);
}
