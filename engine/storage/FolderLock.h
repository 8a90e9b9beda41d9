#pragma once

#include <memory>
#include <string>

namespace engine {

// One running copy per writable folder: an advisory lock (flock) on a lock file inside it, held
// while the object lives. The system lets go of it when the process ends, however it ends (a
// kill included), so a crashed copy never keeps the folder.
class FolderLock {
public:
    static constexpr const char* kFileName = "instance.lock";

    enum class Outcome {
        OWNED,   // this process holds the folder
        IN_USE,  // another process held it for the whole wait
        FAILED,  // no lock file could be made (the reason is in `failure`)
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
    int _fd;
};

}  // namespace engine
