/*
 * Scrolls by moving one inner container; its position is the whole scroll state. Touches come in
 * two ways, through this view's own touch handlers or through _interceptTouch() from widgets
 * inside it, and both feed _startDrag(), _dragTo() and _release(). A release leaves a throw speed,
 * a timed move back inside the edges, or neither, and update() plays these out once the touch is
 * gone. Drags, timed moves and throws replace one another: starting a drag or a timed move clears
 * the throw speed.
 */
#include "engine/ui/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "engine/events/Touch.h"

namespace engine {

namespace {

constexpr float kDragThreshold = 8;    // design points before a press becomes a drag
constexpr double kSampleWindow = 0.1;  // seconds of finger movement that set the throw speed
constexpr float kFriction = 3;         // per second: the speed falls to 1/e in 1/3 s
constexpr float kEdgeFriction = 20;    // past an edge the throw dies quickly
constexpr float kRestingSpeed = 10;    // points per second below which a throw stops
constexpr float kSpringBackSeconds = 0.3f;

// Cubic: fast at first, then slowing. At t = 0.5 the move has already covered 1 - 0.125 = 0.875 of
// the way.
float _easeOut(float t) {
    return 1 - (1 - t) * (1 - t) * (1 - t);
}

}  // namespace

Ptr<ScrollView> ScrollView::create() {
    return TwoPhase::create<ScrollView>();
}

bool ScrollView::init() {
    if (!Widget::init())
        return false;
    setTouchEnabled(true);
    Ptr<Node> inner = Node::create();
    // A plain pointer: the node tree has to keep the container alive once the local Ptr is gone.
    _inner = inner.get();
    Node::addChild(inner.get(), 0, "");  // the view's own child, not the container's
    return true;
}

void ScrollView::onEnter() {
    Widget::onEnter();
    scheduleUpdate();
}

// Used as a multiplier on drags, throws and scrollBy(), so NONE holds the content still for those.
// The scrollTo... calls do not consult it.
Vec2 ScrollView::_axes() const {
    switch (_direction) {
        case Direction::VERTICAL:
            return {0, 1};
        case Direction::HORIZONTAL:
            return {1, 0};
        case Direction::BOTH:
            return {1, 1};
        case Direction::NONE:
            break;
    }
    return {0, 0};
}

void ScrollView::setContentSize(const Size& size) {
    Widget::setContentSize(size);
    // Null until init() has made the container; a size set before that reaches only the view.
    if (_inner)
        setInnerContainerSize(_inner->getContentSize());
}

void ScrollView::setInnerContainerSize(const Size& wanted) {
    const Size& view = getContentSize();
    const Size size(std::max(wanted.width, view.width), std::max(wanted.height, view.height));
    // The top edge stays where it was, so a list keeps showing its first rows.
    const float top = _inner->getPositionY() + _inner->getContentSize().height;
    // The size goes in before _clamped(), which reads it through _minPosition(). Example: view 100
    // high, container 300 high at y = -200, so its top is at 100; growing to 500 puts it at y =
    // -400, top still at 100.
    _inner->setContentSize(size);
    _inner->setPosition(_clamped({_inner->getPositionX(), top - size.height}));
}

const Size& ScrollView::getInnerContainerSize() const {
    return _inner->getContentSize();
}
const Vec2& ScrollView::getInnerContainerPosition() const {
    return _inner->getPosition();
}

// Stops a timed move or throw first, or the next update() would move the container on from here.
// The position is not clamped.
void ScrollView::setInnerContainerPosition(const Vec2& position) {
    _moving = false;
    _velocity = {};
    _inner->setPosition(position);
}

// At 0 the container's left or bottom edge meets the view's; at view minus inner, say 100 - 300 =
// -200, its right or top edge does. The result is never above 0, as std::clamp in _clamped()
// requires.
Vec2 ScrollView::_minPosition() const {
    const Size& view = getContentSize();
    const Size& inner = _inner->getContentSize();
    return {std::min(0.0f, view.width - inner.width), std::min(0.0f, view.height - inner.height)};
}

Vec2 ScrollView::_clamped(const Vec2& p) const {
    const Vec2 low = _minPosition();
    return {std::clamp(p.x, low.x, 0.0f), std::clamp(p.y, low.y, 0.0f)};
}

void ScrollView::jumpToTop() {
    scrollToTop(0);
}
void ScrollView::jumpToRight() {
    scrollToRight(0);
}

void ScrollView::scrollToTop(float seconds) {
    // Y points up, so the top shows at the lowest position. The other axis is held where it is
    // now, which ends any move along it.
    _moveTo({_inner->getPositionX(), _minPosition().y}, seconds);
}
void ScrollView::scrollToBottom(float seconds) {
    _moveTo({_inner->getPositionX(), 0}, seconds);
}
void ScrollView::scrollToLeft(float seconds) {
    _moveTo({0, _inner->getPositionY()}, seconds);
}
void ScrollView::scrollToRight(float seconds) {
    _moveTo({_minPosition().x, _inner->getPositionY()}, seconds);
}

void ScrollView::scrollBy(const Vec2& offset, float seconds) {
    const Vec2 from = _moving ? _moveTarget : _inner->getPosition();
    const Vec2 axes = _axes();
    _moveTo(_clamped(from + Vec2(offset.x * axes.x, offset.y * axes.y)), seconds);
}

void ScrollView::_moveTo(const Vec2& target, float seconds) {
    _velocity = {};
    // Handling zero and negative times here also keeps _moveTime above zero for the division in
    // update().
    if (seconds <= 0) {
        _moving = false;
        _inner->setPosition(target);
        return;
    }
    _moving = true;
    _moveFrom = _inner->getPosition();
    _moveTarget = target;
    _moveTime = seconds;
    _moveElapsed = 0;
}

// ---- the drag ----

void ScrollView::_startDrag(Touch* touch) {
    _touch = touch;
    _touchStart = convertToNodeSpace(touch->getLocation());
    _dragging = false;
    // A press stops a throw or timed move where it stands, even if it never becomes a drag.
    _moving = false;
    _velocity = {};
    _samples.clear();
    _samples.push_back({_now, _touchStart});
}

void ScrollView::_dragTo(Touch* touch) {
    const Vec2 axes = _axes();
    const Vec2 here = convertToNodeSpace(touch->getLocation());
    if (!_dragging) {
        const Vec2 travelled = here - _touchStart;
        // Only travel along the scrolling axes counts: in a vertical list a finger that moved (20,
        // 5) has travelled 5, so the press goes on.
        if (std::hypot(travelled.x * axes.x, travelled.y * axes.y) < kDragThreshold)
            return;
        _dragging = true;
    }
    // Steps from the previous touch location, not from the start, so distance covered before the
    // threshold is not added in one jump.
    const Vec2 previous = convertToNodeSpace(touch->getPreviousLocation());
    const Vec2 delta((here.x - previous.x) * axes.x, (here.y - previous.y) * axes.y);
    // Past an edge the content follows the finger at half speed, or not at all without bounce.
    Vec2 next = _inner->getPosition() + delta;
    // The full step is tested, and crossing an edge on either axis halves it on both: from y = 0,
    // a step of 10 lands on 5.
    if (!_bounce)
        next = _clamped(next);
    else if (!(_clamped(next) == next))
        next = _inner->getPosition() + delta * 0.5f;
    _inner->setPosition(next);

    _samples.push_back({_now, here});
    // At least two samples stay, however old, because _release() needs a pair to work out a speed.
    while (_samples.size() > 2 && _now - _samples.front().time > kSampleWindow)
        _samples.pop_front();
}

void ScrollView::_release() {
    _touch = nullptr;
    if (_dragging && _inertia && _samples.size() >= 2) {
        const Sample& first = _samples.front();
        const Sample& last = _samples.back();
        // Samples taken between two updates share the same _now; the floor of one sixtieth of a
        // second avoids dividing by zero.
        const double span = std::max(last.time - first.time, 1.0 / 60);
        const Vec2 axes = _axes();
        const Vec2 moved = last.position - first.position;
        // For example, 30 points in 0.05 s give 600 points per second.
        _velocity = {static_cast<float>(moved.x * axes.x / span),
                     static_cast<float>(moved.y * axes.y / span)};
    }
    _dragging = false;
    _samples.clear();
    // With a throw speed left, update() deals with the edge instead. This also resumes a spring
    // back that a press had stopped midway.
    if (_velocity == Vec2() && !(_clamped(_inner->getPosition()) == _inner->getPosition()))
        _moveTo(_clamped(_inner->getPosition()), kSpringBackSeconds);
}

void ScrollView::update(float dt) {
    // The clock runs during a drag too, since the drag samples are stamped with it.
    _now += dt;
    if (_dragging || _touch)
        return;
    if (_moving) {
        _moveElapsed += dt;
        const float t = std::min(1.0f, _moveElapsed / _moveTime);
        _inner->setPosition(_moveFrom + (_moveTarget - _moveFrom) * _easeOut(t));
        _moving = t < 1;
        return;
    }
    if (_velocity == Vec2())
        return;
    Vec2 next = _inner->getPosition() + _velocity * dt;
    const Vec2 inside = _clamped(next);
    const bool pastEdge = !(inside == next);
    if (pastEdge && !_bounce) {
        next = inside;
        _velocity = {};
    }
    _inner->setPosition(next);
    // Exponential decay makes the slowdown independent of the frame rate. Past an edge, 600 points
    // per second drop to about 81 in 0.1 s.
    _velocity = _velocity * std::exp(-(pastEdge ? kEdgeFriction : kFriction) * dt);
    // The decay alone never reaches zero, so slow throws are cut off here; one that ends past an
    // edge then springs back.
    if (_velocity.length() < kRestingSpeed) {
        _velocity = {};
        if (pastEdge)
            _moveTo(inside, kSpringBackSeconds);
    }
}

bool ScrollView::_onTouchBegan(Touch* touch) {
    if (!isActive() || !hitTest(touch->getLocation()))
        return false;
    _startDrag(touch);
    return true;  // claimed (and swallowed): nothing behind the list sees it
}

void ScrollView::_onTouchMoved(Touch* touch) {
    // Only the touch that began last is followed; moves of an earlier finger are ignored.
    if (touch == _touch)
        _dragTo(touch);
}

void ScrollView::_onTouchEnded(Touch* touch, bool) {
    if (touch == _touch)
        _release();
}

void ScrollView::_interceptTouch(TouchEventType type, Widget* sender, Touch* touch) {
    // While active, this view does not pass the touch on, so a scroll view around it does not
    // scroll as well.
    if (!isActive())
        return Widget::_interceptTouch(type, sender, touch);
    switch (type) {
        case TouchEventType::BEGAN:
            if (hitTest(touch->getLocation()))
                _startDrag(touch);
            break;
        case TouchEventType::MOVED:
            if (touch == _touch) {
                _dragTo(touch);
                // Runs on every later move of the drag, but does nothing once the press is gone.
                // The sender still forwards its touch afterwards, so _release() is reached.
                if (_dragging)
                    sender->_cancelPress();  // the drag is the list's now, not the button's
            }
            break;
        case TouchEventType::ENDED:
        case TouchEventType::CANCELED:
            if (touch == _touch)
                _release();
            break;
    }
}

}  // namespace engine
