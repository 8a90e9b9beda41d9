#pragma once

namespace engine {

class Node;

// Something the dispatcher delivers. Events live on the stack of whoever dispatches them: a
// listener must not keep a pointer to one after its callback returns.
class Event {
public:
    enum class Type { TOUCH, KEYBOARD, CUSTOM };

    virtual ~Event() = default;
    Type getType() const { return _type; }
    // No listener after the current one receives this event.
    void stopPropagation() { _stopped = true; }
    bool isStopped() const { return _stopped; }

protected:
    explicit Event(Type type) : _type(type) {}

private:
    friend class EventDispatcher;

    void _setCurrentTarget(Node* node) { _currentTarget = node; }

    Type _type;
    bool _stopped = false;
    Node* _currentTarget = nullptr;
};

}  // namespace engine
