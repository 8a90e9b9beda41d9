#include "desktop/WindowView.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "desktop/WindowManager.h"
#include "engine/core/Log.h"

namespace desktop {

namespace {

int _onScreen(float pixels, float zoom) {
    return std::max(1, static_cast<int>(std::lround(pixels * zoom)));
}

}  // namespace

engine::Ptr<WindowView> WindowView::create(const std::string& title, const engine::Size& frameSize,
                                           float zoom) {
    if (zoom <= 0)
        zoom = 1;
    SDL_Window* window = SDL_CreateWindow(kCaption, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          _onScreen(frameSize.width, zoom),
                                          _onScreen(frameSize.height, zoom), SDL_WINDOW_RESIZABLE);
    if (!window) {
        engine::logAt(engine::LogLevel::ERROR, "Window", "no window could be opened: %s",
                      SDL_GetError());
        return nullptr;
    }
    engine::Ptr<WindowView> view(new WindowView(window, frameSize, zoom));
    view->View::setTitle(title);
    return view;
}

WindowView::WindowView(SDL_Window* window, const engine::Size& frameSize, float zoom)
    : View(frameSize), _window(window) {
    View::setFrameZoomFactor(zoom);
}

WindowView::~WindowView() {
    SDL_DestroyWindow(_window);
}

// The window itself stays until the view goes: the engine may end in the middle of a frame (the
// back key's second press is handled in the frame's input step), and the renderer that draws into
// the window still finishes that frame and is destroyed only after it. A window destroyed under
// the renderer crashes SDL's software renderer when it presents the frame.
void WindowView::end() {
    if (!_closed)
        SDL_HideWindow(_window);
    _closed = true;
}

void WindowView::_fitWindowToFrame() {
    if (_closed || isFullScreen())
        return;
    SDL_SetWindowSize(_window, _onScreen(getFrameSize().width, getFrameZoomFactor()),
                      _onScreen(getFrameSize().height, getFrameZoomFactor()));
}

void WindowView::setFrameSize(const engine::Size& pixels) {
    View::setFrameSize(pixels);
    _fitWindowToFrame();
}

void WindowView::setFrameZoomFactor(float zoom) {
    if (zoom <= 0) {
        engine::logAt(engine::LogLevel::WARNING, "Window", "zoom factor %g ignored", zoom);
        return;
    }
    View::setFrameZoomFactor(zoom);
    _fitWindowToFrame();
}

std::string WindowView::getCaption() const {
    return SDL_GetWindowTitle(_window);
}

void WindowView::toggleFullScreen() {
    if (_closed)
        return;
    if (isFullScreen())
        _leaveFullScreen();
    else
        _enterFullScreen();
    _followDrawable();
}

void WindowView::_enterFullScreen() {
    SDL_GetWindowPosition(_window, &_windowedX, &_windowedY);
    SDL_GetWindowSize(_window, &_windowedWidth, &_windowedHeight);
    if (windowManagerTakesFullScreen(_window)) {
        if (SDL_SetWindowFullscreen(_window, SDL_WINDOW_FULLSCREEN_DESKTOP) == 0) {
            _fullScreen = FullScreen::DESKTOP_MODE;
            return;
        }
        engine::logAt(engine::LogLevel::WARNING, "Window",
                      "full screen not available (%s); covering the display instead",
                      SDL_GetError());
    }
    SDL_Rect display;
    if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(_window)), &display) != 0) {
        engine::logAt(engine::LogLevel::WARNING, "Window", "full screen not available: %s",
                      SDL_GetError());
        return;
    }
    SDL_SetWindowBordered(_window, SDL_FALSE);
    SDL_SetWindowPosition(_window, display.x, display.y);
    SDL_SetWindowSize(_window, display.w, display.h);
    _fullScreen = FullScreen::COVERING_DISPLAY;
}

void WindowView::_leaveFullScreen() {
    if (_fullScreen == FullScreen::DESKTOP_MODE)
        SDL_SetWindowFullscreen(_window, 0);
    else
        SDL_SetWindowBordered(_window, SDL_TRUE);
    _fullScreen = FullScreen::NONE;
    SDL_SetWindowSize(_window, _windowedWidth, _windowedHeight);
    SDL_SetWindowPosition(_window, _windowedX, _windowedY);
}

void WindowView::windowResized() {
    if (!_closed)
        _followDrawable();
}

// What the renderer draws into, not what the window reports: the two differ on a screen that
// scales windows, and the frame is what the game lays its design area over.
void WindowView::_followDrawable() {
    int w = 0, h = 0;
    SDL_Renderer* renderer = SDL_GetRenderer(_window);
    if (!renderer || SDL_GetRendererOutputSize(renderer, &w, &h) != 0)
        SDL_GetWindowSize(_window, &w, &h);
    if (w <= 0 || h <= 0)
        return;  // minimised
    const float zoom = getFrameZoomFactor();
    const engine::Size frame(std::round(w / zoom), std::round(h / zoom));
    if (!(frame == getFrameSize()))
        View::setFrameSize(frame);
}

engine::Vec2 WindowView::windowToFrame(int x, int y) const {
    int w = 1, h = 1;
    if (!_closed)
        SDL_GetWindowSize(_window, &w, &h);
    return {x * getFrameSize().width / std::max(w, 1), y * getFrameSize().height / std::max(h, 1)};
}

}  // namespace desktop
