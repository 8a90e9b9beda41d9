#pragma once

#include <cstddef>
#include <vector>

#include "engine/actions/Action.h"
#include "engine/core/Ref.h"

namespace engine {

class Node;

// Steps every action once a frame, in the order they were run, skipping those whose node is not
// running (they wait, and start when it first runs). Changes made by an action take effect at
// once for removals and on the next frame for additions.
class ActionManager {
public:
    void addAction(const Ptr<Action>& action, Node* target);
    void removeAction(Action* action);
    void removeActionByTag(int tag, const Node* target);
    void removeAllActionsFromTarget(const Node* target);
    Action* getActionByTag(int tag, const Node* target) const;
    size_t getNumberOfRunningActionsInTarget(const Node* target) const;
    size_t getNumberOfRunningActions() const;

    void update(float dt);

private:
    struct Entry {
        Node* target;
        Ptr<Action> action;
        bool started = false;
        bool removed = false;
    };

    template <typename Match>
    void _remove(Match&& match);

    std::vector<Entry> _entries;
    std::vector<Entry> _added;  // run during update(); merged afterwards
    bool _updating = false;
    Action* _stepping = nullptr;  // the action inside its step: stopped once the step returns
    bool _steppingRemoved = false;
};

}  // namespace engine
