#pragma once

#include <cstdint>

#include "engine/core/Ref.h"

namespace engine {

class Node;

// Base of everything that listens to the event dispatcher. A listener is registered once,
// either tied to a node (scene-graph priority: heard while the node is on the stage, front-most
// node first) or with a fixed priority (heard always: below 0 before the scene graph, above 0
// after it).
class EventListener : public Ref {
public:
    enum class Type { TOUCH_ONE_BY_ONE, TOUCH_ALL_AT_ONCE, KEYBOARD, CUSTOM };

    Type getType() const { return _type; }
    // A disabled listener hears nothing; it stays registered.
    void setEnabled(bool enabled) { _enabled = enabled; }
    bool isEnabled() const { return _enabled; }

    bool isRegistered() const { return _registered; }

protected:
    explicit EventListener(Type type) : _type(type) {}

private:
    friend class EventDispatcher;

    Type _type;
    bool _enabled = true;
    bool _registered = false;
    Node* _node = nullptr;
    int _fixedPriority = 0;
    uint64_t _serial = 0;  // registration order, for equal priorities
};

}  // namespace engine
