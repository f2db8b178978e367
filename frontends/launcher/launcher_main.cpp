// kelvinos2: the show in a desktop window, or in the terminal where no window
// can be opened.
//
// The window lives in a program of its own (kelvinos2-window), so that SDL and
// all it brings (sound servers, codecs, the input method) are loaded only when
// a window is to be opened: --help, --version, --terminal and a session with
// no display start without them.
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include "frontends/launcher/player_start.h"
#include "frontends/window/display_check.h"

namespace {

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

// Where a display is named: the window program in this process's place, with
// the same arguments. Returns only if it cannot start, with the reason.
std::string startWindowProgram(char** argv) {
#ifdef KELVINOS_WINDOW_PROGRAM
    const std::string program = windowProgram();
    if (program.empty())
        return "the window program " KELVINOS_WINDOW_PROGRAM " is not installed";
    execv(program.c_str(), argv);
    return program + ": " + std::strerror(errno);
#else
    (void)argv;
    return "this build has no window (built without SDL2)";
#endif
}

}  // namespace

int main(int argc, char** argv) {
    window::PlayerCommandLine commandLine;
    std::string warning;  // printed by whichever program plays: this one, or the window's
    if (const auto status = window::readPlayerCommandLine(argc, argv, commandLine, warning))
        return *status;
    if (commandLine.options().terminal) {
        window::printChoicesWarning(commandLine, warning);
        return window::playInTerminal(commandLine);
    }
    std::string why =
        window::missingDisplayReason(std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY"));
    if (why.empty())
        why = startWindowProgram(argv);
    window::printChoicesWarning(commandLine, warning);
    return window::playInTerminalInstead(commandLine, why);
}
