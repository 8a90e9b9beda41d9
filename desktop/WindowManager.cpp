#include "desktop/WindowManager.h"

#include <SDL.h>
#include <SDL_syswm.h>

namespace desktop {

#if defined(SDL_VIDEO_DRIVER_X11)

namespace {

int _ignoreError(Display*, XErrorEvent*) {
    return 0;
}

// The window that `window`'s property `atom` names, or 0. A stale id is no error.
Window _windowProperty(Display* display, Window window, Atom atom) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    XSync(display, False);
    auto previous = XSetErrorHandler(_ignoreError);
    const int status = XGetWindowProperty(display, window, atom, 0, 1, False, XA_WINDOW, &type,
                                          &format, &count, &after, &data);
    XSync(display, False);
    XSetErrorHandler(previous);
    Window named = 0;
    if (status == Success && type == XA_WINDOW && format == 32 && count == 1 && data)
        named = static_cast<Window>(*reinterpret_cast<unsigned long*>(data));
    if (data)
        XFree(data);
    return named;
}

}  // namespace

// A window manager that follows the desktop conventions names its check window on the root
// window, and the check window names itself; a manager that has quit leaves a stale name.
bool windowManagerTakesFullScreen(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return true;
    Display* display = info.info.x11.display;
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == 0)
        return false;  // no such manager has run since the server started
    const Window named = _windowProperty(display, DefaultRootWindow(display), check);
    return named != 0 && _windowProperty(display, named, check) == named;
}

#else

bool windowManagerTakesFullScreen(SDL_Window*) {
    return true;
}

#endif

}  // namespace desktop
