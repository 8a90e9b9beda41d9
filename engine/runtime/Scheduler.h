#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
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

    // Work on another thread whose result comes back as a main-thread task reserves its place
    // when it starts (main thread), then hands its task over from any thread, or gives the
    // place up. Results run in the order their places were taken. A ticket that another (an
    // earlier) scheduler issued is run as an ordinary task.
    using Ticket = uint64_t;
    Ticket expectTask();
    void performFunctionInMainThread(Ticket ticket, std::function<void()> task);
    void forgetTask(Ticket ticket);
    // Places taken whose task has not run yet.
    size_t getExpectedTaskCount() const;
    // Main thread: blocks until every place taken so far has its task (or was given up), at
    // most `timeoutSeconds`; false (logged) when the time ran out. Headless frames call it
    // before their task step, so that a frame sees the same results on a fast or a slow machine.
    bool awaitExpectedTasks(double timeoutSeconds);

    // Main thread, once a frame: the results that have arrived, in the order their places were
    // taken, then the queued tasks (those queued while they run wait a frame).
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

    mutable std::mutex _tasksMutex;
    std::condition_variable _taskArrived;
    std::vector<std::function<void()>> _tasks;
    std::map<Ticket, std::function<void()>> _expected;  // empty function: still on its way
};

}  // namespace engine
