// The web's transfers: the browser's fetch, on the page's main thread. The page reads each body
// as a stream and hands it over chunk by chunk; the same temporary file, size cap, low-speed
// limit, deadline and error kinds as on the desktop apply. The browser makes its connections on
// its own terms, so the connect timeout has no say here: the low-speed limit holds the wait for
// the answer as it does on the desktop. The browser also follows redirects itself, at most 20
// and only to http and https, and a page learns neither a redirect's target nor how many there
// were: a redirect it refuses, and an answer from another origin that does not allow this page
// (CORS), are NETWORK errors.
#include "engine/net/DownloadWorker.h"

#include <emscripten.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <memory>

#include "engine/core/Log.h"

namespace engine {

namespace {

using Kind = DownloadError::Kind;

// How a transfer ended, as the page reports it.
enum Outcome { DONE = 0, NETWORK_FAILED = 1, STATUS_REFUSED = 2, OVER_CAP = 3 };

// clang-format off
EM_JS(void, hs_fetch_start, (int id, const char* url, double maxBytes, int lowBytesPerSecond,
                             int lowSeconds, double deadlineMs), {
    const address = UTF8ToString(url);
    const transfers = Module.hsTransfers || (Module.hsTransfers = new Map());
    const control = new AbortController();
    const transfer = {control: control, why: ""};
    transfers.set(id, transfer);
    const end = (outcome, status, message) => {
        if (!transfers.delete(id))
            return;  // abandoned
        clearTimeout(transfer.deadline);
        clearInterval(transfer.speed);
        const text = stringToNewUTF8(message);
        Module._hs_fetch_end(id, outcome, status, text);
        _free(text);
    };
    const giveUp = (why) => { transfer.why = why; control.abort(); };
    transfer.deadline = setTimeout(() => giveUp("not whole within " + deadlineMs + " ms"),
                                   deadlineMs);
    // From the request on, the wait for the answer included: bytes a second over a sliding
    // window of lowSeconds.
    let received = 0, lastCheck = 0;
    const recent = [];
    transfer.speed = setInterval(() => {
        recent.push(received - lastCheck);
        lastCheck = received;
        if (recent.length > lowSeconds)
            recent.shift();
        if (recent.length === lowSeconds &&
            recent.reduce((a, b) => a + b, 0) < lowBytesPerSecond * lowSeconds)
            giveUp("slower than " + lowBytesPerSecond + " bytes a second for " + lowSeconds + " s");
    }, 1000);
    fetch(address, {signal: control.signal, redirect: "follow", cache: "no-store",
                    credentials: "omit"}).then(async (response) => {
        if (!response.ok) {
            control.abort();
            return end(2, response.status, "status " + response.status + " from " + address);
        }
        const declared = Number(response.headers.get("Content-Length") || 0);
        if (declared > maxBytes) {
            control.abort();
            return end(3, response.status, "");
        }
        if (!response.body)
            return end(0, response.status, "");  // no content (204): an empty file
        const reader = response.body.getReader();
        for (;;) {
            const {done, value} = await reader.read();
            if (done)
                break;
            received += value.length;
            if (received > maxBytes) {
                control.abort();
                return end(3, response.status, "");
            }
            const chunk = _malloc(value.length);
            HEAPU8.set(value, chunk);
            const kept = Module._hs_fetch_body(id, chunk, value.length, declared, received);
            _free(chunk);
            if (!kept) {
                control.abort();
                return end(0, response.status, "");  // the program has the file error already
            }
        }
        end(0, response.status, "");
    }).catch((error) => end(1, 0, address + ": " + (transfer.why || error.message || error)));
});

EM_JS(void, hs_fetch_abort, (int id), {
    const transfers = Module.hsTransfers;
    const transfer = transfers && transfers.get(id);
    if (!transfer)
        return;
    transfers.delete(id);
    clearTimeout(transfer.deadline);
    clearInterval(transfer.speed);
    transfer.control.abort();
});
// clang-format on

class FetchWorker : public DownloadWorker {
public:
    using DownloadWorker::DownloadWorker;

    // Nothing to set up: the browser runs the transfers, and each one begins in enqueue.
    bool start() override { return true; }
    void stop() override;
    void enqueue(Request request) override;

    // The page's reports (main thread).
    static bool body(int id, const char* data, size_t length, double total, double received);
    static void end(int id, int outcome, long status, const char* message);

private:
    // One running download. The worker is held weakly, so a transfer still known to the page does
    // not keep its worker alive, and a report that comes too late can tell that the worker is
    // gone.
    struct Transfer {
        std::weak_ptr<DownloadWorker> worker;
        Body body;
        int64_t maxFileSize = 0;
        // The errno of a failed write, 0 while there is none. It is kept because the failure is
        // noticed in body but reported only in end.
        int writeErrno = 0;
    };

    // Shared by all workers because the page's reports carry nothing but an id.
    static std::map<int, Transfer>& _transfers();  // every worker's, by id
    static FetchWorker* _workerOf(Transfer& transfer);
    void _end(Transfer& transfer, int outcome, long status, const std::string& message);

    // Counts across all workers and never goes back, so a late report for an ended transfer finds
    // no entry instead of somebody else's.
    static inline int _nextId = 1;
};

std::map<int, FetchWorker::Transfer>& FetchWorker::_transfers() {
    static std::map<int, Transfer> transfers;
    return transfers;
}

// Null once the worker is destroyed. The temporary lock ends on return, so the pointer is good
// only while another owner keeps the worker. The cast holds because enqueue is what fills in the
// field, with its own object.
FetchWorker* FetchWorker::_workerOf(Transfer& transfer) {
    auto worker = transfer.worker.lock();
    return static_cast<FetchWorker*>(worker.get());  // held by its downloader while in use
}

void FetchWorker::enqueue(Request request) {
    const DownloadTask& task = request.task;
    if (!admit(task))
        return;
    Transfer transfer;
    transfer.worker = weak_from_this();
    transfer.body.task = task;
    transfer.maxFileSize = request.options.maxFileSize;
    if (std::string problem = openTempFile(transfer.body); !problem.empty())
        return fail(task, Kind::FILE, problem);
    const int id = _nextId++;
    _transfers().emplace(id, std::move(transfer));
    const Downloader::Options& o = request.options;
    hs_fetch_start(id, task.requestURL.c_str(), static_cast<double>(o.maxFileSize),
                   static_cast<int>(o.lowSpeedBytesPerSecond), static_cast<int>(o.lowSpeedSeconds),
                   static_cast<double>(o.deadlineMs));
}

// Ends this worker's transfers without reporting a failure for them, and clears out those whose
// worker no longer exists.
void FetchWorker::stop() {
    std::map<int, Transfer>& transfers = _transfers();
    for (auto it = transfers.begin(); it != transfers.end();) {
        // The expired test also covers a stop made while the worker is being destroyed: its weak
        // pointers have expired by then, and _workerOf gives null instead of this.
        if (_workerOf(it->second) == this || it->second.worker.expired()) {
            // Cannot change the map under this loop: the page forgets the id first, and a
            // promise's rejection is handled only after the running code has returned.
            hs_fetch_abort(it->first);
            discard(it->second.body);
            it = transfers.erase(it);
        } else {
            ++it;
        }
    }
}

// Writes one chunk to the temporary file. False tells the page to stop reading: the transfer is
// unknown, its worker is gone, or the write failed.
bool FetchWorker::body(int id, const char* data, size_t length, double total, double received) {
    auto found = _transfers().find(id);
    if (found == _transfers().end())
        return false;
    Transfer& transfer = found->second;
    FetchWorker* worker = _workerOf(transfer);
    if (!worker)
        return false;
    if (!write(transfer.body, data, length)) {
        // Saved at once, before another call can overwrite errno. The page answers the false with
        // a call to end, where _end turns this into a FILE error.
        transfer.writeErrno = errno;
        return false;
    }
    // total is the declared length, 0 when the server gave none; received already includes this
    // chunk.
    worker->reportProgress(transfer.body.progress, transfer.body.task, total, received);
    return true;
}

// Takes the page's final report for an id and passes it to the worker, or just discards the file
// when the worker is gone.
void FetchWorker::end(int id, int outcome, long status, const char* message) {
    auto found = _transfers().find(id);
    if (found == _transfers().end())
        return;
    // Moved out and erased first, so the reporting below works on its own copy, whatever happens
    // to the map meanwhile.
    Transfer transfer = std::move(found->second);
    _transfers().erase(found);
    if (FetchWorker* worker = _workerOf(transfer))
        worker->_end(transfer, outcome, status, message ? message : "");
    else
        discard(transfer.body);
}

// Turns the outcome into either a stored file or one kind of error. Each failing path discards the
// temporary file before it reports.
void FetchWorker::_end(Transfer& transfer, int outcome, long status, const std::string& message) {
    // A copy, because the body that holds the task is discarded before the task is used in the
    // report.
    const DownloadTask task = transfer.body.task;
    // Comes before the outcome, since the page ends a transfer with a failed write as DONE.
    if (transfer.writeErrno != 0) {
        discard(transfer.body);
        return fail(task, Kind::FILE,
                    "cannot write " + task.storagePath + ": " + std::strerror(transfer.writeErrno));
    }
    switch (outcome) {
        case DONE:
            return store(transfer.body);
        case STATUS_REFUSED:
            discard(transfer.body);
            return fail(task, Kind::SERVER_STATUS, message, status);
        // The page sends no text for this outcome, so the message is built here from the cap kept
        // in the transfer.
        case OVER_CAP:
            discard(transfer.body);
            return fail(task, Kind::TOO_LARGE,
                        "body of " + task.requestURL + " is over " +
                            std::to_string(transfer.maxFileSize) + " bytes");
        // NETWORK_FAILED, and any number outside the enum, ends up here.
        default:
            discard(transfer.body);
            return fail(task, Kind::NETWORK, message);
    }
}

}  // namespace

// Must be a shared_ptr: enqueue stores weak_from_this(), which is empty for an object that no
// shared_ptr owns.
std::shared_ptr<DownloadWorker> DownloadWorker::make(Scheduler& scheduler, Downloader* owner) {
    return std::make_shared<FetchWorker>(scheduler, owner);
}

}  // namespace engine

extern "C" {

// Called by the page's script as Module._hs_fetch_body. C linkage gives it that plain name, and
// EMSCRIPTEN_KEEPALIVE stops the linker from dropping a function that no C++ code calls.
EMSCRIPTEN_KEEPALIVE int hs_fetch_body(int id, const char* data, int length, double total,
                                       double received) {
    return engine::FetchWorker::body(id, data, static_cast<size_t>(length), total, received) ? 1
                                                                                             : 0;
}

// The page frees message as soon as this returns, so nothing may keep the pointer.
EMSCRIPTEN_KEEPALIVE void hs_fetch_end(int id, int outcome, int status, const char* message) {
    engine::FetchWorker::end(id, outcome, status, message);
}
}
