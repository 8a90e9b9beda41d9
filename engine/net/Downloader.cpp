#include "engine/net/Downloader.h"

#include "engine/core/Log.h"
#include "engine/net/WebAddress.h"
#include "engine/runtime/Scheduler.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <list>
#include <mutex>
#include <thread>
#include <vector>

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

bool _writeAll(int fd, const char* data, size_t length) {
    while (length > 0) {
        ssize_t n = ::write(fd, data, length);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        length -= static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

// The transfer thread and everything it owns. Shared with the main-thread tasks it posts, which
// reach the downloader through `owner` (main thread only; null once the downloader is gone).
struct Downloader::Worker : std::enable_shared_from_this<Worker> {
    struct Request {
        DownloadTask task;
        Options options;
    };

    // Progress figures of one transfer, coalesced: at most one delivery task is queued at a time
    // and it reports the latest figures when it runs.
    struct Progress {
        std::mutex mutex;
        double total = 0, received = 0;
        double deliveredTotal = -1, deliveredReceived = -1;  // main thread
        bool queued = false;
    };

    struct Transfer {
        Worker* worker = nullptr;
        DownloadTask task;
        CURL* easy = nullptr;
        int fd = -1;
        std::string tempPath;
        int64_t maxFileSize = 0;
        int64_t written = 0;
        long refusedStatus = 0;  // a status that made us refuse the body
        int writeErrno = 0;
        bool tooLarge = false;
        char errorText[CURL_ERROR_SIZE] = {};
        std::shared_ptr<Progress> progress = std::make_shared<Progress>();
    };

    // A body received whole, waiting to be flushed and renamed into place.
    struct Received {
        DownloadTask task;
        int fd = -1;
        std::string tempPath;
        int64_t written = 0;
        std::shared_ptr<Progress> progress;
    };

    Worker(Scheduler& scheduler, Downloader* owner) : scheduler(scheduler), owner(owner) {}

    bool start();
    void stop();
    void enqueue(Request request);

    Scheduler& scheduler;
    Downloader* owner;

private:
    void _run();
    void _begin(Request& request);
    void _finish(Transfer& transfer, CURLcode result);
    void _abandonAll();
    std::string _openTempFile(Transfer& transfer);
    void _fail(const DownloadTask& task, Kind kind, const std::string& message, long status = 0);
    void _succeed(const DownloadTask& task);
    void _reportProgress(const std::shared_ptr<Progress>& progress, const DownloadTask& task,
                         double total, double received);
    void _handOver(Received received);
    void _runStoring();
    void _store(Received& received);
    void _post(std::function<void(Downloader&)> call);

    static size_t _onBody(char* data, size_t size, size_t count, void* transfer);
    static int _onProgress(void* transfer, curl_off_t total, curl_off_t received, curl_off_t,
                           curl_off_t);

    CURLM* _multi = nullptr;
    std::thread _thread;
    std::vector<std::thread> _storing;
    std::list<Transfer> _transfers;  // transfer thread only; nodes stay put for curl's pointers

    std::mutex _mutex;
    std::vector<Request> _pending;
    std::deque<Received> _received;
    std::condition_variable _receivedReady;
    bool _stopping = false;
};

bool Downloader::Worker::start() {
    static std::once_flag curlReady;
    static CURLcode initResult = CURLE_OK;
    std::call_once(curlReady, [] { initResult = curl_global_init(CURL_GLOBAL_DEFAULT); });
    if (initResult != CURLE_OK) {
        log("Downloader: libcurl cannot start: %s", curl_easy_strerror(initResult));
        return false;
    }
    _multi = curl_multi_init();
    if (!_multi) {
        log("Downloader: libcurl cannot make a transfer set");
        return false;
    }
    _thread = std::thread([this] { _run(); });
    for (int i = 0; i < 4; ++i)
        _storing.emplace_back([this] { _runStoring(); });
    return true;
}

void Downloader::Worker::stop() {
    {
        std::lock_guard lock(_mutex);
        _stopping = true;
    }
    _receivedReady.notify_all();
    for (std::thread& thread : _storing)
        thread.join();
    if (_thread.joinable()) {
        curl_multi_wakeup(_multi);
        _thread.join();
    }
    if (_multi)
        curl_multi_cleanup(_multi);
    _multi = nullptr;
}

void Downloader::Worker::enqueue(Request request) {
    {
        std::lock_guard lock(_mutex);
        _pending.push_back(std::move(request));
    }
    curl_multi_wakeup(_multi);
}

void Downloader::Worker::_run() {
    for (;;) {
        std::vector<Request> incoming;
        {
            std::lock_guard lock(_mutex);
            if (_stopping)
                break;
            incoming.swap(_pending);
        }
        for (Request& request : incoming)
            _begin(request);

        int running = 0;
        curl_multi_perform(_multi, &running);
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(_multi, &left)) {
            if (message->msg != CURLMSG_DONE)
                continue;
            Transfer* transfer = nullptr;
            curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &transfer);
            CURLcode result = message->data.result;
            _finish(*transfer, result);
        }
        curl_multi_poll(_multi, nullptr, 0, 1000, nullptr);
    }
    _abandonAll();
}

void Downloader::Worker::_begin(Request& request) {
    const DownloadTask& task = request.task;
    if (std::string problem = WebAddress::problem(task.requestURL); !problem.empty())
        return _fail(task, Kind::INVALID_ADDRESS, problem);
    if (task.storagePath.empty())
        return _fail(task, Kind::FILE, "no storage path given");

    Transfer& transfer = _transfers.emplace_back();
    transfer.worker = this;
    transfer.task = task;
    transfer.maxFileSize = request.options.maxFileSize;
    if (std::string problem = _openTempFile(transfer); !problem.empty()) {
        _transfers.pop_back();
        return _fail(task, Kind::FILE, problem);
    }

    const Options& o = request.options;
    CURL* easy = transfer.easy = curl_easy_init();
    curl_easy_setopt(easy, CURLOPT_URL, task.requestURL.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, o.maxRedirects);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, o.connectTimeoutMs);
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, o.lowSpeedBytesPerSecond);
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, o.lowSpeedSeconds);
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(o.maxFileSize));
    curl_easy_setopt(easy, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_USERAGENT, "Hollowseek");
    curl_easy_setopt(easy, CURLOPT_BUFFERSIZE, 64L * 1024);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer.errorText);
    curl_easy_setopt(easy, CURLOPT_PRIVATE, &transfer);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Worker::_onBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &Worker::_onProgress);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &transfer);
    curl_multi_add_handle(_multi, easy);
}

// A fresh file beside the storage path, so the final rename stays within one file system.
std::string Downloader::Worker::_openTempFile(Transfer& transfer) {
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        transfer.tempPath = transfer.task.storagePath + "." + std::to_string(getpid()) + "-" +
                            std::to_string(counter++) + ".part";
        transfer.fd =
            ::open(transfer.tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (transfer.fd >= 0)
            return {};
        if (errno != EEXIST)
            break;
    }
    return "cannot write beside " + transfer.task.storagePath + ": " + std::strerror(errno);
}

size_t Downloader::Worker::_onBody(char* data, size_t size, size_t count, void* p) {
    auto& transfer = *static_cast<Transfer*>(p);
    const size_t length = size * count;
    long status = 0;
    curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &status);
    if (status / 100 != 2) {
        transfer.refusedStatus = status;
        return 0;
    }
    if (transfer.written + static_cast<int64_t>(length) > transfer.maxFileSize) {
        transfer.tooLarge = true;
        return 0;
    }
    if (!_writeAll(transfer.fd, data, length)) {
        transfer.writeErrno = errno ? errno : EIO;
        return 0;
    }
    transfer.written += static_cast<int64_t>(length);
    return length;
}

int Downloader::Worker::_onProgress(void* p, curl_off_t total, curl_off_t received, curl_off_t,
                                    curl_off_t) {
    auto& transfer = *static_cast<Transfer*>(p);
    long status = 0;
    curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &status);
    // Redirect and error bodies are not the file: only the final 2xx answer counts.
    if (status / 100 == 2 && received > 0)
        transfer.worker->_reportProgress(transfer.progress, transfer.task,
                                         static_cast<double>(total), static_cast<double>(received));
    return 0;
}

void Downloader::Worker::_finish(Transfer& transfer, CURLcode result) {
    long status = 0;
    curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &status);
    // curl reports a refused scheme (also one reached by a redirect) and a garbled answer on an
    // http connection with the same code; only the first is the address's fault.
    const char* lastUrl = nullptr;
    curl_easy_getinfo(transfer.easy, CURLINFO_EFFECTIVE_URL, &lastUrl);
    const bool schemeRefused =
        result == CURLE_UNSUPPORTED_PROTOCOL && !(lastUrl && WebAddress::problem(lastUrl).empty());
    curl_multi_remove_handle(_multi, transfer.easy);
    curl_easy_cleanup(transfer.easy);
    transfer.easy = nullptr;

    const DownloadTask task = transfer.task;
    if (result == CURLE_OK && status / 100 == 2) {
        _handOver({task, transfer.fd, transfer.tempPath, transfer.written, transfer.progress});
        _transfers.remove_if([&](const Transfer& t) { return &t == &transfer; });
        return;
    }
    const bool answered =
        result == CURLE_OK || result == CURLE_HTTP_RETURNED_ERROR || transfer.refusedStatus != 0;
    const int fileErrno = transfer.writeErrno;
    ::close(transfer.fd);
    ::unlink(transfer.tempPath.c_str());

    if (fileErrno != 0) {
        _fail(task, Kind::FILE,
              "cannot write " + task.storagePath + ": " + std::strerror(fileErrno));
    } else if (transfer.tooLarge || result == CURLE_FILESIZE_EXCEEDED) {
        _fail(task, Kind::TOO_LARGE,
              "body of " + task.requestURL + " is over " + std::to_string(transfer.maxFileSize) +
                  " bytes");
    } else if (answered && status >= 300) {
        _fail(task, Kind::SERVER_STATUS,
              "status " + std::to_string(status) + " from " + task.requestURL, status);
    } else {
        const Kind kind =
            schemeRefused || result == CURLE_URL_MALFORMAT ? Kind::INVALID_ADDRESS : Kind::NETWORK;
        std::string detail =
            transfer.errorText[0] ? transfer.errorText : curl_easy_strerror(result);
        _fail(task, kind, task.requestURL + ": " + detail);
    }
    _transfers.remove_if([&](const Transfer& t) { return &t == &transfer; });
}

// The fsync before the rename can take milliseconds; done on the storing threads, it does not
// hold up the transfers still running.
void Downloader::Worker::_handOver(Received received) {
    {
        std::lock_guard lock(_mutex);
        _received.push_back(std::move(received));
    }
    _receivedReady.notify_one();
}

void Downloader::Worker::_runStoring() {
    for (;;) {
        Received received;
        {
            std::unique_lock lock(_mutex);
            _receivedReady.wait(lock, [&] { return _stopping || !_received.empty(); });
            if (_stopping)
                return;
            received = std::move(_received.front());
            _received.pop_front();
        }
        _store(received);
    }
}

// A file being replaced is flushed to the disk before the rename, so that even a power cut
// cannot trade a good old file for a short new one. A new file is not: nothing was there to lose,
// and the flush would cost about as much as the transfer itself.
void Downloader::Worker::_store(Received& received) {
    const DownloadTask& task = received.task;
    int error = 0;
    struct stat existing;
    const bool replacing = ::stat(task.storagePath.c_str(), &existing) == 0;
    if (replacing && ::fsync(received.fd) != 0)
        error = errno;
    if (::close(received.fd) != 0 && error == 0)
        error = errno;
    if (error == 0 && std::rename(received.tempPath.c_str(), task.storagePath.c_str()) != 0)
        error = errno;
    if (error != 0) {
        ::unlink(received.tempPath.c_str());
        return _fail(task, Kind::FILE,
                     "cannot write " + task.storagePath + ": " + std::strerror(error));
    }
    const auto size = static_cast<double>(received.written);
    _reportProgress(received.progress, task, size, size);
    _succeed(task);
}

void Downloader::Worker::_abandonAll() {
    for (Transfer& transfer : _transfers) {
        curl_multi_remove_handle(_multi, transfer.easy);
        curl_easy_cleanup(transfer.easy);
        ::close(transfer.fd);
        ::unlink(transfer.tempPath.c_str());
    }
    _transfers.clear();
    std::lock_guard lock(_mutex);
    for (Received& received : _received) {
        ::close(received.fd);
        ::unlink(received.tempPath.c_str());
    }
    _received.clear();
}

void Downloader::Worker::_post(std::function<void(Downloader&)> call) {
    scheduler.performFunctionInMainThread([weak = weak_from_this(), call = std::move(call)] {
        auto self = weak.lock();
        if (self && self->owner)
            call(*self->owner);
    });
}

void Downloader::Worker::_fail(const DownloadTask& task, Kind kind, const std::string& message,
                               long status) {
    log("Downloader: %s error for \"%s\": %s", _kindName(kind), task.identifier.c_str(),
        message.c_str());
    DownloadError error{kind, task.identifier, task.requestURL, message, status};
    _post([error](Downloader& d) {
        d._transferEnded();
        auto callback = d.onTaskError;  // a copy: the callback may destroy the downloader
        if (callback)
            callback(error);
    });
}

void Downloader::Worker::_succeed(const DownloadTask& task) {
    _post([task](Downloader& d) {
        d._transferEnded();
        auto callback = d.onTaskSuccess;
        if (callback)
            callback(task);
    });
}

void Downloader::Worker::_reportProgress(const std::shared_ptr<Progress>& progress,
                                         const DownloadTask& task, double total, double received) {
    {
        std::lock_guard lock(progress->mutex);
        progress->total = total;
        progress->received = received;
        if (progress->queued)
            return;
        progress->queued = true;
    }
    _post([progress, task](Downloader& d) {
        double total, received;
        {
            std::lock_guard lock(progress->mutex);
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
    downloader->_worker = std::make_shared<Worker>(scheduler, downloader.get());
    if (!downloader->_worker->start())
        return nullptr;
    return downloader;
}

Downloader::~Downloader() {
    _allInFlight -= _inFlight;  // abandoned with the downloader
    if (_worker) {
        _worker->owner = nullptr;
        _worker->stop();
    }
}

void Downloader::setConnectTimeout(double seconds) {
    _options.connectTimeoutMs = std::max(1L, static_cast<long>(seconds * 1000));
}

void Downloader::setLowSpeedLimit(long bytesPerSecond, long seconds) {
    _options.lowSpeedBytesPerSecond = std::max(1L, bytesPerSecond);
    _options.lowSpeedSeconds = std::max(1L, seconds);
}

void Downloader::setMaxFileSize(int64_t bytes) {
    _options.maxFileSize = std::max<int64_t>(0, bytes);
}

void Downloader::downloadFileAsync(const std::string& srcUrl, const std::string& storagePath,
                                   const std::string& identifier) {
    ++_inFlight;
    ++_allInFlight;
    _worker->enqueue({{identifier, srcUrl, storagePath}, _options});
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
