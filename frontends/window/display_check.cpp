/*
 * Turns the DISPLAY and WAYLAND_DISPLAY values and SDL's driver name into a reason or a driver to
 * ask for, with an empty string meaning nothing to report; a variable set to empty text counts as
 * unset.
 */
#include "frontends/window/display_check.h"

#include <cstring>

namespace window {

namespace {
bool isSet(const char* value) {
    return value && *value;
}
}  // namespace

std::string missingDisplayReason(const char* display, const char* waylandDisplay) {
    if (isSet(display) || isSet(waylandDisplay))
        return {};
    return "no display (neither DISPLAY nor WAYLAND_DISPLAY is set)";
}

std::string videoDriverFor(const char* display, const char* waylandDisplay) {
    // Equal means both or neither are set; past this exactly one is, so testing display alone
    // decides.
    if (isSet(display) == isSet(waylandDisplay))
        return {};
    return isSet(display) ? "x11" : "wayland";
}

std::string headlessDriverReason(const char* driverName) {
    if (!driverName)
        return "no video driver could be started";
    for (const char* headless : {"offscreen", "dummy", "evdev"}) {
        if (std::strcmp(driverName, headless) == 0)
            return std::string("no display (SDL could start only its \"") + driverName +
                   "\" video driver, which shows nothing)";
    }
    return {};
}

}  // namespace window
