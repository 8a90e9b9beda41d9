/*
 * Translates SDL events into finger, back-key and view calls. handle() sorts the events; the two
 * button flags make sure that moves and releases go out only for a press that was passed on. A
 * right-drag keeps its start position and pinch centre from press to release, while a wheel turn
 * plays a whole pinch inside one event and leaves no finger down.
 */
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

// Window pixels go through frame coordinates to design points, so a touch lands right at whatever
// size the window has.
engine::Vec2 InputMapper::_toDesign(int x, int y) const {
    return _view.convertFrameToDesign(_view.windowToFrame(x, y));
}

std::vector<engine::TouchPoint> InputMapper::_pinchFingers(float distance) const {
    return TouchFeed::pinchFingers(_pinchCentre, distance);
}

// Dragging right or up spreads the fingers, left or down brings them together.
float InputMapper::_rightDragDistance(int x, int y) const {
    // Window y grows downwards, so the y travel is subtracted to make up count as spreading. 150
    // pixels right and 50 up give 200, which doubles the spacing to 400; 200 pixels left halve it
    // to 100. Being exponential, the spacing shrinks towards zero but does not turn negative.
    const float pixels = static_cast<float>((x - _rightStartX) - (y - _rightStartY));
    return kPinchDistance * std::exp2(pixels / kDragPixelsPerDoubling);
}

void InputMapper::_wheel(float notches, int x, int y) {
    // A wheel turn during a right-drag would move the centre that the drag's fingers are still
    // placed around.
    if (_rightDown || notches == 0)
        return;
    _pinchCentre = _toDesign(x, y);
    // Two notches up give 200 * 1.21 = 242 points, one down about 182. The clamp holds a fast spin
    // to five notches, about 322 points at most.
    const float spread = kPinchDistance * std::pow(kWheelStep, std::clamp(notches, -5.0f, 5.0f));
    _feed.downAll(_pinchFingers(kPinchDistance));
    _feed.moveAll(_pinchFingers(spread));
    _feed.upAll(_pinchFingers(spread));
}

void InputMapper::handle(const SDL_Event& event) {
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
            // The flag drops a second press without a release between, so a finger does not go
            // down twice.
            if (event.button.button == SDL_BUTTON_LEFT && !_leftDown) {
                _leftDown = true;
                _feed.down(TouchFeed::kSingleFinger, _toDesign(event.button.x, event.button.y));
            } else if (event.button.button == SDL_BUTTON_RIGHT && !_rightDown) {
                _rightDown = true;
                _rightStartX = event.button.x, _rightStartY = event.button.y;
                _pinchCentre = _toDesign(event.button.x, event.button.y);
                _feed.downAll(_pinchFingers(kPinchDistance));
            }
            break;
        case SDL_MOUSEMOTION:
            // Not an else chain: with both buttons held, one motion moves the single finger and
            // the pinch fingers.
            if (_leftDown)
                _feed.move(TouchFeed::kSingleFinger, _toDesign(event.motion.x, event.motion.y));
            if (_rightDown)
                _feed.moveAll(_pinchFingers(_rightDragDistance(event.motion.x, event.motion.y)));
            break;
        case SDL_MOUSEBUTTONUP:
            if (event.button.button == SDL_BUTTON_LEFT && _leftDown) {
                _leftDown = false;
                _feed.up(TouchFeed::kSingleFinger, _toDesign(event.button.x, event.button.y));
            } else if (event.button.button == SDL_BUTTON_RIGHT && _rightDown) {
                _rightDown = false;
                // The fingers lift at the spacing for the release point, which may differ from
                // that of the last motion event.
                _feed.upAll(_pinchFingers(_rightDragDistance(event.button.x, event.button.y)));
            }
            break;
        case SDL_MOUSEWHEEL: {
            int x = 0, y = 0;
            // The wheel event's own x and y are scroll amounts, so the pointer's place is asked
            // for separately.
            SDL_GetMouseState(&x, &y);
            // Smooth scrolling reports fractions of a notch in preciseY; the whole count serves
            // when that is zero.
            const float notches = event.wheel.preciseY != 0 ? event.wheel.preciseY
                                                            : static_cast<float>(event.wheel.y);
            // A flipped wheel reports the opposite sign; negating it keeps the pinch direction the
            // same on both settings.
            _wheel(event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -notches : notches, x, y);
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const SDL_Keycode key = event.key.keysym.sym;
            const bool down = event.type == SDL_KEYDOWN;
            if (key == SDLK_ESCAPE || key == SDLK_BACKSPACE || key == SDLK_AC_BACK) {
                // Key repeat is dropped, so holding the key is one press and one release.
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
