/*
 * Runs a Downloader against a real HTTP server on the loopback interface and checks both what it
 * reports and what it leaves on disk. The server answers on its own threads, while the fixture
 * gathers the downloader's callbacks in plain containers without a lock. That works because the
 * callbacks are expected on the test's own thread, inside runMainThreadTasks, and the fixture
 * checks the thread on each one. A test therefore starts its transfers, calls pumpUntilEnded with
 * the number it started, and then looks at the results and the temporary folder.
 */
#include "engine/net/Downloader.h"

#include "engine/runtime/Scheduler.h"
#include "engine/testing/TempDir.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

using engine::Downloader;
using engine::DownloadError;
using engine::DownloadTask;
using engine::Ptr;
using engine::Scheduler;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// A file that cannot be opened gives an empty string, so a missing download shows up as a failed
// comparison and not as an exception.
std::string _readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The temporary stream closes at the end of the statement, so the text is on disk before a test
// starts the download that should replace it or leave it alone.
void _writeFile(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// A server on 127.0.0.1 at a port of the system's choosing, with the routes the tests need.
class TestServer {
public:
    // The routes are all registered before the listening thread starts, so no request can meet a
    // half-filled table.
    TestServer() {
        _server.Get("/picture", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(300 * 1024, 'p'), "image/webp");
        });
        // The number in the path becomes the status, so "/status/404" answers 404 and one route
        // serves all the status cases. The body is there to show that error pages are not saved or
        // counted as progress.
        _server.Get(R"(/status/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
            res.status = std::stoi(req.matches[1]);
            res.set_content("an error page that must never be stored", "text/html");
        });
        _server.Get("/to-picture", [](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("/picture");
        });
        // The first address is a valid HTTP one and only the redirect's target is not, so the
        // downloader has to check the scheme again at each hop.
        _server.Get("/to-file", [](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("file:///etc/hostname");
        });
        _server.Get("/loop", [](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("/loop");
        });
        // Headers and a little of the body, then nothing until the client gives up.
        _server.Get("/stall", [this](const httplib::Request&, httplib::Response& res) {
            // The declared length is 1 << 20 = 1048576 bytes but only 4 are sent, so the client
            // knows that more is due and keeps waiting.
            res.set_content_provider(1 << 20, "application/octet-stream",
                                     [this](size_t offset, size_t, httplib::DataSink& sink) {
                                         // httplib calls the provider again with the offset moved
                                         // past what was written: the first call has offset 0 and
                                         // sends 4 bytes, the next has offset 4 and holds the
                                         // connection open.
                                         if (offset == 0)
                                             return sink.write("abcd", 4);
                                         // Two things end the wait: the client closing its
                                         // connection, or the server shutting down. Without the
                                         // second, a handler could keep its worker thread busy
                                         // while the destructor waits.
                                         while (!_stopping && sink.is_writable())
                                             std::this_thread::sleep_for(10ms);
                                         // False tells httplib to abandon the response, so the
                                         // missing bytes are never asked for again.
                                         return false;
                                     });
        });
        // Answers only once `gate` requests are in flight together, so that a test sees them
        // overlap.
        _server.Get(
            R"(/together/(\d+))", [this](const httplib::Request& req, httplib::Response& res) {
                // Handlers run side by side on httplib's worker threads, so both counters are
                // touched under this lock.
                std::unique_lock lock(_mutex);
                ++_inFlight;
                _maxInFlight = std::max(_maxInFlight, _inFlight);
                _changed.notify_all();
                // The wait is on the highest count, not the current one. With a gate of 8, the
                // first handler to leave lowers _inFlight to 7, and the others would then wait for
                // an eighth that never comes. The 20 s limit turns too few parallel transfers into
                // a wrong maximum instead of a hang.
                _changed.wait_for(lock, 20s, [&] { return _maxInFlight >= gate || _stopping; });
                --_inFlight;
                res.set_content("file " + req.matches[1].str(), "text/plain");
            });
        // Binding happens here and not on the thread, so the port is known before the constructor
        // returns and url() can use it.
        port = _server.bind_to_any_port("127.0.0.1");
        _thread = std::thread([this] { _server.listen_after_bind(); });
        // Waiting for the server to run means that tests need no retries and that the destructor's
        // stop() does not meet a server still starting.
        while (!_server.is_running())
            std::this_thread::sleep_for(1ms);
    }
    // The flag is raised and waiting handlers are woken before stop(), so they can leave their
    // loops. The join comes last because destroying a thread that is still joinable would end the
    // program.
    ~TestServer() {
        _stopping = true;
        _changed.notify_all();
        _server.stop();
        _thread.join();
    }

    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port) + path;
    }
    int maxInFlight() {
        std::lock_guard lock(_mutex);
        return _maxInFlight;
    }

    int port = 0;
    // Handlers read this on server threads, so a test must set it before it sends the first
    // "/together" request.
    int gate = 1;

private:
    httplib::Server _server;
    std::thread _thread;
    std::atomic<bool> _stopping{false};
    std::mutex _mutex;
    std::condition_variable _changed;
    int _inFlight = 0;
    int _maxInFlight = 0;
};

// The figures of one progress callback, in bytes.
struct Progress {
    double total, received;
};

class RuntimeDownloader : public ::testing::Test {
protected:
    void SetUp() override {
        downloader = Downloader::create(scheduler);
        ASSERT_TRUE(downloader);
        downloader->onTaskProgress = [this](const DownloadTask& t, double total, double received) {
            _checkMainThread();
            progress[t.identifier].push_back({total, received});
        };
        downloader->onTaskSuccess = [this](const DownloadTask& t) {
            _checkMainThread();
            successes.push_back(t);
        };
        downloader->onTaskError = [this](const DownloadError& e) {
            _checkMainThread();
            errors.push_back(e);
        };
    }
    // The downloader goes before the other members, while the server, the scheduler and the
    // containers its callbacks write to still exist.
    void TearDown() override { downloader.reset(); }

    // Runs the main-thread tasks until `count` transfers have ended.
    void pumpUntilEnded(size_t count) {
        // This is longer than the 20 s that "/together" waits, so a gate that never opens still
        // ends its transfers within the deadline.
        const auto deadline = std::chrono::steady_clock::now() + 30s;
        while (successes.size() + errors.size() < count &&
               std::chrono::steady_clock::now() < deadline) {
            scheduler.runMainThreadTasks();
            std::this_thread::sleep_for(1ms);
        }
        // One ending too many fails here as well as one too few. A failed ASSERT only leaves this
        // helper and the test goes on, which is why tests check the sizes again before they index
        // into the results.
        ASSERT_EQ(successes.size() + errors.size(), count);
    }

    // Only the storage path itself: no temporary file may be left beside it.
    std::vector<std::string> filesInDir() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir))
            names.push_back(entry.path().filename().string());
        // Directory iteration has no fixed order, so the names are sorted to make them comparable.
        std::sort(names.begin(), names.end());
        return names;
    }

    TestServer server;
    Scheduler scheduler;
    Ptr<Downloader> downloader;
    // Must stay above dir, which is initialised from it; members are built in the order of
    // declaration.
    engine::TempDir temp{"hs-downloader"};
    const fs::path dir = temp.root();
    std::map<std::string, std::vector<Progress>> progress;
    std::vector<DownloadTask> successes;
    std::vector<DownloadError> errors;

private:
    void _checkMainThread() { EXPECT_EQ(std::this_thread::get_id(), _mainThread); }
    // Taken while the fixture is constructed, which happens on the thread that runs the test and
    // pumps the scheduler.
    const std::thread::id _mainThread = std::this_thread::get_id();
};

TEST_F(RuntimeDownloader, StoresTheFileAndReportsProgressThenSuccess) {
    const std::string path = (dir / "picture.webp").string();
    downloader->downloadFileAsync(server.url("/picture"), path, "pic");
    // Gives the transfer time to move in the background. Nothing may be reported yet, since no
    // main-thread task has been run.
    std::this_thread::sleep_for(50ms);
    EXPECT_TRUE(successes.empty()) << "callbacks wait for the main thread's task step";
    pumpUntilEnded(1);

    ASSERT_TRUE(errors.empty()) << errors[0].message;
    EXPECT_EQ(successes[0].identifier, "pic");
    EXPECT_EQ(successes[0].requestURL, server.url("/picture"));
    EXPECT_EQ(successes[0].storagePath, path);
    EXPECT_EQ(_readFile(path), std::string(300 * 1024, 'p'));
    EXPECT_EQ(filesInDir(), std::vector<std::string>{"picture.webp"});

    const auto& steps = progress["pic"];
    ASSERT_FALSE(steps.empty());
    // Equal neighbours are allowed, because a step may repeat a figure, but the count must not go
    // back.
    for (size_t i = 1; i < steps.size(); ++i)
        EXPECT_GE(steps[i].received, steps[i - 1].received);
    EXPECT_EQ(steps.back().total, 300 * 1024);
    EXPECT_EQ(steps.back().received, 300 * 1024);
}

TEST_F(RuntimeDownloader, FollowsAnHttpRedirectAndReplacesAnOldFileWhole) {
    const std::string path = (dir / "picture.webp").string();
    _writeFile(path, "old picture");
    downloader->downloadFileAsync(server.url("/to-picture"), path, "pic");
    pumpUntilEnded(1);
    ASSERT_EQ(successes.size(), 1u);
    // Comparing the whole content shows that the old 11 bytes were replaced and not added to.
    EXPECT_EQ(_readFile(path), std::string(300 * 1024, 'p'));
    EXPECT_EQ(filesInDir(), std::vector<std::string>{"picture.webp"});
}

// Every failure: the right kind, nothing new at the storage path, an old file there untouched.
TEST_F(RuntimeDownloader, FailuresReportTheirKindAndLeaveTheStoragePathAlone) {
    using Kind = DownloadError::Kind;
    // A status of 0 stands for a failure in which no HTTP status is reported.
    struct Case {
        std::string url;
        Kind kind;
        long status;
    };
    // A 304 is a failure here because it brings no file to store. "/to-file" fails at its second
    // hop with the same kind as a bad first address, while "/loop" is a valid address that never
    // arrives and so counts as a network failure.
    const std::vector<Case> cases = {
        {server.url("/status/404"), Kind::SERVER_STATUS, 404},
        {server.url("/status/500"), Kind::SERVER_STATUS, 500},
        {server.url("/status/304"), Kind::SERVER_STATUS, 304},
        {server.url("/to-file"), Kind::INVALID_ADDRESS, 0},
        {server.url("/loop"), Kind::NETWORK, 0},
        {"ftp://127.0.0.1/picture", Kind::INVALID_ADDRESS, 0},
        {"file:///etc/hostname", Kind::INVALID_ADDRESS, 0},
        {"http://", Kind::INVALID_ADDRESS, 0},
        {"not an address", Kind::INVALID_ADDRESS, 0},
        {"http://127.0.0.1:1/refused", Kind::NETWORK, 0},
    };
    // Each case twice: onto an existing file ("old") and onto nothing ("new").
    for (size_t i = 0; i < cases.size(); ++i) {
        // The index travels in the identifier, as in "old:3" and "new:3", because errors may
        // arrive in any order.
        const std::string n = std::to_string(i);
        _writeFile(dir / ("old" + n), "old picture");
        downloader->downloadFileAsync(cases[i].url, (dir / ("old" + n)).string(), "old:" + n);
        downloader->downloadFileAsync(cases[i].url, (dir / ("new" + n)).string(), "new:" + n);
    }
    pumpUntilEnded(2 * cases.size());
    EXPECT_TRUE(successes.empty());

    for (const DownloadError& e : errors) {
        // Both prefixes are four characters long, so "new:7" gives back case 7.
        const Case& c = cases[std::stoul(e.identifier.substr(4))];
        SCOPED_TRACE(c.url);
        EXPECT_EQ(e.kind, c.kind) << e.message;
        EXPECT_EQ(e.httpStatus, c.status);
        EXPECT_EQ(e.requestURL, c.url);
        EXPECT_FALSE(e.message.empty());
        EXPECT_TRUE(progress[e.identifier].empty()) << "an error body is not the file";
    }
    // Only the "old" names are expected, so a "new" file or a leftover temporary one fails the
    // comparison.
    std::vector<std::string> expected;
    for (size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(_readFile(dir / ("old" + std::to_string(i))), "old picture");
        expected.push_back("old" + std::to_string(i));
    }
    // filesInDir sorts as text, so this list must too: with more than ten cases, "old10" would
    // come before "old2".
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(filesInDir(), expected);
}

TEST_F(RuntimeDownloader, GivesUpOnAServerThatStallsAfterTheHeaders) {
    downloader->setLowSpeedLimit(100, 1);
    _writeFile(dir / "picture.webp", "old picture");
    const auto started = std::chrono::steady_clock::now();
    downloader->downloadFileAsync(server.url("/stall"), (dir / "picture.webp").string(), "slow");
    pumpUntilEnded(1);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].kind, DownloadError::Kind::NETWORK);
    // The server would hold the connection open for good, so an end this early has to come from
    // the client's own limit.
    EXPECT_LT(std::chrono::steady_clock::now() - started, 20s);
    EXPECT_EQ(_readFile(dir / "picture.webp"), "old picture");
    EXPECT_EQ(filesInDir(), std::vector<std::string>{"picture.webp"});
}

TEST_F(RuntimeDownloader, RefusesABodyOverTheSizeCap) {
    // The cap is 102400 bytes and the picture has 307200, so the transfer has to be refused and
    // nothing of it kept.
    downloader->setMaxFileSize(100 * 1024);
    downloader->downloadFileAsync(server.url("/picture"), (dir / "big").string(), "big");
    pumpUntilEnded(1);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].kind, DownloadError::Kind::TOO_LARGE);
    EXPECT_TRUE(filesInDir().empty());
}

TEST_F(RuntimeDownloader, ReportsAFileErrorWhenTheStoragePathCannotBeWritten) {
    // The inner folder keeps "taken" from being empty, so replacing it would destroy something,
    // and the last check can tell that it survived.
    fs::create_directories(dir / "taken" / "inside");
    const std::vector<std::string> paths = {
        (dir / "missing-folder" / "picture.webp").string(),  // folders are the caller's to make
        (dir / "taken").string(),                            // a folder is in the way
        "",
    };
    for (const std::string& path : paths)
        downloader->downloadFileAsync(server.url("/picture"), path, path);
    pumpUntilEnded(paths.size());
    ASSERT_EQ(errors.size(), paths.size());
    for (const DownloadError& e : errors)
        EXPECT_EQ(e.kind, DownloadError::Kind::FILE) << e.identifier << ": " << e.message;
    EXPECT_EQ(filesInDir(), std::vector<std::string>{"taken"});
    EXPECT_TRUE(fs::is_directory(dir / "taken" / "inside"));
}

TEST_F(RuntimeDownloader, RunsEightTransfersAtOnce) {
    // With eight transfers and a gate of eight, no answer is sent normally until all of them have
    // arrived. A downloader that ran fewer at once would show a lower maximum.
    server.gate = 8;
    for (int i = 0; i < 8; ++i)
        downloader->downloadFileAsync(server.url("/together/" + std::to_string(i)),
                                      (dir / std::to_string(i)).string(), std::to_string(i));
    pumpUntilEnded(8);
    EXPECT_EQ(server.maxInFlight(), 8);
    ASSERT_EQ(successes.size(), 8u);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(_readFile(dir / std::to_string(i)), "file " + std::to_string(i));
}

TEST_F(RuntimeDownloader, DestroyingItAbandonsTransfersAndDropsTheirCallbacks) {
    downloader->downloadFileAsync(server.url("/stall"), (dir / "slow").string(), "slow");
    downloader->downloadFileAsync(server.url("/status/404"), (dir / "gone").string(), "gone");
    // Long enough for one transfer to be stuck in its body and for the other's 404 to have ended,
    // with its callback possibly waiting in the scheduler.
    std::this_thread::sleep_for(200ms);
    downloader.reset();
    // Runs whatever was still queued. A callback that outlived the downloader would be delivered
    // here and fill one of the lists.
    scheduler.runMainThreadTasks();
    EXPECT_TRUE(successes.empty());
    EXPECT_TRUE(errors.empty());
    EXPECT_TRUE(filesInDir().empty());
}

}  // namespace
