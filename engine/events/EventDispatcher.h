#pragma once

#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/events/EventListener.h"
#include "engine/events/EventListenerCustom.h"

namespace engine {

class Event;
class EventTouch;
class Node;

// Delivers events to listeners. Order for every event: fixed priorities below 0 (lowest first),
// then scene-graph listeners from the front-most node back (front-most = drawn last), then
// fixed priorities above 0; equal priorities in registration order. Listeners may be added and
// removed from inside callbacks: an added one hears from the next event on, a removed one at
// once no more. Main thread only.
class EventDispatcher {
public:
    // Heard while `node` is on the stage; removed with the node's clean-up.
    void addEventListenerWithSceneGraphPriority(const Ptr<EventListener>& listener, Node* node);
    // Heard always. Priority 0 belongs to the scene graph and is refused.
    void addEventListenerWithFixedPriority(const Ptr<EventListener>& listener, int priority);
    // A custom-event listener with fixed priority 1.
    Ptr<EventListenerCustom> addCustomEventListener(const std::string& eventName,
                                                    EventListenerCustom::Callback callback);

    void removeEventListener(EventListener* listener);
    void removeEventListenersForTarget(const Node* node, bool recursive = false);
    void removeCustomEventListeners(const std::string& eventName);

    // While disabled the dispatcher delivers nothing (the director disables it during a scene
    // transition).
    void setEnabled(bool enabled) { _enabled = enabled; }
    bool isEnabled() const { return _enabled; }

    void dispatchEvent(Event* event);
    void dispatchCustomEvent(const std::string& eventName, void* userData = nullptr);

private:
    void _add(const Ptr<EventListener>& listener, Node* node, int priority);
    template <typename Match>
    void _removeWhere(Match&& match);  // unregisters them too
    std::vector<Ptr<EventListener>> _ordered(EventListener::Type type) const;
    static bool _isLive(const EventListener* listener);
    void _dispatchTouch(EventTouch* event);
    void _dispatchOthers(Event* event);

    std::vector<Ptr<EventListener>> _listeners;  // in registration order
    uint64_t _nextSerial = 1;
    bool _enabled = true;
};

}  // namespace engine
