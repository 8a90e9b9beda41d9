#pragma once

#include <vector>

#include "engine/events/TouchInput.h"

union SDL_Event;

namespace desktop {

class TouchFeed;
class WindowView;

// Maps the mouse and keyboard onto a phone's input: the left button is one finger; the wheel
// and a right-button drag pinch about the pointer with two synthetic fingers; Escape and
// Backspace are the back key; F11 toggles full screen.
class InputMapper {
public:
    InputMapper(WindowView& view, TouchFeed& feed) : _view(view), _feed(feed) {}

    void handle(const SDL_Event& event);

private:
    engine::Vec2 _toDesign(int x, int y) const;
    std::vector<engine::TouchPoint> _pinchFingers(float distance) const;  // about _pinchCentre
    float _rightDragDistance(int x, int y) const;  // finger spacing for the pointer at x, y
    void _wheel(float notches, int x, int y);

    WindowView& _view;
    TouchFeed& _feed;
    bool _leftDown = false;
    bool _rightDown = false;
    engine::Vec2 _pinchCentre;  // design points
    int _rightStartX = 0, _rightStartY = 0;
};

}  // namespace desktop
