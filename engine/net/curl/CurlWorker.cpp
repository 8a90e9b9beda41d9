// The desktop's transfers: one libcurl multi-interface thread, and four storing threads that
// flush and rename finished bodies so that a slow disk does not hold up the transfers.
#include "engine/net/DownloadWorker.h"

#include <curl/curl.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <list>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/net/WebAddress.h"

namespace engine {

namespace {

using Kind = DownloadError::Kind;

// Work passes between threads in two queues: the main thread fills _pending for the transfer
// thread, which puts whole bodies in _received for the storing threads. _mutex guards both queues
// and _stopping. The easy handles and _transfers belong to the transfer thread alone, and while it
// runs other threads touch _multi only through curl_multi_wakeup().
class CurlWorker : public DownloadWorker {
public:
    using DownloadWorker::DownloadWorker;

    bool start() override;
    void stop() override;
    void enqueue(Request request) override;

private:
    // libcurl holds pointers to this struct as callback data and to its error buffer, so it must
    // not move while the handle lives. The callbacks note here why they refused a body, since
    // libcurl itself reports just a write error.
    struct Transfer {
        CurlWorker* worker = nullptr;
        Body body;
        CURL* easy = nullptr;
        int64_t maxFileSize = 0;
        long refusedStatus = 0;  // a status that made us refuse the body
        int writeErrno = 0;
        bool tooLarge = false;
        char errorText[CURL_ERROR_SIZE] = {};
    };

    void _run();
    void _begin(Request& request);
    void _finish(Transfer& transfer, CURLcode result);
    void _abandonAll();
    void _handOver(Body body);
    void _runStoring();

    static size_t _onBody(char* data, size_t size, size_t count, void* transfer);
    static int _onProgress(void* transfer, curl_off_t total, curl_off_t received, curl_off_t,
                           curl_off_t);

    CURLM* _multi = nullptr;
    std::thread _thread;
    std::vector<std::thread> _storing;
    std::list<Transfer> _transfers;  // transfer thread only; nodes stay put for curl's pointers

    std::mutex _mutex;
    std::vector<Request> _pending;
    std::deque<Body> _received;  // whole bodies waiting to be flushed and renamed into place
    std::condition_variable _receivedReady;
    bool _stopping = false;
};

bool CurlWorker::start() {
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

void CurlWorker::stop() {
    {
        std::lock_guard lock(_mutex);
        // Set under the mutex, so a storing thread cannot test the flag, miss the change and then
        // sleep through the notice.
        _stopping = true;
    }
    _receivedReady.notify_all();
    // A store() already under way is waited for; bodies still queued are left to _abandonAll().
    for (std::thread& thread : _storing)
        thread.join();
    if (_thread.joinable()) {
        // Cuts short a poll that could last another second.
        curl_multi_wakeup(_multi);
        _thread.join();
    }
    if (_multi)
        curl_multi_cleanup(_multi);
    _multi = nullptr;
}

void CurlWorker::enqueue(Request request) {
    {
        std::lock_guard lock(_mutex);
        _pending.push_back(std::move(request));
    }
    // If the transfer thread is not polling yet, its next poll returns at once, so the request
    // does not wait out the second.
    curl_multi_wakeup(_multi);
}

void CurlWorker::_run() {
    for (;;) {
        std::vector<Request> incoming;
        {
            std::lock_guard lock(_mutex);
            // Requests still in _pending have no temporary file or handle yet, so there is nothing
            // of theirs to clean up.
            if (_stopping)
                break;
            // The swap holds the lock briefly, so opening files in _begin() does not block
            // enqueue() on the main thread.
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
            // Copied first, because _finish() removes the handle and that makes message invalid.
            CURLcode result = message->data.result;
            _finish(*transfer, result);
        }
        curl_multi_poll(_multi, nullptr, 0, 1000, nullptr);
    }
    _abandonAll();
}

void CurlWorker::_begin(Request& request) {
    const DownloadTask& task = request.task;
    if (!admit(task))
        return;

    Transfer& transfer = _transfers.emplace_back();
    transfer.worker = this;
    transfer.body.task = task;
    transfer.maxFileSize = request.options.maxFileSize;
    if (std::string problem = openTempFile(transfer.body); !problem.empty()) {
        _transfers.pop_back();
        return fail(task, Kind::FILE, problem);
    }

    const Downloader::Options& o = request.options;
    CURL* easy = transfer.easy = curl_easy_init();
    curl_easy_setopt(easy, CURLOPT_URL, task.requestURL.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, o.maxRedirects);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, o.connectTimeoutMs);
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, o.lowSpeedBytesPerSecond);
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, o.lowSpeedSeconds);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, o.deadlineMs);
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(o.maxFileSize));
    curl_easy_setopt(easy, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_USERAGENT, "Hollowseek");
    curl_easy_setopt(easy, CURLOPT_BUFFERSIZE, 64L * 1024);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer.errorText);
    curl_easy_setopt(easy, CURLOPT_PRIVATE, &transfer);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &CurlWorker::_onBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &CurlWorker::_onProgress);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &transfer);
    curl_multi_add_handle(_multi, easy);
}

size_t CurlWorker::_onBody(char* data, size_t size, size_t count, void* p) {
    auto& transfer = *static_cast<Transfer*>(p);
    const size_t length = size * count;
    long status = 0;
    curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &status);
    // Returning less than length makes libcurl abort the transfer. FAILONERROR is for 400 and up,
    // so this catches cases such as a 300 answer with a body and no Location.
    if (status / 100 != 2) {
        transfer.refusedStatus = status;
        return 0;
    }
    // A body of exactly the cap passes: with a cap of 100 and 90 written, 10 more bytes are taken
    // and 11 refused.
    if (transfer.body.written + static_cast<int64_t>(length) > transfer.maxFileSize) {
        transfer.tooLarge = true;
        return 0;
    }
    if (!write(transfer.body, data, length)) {
        transfer.writeErrno = errno;
        return 0;
    }
    return length;
}

int CurlWorker::_onProgress(void* p, curl_off_t total, curl_off_t received, curl_off_t,
                            curl_off_t) {
    auto& transfer = *static_cast<Transfer*>(p);
    long status = 0;
    curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &status);
    // Redirect and error bodies are not the file: only the final 2xx answer counts.
    if (status / 100 == 2 && received > 0)
        transfer.worker->reportProgress(transfer.body.progress, transfer.body.task,
                                        static_cast<double>(total), static_cast<double>(received));
    return 0;
}

void CurlWorker::_finish(Transfer& transfer, CURLcode result) {
    long status = 0;
    curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &status);
    // curl reports a refused scheme (also one reached by a redirect) and a garbled answer on an
    // http connection with the same code; only the first is the address's fault.
    const char* lastUrl = nullptr;
    curl_easy_getinfo(transfer.easy, CURLINFO_EFFECTIVE_URL, &lastUrl);
    // Must be worked out before the cleanup below, because lastUrl points into the handle. A
    // redirect to an ftp address counts as refused; a garbled answer from an http address does
    // not.
    const bool schemeRefused =
        result == CURLE_UNSUPPORTED_PROTOCOL && !(lastUrl && WebAddress::problem(lastUrl).empty());
    curl_multi_remove_handle(_multi, transfer.easy);
    curl_easy_cleanup(transfer.easy);
    transfer.easy = nullptr;

    const DownloadTask task = transfer.body.task;
    // CURLE_OK alone is not enough: a 304 with an empty body also ends that way.
    if (result == CURLE_OK && status / 100 == 2) {
        _handOver(std::move(transfer.body));
        // Finds the node by its address; transfer is dangling afterwards, so nothing may use it.
        _transfers.remove_if([&](const Transfer& t) { return &t == &transfer; });
        return;
    }
    // Tells a final answer from a status left by a broken exchange: too many redirects can leave
    // status 302 with another result code, which becomes NETWORK and not SERVER_STATUS.
    const bool answered =
        result == CURLE_OK || result == CURLE_HTTP_RETURNED_ERROR || transfer.refusedStatus != 0;
    const int fileErrno = transfer.writeErrno;
    discard(transfer.body);

    // Our own refusals come first, since libcurl gives them the same write error, which would
    // otherwise be reported as NETWORK.
    if (fileErrno != 0) {
        fail(task, Kind::FILE,
             "cannot write " + task.storagePath + ": " + std::strerror(fileErrno));
    } else if (transfer.tooLarge || result == CURLE_FILESIZE_EXCEEDED) {
        fail(task, Kind::TOO_LARGE,
             "body of " + task.requestURL + " is over " + std::to_string(transfer.maxFileSize) +
                 " bytes");
    } else if (answered && status >= 300) {
        fail(task, Kind::SERVER_STATUS,
             "status " + std::to_string(status) + " from " + task.requestURL, status);
    } else {
        const Kind kind =
            schemeRefused || result == CURLE_URL_MALFORMAT ? Kind::INVALID_ADDRESS : Kind::NETWORK;
        std::string detail =
            transfer.errorText[0] ? transfer.errorText : curl_easy_strerror(result);
        fail(task, kind, task.requestURL + ": " + detail);
    }
    _transfers.remove_if([&](const Transfer& t) { return &t == &transfer; });
}

// The fsync before the rename can take milliseconds; done on the storing threads, it does not
// hold up the transfers still running.
void CurlWorker::_handOver(Body body) {
    {
        std::lock_guard lock(_mutex);
        _received.push_back(std::move(body));
    }
    _receivedReady.notify_one();
}

void CurlWorker::_runStoring() {
    for (;;) {
        Body body;
        {
            std::unique_lock lock(_mutex);
            // The condition is tested before sleeping, so a body queued while this thread was
            // storing is not missed.
            _receivedReady.wait(lock, [&] { return _stopping || !_received.empty(); });
            if (_stopping)
                return;
            body = std::move(_received.front());
            _received.pop_front();
        }
        // Runs without the lock, so several bodies can be flushed at once.
        store(body);
    }
}

// Nothing is reported here: ~Downloader() has already taken these transfers off the counts and
// cleared the owner.
void CurlWorker::_abandonAll() {
    for (Transfer& transfer : _transfers) {
        curl_multi_remove_handle(_multi, transfer.easy);
        curl_easy_cleanup(transfer.easy);
        discard(transfer.body);
    }
    _transfers.clear();
    std::lock_guard lock(_mutex);
    for (Body& body : _received)
        discard(body);
    _received.clear();
}

}  // namespace

std::shared_ptr<DownloadWorker> DownloadWorker::make(Scheduler& scheduler, Downloader* owner) {
    return std::make_shared<CurlWorker>(scheduler, owner);
}

}  // namespace engine
