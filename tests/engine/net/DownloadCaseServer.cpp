/*
 * Sets up the routes in the constructor, then listens on a thread of its own, so a client can
 * connect as soon as the constructor returns. Handlers run on the HTTP library's threads: the slow
 * ones watch the atomic stop flag, and the counters of requests in flight are guarded by the
 * mutex. The destructor raises the flag before it stops the server, because joining the thread
 * waits for handlers still running.
 */
#include "DownloadCaseServer.h"

#include <chrono>

using namespace std::chrono_literals;

namespace engine::testing {

DownloadCaseServer::DownloadCaseServer(const std::string& siteFolder) {
    _server.Get("/picture", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(std::string(kPictureBytes, 'p'), "image/webp");
    });
    _server.Get(R"(/status/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
        res.status = std::stoi(req.matches[1]);
        res.set_content("an error page that must never be stored", "text/html");
    });
    // N counts down to the picture, so /hops/2 takes three redirects: to /hops/1, to /hops/0 and
    // to /picture.
    _server.Get(R"(/hops/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
        const int left = std::stoi(req.matches[1]);
        res.set_redirect(left > 0 ? "/hops/" + std::to_string(left - 1) : "/picture");
    });
    _server.Get("/loop",
                [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/loop"); });
    _server.Get("/to-file", [](const httplib::Request&, httplib::Response& res) {
        res.set_redirect("file:///etc/hostname");
    });
    _server.Get("/no-content",
                [](const httplib::Request&, httplib::Response& res) { res.status = 204; });
    _server.Get(R"(/late-headers/(\d+))",
                [this](const httplib::Request& req, httplib::Response& res) {
                    const auto until = std::chrono::steady_clock::now() +
                                       std::chrono::milliseconds(std::stoi(req.matches[1]));
                    // Sleeps in short steps so that shutting down need not wait out the whole
                    // delay.
                    while (!_stopping && std::chrono::steady_clock::now() < until)
                        std::this_thread::sleep_for(10ms);
                    res.set_content("late", "text/plain");
                });
    _server.Get("/trickle", [this](const httplib::Request&, httplib::Response& res) {
        res.set_content_provider(1 << 20, "application/octet-stream",
                                 [this](size_t offset, size_t, httplib::DataSink& sink) {
                                     // The first piece goes out at once; each later one waits
                                     // first, which sets the rate.
                                     if (offset > 0)
                                         std::this_thread::sleep_for(100ms);
                                     return !_stopping &&
                                            sink.write(std::string(40, 't').data(), 40);
                                 });
    });
    _server.Get("/stall", [this](const httplib::Request&, httplib::Response& res) {
        res.set_content_provider(1 << 20, "application/octet-stream",
                                 [this](size_t offset, size_t, httplib::DataSink& sink) {
                                     // The declared length is 1 MiB, so after these 4 bytes the
                                     // client still expects more.
                                     if (offset == 0)
                                         return sink.write("abcd", 4);
                                     while (!_stopping && sink.is_writable())
                                         std::this_thread::sleep_for(10ms);
                                     // Ends the answer short of its declared length, once the
                                     // client has gone or the server is stopping.
                                     return false;
                                 });
    });
    _server.Get(R"(/together/(\d+))", [this](const httplib::Request& req, httplib::Response& res) {
        std::unique_lock lock(_mutex);
        ++_inFlight;
        _maxInFlight = std::max(_maxInFlight, _inFlight);
        _changed.notify_all();
        // Waits on the highest count, not the current one: the first handler to wake lowers
        // _inFlight, and the others must still pass. With gate 8 the eighth request releases all
        // eight. After 20 seconds a request is answered anyway, so a client that sends too few
        // does not hang.
        _changed.wait_for(lock, 20s, [&] { return _maxInFlight >= gate || _stopping; });
        --_inFlight;
        res.set_content("file " + req.matches[1].str(), "text/plain");
    });
    if (!siteFolder.empty()) {
        _server.set_mount_point("/", siteFolder);
        _server.set_file_extension_and_mimetype_mapping("wasm", "application/wasm");
        _server.set_file_extension_and_mimetype_mapping("js", "text/javascript");
    }
    // Runs for each answer, whichever route made it. The no-store header keeps a browser from
    // answering a repeated case out of its cache.
    _server.set_post_routing_handler([](const httplib::Request&, httplib::Response& res) {
        res.set_header("Cross-Origin-Opener-Policy", "same-origin");
        res.set_header("Cross-Origin-Embedder-Policy", "require-corp");
        res.set_header("Cross-Origin-Resource-Policy", "same-origin");
        res.set_header("Cache-Control", "no-store");
    });
    // Binding comes before the thread starts, so the port is known to the caller without any
    // locking.
    port = _server.bind_to_any_port("127.0.0.1");
    _thread = std::thread([this] { _server.listen_after_bind(); });
    while (!_server.is_running())
        std::this_thread::sleep_for(1ms);
}

DownloadCaseServer::~DownloadCaseServer() {
    _stopping = true;
    _changed.notify_all();
    _server.stop();
    // Not joinable when wait() has already joined it.
    if (_thread.joinable())
        _thread.join();
}

int DownloadCaseServer::maxInFlight() {
    std::lock_guard lock(_mutex);
    return _maxInFlight;
}

}  // namespace engine::testing
