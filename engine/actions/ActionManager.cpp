/*
 * Keeps the list of actions and their nodes and drives each action from start through steps to
 * stop. Entries live in _entries; while update() walks that list, new ones wait in _added and
 * removed ones are only marked, so indexes stay valid when an action adds or removes others.
 * Entries hold a counted reference to the action but a bare pointer to the node, so a node's
 * actions have to be removed before it is destroyed.
 */
#include "engine/actions/ActionManager.h"

#include <algorithm>

#include "engine/actions/Action.h"
#include "engine/scene/Node.h"

namespace engine {

void ActionManager::addAction(const Ptr<Action>& action, Node* target) {
    if (!action || !target)
        return;
    (_updating ? _added : _entries).push_back({target, action});
}

template <typename Match>
void ActionManager::_remove(Match&& match) {
    // An action inside its own step is only noted here, since stop() clears the target that the
    // step may still use; update() stops it afterwards. One that never started has nothing to
    // stop.
    auto stopIfStarted = [this](Entry& e) {
        if (e.action.get() == _stepping)
            _steppingRemoved = true;
        else if (e.started)
            e.action->stop();
    };
    std::erase_if(_added, [&](Entry& e) { return match(e); });
    for (Entry& e : _entries) {
        if (!e.removed && match(e)) {
            // Marked before stop() runs, so a removal made from inside stop() passes over this
            // entry.
            e.removed = true;
            stopIfStarted(e);
        }
    }
    if (!_updating)
        std::erase_if(_entries, [](const Entry& e) { return e.removed; });
}

void ActionManager::removeAction(Action* action) {
    _remove([action](const Entry& e) { return e.action.get() == action; });
}

void ActionManager::removeActionByTag(int tag, const Node* target) {
    // Only the first one, as a tag names one action.
    bool found = false;
    _remove([&](const Entry& e) {
        if (found || e.target != target || e.action->getTag() != tag)
            return false;
        return found = true;
    });
}

void ActionManager::removeAllActionsFromTarget(const Node* target) {
    _remove([target](const Entry& e) { return e.target == target; });
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    for (const auto* list : {&_entries, &_added}) {
        for (const Entry& e : *list) {
            if (!e.removed && e.target == target && e.action->getTag() == tag)
                return e.action.get();
        }
    }
    return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    auto live = [target](const Entry& e) { return !e.removed && e.target == target; };
    return std::count_if(_entries.begin(), _entries.end(), live) +
           std::count_if(_added.begin(), _added.end(), live);
}

size_t ActionManager::getNumberOfRunningActions() const {
    auto live = [](const Entry& e) { return !e.removed; };
    // _remove() erases from _added outright, so no marked entries need filtering out of its size.
    return std::count_if(_entries.begin(), _entries.end(), live) + _added.size();
}

void ActionManager::update(float dt) {
    _updating = true;
    // _entries neither grows nor shrinks in this loop: additions wait in _added and removals
    // only mark. The node and the action are held for the step, which may drop both.
    for (size_t i = 0; i < _entries.size(); ++i) {
        // The mark is tested first because the node of a removed entry may already be gone.
        if (_entries[i].removed || !_entries[i].target->isRunning())
            continue;
        Ptr<Node> target(_entries[i].target);
        Ptr<Action> action = _entries[i].action;
        if (!_entries[i].started) {
            _entries[i].started = true;
            action->startWithTarget(target.get());
        }
        _stepping = action.get();
        _steppingRemoved = false;
        action->step(dt);
        _stepping = nullptr;
        if (_steppingRemoved) {
            action->stop();
        } else if (!_entries[i].removed && action->isDone()) {
            _entries[i].removed = true;
            action->stop();
        }
    }
    _updating = false;
    std::erase_if(_entries, [](const Entry& e) { return e.removed; });
    // Merged after the loop, so an added action takes its first step in the next update(), behind
    // the older ones.
    for (Entry& e : _added)
        _entries.push_back(std::move(e));
    _added.clear();
}

}  // namespace engine
