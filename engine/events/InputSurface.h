#pragma once

#include "engine/core/Geometry.h"

namespace engine {

class View;

// What the input mapper needs of the surface the player touches: the desktop's window, or the
// web page's canvas. Window coordinates are SDL's (origin top-left, in the window's own units).
class InputSurface {
public:
    virtual ~InputSurface() = default;

    virtual View& inputView() = 0;
    virtual Vec2 windowToFrame(int x, int y) const = 0;  // a frame pixel, origin top-left
    virtual void toggleFullScreen() = 0;
    virtual void windowResized() = 0;  // the frame follows the surface's new size
};

}  // namespace engine
