#include "frontends/window/window_manager_check.h"

#include <SDL_syswm.h>

#ifdef KELVINOS_WITH_X11
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#endif

namespace window {

namespace {

#ifdef KELVINOS_WITH_X11
// The window that `owner`'s _NET_SUPPORTING_WM_CHECK names, or None.
Window supportingWindow(Display* display, Window owner, Atom check) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long left = 0;
    unsigned char* data = nullptr;
    Window named = None;
    if (XGetWindowProperty(display, owner, check, 0, 1, False, XA_WINDOW, &type, &format, &count,
                           &left, &data) == Success &&
        type == XA_WINDOW && format == 32 && count == 1 && data)
        named = static_cast<Window>(*reinterpret_cast<unsigned long*>(data));
    if (data)
        XFree(data);
    return named;
}

// Asking about a window that is gone is an X error, which by default ends the
// program: while we ask, errors only make the answer "none".
bool xErrorSeen = false;
int noteXError(Display*, XErrorEvent*) {
    xErrorSeen = true;
    return 0;
}

bool x11ManagerRuns(Display* display) {
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None)
        return false;
    XSync(display, False);
    xErrorSeen = false;
    const auto previous = XSetErrorHandler(noteXError);
    const Window child = supportingWindow(display, DefaultRootWindow(display), check);
    // A manager that ended leaves the root's property naming a window that is
    // gone, or no longer names itself.
    const bool runs = child != None && supportingWindow(display, child, check) == child;
    XSync(display, False);
    XSetErrorHandler(previous);
    return runs && !xErrorSeen;
}
#endif

}  // namespace

bool windowManagerRuns(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info))
        return true;
#ifdef KELVINOS_WITH_X11
    if (info.subsystem == SDL_SYSWM_X11)
        return x11ManagerRuns(info.info.x11.display);
#endif
    return true;
}

}  // namespace window
