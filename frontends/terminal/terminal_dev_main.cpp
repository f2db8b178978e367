// kelvinos2-terminal-dev: the terminal front end alone, for trying it and for
// its tests where kelvinos2 itself is not built. Not installed.
#include <cstdio>
#include <cstring>

#include "frontends/terminal/terminal_frontend.h"

namespace {

// Goes to standard error both for --help and after the complaint about an unknown option.
constexpr const char* USAGE =
    "usage: kelvinos2-terminal-dev [--data DIR] [--256-colours]\n"
    "Plays the show in this terminal.\n"
    "\n"
    "  --data DIR       run the show in DIR, where it reads KELV2.PCX, GARRA.PCX, SCEN2.PCX\n"
    "  --256-colours    use the 256-colour palette, for terminals without 24-bit colour\n"
    "  --help           show this help\n";

}  // namespace

int main(int argc, char** argv) {
    terminal::Options options;
    for (int i = 1; i < argc; ++i) {
        // Returns at once, so arguments after --help are not looked at, while an unknown one
        // before it has already ended the program with status 2.
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(USAGE, stderr);
            return 0;
        } else if (std::strcmp(argv[i], "--256-colours") == 0) {
            options.colours256 = true;
        } else if (std::strcmp(argv[i], "--data") == 0 && i + 1 < argc) {
            // Steps over the directory so that the loop does not read it as an option; it is taken
            // as it stands, even if it begins with dashes.
            options.dataDir = argv[++i];
        } else {
            // A --data with nothing after it ends up here as well.
            std::fprintf(stderr, "kelvinos2-terminal-dev: unknown option \"%s\"\n%s", argv[i],
                         USAGE);
            return 2;
        }
    }
    return terminal::run(options);
}
