#pragma once

#include <functional>
#include <mutex>
#include <vector>

namespace engine {

// Per-frame updates, run in priority order (lower first; equal priorities in scheduling order),
// and a queue of tasks that any thread may feed and the main thread runs at the start of a frame.
class Scheduler {
public:
    using UpdateCallback = std::function<void(float dt)>;

    // One update per target: scheduling a target again replaces its callback and priority.
    void scheduleUpdate(const void* target, int priority, UpdateCallback callback);
    void unscheduleUpdate(const void* target);
    void unscheduleAllForTarget(const void* target) { unscheduleUpdate(target); }
    bool isScheduled(const void* target) const;

    // Thread-safe. The task runs on the main thread during the next frame's task step.
    void performFunctionInMainThread(std::function<void()> task);

    // Main thread, once a frame: the queued tasks (those queued while they run wait a frame).
    void runMainThreadTasks();
    // Main thread, once a frame: every scheduled update. Changes made by an update take effect
    // at once for removals and on the next frame for additions.
    void update(float dt);

private:
    struct Entry {
        const void* target;
        int priority;
        UpdateCallback callback;
        bool removed = false;
    };

    void _insertSorted(Entry entry);

    std::vector<Entry> _entries;
    std::vector<Entry> _added;  // scheduled during update(); merged afterwards
    bool _updating = false;

    std::mutex _tasksMutex;
    std::vector<std::function<void()>> _tasks;
};

}  // namespace engine
