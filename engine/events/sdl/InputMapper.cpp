/*
 * Turns SDL events into touches and keys on the director's queue. handle sorts the events: real
 * fingers go through _finger, the wheel through _wheel, and mouse buttons are tracked by two
 * flags, so that a move or a release counts only after its press. Both kinds of pinch share
 * _pinchCentre, which is set when the pinch begins and stays put until it ends.
 */
#include "engine/events/sdl/InputMapper.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/runtime/Director.h"
#include "engine/runtime/GesturePlayer.h"
#include "engine/runtime/View.h"

namespace engine {

namespace {

constexpr float kPinchDistance = 200;          // finger spacing when a pinch starts, design points
constexpr float kWheelStep = 1.25f;            // spacing factor per wheel notch: 1 to 2.5 in four
constexpr float kDragPixelsPerDoubling = 200;  // right-drag: window pixels that double the spacing

using Code = engine::EventTouch::EventCode;
constexpr int kFinger = engine::GesturePlayer::kSingleFinger;

void queue(Code code, std::vector<engine::TouchPoint> points) {
    engine::Director::getInstance()->queueTouches(code, std::move(points));
}

// The keys the game answers: Escape and Backspace are the back key; P and Space pause a play.
std::optional<engine::EventKeyboard::KeyCode> _gameKey(SDL_Keycode key) {
    using KeyCode = engine::EventKeyboard::KeyCode;
    // An empty result lets handle go on to try the key as a window shortcut.
    switch (key) {
        case SDLK_ESCAPE:
        case SDLK_BACKSPACE:
        case SDLK_AC_BACK:
            return KeyCode::KEY_BACK;
        case SDLK_p:
            return KeyCode::KEY_P;
        case SDLK_SPACE:
            return KeyCode::KEY_SPACE;
        default:
            return std::nullopt;
    }
}

}  // namespace

// Goes in two steps, window units to frame pixels to design points, because the window's units
// need not be the frame's pixels.
engine::Vec2 InputMapper::_toDesign(int x, int y) const {
    return _surface.inputView().convertFrameToDesign(_surface.windowToFrame(x, y));
}

void InputMapper::_finger(const SDL_Event& event) {
    const SDL_TouchFingerEvent& touch = event.tfinger;
    const engine::View& view = _surface.inputView();
    const engine::Size frame = view.getFrameSize();
    // SDL gives finger positions as fractions of the window, so they are scaled by the frame size:
    // 0.5 on a frame 1080 wide is pixel 540.
    const engine::Vec2 point =
        view.convertFrameToDesign({touch.x * frame.width, touch.y * frame.height});
    auto known = _fingers.find(touch.fingerId);
    if (event.type == SDL_FINGERDOWN) {
        if (known != _fingers.end())
            return;  // a second down for a finger that is down
        int id = 0;  // the smallest one free
        // With ids 0 and 2 down, the next finger gets 1.
        while (std::any_of(_fingers.begin(), _fingers.end(),
                           [id](const auto& finger) { return finger.second.id == id; }))
            ++id;
        _fingers[touch.fingerId] = {id, point};
        queue(Code::BEGAN, {{id, point}});
        return;
    }
    if (known == _fingers.end())
        return;  // a finger that went down before we listened
    // Stored before the list below is built, so that the move carries this finger's new place
    // along with the last known places of the others.
    known->second.point = point;
    if (event.type == SDL_FINGERMOTION) {
        std::vector<engine::TouchPoint> all;
        for (const auto& [fingerId, finger] : _fingers)
            all.push_back({finger.id, finger.point});
        queue(Code::MOVED, std::move(all));
    } else {
        // Both values are copied out first, since erasing the entry invalidates `known`.
        const int id = known->second.id;
        const bool cancelled = known->second.cancelled;
        _fingers.erase(known);
        queue(cancelled ? Code::CANCELLED : Code::ENDED, {{id, point}});
    }
}

// Only marks the finger. The entry has to stay until SDL's lift, because _finger drops a lift
// whose finger it does not find.
void InputMapper::cancelFinger(int64_t fingerId) {
    if (auto known = _fingers.find(fingerId); known != _fingers.end())
        known->second.cancelled = true;
}

std::vector<engine::TouchPoint> InputMapper::_pinchFingers(float distance) const {
    return engine::GesturePlayer::pinchFingers(_pinchCentre, distance);
}

// Dragging right or up spreads the fingers, left or down brings them together.
float InputMapper::_rightDragDistance(int x, int y) const {
    // Window y grows downwards, hence the minus: 100 right and 100 up make 200 pixels, which
    // doubles the spacing to 400, while 200 to the left halves it to 100.
    const float pixels = static_cast<float>((x - _rightStartX) - (y - _rightStartY));
    return kPinchDistance * std::exp2(pixels / kDragPixelsPerDoubling);
}

void InputMapper::_wheel(float notches, int x, int y) {
    // A right drag already holds the two pinch fingers down, and the wheel's "ended" would lift
    // them in the middle of the drag.
    if (_rightDown || notches == 0)
        return;
    _pinchCentre = _toDesign(x, y);
    // The clamp keeps the spacing between about 66 and 610 points however fast the wheel spins;
    // two notches give 312.5.
    const float spread = kPinchDistance * std::pow(kWheelStep, std::clamp(notches, -5.0f, 5.0f));
    // One turn of the wheel is a whole pinch, queued from down to up at once, so no finger stays
    // down between wheel events.
    queue(Code::BEGAN, _pinchFingers(kPinchDistance));
    queue(Code::MOVED, _pinchFingers(spread));
    queue(Code::ENDED, _pinchFingers(spread));
}

void InputMapper::handle(const SDL_Event& event) {
    // A touch screen's fingers come as fingers; SDL's mouse made from them is not a second input.
    const bool fromTouch = (event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_MOUSEBUTTONUP ||
                            event.type == SDL_MOUSEMOTION) &&
                           event.button.which == SDL_TOUCH_MOUSEID;
    if (fromTouch)
        return;
    switch (event.type) {
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
            _finger(event);
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (event.button.button == SDL_BUTTON_LEFT && !_leftDown) {
                _leftDown = true;
                queue(Code::BEGAN, {{kFinger, _toDesign(event.button.x, event.button.y)}});
            } else if (event.button.button == SDL_BUTTON_RIGHT && !_rightDown) {
                _rightDown = true;
                // The start stays in window units, because the drag's spacing is measured in
                // window pixels and not in design points.
                _rightStartX = event.button.x, _rightStartY = event.button.y;
                _pinchCentre = _toDesign(event.button.x, event.button.y);
                queue(Code::BEGAN, _pinchFingers(kPinchDistance));
            }
            break;
        case SDL_MOUSEMOTION:
            // Both buttons may be held, so one motion can queue a move for the single finger and
            // another for the pinch.
            if (_leftDown)
                queue(Code::MOVED, {{kFinger, _toDesign(event.motion.x, event.motion.y)}});
            if (_rightDown)
                queue(Code::MOVED,
                      _pinchFingers(_rightDragDistance(event.motion.x, event.motion.y)));
            break;
        case SDL_MOUSEBUTTONUP:
            if (event.button.button == SDL_BUTTON_LEFT && _leftDown) {
                _leftDown = false;
                queue(Code::ENDED, {{kFinger, _toDesign(event.button.x, event.button.y)}});
            } else if (event.button.button == SDL_BUTTON_RIGHT && _rightDown) {
                _rightDown = false;
                queue(Code::ENDED,
                      _pinchFingers(_rightDragDistance(event.button.x, event.button.y)));
            }
            break;
        case SDL_MOUSEWHEEL: {
            int x = 0, y = 0;
            // The pinch is centred where SDL last saw the pointer.
            SDL_GetMouseState(&x, &y);
            // The whole-notch count is the fallback when the precise value is zero.
            const float notches = event.wheel.preciseY != 0 ? event.wheel.preciseY
                                                            : static_cast<float>(event.wheel.y);
            // A flipped wheel reports its values with the opposite sign; negating them makes the
            // same turn zoom the same way.
            _wheel(event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -notches : notches, x, y);
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const SDL_Keycode key = event.key.keysym.sym;
            const bool down = event.type == SDL_KEYDOWN;
            // A held key makes SDL repeat its "down"; the game gets one down and one up.
            if (event.key.repeat)
                break;
            // Game keys are queued both down and up, but F11 acts on the press alone, or its
            // release would toggle the screen back.
            if (const auto code = _gameKey(key))
                engine::Director::getInstance()->queueKey(*code, down);
            else if (key == SDLK_F11 && down)
                _surface.toggleFullScreen();
            break;
        }
        case SDL_WINDOWEVENT:
            // SDL sends this one whether the user or the program changed the size.
            if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                _surface.windowResized();
            break;
        case SDL_QUIT:
            engine::Director::getInstance()->end();
            break;
        default:
            break;
    }
}

}  // namespace engine
