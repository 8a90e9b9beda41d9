/*
 * Polls for an exclusive flock on a file in the folder until it is granted, an error occurs or the
 * wait runs out. The lock belongs to the open descriptor, which passes to the returned object on
 * success and is closed on the other ways out.
 */
#include "engine/storage/FolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

namespace engine {

namespace {

constexpr auto kPollInterval = std::chrono::milliseconds(50);

}  // namespace

std::unique_ptr<FolderLock> FolderLock::take(const std::string& folder, double waitSeconds,
                                             Outcome& outcome, std::string& failure) {
    std::string path = folder;
    if (!path.empty() && path.back() != '/')
        path += '/';
    path += kFileName;
    // Not inherited by what the program launches: a started game must not keep the folder.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) {
        outcome = Outcome::FAILED;
        failure = "cannot open " + path + ": " + std::strerror(errno);
        return nullptr;
    }
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(waitSeconds);
    for (;;) {
        // Tried before the deadline is checked, so a wait of 0 still gets one attempt.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            outcome = Outcome::OWNED;
            return std::unique_ptr<FolderLock>(new FolderLock(fd));
        }
        // A lock held elsewhere and an interrupting signal are both worth another try.
        if (errno != EWOULDBLOCK && errno != EINTR) {
            outcome = Outcome::FAILED;
            // The message is built before close(), which may overwrite errno.
            failure = "cannot lock " + path + ": " + std::strerror(errno);
            ::close(fd);
            return nullptr;
        }
        if (std::chrono::steady_clock::now() >= end) {
            outcome = Outcome::IN_USE;
            ::close(fd);
            return nullptr;
        }
        // A wait of 0.12 s tries at about 0, 50, 100 and 150 ms, then gives up.
        std::this_thread::sleep_for(kPollInterval);
    }
}

FolderLock::~FolderLock() {
    ::close(_fd);  // lets go of the lock
}

}  // namespace engine
