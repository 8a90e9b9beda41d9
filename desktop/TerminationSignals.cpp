#include "desktop/TerminationSignals.h"

#include <poll.h>
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstring>

namespace desktop {

namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT};
constexpr char kStop = 0;
constexpr char kSignalled = 1;
constexpr char kShutDown = 2;

std::atomic<int> _received{0};
int _wake[2] = {-1, -1};  // the handler and the destructor write, the watchdog reads
pthread_t _mainThread;
struct sigaction _previous[2];

void _onSignal(int signal) {
    int none = 0;
    if (!_received.compare_exchange_strong(none, signal))
        return;  // a later one, or the watchdog's nudge: the first is being handled
    const char byte = kSignalled;
    [[maybe_unused]] ssize_t n = ::write(_wake[1], &byte, 1);
}

}  // namespace

TerminationSignals::TerminationSignals() {
    _received = 0;
    if (::pipe(_wake) != 0)
        return;  // no watchdog: the handlers alone still end the frame loop
    _mainThread = ::pthread_self();
    struct sigaction action {};
    action.sa_handler = _onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // no SA_RESTART: a blocking read returns, and the script ends
    for (size_t i = 0; i < std::size(kSignals); ++i)
        ::sigaction(kSignals[i], &action, &_previous[i]);

    // The watchdog never takes the signals itself, so that they interrupt the main thread.
    sigset_t blocked, old;
    sigemptyset(&blocked);
    for (int signal : kSignals)
        sigaddset(&blocked, signal);
    ::pthread_sigmask(SIG_BLOCK, &blocked, &old);
    _watchdog = std::thread([this] { _watch(); });
    ::pthread_sigmask(SIG_SETMASK, &old, nullptr);
}

TerminationSignals::~TerminationSignals() {
    if (_wake[1] < 0)
        return;
    for (size_t i = 0; i < std::size(kSignals); ++i)
        ::sigaction(kSignals[i], &_previous[i], nullptr);
    const char byte = kStop;
    [[maybe_unused]] ssize_t n = ::write(_wake[1], &byte, 1);
    _watchdog.join();
    ::close(_wake[0]);
    ::close(_wake[1]);
    _wake[0] = _wake[1] = -1;
}

int TerminationSignals::received() {
    return _received.load();
}

void TerminationSignals::shutDownBegun() {
    if (_wake[1] < 0)
        return;
    const char byte = kShutDown;
    [[maybe_unused]] ssize_t n = ::write(_wake[1], &byte, 1);
}

void TerminationSignals::_watch() {
    char byte = kStop;
    // A shut-down that began without a signal is the program's own affair.
    while (::read(_wake[0], &byte, 1) == 1 && byte == kShutDown) {
    }
    if (byte == kStop)
        return;
    const int signal = _received.load();
    pollfd wake{_wake[0], POLLIN, 0};
    // Until the frame loop has ended, the main thread is interrupted again and again: the
    // signal may have gone to another thread, or come just before the main thread began a
    // blocking read.
    for (int waited = 0; byte != kShutDown; waited += kNudgeMilliseconds) {
        if (waited >= kGraceMilliseconds)
            _endNow("end its frames", kGraceMilliseconds, signal);
        ::pthread_kill(_mainThread, signal);
        if (::poll(&wake, 1, kNudgeMilliseconds) == 1 && ::read(_wake[0], &byte, 1) == 1 &&
            byte == kStop)
            return;
    }
    for (;;) {
        if (::poll(&wake, 1, kShutDownMilliseconds) <= 0)
            _endNow("shut down", kShutDownMilliseconds, signal);
        if (::read(_wake[0], &byte, 1) != 1 || byte == kStop)
            return;
    }
}

void TerminationSignals::_endNow(const char* what, int milliseconds, int signal) {
    std::fprintf(stderr, "hollowseek: did not %s within %d ms of %s; ending now\n", what,
                 milliseconds, strsignal(signal));
    ::_exit(128 + signal);
}

}  // namespace desktop
