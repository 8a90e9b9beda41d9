/*
 * Delivers events synchronously to the listeners registered for their kind. Registration appends
 * to one list; each dispatch has _ordered copy the listeners of one type into a sorted snapshot,
 * then asks _isLive just before each call. Because the snapshot holds its own references,
 * callbacks can change the list without disturbing the loop, and a removed listener is skipped
 * through its cleared _registered flag. Touches pass first through the one-by-one listeners, which
 * may claim and swallow them; what remains goes to the all-at-once listeners in a single call.
 */
#include "engine/events/EventDispatcher.h"

#include <algorithm>
#include <unordered_map>

#include "engine/core/Log.h"
#include "engine/events/EventCustom.h"
#include "engine/events/EventKeyboard.h"
#include "engine/events/EventListenerKeyboard.h"
#include "engine/events/EventListenerTouchAllAtOnce.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/events/EventTouch.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Scene.h"

namespace engine {

namespace {
// Draw order of the nodes in `wanted`: negative z-order children, the node, then the rest.
// Invisible subtrees count too (a plain listener is switched by its own flag only).
void _numberInDrawOrder(const Node* node, std::unordered_map<const Node*, int>& wanted,
                        int& counter) {
    // Relies on the children being sorted by local z-order, as the first loop stops at the first
    // one that is not negative. Leaf children at -1, 0 and 2 get 1, 3 and 4, and their parent gets
    // 2.
    const auto& children = node->getChildren();
    size_t i = 0;
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i)
        _numberInDrawOrder(children[i].get(), wanted, counter);
    // Raised before it is stored, so the first node gets 1 and 0 is left to mean "not reached".
    ++counter;
    if (auto it = wanted.find(node); it != wanted.end())
        it->second = counter;
    for (; i < children.size(); ++i)
        _numberInDrawOrder(children[i].get(), wanted, counter);
}
}  // namespace

void EventDispatcher::addEventListenerWithSceneGraphPriority(const Ptr<EventListener>& listener,
                                                             Node* node) {
    if (!node) {
        logAt(LogLevel::WARNING, "EventDispatcher",
              "addEventListenerWithSceneGraphPriority: the node is null");
        return;
    }
    _add(listener, node, 0);
}

void EventDispatcher::addEventListenerWithFixedPriority(const Ptr<EventListener>& listener,
                                                        int priority) {
    if (priority == 0) {
        logAt(LogLevel::WARNING, "EventDispatcher",
              "addEventListenerWithFixedPriority: priority 0 is the scene graph's; use another");
        return;
    }
    _add(listener, nullptr, priority);
}

Ptr<EventListenerCustom> EventDispatcher::addCustomEventListener(
    const std::string& eventName, EventListenerCustom::Callback callback) {
    auto listener = EventListenerCustom::create(eventName, std::move(callback));
    // Priority 1 puts the listener behind the whole scene graph, so a scene-graph listener that
    // stops the event keeps it from this one.
    addEventListenerWithFixedPriority(listener, 1);
    return listener;
}

void EventDispatcher::_add(const Ptr<EventListener>& listener, Node* node, int priority) {
    if (!listener)
        return;
    // The node and priority are stored in the listener itself, so a second registration would
    // overwrite the first. Removal clears the flag, after which the same listener can be added
    // again.
    if (listener->_registered) {
        logAt(LogLevel::WARNING, "EventDispatcher",
              "a listener can be registered once only; create another one");
        return;
    }
    listener->_registered = true;
    listener->_node = node;
    listener->_fixedPriority = priority;
    listener->_serial = _nextSerial++;
    _listeners.push_back(listener);
}

// Resets each match before the list drops its reference. A dispatch under way may still hold the
// listener in its snapshot, and the cleared flag is what makes _isLive reject it there.
template <typename Match>
void EventDispatcher::_removeWhere(Match&& match) {
    std::erase_if(_listeners, [&](const Ptr<EventListener>& l) {
        if (!match(*l))
            return false;
        l->_registered = false;
        l->_node = nullptr;
        return true;
    });
}

void EventDispatcher::removeEventListener(EventListener* listener) {
    _removeWhere([listener](const EventListener& l) { return &l == listener; });
}

void EventDispatcher::removeEventListenersForTarget(const Node* node, bool recursive) {
    _removeWhere([node](const EventListener& l) { return l._node == node; });
    if (recursive && node) {
        // Each node visited costs one pass over the whole listener list.
        for (const auto& child : node->getChildren())
            removeEventListenersForTarget(child.get(), true);
    }
}

void EventDispatcher::removeCustomEventListeners(const std::string& eventName) {
    _removeWhere([&](const EventListener& l) {
        // The type test must come first, since the cast is valid only for custom listeners.
        return l._type == EventListener::Type::CUSTOM &&
               static_cast<const EventListenerCustom&>(l).getEventName() == eventName;
    });
}

// A fixed-priority listener has no node and needs only the two flags. This is asked per delivery
// because an earlier callback may have disabled or removed the listener, or stopped its node
// running.
bool EventDispatcher::_isLive(const EventListener* l) {
    return l->_registered && l->_enabled && (!l->_node || l->_node->isRunning());
}

// Sorts the two groups apart, then joins them. Fixed priorities -1 and 1 with nodes numbered 2 and
// 5 give: -1, node 5, node 2, 1. Disabled listeners are included; _isLive filters them later.
std::vector<Ptr<EventListener>> EventDispatcher::_ordered(EventListener::Type type) const {
    std::vector<Ptr<EventListener>> fixed, graph;
    std::unordered_map<const Node*, int> drawOrder;
    for (const auto& l : _listeners) {
        if (l->_type != type)
            continue;
        if (l->_node) {
            graph.push_back(l);
            // Several listeners on one node share a single entry, which stays 0 until the scene
            // walk reaches that node.
            drawOrder.emplace(l->_node, 0);
        } else {
            fixed.push_back(l);
        }
    }
    if (!graph.empty()) {
        // Scene-graph listeners are heard only from the running scene's tree.
        int counter = 0;
        if (const Scene* scene = Director::getInstance()->getRunningScene())
            _numberInDrawOrder(scene, drawOrder, counter);
        // With no running scene nothing was numbered, so every scene-graph listener drops out
        // here.
        std::erase_if(graph, [&](const Ptr<EventListener>& l) { return drawOrder[l->_node] == 0; });
        // Both sorts are stable and start from registration order, so ties keep that order.
        std::stable_sort(graph.begin(), graph.end(), [&](const auto& a, const auto& b) {
            return drawOrder[a->_node] > drawOrder[b->_node];
        });
    }
    std::stable_sort(fixed.begin(), fixed.end(), [](const auto& a, const auto& b) {
        return a->_fixedPriority < b->_fixedPriority;
    });
    // Priority 0 is refused at registration, so everything before this point is negative. If no
    // priority is positive, the scene-graph listeners go at the end.
    auto firstAfterGraph = std::find_if(fixed.begin(), fixed.end(),
                                        [](const auto& l) { return l->_fixedPriority > 0; });
    fixed.insert(firstAfterGraph, graph.begin(), graph.end());
    return fixed;
}

void EventDispatcher::dispatchEvent(Event* event) {
    if (!_enabled || !event)
        return;
    if (event->getType() == Event::Type::TOUCH)
        _dispatchTouch(static_cast<EventTouch*>(event));
    else
        _dispatchOthers(event);
    event->_setCurrentTarget(nullptr);
}

// All callbacks finish before this returns, so userData may point to a local of the caller.
void EventDispatcher::dispatchCustomEvent(const std::string& eventName, void* userData) {
    EventCustom event(eventName);
    event.setUserData(userData);
    dispatchEvent(&event);
}

void EventDispatcher::_dispatchTouch(EventTouch* event) {
    using Code = EventTouch::EventCode;
    const Code code = event->getEventCode();
    // A copy, because swallowing erases from it while the loop below walks the event's own list.
    std::vector<Touch*> unswallowed = event->getTouches();

    const auto oneByOne = _ordered(EventListener::Type::TOUCH_ONE_BY_ONE);
    for (Touch* touch : event->getTouches()) {
        for (const auto& base : oneByOne) {
            if (event->isStopped())
                break;
            if (!_isLive(base.get()))
                continue;
            auto* l = static_cast<EventListenerTouchOneByOne*>(base.get());
            event->_setCurrentTarget(l->_node);
            bool claimed = false;
            if (code == Code::BEGAN) {
                // Claims are made only here, so a listener without onTouchBegan never gets the
                // later phases of a touch.
                if (l->onTouchBegan && l->onTouchBegan(touch, event)) {
                    l->_claim(touch);
                    claimed = true;
                }
            } else if (l->_hasClaimed(touch)) {
                // Set even if the callback for this phase is empty: a swallowing listener without
                // onTouchMoved still hides the moves of its touch.
                claimed = true;
                if (code == Code::MOVED && l->onTouchMoved)
                    l->onTouchMoved(touch, event);
                else if (code == Code::ENDED && l->onTouchEnded)
                    l->onTouchEnded(touch, event);
                else if (code == Code::CANCELLED && l->onTouchCancelled)
                    l->onTouchCancelled(touch, event);
            }
            if (claimed && l->isSwallowTouches()) {
                // If touches A and B arrive together and A is swallowed, the all-at-once listeners
                // receive only B.
                std::erase(unswallowed, touch);
                break;
            }
        }
        // Runs after a swallow or a stop as well, and for disabled listeners in the snapshot.
        // Claims are bare pointers, and a later Touch could be given the same address.
        if (code == Code::ENDED || code == Code::CANCELLED) {
            for (const auto& base : oneByOne)
                static_cast<EventListenerTouchOneByOne*>(base.get())->_release(touch);
        }
    }

    if (unswallowed.empty() || event->isStopped())
        return;
    for (const auto& base : _ordered(EventListener::Type::TOUCH_ALL_AT_ONCE)) {
        if (event->isStopped())
            break;
        if (!_isLive(base.get()))
            continue;
        auto* l = static_cast<EventListenerTouchAllAtOnce*>(base.get());
        event->_setCurrentTarget(l->_node);
        // Points at the listener's own callback, which avoids copying a std::function.
        const EventListenerTouchAllAtOnce::Callback* callback =
            code == Code::BEGAN   ? &l->onTouchesBegan
            : code == Code::MOVED ? &l->onTouchesMoved
            : code == Code::ENDED ? &l->onTouchesEnded
                                  : &l->onTouchesCancelled;
        if (*callback)
            (*callback)(unswallowed, event);
    }
}

void EventDispatcher::_dispatchOthers(Event* event) {
    const bool keyboard = event->getType() == Event::Type::KEYBOARD;
    // dispatchEvent has already sent touches elsewhere, so whatever is not a keyboard event is
    // custom; the casts below depend on that.
    const auto type = keyboard ? EventListener::Type::KEYBOARD : EventListener::Type::CUSTOM;
    for (const auto& base : _ordered(type)) {
        if (event->isStopped())
            break;
        if (!_isLive(base.get()))
            continue;
        event->_setCurrentTarget(base->_node);
        if (keyboard) {
            auto* key = static_cast<EventKeyboard*>(event);
            auto* l = static_cast<EventListenerKeyboard*>(base.get());
            auto& callback = key->isPressed() ? l->onKeyPressed : l->onKeyReleased;
            if (callback)
                callback(key->getKeyCode(), event);
        } else {
            auto* custom = static_cast<EventCustom*>(event);
            auto* l = static_cast<EventListenerCustom*>(base.get());
            // Names are compared only at delivery, so each custom event sorts the custom listeners
            // of all names.
            if (l->getEventName() == custom->getEventName())
                l->_call(custom);
        }
    }
}

}  // namespace engine
