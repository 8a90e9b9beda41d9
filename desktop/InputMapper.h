#pragma once

#include <vector>

#include "engine/events/TouchInput.h"

union SDL_Event;

namespace desktop {

class WindowView;

// Maps the mouse and keyboard onto a phone's input: the left button is one finger; the wheel
// and a right-button drag pinch about the pointer with two synthetic fingers; Escape and
// Backspace are the back key; F11 toggles full screen. Fingers and keys go to the director's
// input queue, with the fingers the gesture player uses.
class InputMapper {
public:
    explicit InputMapper(WindowView& view) : _view(view) {}

    void handle(const SDL_Event& event);

private:
    engine::Vec2 _toDesign(int x, int y) const;
    std::vector<engine::TouchPoint> _pinchFingers(float distance) const;  // about _pinchCentre
    float _rightDragDistance(int x, int y) const;  // finger spacing for the pointer at x, y
    void _wheel(float notches, int x, int y);

    WindowView& _view;
    bool _leftDown = false;
    bool _rightDown = false;
    engine::Vec2 _pinchCentre;  // design points
    int _rightStartX = 0, _rightStartY = 0;
};

}  // namespace desktop
