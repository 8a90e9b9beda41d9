#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

namespace engine {

// A reading of the wall clock, split as the system gives it.
struct WallTime {
    int64_t seconds = 0;       // since the Unix epoch
    int64_t microseconds = 0;  // 0..999999
};

// The clock service every time reading in the engine and the game goes through, so that headless
// runs can put a virtual clock in its place.
class Clock {
public:
    virtual ~Clock() = default;
    virtual WallTime wallTime() const = 0;
    virtual double monotonicSeconds() const = 0;  // arbitrary origin; only differences matter

    static Clock& get();                            // the current clock (the system's by default)
    static void install(std::shared_ptr<Clock> c);  // null puts the system clock back
};

class SystemClock : public Clock {
public:
    WallTime wallTime() const override;
    double monotonicSeconds() const override;
};

// Moves only when told to: the headless director advances it by one frame interval per frame.
class VirtualClock : public Clock {
public:
    explicit VirtualClock(WallTime start = {1'700'000'000, 0});

    WallTime wallTime() const override;
    double monotonicSeconds() const override { return static_cast<double>(_elapsedMicros) / 1e6; }

    void advance(double seconds);           // both clocks
    void advanceWallClock(double seconds);  // the wall clock only (a user changing the time)

private:
    int64_t _startMicros;
    // Advanced on the main thread, read from any (downloads, loaders).
    std::atomic<int64_t> _elapsedMicros{0};
    std::atomic<int64_t> _wallOffsetMicros{0};
};

}  // namespace engine
