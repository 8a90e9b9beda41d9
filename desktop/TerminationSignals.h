#pragma once

#include <thread>

namespace desktop {

// SIGTERM and SIGINT end the program through the same orderly shut-down as the back key: the
// frame loop sees the request at its next frame and ends the engine. The main thread is woken
// from a blocking read (a script on standard input) so that it gets there; a run that has still
// not shut down a second later is ended at once, with a line on standard error. One at a time,
// made on the main thread before any other thread starts.
class TerminationSignals {
public:
    static constexpr int kGraceMilliseconds = 1000;

    TerminationSignals();
    ~TerminationSignals();  // the shut-down is over: restores the handlers
    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

    // The signal that asked the program to end, or 0.
    static int received();

private:
    void _watch();

    std::thread _watchdog;
};

}  // namespace desktop
