/*
 * Calls per-frame updates in priority order and carries results from worker threads back to the
 * main thread. A result takes a ticketed place in _expected, is filled in from any thread, and is
 * collected by runMainThreadTasks() ahead of the plain _tasks. _tasksMutex guards the places, the
 * tasks, the step counter and the holding state; the update entries have no lock and belong to the
 * main thread.
 */
#include "engine/runtime/Scheduler.h"

#include <algorithm>
#include <atomic>
#include <chrono>

#include "engine/core/Log.h"

namespace engine {

Scheduler::~Scheduler() {
    std::lock_guard lock(_port->_mutex);  // waits for a hand-over under way
    _port->_scheduler = nullptr;
}

bool Scheduler::Port::performFunctionInMainThread(Ticket ticket, std::function<void()> task) {
    // Held for the whole hand-over, so the scheduler cannot be destroyed between the null check
    // and the call. The port's mutex is taken before _tasksMutex.
    std::lock_guard lock(_mutex);
    if (!_scheduler)
        return false;
    _scheduler->performFunctionInMainThread(ticket, std::move(task));
    return true;
}

void Scheduler::scheduleUpdate(const void* target, int priority, UpdateCallback callback) {
    // Keeps a target to one live entry. During update() the old entry is only marked, while the
    // new one waits in _added.
    unscheduleUpdate(target);
    Entry entry{target, priority, std::move(callback)};
    if (_updating) {
        _added.push_back(std::move(entry));
    } else {
        _insertSorted(std::move(entry));
    }
}

void Scheduler::_insertSorted(Entry entry) {
    // upper_bound lands after equal priorities: a new 0 among 0, 0, 5 goes in at index 2, which
    // keeps the scheduling order.
    auto at = std::upper_bound(_entries.begin(), _entries.end(), entry.priority,
                               [](int p, const Entry& e) { return p < e.priority; });
    _entries.insert(at, std::move(entry));
}

void Scheduler::unscheduleUpdate(const void* target) {
    auto sameTarget = [target](const Entry& e) { return e.target == target; };
    // The loop in update() does not walk _added, so these can be erased at once.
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

Scheduler::Ticket Scheduler::expectTask(int frames) {
    // Unique across schedulers, so that a late result never fills another scheduler's place.
    static std::atomic<Ticket> next{1};
    const Ticket ticket = next++;
    std::lock_guard lock(_tasksMutex);
    // The coming task step has the number _taskSteps, as the counter rises only once a step has
    // collected its results. This value therefore means due at once.
    uint64_t due = _taskSteps;
    if (_holdsResults && frames > 0) {
        // With _taskSteps at 10, a place of 3 frames is due in step 13; one of 1 frame taken right
        // after it would be due in 11 but gets 14, behind the last held one.
        due = std::max(_taskSteps + frames, _lastHeldStep + 1);
        _lastHeldStep = due;
    }
    _expected.emplace(ticket, Place{nullptr, due});
    return ticket;
}

void Scheduler::setHoldsResults(bool holds) {
    std::lock_guard lock(_tasksMutex);
    _holdsResults = holds;
}

bool Scheduler::holdsResults() const {
    std::lock_guard lock(_tasksMutex);
    return _holdsResults;
}

void Scheduler::performFunctionInMainThread(Ticket ticket, std::function<void()> task) {
    if (!task)
        task = [] {};  // an empty function marks a place still waiting
    {
        std::lock_guard lock(_tasksMutex);
        auto place = _expected.find(ticket);
        // A ticket already given up through forgetTask() also ends here, and its task still runs.
        if (place == _expected.end())
            _tasks.push_back(std::move(task));
        else
            place->second.task = std::move(task);
    }
    _taskArrived.notify_all();
}

void Scheduler::forgetTask(Ticket ticket) {
    {
        std::lock_guard lock(_tasksMutex);
        _expected.erase(ticket);
    }
    // The place given up may be the last one the main thread is waiting for.
    _taskArrived.notify_all();
}

size_t Scheduler::getExpectedTaskCount() const {
    std::lock_guard lock(_tasksMutex);
    return _expected.size();
}

bool Scheduler::awaitExpectedTasks(double timeoutSeconds) {
    std::unique_lock lock(_tasksMutex);
    const bool arrived =
        _taskArrived.wait_for(lock, std::chrono::duration<double>(timeoutSeconds), [this] {
            // True at once when no place is taken. A place that is not due yet does not hold up
            // the step.
            return std::all_of(_expected.begin(), _expected.end(), [this](const auto& place) {
                return _hasArrived(place.second) || !_isDue(place.second);
            });
        });
    if (!arrived) {
        logAt(LogLevel::WARNING, "Scheduler",
              "results of work on other threads did not arrive within %.0f s; the frame goes on",
              timeoutSeconds);
    }
    return arrived;
}

void Scheduler::awaitEarlyResults(double seconds) {
    std::unique_lock lock(_tasksMutex);
    // Running out of time is normal here, so the outcome is neither logged nor returned.
    _taskArrived.wait_for(lock, std::chrono::duration<double>(seconds), [this] {
        return std::all_of(_expected.begin(), _expected.end(),
                           [this](const auto& place) { return _hasArrived(place.second); });
    });
}

void Scheduler::runMainThreadTasks() {
    std::vector<std::function<void()>> tasks;
    {
        std::lock_guard lock(_tasksMutex);
        // The map is sorted by ticket and tickets rise, so results come out in the order their
        // places were taken, whichever worker finished first. A place that is not ready is stepped
        // over and does not block those behind it.
        for (auto place = _expected.begin(); place != _expected.end();) {
            if (!_hasArrived(place->second) || !_isDue(place->second)) {
                ++place;
                continue;
            }
            tasks.push_back(std::move(place->second.task));
            place = _expected.erase(place);
        }
        tasks.insert(tasks.end(), std::make_move_iterator(_tasks.begin()),
                     std::make_move_iterator(_tasks.end()));
        _tasks.clear();
        // Counted under the same lock as the collection, so a place taken by one of the tasks
        // below is measured from the next step.
        ++_taskSteps;
    }
    // Runs with the mutex released, because a task may itself queue tasks or take places, which
    // locks it again.
    for (auto& task : tasks) {
        task();
        task = nullptr;  // what it holds (a decoded picture, say) goes now, not after the rest
    }
}

void Scheduler::update(float dt) {
    _updating = true;
    // While updating, callbacks only mark entries removed and park additions in _added, so
    // _entries is neither reallocated nor shortened under this loop.
    for (size_t i = 0; i < _entries.size(); ++i) {
        // Read just before the call, so an entry removed by an earlier callback in this frame is
        // skipped.
        if (!_entries[i].removed)
            _entries[i].callback(dt);
    }
    _updating = false;
    std::erase_if(_entries, [](const Entry& e) { return e.removed; });
    std::vector<Entry> added;
    // Merged only after the loop, one by one, so equal priorities keep the order in which they
    // were added.
    added.swap(_added);
    for (Entry& e : added)
        _insertSorted(std::move(e));
}

}  // namespace engine
