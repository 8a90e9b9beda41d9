/*
 * Provides the replaceable process-wide clock, with one version reading the system and one moved
 * by hand. Callers go through get() for each reading, and install swaps the object behind it.
 */
#include "engine/core/Clock.h"

#include <chrono>
#include <cmath>

namespace engine {

namespace {
std::shared_ptr<Clock>& _current() {
    static std::shared_ptr<Clock> clock = std::make_shared<SystemClock>();
    return clock;
}

// Rounds to whole microseconds, so that sums stay exact integers: a step of 1/60 s adds 16667, and
// sixty of them make 1.00002 s.
int64_t _toMicros(double seconds) {
    return static_cast<int64_t>(std::llround(seconds * 1e6));
}
}  // namespace

// Installed once at start-up, before other threads read it.
Clock& Clock::get() {
    return *_current();
}

void Clock::install(std::shared_ptr<Clock> c) {
    // A reference obtained from get() earlier may dangle after this, as the old clock can lose its
    // last owner.
    _current() = c ? std::move(c) : std::make_shared<SystemClock>();
}

WallTime SystemClock::wallTime() const {
    auto us = std::chrono::duration_cast<std::chrono::microseconds>(
                  std::chrono::system_clock::now().time_since_epoch())
                  .count();
    return {us / 1'000'000, us % 1'000'000};
}

double SystemClock::monotonicSeconds() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

VirtualClock::VirtualClock(WallTime start)
    : _startMicros(start.seconds * 1'000'000 + start.microseconds) {}

WallTime VirtualClock::wallTime() const {
    int64_t us = _startMicros + _elapsedMicros + _wallOffsetMicros;
    return {us / 1'000'000, us % 1'000'000};
}

void VirtualClock::advance(double seconds) {
    // wallTime adds the elapsed time too, so this one sum moves both clocks.
    _elapsedMicros += _toMicros(seconds);
}

void VirtualClock::advanceWallClock(double seconds) {
    _wallOffsetMicros += _toMicros(seconds);
}

}  // namespace engine
