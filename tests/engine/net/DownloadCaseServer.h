#pragma once

#include <httplib.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace engine::testing {

// An HTTP server on 127.0.0.1, at a port of the system's choosing, with every answer the
// downloader's tests need: the desktop's tests run it in-process, and the browser's tests run it
// as a program (download_case_server) that also serves the page running the same cases.
//   /picture           300 KiB of 'p'
//   /status/N          status N with an error page
//   /hops/N            a redirect to /hops/N-1; /hops/0 is a redirect to /picture
//   /loop              a redirect to itself
//   /to-file           a redirect to a file: address
//   /no-content        204, no body
//   /late-headers/MS   the answer ("late") after MS milliseconds
//   /trickle           40 bytes every 100 ms, of 1 MiB: 400 bytes a second
//   /stall             4 bytes, then nothing until the client gives up
//   /together/N        answers only once `gate` requests are in flight together
class DownloadCaseServer {
public:
    // Also serves the files under `siteFolder` at "/", with the isolation headers a page
    // sharing memory between threads needs.
    explicit DownloadCaseServer(const std::string& siteFolder = "");
    ~DownloadCaseServer();

    std::string base() const { return "http://127.0.0.1:" + std::to_string(port); }
    std::string url(const std::string& path) const { return base() + path; }
    int maxInFlight();
    void wait() { _thread.join(); }  // until the server stops

    int port = 0;
    std::atomic<int> gate{1};

    static constexpr size_t kPictureBytes = 300 * 1024;

private:
    httplib::Server _server;
    std::thread _thread;
    std::atomic<bool> _stopping{false};
    std::mutex _mutex;
    std::condition_variable _changed;
    int _inFlight = 0;
    int _maxInFlight = 0;
};

}  // namespace engine::testing
