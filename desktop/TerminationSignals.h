#pragma once

#include <thread>

namespace desktop {

// SIGTERM and SIGINT end the program through the same orderly shut-down as the back key: the
// frame loop sees the request at its next frame and ends the engine. The main thread is woken
// from a blocking read (a script on standard input) so that it gets there. A run whose frame
// loop has not ended a second later is stuck, and one whose shut-down then hangs is too: either
// is ended at once, with a line on standard error. One at a time, made on the main thread before
// any other thread starts.
class TerminationSignals {
public:
    static constexpr int kGraceMilliseconds = 1000;     // for the frame loop to end
    static constexpr int kShutDownMilliseconds = 5000;  // for the shut-down after it

    TerminationSignals();
    ~TerminationSignals();  // the shut-down is over: restores the handlers
    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

    // The signal that asked the program to end, or 0.
    static int received();
    // The frame loop has ended and the shut-down is under way.
    static void shutDownBegun();

private:
    static constexpr int kNudgeMilliseconds = 50;

    void _watch();
    [[noreturn]] static void _endNow(const char* what, int milliseconds, int signal);

    std::thread _watchdog;
};

}  // namespace desktop
