/*
 * Fits a design-sized canvas into a frame of pixels. A change of frame size, design size or policy
 * recomputes the scales and the centred viewport, from which the visible area and the pixel
 * conversion are then derived. The context attributes stand apart: one set shared by all views.
 */
#include "engine/runtime/View.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace engine {

namespace {
ContextAttributes& _contextAttributes() {
    static ContextAttributes attributes;
    return attributes;
}
}  // namespace

void View::setContextAttributes(const ContextAttributes& attributes) {
    _contextAttributes() = attributes;
}

const ContextAttributes& View::getContextAttributes() {
    return _contextAttributes();
}

View::View(const Size& frameSize) : _frameSize(frameSize), _designSize(frameSize) {
    _updateViewport();
}

void View::setFrameSize(const Size& pixels) {
    _frameSize = pixels;
    _updateViewport();
}

void View::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    if (width <= 0 || height <= 0) {
        logAt(LogLevel::WARNING, "View", "setDesignResolutionSize: %gx%g is not a size; ignored",
              width, height);
        return;
    }
    _designSize = {width, height};
    _policy = policy;
    _updateViewport();
}

void View::_updateViewport() {
    if (_designSize.width <= 0 || _designSize.height <= 0 || _frameSize.width <= 0 ||
        _frameSize.height <= 0) {
        // With an empty side there is no ratio to take; scales of 1 keep the other methods from
        // dividing by zero.
        _scaleX = _scaleY = 1;
        _viewport = Rect(Vec2::ZERO, _frameSize);
        return;
    }
    _scaleX = _frameSize.width / _designSize.width;
    _scaleY = _frameSize.height / _designSize.height;
    // A 960x640 design in a 1920x1080 frame has scales 2 and 1.6875. SHOW_ALL takes 1.6875: a
    // 1620x1080 viewport with 150 pixels free on either side. NO_BORDER takes 2: a 1920x1280
    // viewport starting at y = -100, cropped above and below.
    if (_policy == ResolutionPolicy::SHOW_ALL)
        _scaleX = _scaleY = std::min(_scaleX, _scaleY);
    else if (_policy == ResolutionPolicy::NO_BORDER)
        _scaleX = _scaleY = std::max(_scaleX, _scaleY);
    const float w = _designSize.width * _scaleX, h = _designSize.height * _scaleY;
    _viewport = Rect((_frameSize.width - w) / 2, (_frameSize.height - h) / 2, w, h);
}

Size View::getVisibleSize() const {
    if (_policy != ResolutionPolicy::NO_BORDER)
        return _designSize;
    return {_frameSize.width / _scaleX, _frameSize.height / _scaleY};
}

Vec2 View::getVisibleOrigin() const {
    if (_policy != ResolutionPolicy::NO_BORDER)
        return Vec2::ZERO;
    // In the NO_BORDER example 960x540 points are visible, so the origin is (0, 50).
    Size visible = getVisibleSize();
    return {(_designSize.width - visible.width) / 2, (_designSize.height - visible.height) / 2};
}

Vec2 View::convertFrameToDesign(const Vec2& pixels) const {
    // The subtraction flips y. In the same example pixel y 0 becomes 640 - 100 / 2 = 590, the top
    // of the visible area (50 + 540).
    return {(pixels.x - _viewport.origin.x) / _scaleX,
            _designSize.height - (pixels.y - _viewport.origin.y) / _scaleY};
}

}  // namespace engine
