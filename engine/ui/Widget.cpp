/*
 * Turns the touches of one listener into a press and hands them outward. Each touch handler
 * updates the press first, reports it to the game's callbacks, and then passes the phase to the
 * nearest widget ancestor, which may take the touch over by cancelling the press. _pressing says
 * whether a press is still open, _highlighted whether the finger is on the widget. init() creates
 * the listener, so it has to succeed before the swallow setters or onEnter() are used.
 */
#include "engine/ui/Widget.h"

#include <algorithm>

#include "engine/events/EventDispatcher.h"
#include "engine/events/Touch.h"
#include "engine/runtime/Director.h"

namespace engine {

Widget::Widget() = default;

bool Widget::init() {
    if (!Node::init())
        return false;
    setAnchorPoint({0.5f, 0.5f});
    _listener = EventListenerTouchOneByOne::create();
    _listener->setSwallowTouches(true);
    // The widget is kept alive through each callback: a handler may remove it from the scene.
    _listener->onTouchBegan = [this](Touch* touch, Event*) {
        Ptr<Widget> self(this);
        return _onTouchBegan(touch);
    };
    _listener->onTouchMoved = [this](Touch* touch, Event*) {
        Ptr<Widget> self(this);
        _onTouchMoved(touch);
    };
    _listener->onTouchEnded = [this](Touch* touch, Event*) {
        Ptr<Widget> self(this);
        _onTouchEnded(touch, false);
    };
    _listener->onTouchCancelled = [this](Touch* touch, Event*) {
        Ptr<Widget> self(this);
        _onTouchEnded(touch, true);
    };
    return true;
}

void Widget::onEnter() {
    Node::onEnter();
    // A widget can enter a scene again while its listener is still registered; the check keeps it
    // from being added twice.
    if (!_listener->isRegistered())
        Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(
            _listener, this);
}

void Widget::setEnabled(bool enabled) {
    if (enabled == _enabled)
        return;
    _enabled = enabled;
    if (!enabled)
        _cancelPress();
    // Runs even when no press was open, since the enabled state itself may change the look. After
    // a cancelled press the hook can therefore run twice.
    _onPressStateChanged();
}

void Widget::setTouchEnabled(bool enabled) {
    _touchEnabled = enabled;
    if (!enabled)
        _cancelPress();
}

void Widget::setSwallowTouches(bool swallow) {
    _listener->setSwallowTouches(swallow);
}
bool Widget::isSwallowTouches() const {
    return _listener->isSwallowTouches();
}

bool Widget::isActive() const {
    if (!_touchEnabled || !isRunning())
        return false;
    for (const Node* n = this; n; n = n->getParent()) {
        if (!n->isVisible())
            return false;
        if (auto* widget = dynamic_cast<const Widget*>(n); widget && !widget->_enabled)
            return false;
    }
    return true;
}

bool Widget::hitTest(const Vec2& worldPoint) const {
    const Size& size = getContentSize();
    const float width = std::max(size.width, _minimumTouchSize.width);
    const float height = std::max(size.height, _minimumTouchSize.height);
    // The area is in the widget's own space and keeps the content's centre. Content of 40 x 100
    // with a minimum of 60 x 60 gives x from -10 to 50 and y from 0 to 100.
    const Rect area((size.width - width) / 2, (size.height - height) / 2, width, height);
    if (!area.containsPoint(convertToNodeSpace(worldPoint)))
        return false;
    for (const Node* n = getParent(); n; n = n->getParent()) {
        if (n->isClippingChildren() &&
            !n->getClipRect(n->getNodeToWorldTransform()).containsPoint(worldPoint))
            return false;
    }
    return true;
}

Widget* Widget::_outerWidget() const {
    for (Node* n = getParent(); n; n = n->getParent()) {
        if (auto* widget = dynamic_cast<Widget*>(n))
            return widget;
    }
    return nullptr;
}

void Widget::_interceptTouch(TouchEventType type, Widget* sender, Touch* touch) {
    if (Widget* outer = _outerWidget())
        outer->_interceptTouch(type, sender, touch);
}

void Widget::_report(TouchEventType type) {
    if (_touchCallback)
        _touchCallback(this, type);
}

void Widget::_setHighlighted(bool highlighted) {
    if (highlighted == _highlighted)
        return;
    _highlighted = highlighted;
    _onPressStateChanged();
}

void Widget::_cancelPress() {
    if (!_pressing)
        return;
    // Cleared before the callbacks run, so a handler that disables the widget finds no press left
    // and CANCELED is reported once.
    _pressing = false;
    _setHighlighted(false);
    _report(TouchEventType::CANCELED);
}

bool Widget::_onTouchBegan(Touch* touch) {
    if (!isActive() || !hitTest(touch->getLocation()))
        return false;
    // Looked up and held before the callbacks, because a handler may detach this widget or release
    // the outer one.
    Ptr<Widget> outer(_outerWidget());
    _pressing = true;
    _setHighlighted(true);
    _report(TouchEventType::BEGAN);
    if (outer)
        outer->_interceptTouch(TouchEventType::BEGAN, this, touch);
    return true;
}

void Widget::_onTouchMoved(Touch* touch) {
    Ptr<Widget> outer(_outerWidget());
    if (_pressing) {
        // Sliding off only drops the highlight; the press stays open, and sliding back restores
        // it.
        _setHighlighted(isActive() && hitTest(touch->getLocation()));
        _report(TouchEventType::MOVED);
    }
    if (outer)
        outer->_interceptTouch(TouchEventType::MOVED, this, touch);
}

void Widget::_onTouchEnded(Touch* touch, bool cancelled) {
    Ptr<Widget> outer(_outerWidget());
    if (_pressing) {
        _pressing = false;
        // Decided before any hook or callback runs, as those may move, hide or disable the widget.
        const bool completed = !cancelled && isActive() && hitTest(touch->getLocation());
        _setHighlighted(false);
        if (completed) {
            _onReleased();
            _report(TouchEventType::ENDED);
            if (_clickCallback)
                _clickCallback(this);
        } else {
            _report(TouchEventType::CANCELED);
        }
    }
    if (outer)
        outer->_interceptTouch(cancelled ? TouchEventType::CANCELED : TouchEventType::ENDED, this,
                               touch);
}

}  // namespace engine
