#pragma once

#include <memory>
#include <string>

namespace engine {

// One running copy per writable folder: an advisory lock (flock) on a lock file inside it, held
// while the object lives. The system lets go of it when the process ends, however it ends (a
// kill included), so a crashed copy never keeps the folder. The lock file is opened without
// following links; anything else under its name (a folder, a link, a pipe) is moved aside and a
// lock file made in its place, so that no second copy can go on beside the first.
class FolderLock {
public:
    static constexpr const char* kFileName = "instance.lock";

    enum class Outcome {
        OWNED,       // this process holds the folder
        IN_USE,      // another process held it for the whole wait
        UNWRITABLE,  // the folder takes no lock file (read-only, full; the reason in `failure`)
        FAILED,      // no lock could be had for another reason (in `failure`)
    };

    // Takes the folder's lock, waiting up to `waitSeconds` (0: not at all) for another holder
    // to let go. Null unless OWNED.
    static std::unique_ptr<FolderLock> take(const std::string& folder, double waitSeconds,
                                            Outcome& outcome, std::string& failure);
    ~FolderLock();

    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

private:
    explicit FolderLock(int fd) : _fd(fd) {}

    // An open descriptor of the lock file, a regular file made where needed; -1 with `outcome`
    // and `failure` set when there is none.
    static int _openLockFile(const std::string& folder, const std::string& path, Outcome& outcome,
                             std::string& failure);
    // Moves aside what is under the lock file's name when it is not a regular file. Two copies
    // starting together do this one after the other, under a lock on the folder itself, so the
    // second never moves the lock file the first has just made. False, with `failure` set, when
    // it stays.
    static bool _replaceOddLock(const std::string& folder, const std::string& path,
                                std::string& failure);
    int _fd;
};

}  // namespace engine
