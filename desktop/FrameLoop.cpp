/*
 * Runs the director one frame per step(): window events first, then a pending termination signal,
 * then the main loop, then the wait for the next frame slot. Without a window the events and the
 * wait drop out. An end request or a closed window is looked at only after the frame has run, so
 * the step that returns false has still drawn its frame.
 */
#include "desktop/FrameLoop.h"

#include <SDL.h>

#include "desktop/TerminationSignals.h"
#include "desktop/WindowView.h"
#include "engine/events/sdl/InputMapper.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Director.h"

namespace desktop {

FrameLoop::FrameLoop(WindowView* window, engine::Application& application)
    : _window(window), _application(application) {
    if (window)
        _mapper = std::make_unique<engine::InputMapper>(*window);
    _next = engine::Clock::get().monotonicSeconds();
}

FrameLoop::~FrameLoop() = default;

bool FrameLoop::step() {
    engine::Director* director = engine::Director::getInstance();
    if (_window)
        _pumpEvents();
    if (TerminationSignals::received())
        director->end();  // as the back key's second press does
    // Only the main loop is timed; event handling and the pacing sleep stay out of the statistics.
    const double start = _realClock.monotonicSeconds();
    director->mainLoop();
    _stats.add(_realClock.monotonicSeconds() - start);
    if (_window)
        _pace();
    return !director->isEndRequested() && !(_window && _window->isClosed());
}

void FrameLoop::_pumpEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        // `_background` pairs the calls: a repeated minimise, or a restore without a minimise
        // before it, does not reach the application.
        if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_MINIMIZED &&
            !_background) {
            _background = true;
            _application.applicationDidEnterBackground();
        } else if (event.type == SDL_WINDOWEVENT &&
                   event.window.event == SDL_WINDOWEVENT_RESTORED && _background) {
            _background = false;
            _application.applicationWillEnterForeground();
        }
        _mapper->handle(event);
    }
}

void FrameLoop::_pace() {
    // The slot advances from the previous slot, not from now, so small sleep errors do not add up.
    // A frame that takes 5 ms of its 16.67 leaves 11.67, cut to a delay of 11 ms; the next slot
    // absorbs the rest.
    _next += kFrameInterval;
    const double now = engine::Clock::get().monotonicSeconds();
    if (_next > now)
        SDL_Delay(static_cast<Uint32>((_next - now) * 1000));
    else
        _next = now;  // late: do not try to catch up
}

}  // namespace desktop
