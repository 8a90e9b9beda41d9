#pragma once

#include "engine/core/Ref.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace engine {

class DownloadWorker;
class Scheduler;

// One requested file: where it comes from, where it goes, and the caller's own id for it.
struct DownloadTask {
    std::string identifier;
    std::string requestURL;
    std::string storagePath;
};

struct DownloadError {
    enum class Kind {
        INVALID_ADDRESS,  // malformed, with a user name or password, or a scheme other than
                          // http and https (redirects too)
        NETWORK,          // could not connect, broken, stalled or overdue transfer, too many
                          // redirects
        SERVER_STATUS,    // the final answer was not a 2xx status; its body is never stored
        FILE,             // the storage path (or the temporary file beside it) cannot be written
        TOO_LARGE,        // the body is over the size cap
    };
    Kind kind;
    std::string identifier;
    std::string requestURL;
    std::string message;  // for people: names the address, the status or the file
    long httpStatus = 0;  // the final status when the server answered, else 0
};

// Asynchronous single-file downloads over http and https. Transfers run in the platform's
// transfer backend (libcurl on its own thread on the desktop, the browser's fetch on the web);
// every callback runs on the main thread through the scheduler's task queue, never inside
// downloadFileAsync itself. The body goes to a temporary file beside the storage path and is
// renamed over it only when the whole transfer has succeeded, so a failure never leaves or
// damages a file there. The storage path's folder must exist (a missing one is a FILE error).
// Create, configure and destroy on the main thread; destroying it abandons every transfer and
// drops the callbacks not yet run.
class Downloader : public Ref {
public:
    static Ptr<Downloader> create(Scheduler& scheduler);  // null when transfers cannot start
    ~Downloader() override;

    // Settings apply to transfers requested afterwards.
    void setConnectTimeout(double seconds);
    // A transfer slower than bytesPerSecond for `seconds` in a row is given up (NETWORK).
    void setLowSpeedLimit(long bytesPerSecond, long seconds);
    void setMaxFileSize(int64_t bytes);  // a bigger body is a TOO_LARGE error

    // A transfer not whole within `deadlineSeconds` of its start is given up (NETWORK), however
    // steadily its bytes come.
    void downloadFileAsync(const std::string& srcUrl, const std::string& storagePath,
                           const std::string& identifier,
                           double deadlineSeconds = kDefaultDeadlineSeconds);
    static constexpr double kDefaultDeadlineSeconds = 120;

    // Main thread. Transfers of every downloader that were asked for and whose success or error
    // has not been reported yet (automation waits for them to end).
    static int getTransfersInFlight();

    // Main thread. Bytes expected (0 while unknown) and received so far; repeated calls for one
    // transfer are coalesced, so a slow main loop sees fewer, later figures.
    std::function<void(const DownloadTask&, double totalBytes, double receivedBytes)>
        onTaskProgress;
    std::function<void(const DownloadTask&)> onTaskSuccess;
    std::function<void(const DownloadError&)> onTaskError;

    // What a transfer is held to. The connect timeout covers only the making of the
    // connection; the wait for the answer and its body are held by the low-speed limit, and the
    // whole transfer, redirects included, by the deadline.
    struct Options {
        long connectTimeoutMs = 10'000;
        long lowSpeedBytesPerSecond = 256;
        long lowSpeedSeconds = 30;
        int64_t maxFileSize = 64 << 20;
        long maxRedirects = 5;
        long deadlineMs = static_cast<long>(kDefaultDeadlineSeconds * 1000);
    };

private:
    friend class DownloadWorker;  // reports each transfer's end
    Downloader() = default;

    void _transferEnded();  // its success or error is being reported

    Options _options;
    std::shared_ptr<DownloadWorker> _worker;
    int _inFlight = 0;                   // this downloader's
    static inline int _allInFlight = 0;  // every downloader's, main thread
};

}  // namespace engine
