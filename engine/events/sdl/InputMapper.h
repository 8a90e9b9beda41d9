#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "engine/events/InputSurface.h"
#include "engine/events/TouchInput.h"

union SDL_Event;

namespace engine {

// Maps the mouse, the keyboard and a touch screen onto a phone's input: the left button is one
// finger; the wheel and a right-button drag pinch about the pointer with two synthetic fingers;
// Escape and Backspace are the back key; F11 toggles full screen. Fingers and keys go to the
// director's input queue, with the fingers the gesture player uses. Real fingers on a touch
// screen are fingers, each with the smallest id that is free while it is down; as on a phone, a
// finger's move is one event with every finger that is down.
class InputMapper {
public:
    explicit InputMapper(InputSurface& surface) : _surface(surface) {}

    void handle(const SDL_Event& event);
    // The touch screen took the finger `fingerId` away (a swipe from the edge, a call): SDL
    // reports its end as a lift, which is then a cancelled touch rather than a tap. Said
    // before SDL's lift arrives; nothing for a finger that is not down.
    void cancelFinger(int64_t fingerId);

private:
    engine::Vec2 _toDesign(int x, int y) const;
    void _finger(const SDL_Event& event);
    std::vector<engine::TouchPoint> _pinchFingers(float distance) const;  // about _pinchCentre
    float _rightDragDistance(int x, int y) const;  // finger spacing for the pointer at x, y
    void _wheel(float notches, int x, int y);

    InputSurface& _surface;
    struct Finger {
        int id;
        engine::Vec2 point;  // design points
        bool cancelled = false;
    };
    std::map<int64_t, Finger> _fingers;  // by the touch screen's finger id
    bool _leftDown = false;
    bool _rightDown = false;
    engine::Vec2 _pinchCentre;  // design points
    int _rightStartX = 0, _rightStartY = 0;
};

}  // namespace engine
