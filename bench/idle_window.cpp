// The yardstick for the window's CPU: an SDL program that does nothing but
// present a 960 x 720 window surface at the PC timer's rate.
#include <SDL.h>

#include <csignal>

namespace {
volatile std::sig_atomic_t stopped = 0;
}

int main(int, char**) {
    std::signal(SIGTERM, [](int) { stopped = 1; });
    // As the window does on X11: shared-memory images, not OpenGL.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0)
        return 1;
    SDL_Window* window =
        SDL_CreateWindow("idle", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 960, 720, 0);
    SDL_Surface* surface = window ? SDL_GetWindowSurface(window) : nullptr;
    if (!surface)
        return 1;
    SDL_FillRect(surface, nullptr, 0);
    const double ticksPerSecond = 1193182.0 / 65536.0;
    const Uint64 frequency = SDL_GetPerformanceFrequency();
    const Uint64 start = SDL_GetPerformanceCounter();
    for (long k = 1; !stopped; ++k) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            if (event.type == SDL_QUIT)
                stopped = 1;
        }
        SDL_UpdateWindowSurface(window);
        const auto due = start + static_cast<Uint64>(static_cast<double>(k) / ticksPerSecond *
                                                     static_cast<double>(frequency));
        const Uint64 now = SDL_GetPerformanceCounter();
        if (due > now)
            SDL_Delay(static_cast<Uint32>(((due - now) * 1000 + frequency - 1) / frequency));
    }
    SDL_Quit();
    return 0;
}
