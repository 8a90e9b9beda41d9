#include "desktop/InputMapper.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "desktop/TouchFeed.h"
#include "desktop/WindowView.h"
#include "engine/runtime/Director.h"

namespace desktop {

namespace {

constexpr float kPinchDistance = 200;          // finger spacing when a pinch starts, design points
constexpr float kWheelStep = 1.1f;             // spacing factor per wheel notch
constexpr float kDragPixelsPerDoubling = 200;  // right-drag: window pixels that double the spacing

}  // namespace

engine::Vec2 InputMapper::_toDesign(int x, int y) const {
    return _view.convertFrameToDesign(_view.windowToFrame(x, y));
}

void InputMapper::_pinchFingers(int phase, float distance) {
    const engine::Vec2 half(distance / 2, 0);
    const std::vector<engine::TouchPoint> points = {{kPinchIds[0], _pinchCentre - half},
                                                    {kPinchIds[1], _pinchCentre + half}};
    if (phase == 0)
        _feed.downAll(points);
    else if (phase == 1)
        _feed.moveAll(points);
    else
        _feed.upAll(points);
}

void InputMapper::_wheel(float notches, int x, int y) {
    if (_rightDown || notches == 0)
        return;
    _pinchCentre = _toDesign(x, y);
    _pinchFingers(0, kPinchDistance);
    _pinchFingers(1, kPinchDistance * std::pow(kWheelStep, std::clamp(notches, -5.0f, 5.0f)));
    _pinchFingers(2, kPinchDistance * std::pow(kWheelStep, std::clamp(notches, -5.0f, 5.0f)));
}

void InputMapper::handle(const SDL_Event& event) {
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
            if (event.button.button == SDL_BUTTON_LEFT && !_leftDown) {
                _leftDown = true;
                _feed.down(kFingerId, _toDesign(event.button.x, event.button.y));
            } else if (event.button.button == SDL_BUTTON_RIGHT && !_rightDown) {
                _rightDown = true;
                _rightStartX = event.button.x, _rightStartY = event.button.y;
                _pinchCentre = _toDesign(event.button.x, event.button.y);
                _pinchFingers(0, kPinchDistance);
            }
            break;
        case SDL_MOUSEMOTION:
            if (_leftDown)
                _feed.move(kFingerId, _toDesign(event.motion.x, event.motion.y));
            if (_rightDown) {
                // Dragging right or up spreads the fingers, left or down brings them together.
                const float pixels = static_cast<float>((event.motion.x - _rightStartX) -
                                                        (event.motion.y - _rightStartY));
                _pinchFingers(1, kPinchDistance * std::exp2(pixels / kDragPixelsPerDoubling));
            }
            break;
        case SDL_MOUSEBUTTONUP:
            if (event.button.button == SDL_BUTTON_LEFT && _leftDown) {
                _leftDown = false;
                _feed.up(kFingerId, _toDesign(event.button.x, event.button.y));
            } else if (event.button.button == SDL_BUTTON_RIGHT && _rightDown) {
                _rightDown = false;
                const float pixels = static_cast<float>((event.button.x - _rightStartX) -
                                                        (event.button.y - _rightStartY));
                _pinchFingers(2, kPinchDistance * std::exp2(pixels / kDragPixelsPerDoubling));
            }
            break;
        case SDL_MOUSEWHEEL: {
            int x = 0, y = 0;
            SDL_GetMouseState(&x, &y);
            const float notches = event.wheel.preciseY != 0 ? event.wheel.preciseY
                                                            : static_cast<float>(event.wheel.y);
            _wheel(event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -notches : notches, x, y);
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const SDL_Keycode key = event.key.keysym.sym;
            const bool down = event.type == SDL_KEYDOWN;
            if (key == SDLK_ESCAPE || key == SDLK_BACKSPACE || key == SDLK_AC_BACK) {
                if (!event.key.repeat)
                    _feed.backKey(down);
            } else if (key == SDLK_F11 && down && !event.key.repeat) {
                _view.toggleFullScreen();
            }
            break;
        }
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                _view.windowResized();
            break;
        case SDL_QUIT:
            engine::Director::getInstance()->end();
            break;
        default:
            break;
    }
}

}  // namespace desktop
