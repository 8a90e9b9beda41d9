#include "engine/net/Downloader.h"

#include "engine/core/Log.h"
#include "engine/net/DownloadWorker.h"
#include "engine/net/WebAddress.h"
#include "engine/runtime/Scheduler.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace engine {

namespace {

using Kind = DownloadError::Kind;

const char* _kindName(Kind kind) {
    switch (kind) {
        case Kind::INVALID_ADDRESS:
            return "invalid address";
        case Kind::NETWORK:
            return "network";
        case Kind::SERVER_STATUS:
            return "server status";
        case Kind::FILE:
            return "file";
        case Kind::TOO_LARGE:
            return "too large";
    }
    return "?";
}

}  // namespace

bool DownloadWorker::admit(const DownloadTask& task) {
    if (std::string problem = WebAddress::problem(task.requestURL); !problem.empty()) {
        fail(task, Kind::INVALID_ADDRESS, problem);
        return false;
    }
    // A password in an address would travel and be logged in the clear; the browser refuses
    // such an address too.
    if (WebAddress::hasCredentials(task.requestURL)) {
        fail(task, Kind::INVALID_ADDRESS, "an address with a user name or password is not fetched");
        return false;
    }
    if (task.storagePath.empty()) {
        fail(task, Kind::FILE, "no storage path given");
        return false;
    }
    return true;
}

// A fresh file beside the storage path, so the final rename stays within one file system.
std::string DownloadWorker::openTempFile(Body& body) {
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        // For a.zip in process 4242 with the counter at 7 this gives a.zip.4242-7.part: the
        // process id keeps two programs apart, the counter two transfers in one.
        body.tempPath = body.task.storagePath + "." + std::to_string(getpid()) + "-" +
                        std::to_string(counter++) + ".part";
        // O_EXCL refuses a name that exists, so a file already there is not overwritten; that case
        // alone tries the next number.
        body.fd = ::open(body.tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (body.fd >= 0)
            return {};
        if (errno != EEXIST)
            break;
    }
    return "cannot write beside " + body.task.storagePath + ": " + std::strerror(errno);
}

bool DownloadWorker::write(Body& body, const char* data, size_t length) {
    while (length > 0) {
        ssize_t n = ::write(body.fd, data, length);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // _onBody() keeps this errno and _finish() takes 0 as no file error, so it must not be
            // 0 here.
            errno = errno ? errno : EIO;
            return false;
        }
        data += n;
        length -= static_cast<size_t>(n);
        body.written += n;
    }
    return true;
}

void DownloadWorker::discard(Body& body) {
    if (body.fd >= 0)
        ::close(body.fd);
    body.fd = -1;
    ::unlink(body.tempPath.c_str());
}

// A file being replaced is flushed to the disk before the rename, so that even a power cut
// cannot trade a good old file for a short new one. A new file is not: nothing was there to lose,
// and the flush would cost about as much as the transfer itself.
void DownloadWorker::store(Body& body) {
    const DownloadTask& task = body.task;
    int error = 0;
    struct stat existing;
    const bool replacing = ::stat(task.storagePath.c_str(), &existing) == 0;
    if (replacing && ::fsync(body.fd) != 0)
        error = errno;
    // Closing can bring up a late write error. It runs even after a failed flush, so the
    // descriptor is freed, and the first error is the one kept.
    if (::close(body.fd) != 0 && error == 0)
        error = errno;
    body.fd = -1;
    if (error == 0 && std::rename(body.tempPath.c_str(), task.storagePath.c_str()) != 0)
        error = errno;
    if (error != 0) {
        ::unlink(body.tempPath.c_str());
        return fail(task, Kind::FILE,
                    "cannot write " + task.storagePath + ": " + std::strerror(error));
    }
    const auto size = static_cast<double>(body.written);
    // While the length is unknown the total is 0; here total and received both become the bytes
    // written.
    reportProgress(body.progress, task, size, size);
    succeed(task);
}

// The task holds a weak pointer, so it does not keep the worker alive. The owner is cleared and
// checked on the main thread, so it cannot vanish between the check and the call.
void DownloadWorker::_post(std::function<void(Downloader&)> call) {
    scheduler.performFunctionInMainThread([weak = weak_from_this(), call = std::move(call)] {
        auto self = weak.lock();
        if (self && self->owner)
            call(*self->owner);
    });
}

void DownloadWorker::fail(const DownloadTask& task, Kind kind, const std::string& message,
                          long status) {
    // Every attempt's detail; the caller says in plain words what a failure means to the player.
    logAt(LogLevel::DEBUG, "Downloader", "%s error for \"%s\": %s", _kindName(kind),
          task.identifier.c_str(), message.c_str());
    DownloadError error{kind, task.identifier, task.requestURL, message, status};
    _post([error](Downloader& d) {
        d._transferEnded();
        auto callback = d.onTaskError;  // a copy: the callback may destroy the downloader
        if (callback)
            callback(error);
    });
}

void DownloadWorker::succeed(const DownloadTask& task) {
    _post([task](Downloader& d) {
        d._transferEnded();
        auto callback = d.onTaskSuccess;
        if (callback)
            callback(task);
    });
}

void DownloadWorker::reportProgress(const std::shared_ptr<Progress>& progress,
                                    const DownloadTask& task, double total, double received) {
    {
        std::lock_guard lock(progress->mutex);
        progress->total = total;
        progress->received = received;
        // Figures of 10, 20 and 30 that arrive before the queued task runs lead to one callback,
        // with 30.
        if (progress->queued)
            return;
        progress->queued = true;
    }
    _post([progress, task](Downloader& d) {
        double total, received;
        {
            std::lock_guard lock(progress->mutex);
            // Cleared under the same lock that reads the figures, so later figures queue a new
            // task and none are lost.
            progress->queued = false;
            total = progress->total;
            received = progress->received;
        }
        if (total == progress->deliveredTotal && received == progress->deliveredReceived)
            return;
        progress->deliveredTotal = total;
        progress->deliveredReceived = received;
        auto callback = d.onTaskProgress;
        if (callback)
            callback(task, total, received);
    });
}

Ptr<Downloader> Downloader::create(Scheduler& scheduler) {
    Ptr<Downloader> downloader(new Downloader());
    downloader->_worker = DownloadWorker::make(scheduler, downloader.get());
    // On failure the destructor runs as the pointer is released, so stop() must cope with a worker
    // that did not fully start.
    if (!downloader->_worker || !downloader->_worker->start())
        return nullptr;
    return downloader;
}

Downloader::~Downloader() {
    // Reports still queued will find no owner and so will not lower the shared count; it is
    // corrected here.
    _allInFlight -= _inFlight;  // abandoned with the downloader
    if (_worker) {
        _worker->owner = nullptr;
        _worker->stop();
    }
}

void Downloader::setConnectTimeout(double seconds) {
    // Anything under a millisecond becomes 1, because libcurl reads 0 as its own default timeout.
    _options.connectTimeoutMs = std::max(1L, static_cast<long>(seconds * 1000));
}

void Downloader::setLowSpeedLimit(long bytesPerSecond, long seconds) {
    // A 0 in either setting would turn libcurl's low-speed check off.
    _options.lowSpeedBytesPerSecond = std::max(1L, bytesPerSecond);
    _options.lowSpeedSeconds = std::max(1L, seconds);
}

void Downloader::setMaxFileSize(int64_t bytes) {
    _options.maxFileSize = std::max<int64_t>(0, bytes);
}

void Downloader::downloadFileAsync(const std::string& srcUrl, const std::string& storagePath,
                                   const std::string& identifier, double deadlineSeconds) {
    ++_inFlight;
    ++_allInFlight;
    // Within a millisecond and a year, whatever a stored list says (NaN too).
    constexpr double kLongest = 365.0 * 24 * 3600;
    const double seconds = deadlineSeconds > 0.001 ? std::min(deadlineSeconds, kLongest) : 0.001;
    Options options = _options;
    options.deadlineMs = static_cast<long>(seconds * 1000);
    _worker->enqueue({{identifier, srcUrl, storagePath}, options});
}

int Downloader::getTransfersInFlight() {
    return _allInFlight;
}

void Downloader::_transferEnded() {
    if (_inFlight > 0) {
        --_inFlight;
        --_allInFlight;
    }
}

}  // namespace engine
