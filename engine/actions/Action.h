#pragma once

#include "engine/core/Ref.h"

namespace engine {

class Node;

// Something that changes a node over time. The action manager starts it when its node is first
// running, steps it once a frame while the node is running, and stops it when it is done or
// removed. An action runs on one node at a time.
class Action : public Ref {
public:
    virtual void startWithTarget(Node* target) { _target = target; }
    virtual void stop() { _target = nullptr; }
    virtual void step(float dt) = 0;  // dt in seconds
    virtual bool isDone() const = 0;

    void setTag(int tag) { _tag = tag; }
    int getTag() const { return _tag; }

protected:
    Action() = default;

    Node* _target = nullptr;  // the node owns its actions' runs, not the other way round

private:
    int _tag = -1;
};

}  // namespace engine
