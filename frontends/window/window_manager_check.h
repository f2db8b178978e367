// Whether a window manager looks after the window: without one (a bare X
// server, a kiosk), asking for fullscreen changes nothing on the screen, and
// the window has to cover the screen itself.
#pragma once

#include <SDL.h>

namespace window {

// True where the window system manages windows: any Wayland compositor, an
// X server where a window manager has said it runs (_NET_SUPPORTING_WM_CHECK),
// and any other system SDL drives.
bool windowManagerRuns(SDL_Window* window);

}  // namespace window
