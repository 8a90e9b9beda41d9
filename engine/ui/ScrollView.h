#pragma once

#include <deque>

#include "engine/ui/Widget.h"

namespace engine {

// A clipped window onto an inner container that the player drags (horizontally, vertically or
// both), with inertia after the release and, when bounce is on, an elastic edge. Children
// added to the scroll view go into the inner container, whose position is its bottom-left
// corner in the view. Touches that begin inside the view are claimed, so nothing behind it
// sees them; a drag that begins on a button inside takes over from the button.
class ScrollView : public Widget {
    friend class TwoPhase;  // create()

public:
    enum class Direction { NONE, VERTICAL, HORIZONTAL, BOTH };

    static Ptr<ScrollView> create();

    void setDirection(Direction direction) { _direction = direction; }
    void setBounceEnabled(bool enabled) { _bounce = enabled; }
    void setInertiaScrollEnabled(bool enabled) { _inertia = enabled; }

    // The view's own size is its content size. The inner container is at least that big.
    void setContentSize(const Size& size) override;
    void setInnerContainerSize(const Size& size);
    const Size& getInnerContainerSize() const;
    Node* getInnerContainer() const { return _inner; }
    void setInnerContainerPosition(const Vec2& position);
    const Vec2& getInnerContainerPosition() const;

    void jumpToTop();
    void jumpToRight();
    // Moves there over `seconds` (0: at once), easing out.
    void scrollToTop(float seconds);
    void scrollToBottom(float seconds);
    void scrollToLeft(float seconds);
    void scrollToRight(float seconds);
    // Moves the inner container by `offset`, stopping at the edges, over `seconds`, easing out.
    // During a timed move the offset counts from where that move is going, so two quick calls
    // move twice as far.
    void scrollBy(const Vec2& offset, float seconds);
    bool isScrolling() const { return _dragging || _moving; }

    // Children go into, and are cleared from, the inner container, also through a Node*.
    using Node::addChild;
    void addChild(Node* child, int localZOrder, const std::string& name) override {
        _inner->addChild(child, localZOrder, name);
    }
    void removeAllChildrenWithCleanup(bool cleanup) override {
        _inner->removeAllChildrenWithCleanup(cleanup);
    }

    bool isClippingChildren() const override { return true; }  // shows only what lies inside
    void onEnter() override;
    void update(float dt) override;

protected:
    ScrollView() = default;
    bool init() override;
    bool _onTouchBegan(Touch* touch) override;
    void _onTouchMoved(Touch* touch) override;
    void _onTouchEnded(Touch* touch, bool cancelled) override;

private:
    void _interceptTouch(TouchEventType type, Widget* sender, Touch* touch) override;

    struct Sample {
        double time;
        Vec2 position;  // of the finger, in the view's space
    };

    Vec2 _axes() const;         // 1 on each axis the view scrolls along
    Vec2 _minPosition() const;  // the container's lowest allowed position (bottom-left)
    Vec2 _clamped(const Vec2& position) const;
    void _startDrag(Touch* touch);
    void _dragTo(Touch* touch);
    void _release();
    void _moveTo(const Vec2& target, float seconds);

    Node* _inner = nullptr;
    Direction _direction = Direction::VERTICAL;
    bool _bounce = false;
    bool _inertia = true;

    // The drag: the touch followed, whether it moved far enough to be a drag, its samples.
    Touch* _touch = nullptr;
    Vec2 _touchStart;
    bool _dragging = false;
    std::deque<Sample> _samples;
    Vec2 _velocity;  // points per second, after the release
    // A timed move (scrollTo..., or the spring back from an edge).
    bool _moving = false;
    Vec2 _moveFrom, _moveTarget;
    float _moveTime = 0, _moveElapsed = 0;
    double _now = 0;  // seconds this view has run, for the drag samples
};

}  // namespace engine
