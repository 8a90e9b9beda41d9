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
    _received.compare_exchange_strong(none, signal);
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
    // The signal may have gone to another thread: the main thread is interrupted once more,
    // wherever it waits.
    ::pthread_kill(_mainThread, _received.load());
    pollfd wake{_wake[0], POLLIN, 0};
    int limit = kGraceMilliseconds;
    const char* what = "end its frames";
    for (;;) {
        if (::poll(&wake, 1, limit) <= 0) {
            const int signal = _received.load();
            std::fprintf(stderr, "hollowseek: did not %s within %d ms of %s; ending now\n", what,
                         limit, strsignal(signal));
            ::_exit(128 + signal);
        }
        if (::read(_wake[0], &byte, 1) != 1 || byte == kStop)
            return;
        if (byte == kShutDown) {
            limit = kShutDownMilliseconds;
            what = "shut down";
        }
    }
}

}  // namespace desktop
