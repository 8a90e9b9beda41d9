#pragma once

#include "engine/events/InputSurface.h"
#include "engine/runtime/View.h"

struct SDL_Window;

namespace web {

// The page's canvas as the game's view, the way a phone's shell makes its view before the game
// starts: the canvas fills the page, and the frame is its size in device pixels (CSS pixels
// times the device's pixel ratio), following the page when it changes size.
class WebView : public engine::View, public engine::InputSurface {
public:
    static constexpr const char* kCaption = "Hollowseek";

    // Null, with a log line, when SDL cannot open its window on the canvas.
    static engine::Ptr<WebView> create();
    ~WebView() override;

    // The canvas's size in device pixels, as the page lays it out.
    static engine::Size canvasPixels();

    SDL_Window* getWindow() const { return _window; }

    engine::View& inputView() override { return *this; }
    engine::Vec2 windowToFrame(int x, int y) const override;
    void toggleFullScreen() override;
    void windowResized() override;
    void end() override;  // the page leaves the game (the back key's second press)

private:
    WebView(SDL_Window* window, const engine::Size& frame);

    SDL_Window* _window;
};

}  // namespace web
