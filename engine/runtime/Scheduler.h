#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace engine {

// Per-frame updates, run in priority order (lower first; equal priorities in scheduling order),
// and a queue of tasks that any thread may feed and the main thread runs at the start of a frame.
class Scheduler {
public:
    using UpdateCallback = std::function<void(float dt)>;
    using Ticket = uint64_t;

    // A way back to one scheduler that a worker may keep past that scheduler's end. A hand-over
    // through it once the scheduler is gone is dropped (false), so a worker that outlives the
    // director neither reaches a freed scheduler nor has to look a new one up.
    class Port {
    public:
        explicit Port(Scheduler* scheduler) : _scheduler(scheduler) {}
        // Thread-safe: as Scheduler::performFunctionInMainThread(ticket, task).
        bool performFunctionInMainThread(Ticket ticket, std::function<void()> task);

    private:
        friend class Scheduler;
        std::mutex _mutex;
        Scheduler* _scheduler;  // null once the scheduler is gone
    };

    Scheduler() = default;
    ~Scheduler();  // closes the port
    // Main thread: the port to hand to work on another thread as it starts.
    std::shared_ptr<Port> getPort() const { return _port; }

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
    // earlier) scheduler issued is run as an ordinary task. `frames` is how many frames the
    // work is expected to take (a large picture's decode, say); only a scheduler that holds
    // results uses it.
    Ticket expectTask(int frames = 0);
    void performFunctionInMainThread(Ticket ticket, std::function<void()> task);
    void forgetTask(Ticket ticket);
    // Places taken whose task has not run yet.
    size_t getExpectedTaskCount() const;

    // Headless frames on a virtual clock must see the same results on a fast or a slow
    // machine. A scheduler that holds results runs a result whose place was taken with `frames`
    // exactly `frames` task steps after the next one, never earlier, and that step waits for it;
    // the steps between give the work its real time (awaitEarlyResults), so that a long decode
    // is spread over frames, as on a device, instead of landing whole on one. Held results come
    // one to a step (a later one a step after an earlier), so that no frame makes the textures
    // of two large pictures. Off, the default: a result runs in the first task step after it
    // arrived.
    void setHoldsResults(bool holds);
    bool holdsResults() const;
    // Main thread: blocks until every place due by this frame's task step has its task (or was
    // given up), at most `timeoutSeconds`; false (logged) when the time ran out.
    bool awaitExpectedTasks(double timeoutSeconds);
    // Main thread: gives the work of places not due yet up to `seconds` of real time to
    // arrive, returning as soon as all of it has, as a frame of a display would pass while the
    // workers run.
    void awaitEarlyResults(double seconds);

    // Main thread, once a frame: the results that have arrived (and are due, when held), in
    // the order their places were taken, then the queued tasks (those queued while they run
    // wait a frame).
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
    struct Place {
        std::function<void()> task;  // empty: still on its way
        uint64_t dueStep;            // the task step that may run it, and no earlier one
    };
    bool _hasArrived(const Place& place) const { return bool(place.task); }
    bool _isDue(const Place& place) const { return place.dueStep <= _taskSteps; }

    std::map<Ticket, Place> _expected;
    uint64_t _taskSteps = 0;  // task steps run so far
    bool _holdsResults = false;
    uint64_t _lastHeldStep = 0;  // the step the latest held result is due in

    std::shared_ptr<Port> _port = std::make_shared<Port>(this);
};

}  // namespace engine
