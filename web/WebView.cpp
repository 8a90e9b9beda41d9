/*
 * Ties the engine's view to an SDL window on the page's canvas. The frame is measured in device
 * pixels, read from the canvas's CSS size and the device ratio, while SDL gives positions in
 * window units, which windowToFrame scales. Full screen and leaving are handed to the page's own
 * script.
 */
#include "web/WebView.h"

#include <SDL.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"

namespace web {

namespace {

constexpr const char* kCanvas = "#canvas";

// clang-format off
EM_JS(void, hs_page_toggle_full_screen, (), { Module.hsPage.toggleFullScreen(); });
EM_JS(void, hs_page_leave, (), { Module.hsPage.leave(); });
// clang-format on

}  // namespace

// Rounds to whole pixels and never goes below 1, even for a canvas without layout. A CSS width of
// 411.4 at ratio 2.625 gives 1079.925, so 1080.
engine::Size WebView::canvasPixels() {
    double cssWidth = 0, cssHeight = 0;
    emscripten_get_element_css_size(kCanvas, &cssWidth, &cssHeight);
    const double ratio = emscripten_get_device_pixel_ratio();
    return {static_cast<float>(std::max(1.0, std::round(cssWidth * ratio))),
            static_cast<float>(std::max(1.0, std::round(cssHeight * ratio)))};
}

engine::Ptr<WebView> WebView::create() {
    double cssWidth = 0, cssHeight = 0;
    emscripten_get_element_css_size(kCanvas, &cssWidth, &cssHeight);
    // Resizable with the page's own sizing: SDL keeps the canvas's CSS size and gives it
    // pixels at the device's ratio.
    SDL_Window* window = SDL_CreateWindow(kCaption, 0, 0, std::max(1, static_cast<int>(cssWidth)),
                                          std::max(1, static_cast<int>(cssHeight)),
                                          SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) {
        engine::logAt(engine::LogLevel::ERROR, "Web", "no drawing surface on the canvas: %s",
                      SDL_GetError());
        return nullptr;
    }
    // The view takes over the window and destroys it in its destructor.
    return engine::Ptr<WebView>(new WebView(window, canvasPixels()));
}

WebView::WebView(SDL_Window* window, const engine::Size& frame) : View(frame), _window(window) {}

WebView::~WebView() {
    SDL_DestroyWindow(_window);
}

// Scales by the ratio of frame to window size: with a window 400 wide and a frame of 1200, x = 100
// becomes 300. The lower limit of 1 prevents a division by zero.
engine::Vec2 WebView::windowToFrame(int x, int y) const {
    int w = 1, h = 1;
    SDL_GetWindowSize(_window, &w, &h);
    return {x * getFrameSize().width / std::max(w, 1), y * getFrameSize().height / std::max(h, 1)};
}

void WebView::toggleFullScreen() {
    hs_page_toggle_full_screen();
}

// One resize can bring several SDL events; once the first has updated the frame size, the others
// find it equal and do nothing.
void WebView::windowResized() {
    const engine::Size frame = canvasPixels();
    if (!(frame == getFrameSize()))
        View::setFrameSize(frame);
}

void WebView::end() {
    hs_page_leave();
}

}  // namespace web
