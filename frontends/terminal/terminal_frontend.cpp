#include "frontends/terminal/terminal_frontend.h"

#include <cstdio>

namespace terminal {

int run(const Options&) {
    std::fprintf(stderr, "kelvinos2: the terminal front end is not built yet\n");
    return 1;
}

}  // namespace terminal
