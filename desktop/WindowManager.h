#pragma once

struct SDL_Window;

namespace desktop {

// Whether the desktop's window manager takes a window full screen when asked. Without one (a
// bare X server, as under Xvfb), SDL's full-screen request changes nothing on the screen while
// SDL goes on to report the window at the display's size, so the window must cover the display
// itself. Other window systems than X do it for every window: true.
bool windowManagerTakesFullScreen(SDL_Window* window);

}  // namespace desktop
