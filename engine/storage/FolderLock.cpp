#include "engine/storage/FolderLock.h"

#include "engine/core/Log.h"
#include "engine/storage/DamagedCopies.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

namespace engine {

namespace {

constexpr auto kPollInterval = std::chrono::milliseconds(50);
constexpr const char* kTag = "FolderLock";

// Errors that say the folder cannot take a new file, as a read-only or full folder would.
bool _isUnwritable(int error) {
    return error == EACCES || error == EPERM || error == EROFS || error == ENOSPC ||
           error == EDQUOT;
}

const char* _kindOf(mode_t mode) {
    if (S_ISDIR(mode))
        return "a folder";
    if (S_ISLNK(mode))
        return "a link";
    if (S_ISFIFO(mode))
        return "a pipe";
    if (S_ISSOCK(mode))
        return "a socket";
    return "a device";
}

}  // namespace

std::unique_ptr<FolderLock> FolderLock::take(const std::string& folder, double waitSeconds,
                                             Outcome& outcome, std::string& failure) {
    std::string path = folder;
    if (!path.empty() && path.back() != '/')
        path += '/';
    path += kFileName;
    const int fd = _openLockFile(folder, path, outcome, failure);
    if (fd < 0)
        return nullptr;
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(waitSeconds);
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            outcome = Outcome::OWNED;
            return std::unique_ptr<FolderLock>(new FolderLock(fd));
        }
        if (errno != EWOULDBLOCK && errno != EINTR) {
            outcome = Outcome::FAILED;
            failure = "cannot lock " + path + ": " + std::strerror(errno);
            ::close(fd);
            return nullptr;
        }
        if (std::chrono::steady_clock::now() >= end) {
            outcome = Outcome::IN_USE;
            ::close(fd);
            return nullptr;
        }
        std::this_thread::sleep_for(kPollInterval);
    }
}

int FolderLock::_openLockFile(const std::string& folder, const std::string& path, Outcome& outcome,
                              std::string& failure) {
    // A few rounds, in case something odd takes the name again between the repair and the open.
    for (int round = 0; round < 3; ++round) {
        if (!_replaceOddLock(folder, path, failure)) {
            outcome = ::access(folder.c_str(), W_OK) == 0 ? Outcome::FAILED : Outcome::UNWRITABLE;
            return -1;
        }
        // Not inherited by what the program launches: a started game must not keep the folder.
        // Never through a link, and never waiting on a pipe.
        const int fd =
            ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
        if (fd < 0) {
            if (errno == ELOOP || errno == EISDIR || errno == ENXIO)
                continue;  // it changed since the repair looked
            outcome = _isUnwritable(errno) ? Outcome::UNWRITABLE : Outcome::FAILED;
            failure = "cannot open " + path + ": " + std::strerror(errno);
            return -1;
        }
        struct stat opened {};
        if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode))
            return fd;
        ::close(fd);
    }
    outcome = Outcome::FAILED;
    failure = path + " keeps being something other than a lock file";
    return -1;
}

bool FolderLock::_replaceOddLock(const std::string& folder, const std::string& path,
                                 std::string& failure) {
    struct stat found {};
    if (::lstat(path.c_str(), &found) != 0 || S_ISREG(found.st_mode))
        return true;  // none yet, or a lock file
    const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd >= 0)
        ::flock(folderFd, LOCK_EX);  // released when it is closed
    bool replaced = true;
    if (::lstat(path.c_str(), &found) == 0 && !S_ISREG(found.st_mode)) {
        const std::string aside = DamagedCopies::moveAside(path, {}, failure);
        replaced = !aside.empty();
        if (replaced)
            logAt(LogLevel::WARNING, kTag, "%s was %s, not a lock file: moved aside to %s",
                  path.c_str(), _kindOf(found.st_mode), aside.c_str());
        else
            failure = path + " is " + _kindOf(found.st_mode) +
                      ", not a lock file, and cannot be moved aside: " + failure;
    }
    if (folderFd >= 0)
        ::close(folderFd);
    return replaced;
}

FolderLock::~FolderLock() {
    ::close(_fd);  // lets go of the lock
}

}  // namespace engine
