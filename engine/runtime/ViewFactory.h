#pragma once

#include <functional>
#include <string>

#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"
#include "engine/runtime/View.h"

namespace engine {

// Makes the view for an application that starts without one (the desktop; a phone's shell has
// made its view before the application starts). The platform shell installs how: a window, or a
// headless view for runs without a display. With nothing installed the view is headless.
class ViewFactory {
public:
    // `rect` is the frame in pixels; `zoom` how much of it a window shows on screen.
    using Maker = std::function<Ptr<View>(const std::string& title, const Rect& rect, float zoom)>;
    static void install(Maker maker);  // null: headless views again

    // Null when the installed maker cannot make one.
    static Ptr<View> createWithRect(const std::string& title, const Rect& rect, float zoom);
};

}  // namespace engine
