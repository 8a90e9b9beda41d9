#pragma once

#include <string>

#include "engine/events/InputSurface.h"
#include "engine/runtime/View.h"

struct SDL_Window;

namespace desktop {

// The desktop window: shows the frame at the zoom factor (1280 x 720 at 0.75 is a 960 x 540
// window), resizable, and full screen on request; the frame follows what the window draws into
// on every change (its size divided by the zoom), and the design area stays letterboxed. SDL
// video must be running. The window shows the game's name; the view keeps the title the
// application gives it.
class WindowView : public engine::View, public engine::InputSurface {
public:
    static constexpr const char* kCaption = "Hollowseek";

    // Null, with a log line, when SDL cannot open a window.
    static engine::Ptr<WindowView> create(const std::string& title, const engine::Size& frameSize,
                                          float zoom);
    ~WindowView() override;

    SDL_Window* getWindow() const { return _window; }
    std::string getCaption() const;  // what the window's title bar shows

    void setFrameSize(const engine::Size& pixels) override;  // resizes the window to match
    void setFrameZoomFactor(float zoom) override;
    void end() override;  // hides the window; it is destroyed with the view

    engine::View& inputView() override { return *this; }
    // Full screen through the desktop's full-screen mode, or, where no window manager takes
    // windows full screen, by covering the display; back, the window's earlier size and place.
    void toggleFullScreen() override;
    bool isFullScreen() const { return _fullScreen != FullScreen::NONE; }
    // The window changed size (the user, or full screen): the frame follows it.
    void windowResized() override;
    // A point in window coordinates as a frame pixel (origin top-left).
    engine::Vec2 windowToFrame(int x, int y) const override;
    bool isClosed() const { return _closed; }

private:
    WindowView(SDL_Window* window, const engine::Size& frameSize, float zoom);
    void _fitWindowToFrame();
    void _enterFullScreen();
    void _leaveFullScreen();
    void _followDrawable();

    enum class FullScreen { NONE, DESKTOP_MODE, COVERING_DISPLAY };

    SDL_Window* _window;  // never null
    bool _closed = false;
    FullScreen _fullScreen = FullScreen::NONE;
    int _windowedX = 0, _windowedY = 0, _windowedWidth = 0, _windowedHeight = 0;  // to go back to
};

}  // namespace desktop
