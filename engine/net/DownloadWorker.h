#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "engine/net/Downloader.h"

namespace engine {

class Scheduler;

// A downloader's transfer backend, and what every backend shares: the temporary file beside the
// storage path, the rename into place, and the reports, which reach the downloader only as
// main-thread tasks. Each platform links one backend, made by make().
class DownloadWorker : public std::enable_shared_from_this<DownloadWorker> {
public:
    struct Request {
        DownloadTask task;
        Downloader::Options options;
    };

    // Progress figures of one transfer, coalesced: at most one delivery task is queued at a time
    // and it reports the latest figures when it runs.
    struct Progress {
        std::mutex mutex;
        double total = 0, received = 0;
        double deliveredTotal = -1, deliveredReceived = -1;  // main thread
        bool queued = false;
    };

    // A body on its way into its temporary file.
    struct Body {
        DownloadTask task;
        int fd = -1;
        std::string tempPath;
        int64_t written = 0;
        std::shared_ptr<Progress> progress = std::make_shared<Progress>();
    };

    // The platform's backend for `owner` (main thread only; null once the downloader is gone).
    static std::shared_ptr<DownloadWorker> make(Scheduler& scheduler, Downloader* owner);

    DownloadWorker(Scheduler& scheduler, Downloader* owner) : scheduler(scheduler), owner(owner) {}
    virtual ~DownloadWorker() = default;

    virtual bool start() = 0;  // false (logged) when transfers cannot run
    // Abandons every transfer; no report is made after it returns.
    virtual void stop() = 0;
    virtual void enqueue(Request request) = 0;

    Scheduler& scheduler;
    Downloader* owner;

protected:
    // Whether a transfer may begin: false, with its error reported, for an address that is not
    // http or https or a task with no storage path.
    bool admit(const DownloadTask& task);
    // Opens a fresh temporary file for the body; the problem, or "" on success.
    static std::string openTempFile(Body& body);
    // Appends to the body's file; false (errno set) when it cannot be written.
    static bool write(Body& body, const char* data, size_t length);
    // Closes and removes the temporary file of a body that is given up.
    static void discard(Body& body);
    // Moves a whole body into place and reports its success, or its FILE error.
    void store(Body& body);

    void fail(const DownloadTask& task, DownloadError::Kind kind, const std::string& message,
              long status = 0);
    void succeed(const DownloadTask& task);
    void reportProgress(const std::shared_ptr<Progress>& progress, const DownloadTask& task,
                        double total, double received);

private:
    void _post(std::function<void(Downloader&)> call);
};

}  // namespace engine
