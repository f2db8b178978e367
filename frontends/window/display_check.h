// Whether this session can show a window at all. SDL does not say so itself:
// with no display server it quietly picks a driver that draws nowhere.
#pragma once

#include <string>

namespace window {

// Why no window can open, judging by the environment (DISPLAY and
// WAYLAND_DISPLAY, either may be null); empty if a display server is named.
std::string missingDisplayReason(const char* display, const char* waylandDisplay);

// The SDL video driver for the display server named in the environment: "x11"
// or "wayland", so that SDL tries no other; empty where both are named (SDL's
// own order then) or neither.
std::string videoDriverFor(const char* display, const char* waylandDisplay);

// Why the video driver SDL chose cannot show a window to anyone (its offscreen
// and dummy drivers); empty for a driver with a real display.
std::string headlessDriverReason(const char* driverName);

}  // namespace window
