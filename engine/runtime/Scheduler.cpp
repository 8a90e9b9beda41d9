#include "engine/runtime/Scheduler.h"

#include <algorithm>

namespace engine {

void Scheduler::scheduleUpdate(const void* target, int priority, UpdateCallback callback) {
    unscheduleUpdate(target);
    Entry entry{target, priority, std::move(callback)};
    if (_updating) {
        _added.push_back(std::move(entry));
    } else {
        _insertSorted(std::move(entry));
    }
}

void Scheduler::_insertSorted(Entry entry) {
    auto at = std::upper_bound(_entries.begin(), _entries.end(), entry.priority,
                               [](int p, const Entry& e) { return p < e.priority; });
    _entries.insert(at, std::move(entry));
}

void Scheduler::unscheduleUpdate(const void* target) {
    auto sameTarget = [target](const Entry& e) { return e.target == target; };
    std::erase_if(_added, sameTarget);
    if (_updating) {
        // The loop in update() is walking _entries: mark now, erase when it is done.
        for (Entry& e : _entries) {
            if (sameTarget(e))
                e.removed = true;
        }
    } else {
        std::erase_if(_entries, sameTarget);
    }
}

bool Scheduler::isScheduled(const void* target) const {
    auto live = [target](const Entry& e) { return e.target == target && !e.removed; };
    return std::any_of(_entries.begin(), _entries.end(), live) ||
           std::any_of(_added.begin(), _added.end(), live);
}

void Scheduler::performFunctionInMainThread(std::function<void()> task) {
    std::lock_guard lock(_tasksMutex);
    _tasks.push_back(std::move(task));
}

void Scheduler::runMainThreadTasks() {
    std::vector<std::function<void()>> tasks;
    {
        std::lock_guard lock(_tasksMutex);
        tasks.swap(_tasks);
    }
    for (auto& task : tasks)
        task();
}

void Scheduler::update(float dt) {
    _updating = true;
    // While updating, callbacks only mark entries removed and park additions in _added, so
    // _entries is neither reallocated nor shortened under this loop.
    for (size_t i = 0; i < _entries.size(); ++i) {
        if (!_entries[i].removed)
            _entries[i].callback(dt);
    }
    _updating = false;
    std::erase_if(_entries, [](const Entry& e) { return e.removed; });
    std::vector<Entry> added;
    added.swap(_added);
    for (Entry& e : added)
        _insertSorted(std::move(e));
}

}  // namespace engine
