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

std::string headlessDriverReason(const char* driverName) {
    if (!driverName)
        return "no video driver could be started";
    for (const char* headless : {"offscreen", "dummy", "evdev"}) {
        if (std::strcmp(driverName, headless) == 0)
            return std::string("no display (the only video driver available is \"") + driverName +
                   "\", which shows nothing)";
    }
    return {};
}

}  // namespace window
