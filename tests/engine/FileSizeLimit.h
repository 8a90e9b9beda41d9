#pragma once

#include <sys/resource.h>

#include <csignal>

// While alive, no file of this process may grow: a full disk, for any user and on any file
// system. Writes past the limit fail with EFBIG instead of ending the process. `bytes` is the
// size up to which a file may still grow (0: none at all).
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes = 0) {
        getrlimit(RLIMIT_FSIZE, &_old);
        _oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = _old;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &_old);
        std::signal(SIGXFSZ, _oldHandler);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit _old{};
    void (*_oldHandler)(int) = nullptr;
};
