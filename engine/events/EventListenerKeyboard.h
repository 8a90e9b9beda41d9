/*
 * Carries two replaceable callbacks, and the dispatcher chooses between them by the event's
 * pressed flag.
 */
#pragma once

#include <functional>

#include "engine/events/EventKeyboard.h"
#include "engine/events/EventListener.h"

namespace engine {

class EventListenerKeyboard : public EventListener {
public:
    static Ptr<EventListenerKeyboard> create() {
        return Ptr<EventListenerKeyboard>(new EventListenerKeyboard());
    }

    // Either may stay empty, as the dispatcher tests the one it picked before calling it.
    std::function<void(EventKeyboard::KeyCode, Event*)> onKeyPressed;
    std::function<void(EventKeyboard::KeyCode, Event*)> onKeyReleased;

protected:
    EventListenerKeyboard() : EventListener(Type::KEYBOARD) {}
};

}  // namespace engine
