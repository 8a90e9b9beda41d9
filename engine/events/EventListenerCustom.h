/*
 * Ties one event name to one callback; the dispatcher compares the name with that of each custom
 * event and, on a match, runs the callback through the private _call.
 */
#pragma once

#include <functional>
#include <string>

#include "engine/events/EventCustom.h"
#include "engine/events/EventListener.h"

namespace engine {

// Hears the custom events of one name.
class EventListenerCustom : public EventListener {
public:
    using Callback = std::function<void(EventCustom*)>;

    static Ptr<EventListenerCustom> create(const std::string& eventName, Callback callback) {
        return Ptr<EventListenerCustom>(new EventListenerCustom(eventName, std::move(callback)));
    }

    const std::string& getEventName() const { return _eventName; }

protected:
    EventListenerCustom(std::string eventName, Callback callback)
        : EventListener(Type::CUSTOM),
          _eventName(std::move(eventName)),
          _callback(std::move(callback)) {}

private:
    friend class EventDispatcher;

    void _call(EventCustom* event) const {
        // Calling an empty std::function throws std::bad_function_call, so a listener without a
        // callback is passed over.
        if (_callback)
            _callback(event);
    }

    std::string _eventName;
    Callback _callback;
};

}  // namespace engine
