#pragma once

#include <functional>

#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/scene/Node.h"

namespace engine {

class Touch;

// Base of the touchable widgets. A widget hears a touch that begins on it while it is active:
// touch enabled, enabled, and it and every ancestor visible and no widget ancestor disabled. It
// reports the touch's phases (began 0, moved 1, ended 2, cancelled 3) to its touch-event
// listener; a touch that ends off the widget is reported as cancelled, one that ends on it is
// also a click. Widgets default to anchor (0.5, 0.5). Main thread only.
class Widget : public Node {
public:
    enum class TouchEventType { BEGAN = 0, MOVED = 1, ENDED = 2, CANCELED = 3 };
    using TouchEventCallback = std::function<void(Ref* sender, TouchEventType type)>;
    using ClickCallback = std::function<void(Ref* sender)>;

    void addTouchEventListener(TouchEventCallback callback) {
        _touchCallback = std::move(callback);
    }
    void addClickEventListener(ClickCallback callback) { _clickCallback = std::move(callback); }

    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return _enabled; }
    void setTouchEnabled(bool enabled);
    // Swallowing (the default) keeps a touch the widget took from everything behind it.
    void setSwallowTouches(bool swallow);
    bool isSwallowTouches() const;
    bool isHighlighted() const { return _highlighted; }  // pressed, with the finger on it

    bool isActive() const;
    // A world point on the widget's touch area, and inside every clipping ancestor.
    virtual bool hitTest(const Vec2& worldPoint) const;
    // The touch area is the content, grown about its centre to at least `size` (node points):
    // a small control stays easy to hit with a finger, with its picture and place unchanged.
    void setMinimumTouchSize(const Size& size) { _minimumTouchSize = size; }

    void onEnter() override;

protected:
    Widget();
    bool init() override;

    // The look follows the press (a button's pressed image, a check box's state).
    virtual void _onPressStateChanged() {}
    // A completed tap, before the listeners hear "ended" (a check box toggles here).
    virtual void _onReleased() {}
    // The touch listener's handlers. A widget that handles its own touches (the scroll view)
    // overrides them; the phases reported above come from these base versions.
    virtual bool _onTouchBegan(Touch* touch);
    virtual void _onTouchMoved(Touch* touch);
    virtual void _onTouchEnded(Touch* touch, bool cancelled);
    void _report(TouchEventType type);
    Widget* _outerWidget() const;

private:
    friend class ScrollView;  // cancels the press of a widget whose drag it takes over

    // A widget inside another hands its touches on to the outer one, so that a scroll view
    // can take over a drag that began on one of its buttons. The outer widget may then call
    // _cancelPress() on the inner one.
    virtual void _interceptTouch(TouchEventType type, Widget* sender, Touch* touch);
    void _cancelPress();
    void _setHighlighted(bool highlighted);

    Ptr<EventListenerTouchOneByOne> _listener;
    TouchEventCallback _touchCallback;
    ClickCallback _clickCallback;
    Size _minimumTouchSize;
    bool _enabled = true;
    bool _touchEnabled = false;
    bool _highlighted = false;
    bool _pressing = false;  // a touch began on it and has not ended or been taken away
};

}  // namespace engine
