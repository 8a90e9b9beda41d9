#pragma once

#include <memory>

#include "engine/automation/FrameStats.h"
#include "engine/core/Clock.h"

namespace engine {
class Application;
class InputMapper;
}

namespace desktop {

class WindowView;

// Runs frames at the frame interval: in a window on the real clock, headless as fast as it can.
// In a window each frame first hands the window's events to the input mapper and the
// application (minimised: background; restored: foreground).
class FrameLoop {
public:
    static constexpr double kFrameInterval = 1.0 / 60;

    // `window`: none headless. Both outlive the loop.
    FrameLoop(WindowView* window, engine::Application& application);
    ~FrameLoop();

    // One frame; false once the program is ending.
    bool step();

    engine::FrameStats& stats() { return _stats; }

private:
    void _pumpEvents();
    void _pace();

    WindowView* _window;
    engine::Application& _application;
    std::unique_ptr<engine::InputMapper> _mapper;
    double _next = 0;
    bool _background = false;
    engine::SystemClock _realClock;  // frame times are real even when the game's clock is not
    engine::FrameStats _stats;
};

}  // namespace desktop
