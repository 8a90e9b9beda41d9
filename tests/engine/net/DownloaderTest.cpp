/*
 * Runs the downloader against an in-process HTTP server and a temporary folder. Transfers work in
 * the background, while their callbacks arrive only when the test runs the scheduler's main-thread
 * tasks. The fixture's callbacks just record what they are told, so a test starts its downloads,
 * pumps until enough of them have ended, and then compares the records and the files left in the
 * folder. Identifiers tie a record to its download, since transfers running together may end in
 * any order.
 */
#include "engine/net/Downloader.h"

#include "DownloadCaseServer.h"
#include "DownloadKindName.h"
#include "engine/runtime/Scheduler.h"
#include "engine/testing/TempDir.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <map>
#include <thread>

using engine::Downloader;
using engine::DownloadError;
using engine::DownloadTask;
using engine::Ptr;
using engine::Scheduler;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

std::string _readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void _writeFile(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

struct Progress {
    double total, received;
};

class RuntimeDownloader : public ::testing::Test {
protected:
    void SetUp() override {
        downloader = Downloader::create(scheduler);
        ASSERT_TRUE(downloader);
        downloader->onTaskProgress = [this](const DownloadTask& t, double total, double received) {
            // Each callback checks its thread, because the records below are plain containers
            // without a lock.
            _checkMainThread();
            progress[t.identifier].push_back({total, received});
        };
        downloader->onTaskSuccess = [this](const DownloadTask& t) {
            _checkMainThread();
            successes.push_back(t);
            endedAt[t.identifier] = std::chrono::steady_clock::now();
        };
        downloader->onTaskError = [this](const DownloadError& e) {
            _checkMainThread();
            errors.push_back(e);
            endedAt[e.identifier] = std::chrono::steady_clock::now();
        };
    }
    // The callbacks write into members declared after the downloader, which would be destroyed
    // before it. Resetting it here ends it while they still exist.
    void TearDown() override { downloader.reset(); }

    // Runs the main-thread tasks until `count` transfers have ended.
    void pumpUntilEnded(size_t count) {
        // A lost callback thus fails the count below instead of hanging the test. The count is the
        // total since the test began, successes and errors together, not the number of new
        // endings.
        const auto deadline = std::chrono::steady_clock::now() + 30s;
        while (successes.size() + errors.size() < count &&
               std::chrono::steady_clock::now() < deadline) {
            scheduler.runMainThreadTasks();
            std::this_thread::sleep_for(1ms);
        }
        ASSERT_EQ(successes.size() + errors.size(), count);
    }

    // Only the storage path itself: no temporary file may be left beside it.
    std::vector<std::string> filesInDir() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir))
            names.push_back(entry.path().filename().string());
        // A directory iterator gives no particular order, and the callers compare whole lists.
        std::sort(names.begin(), names.end());
        return names;
    }

    engine::testing::DownloadCaseServer server;
    Scheduler scheduler;
    Ptr<Downloader> downloader;
    engine::TempDir temp{"hs-downloader"};
    const fs::path dir = temp.root();
    std::map<std::string, std::vector<Progress>> progress;
    std::vector<DownloadTask> successes;
    std::vector<DownloadError> errors;
    std::map<std::string, std::chrono::steady_clock::time_point> endedAt;

private:
    void _checkMainThread() { EXPECT_EQ(std::this_thread::get_id(), _mainThread); }
    // Taken when the fixture is built, on the thread that then runs the test body.
    const std::thread::id _mainThread = std::this_thread::get_id();
};

TEST_F(RuntimeDownloader, StoresTheFileAndReportsProgressThenSuccess) {
    const std::string path = (dir / "picture.webp").string();
    downloader->downloadFileAsync(server.url("/picture"), path, "pic");
    // Time for the transfer to get going, or even finish, with nobody running the scheduler's
    // tasks.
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
    // Steps may repeat a value but never go back, and the last one must be the whole file: 307200
    // of 307200 bytes.
    for (size_t i = 1; i < steps.size(); ++i)
        EXPECT_GE(steps[i].received, steps[i - 1].received);
    EXPECT_EQ(steps.back().total, 300 * 1024);
    EXPECT_EQ(steps.back().received, 300 * 1024);
}

// The table of cases that the browser's tests run too (tests/web), one case after another so
// that their timings do not mix. Each case twice: onto an existing file ("old"), which only a
// stored answer replaces, and onto nothing ("new"); no temporary file is left beside either.
TEST_F(RuntimeDownloader, AnswersTheTableOfCasesTheBrowserAnswersToo) {
    rapidjson::Document table;
    table.Parse(_readFile(HS_SOURCE_DIR "/tests/engine/net/download_cases.json").c_str());
    ASSERT_TRUE(table.IsObject() && table["cases"].IsArray());
    const auto& cases = table["cases"].GetArray();
    const std::string host = "127.0.0.1:" + std::to_string(server.port);
    const Downloader::Options defaults;
    std::vector<std::chrono::steady_clock::time_point> startedAt;
    std::vector<std::string> addresses;
    for (rapidjson::SizeType i = 0; i < cases.Size(); ++i) {
        const auto& c = cases[i];
        std::string address = c["address"].GetString();
        // The server's port differs from run to run, so the table holds a placeholder of 6
        // characters. Addresses without it are used as they stand.
        if (const auto at = address.find("{host}"); at != std::string::npos)
            address.replace(at, 6, host);
        addresses.push_back(address);
        const rapidjson::Value* settings = c.HasMember("settings") ? &c["settings"] : nullptr;
        // Null when the case has no settings or lacks this one; the default then applies.
        auto setting = [&](const char* name) -> const rapidjson::Value* {
            return settings && settings->HasMember(name) ? &(*settings)[name] : nullptr;
        };
        const auto* connect = setting("connectTimeout");
        // The setter takes seconds, while the default is kept in milliseconds. Both limits are set
        // anew for each case, so that one case's settings do not carry over into the next.
        downloader->setConnectTimeout(connect ? connect->GetDouble()
                                              : defaults.connectTimeoutMs / 1000.0);
        const auto* lowSpeed = setting("lowSpeed");
        downloader->setLowSpeedLimit(
            lowSpeed ? (*lowSpeed)[0].GetInt64() : defaults.lowSpeedBytesPerSecond,
            lowSpeed ? (*lowSpeed)[1].GetInt64() : defaults.lowSpeedSeconds);
        const auto* deadline = setting("deadline");
        const double seconds =
            deadline ? deadline->GetDouble() : Downloader::kDefaultDeadlineSeconds;
        const std::string n = std::to_string(i);
        _writeFile(dir / ("old" + n), "old picture");
        startedAt.push_back(std::chrono::steady_clock::now());
        downloader->downloadFileAsync(address, (dir / ("old" + n)).string(), "old:" + n, seconds);
        downloader->downloadFileAsync(address, (dir / ("new" + n)).string(), "new:" + n, seconds);
        // The count is cumulative: the first case waits for 2 endings, the second for 4.
        pumpUntilEnded(2 * (i + 1));
    }

    // The pointers into the errors vector stay valid because no more tasks are pumped from here
    // on, so it cannot grow.
    std::map<std::string, const DownloadError*> errorOf;
    for (const DownloadError& e : errors)
        errorOf[e.identifier] = &e;
    std::vector<std::string> expected;
    for (rapidjson::SizeType i = 0; i < cases.Size(); ++i) {
        const auto& c = cases[i];
        const std::string want = c["want"].GetString();
        SCOPED_TRACE(c["name"].GetString());
        for (const char* kind : {"old", "new"}) {
            // The parentheses make the inner sum a std::string first; two plain character pointers
            // cannot be added. Case 3 gives the identifier "old:3" and, below, the file "old3".
            const std::string id = kind + (":" + std::to_string(i));
            const fs::path path = dir / (kind + std::to_string(i));
            const DownloadError* error = errorOf.count(id) ? errorOf[id] : nullptr;
            if (want == "stored") {
                ASSERT_EQ(error, nullptr) << id << ": " << error->message;
                EXPECT_EQ(fs::file_size(path), c["bytes"].GetUint64()) << id;
                expected.push_back(path.filename().string());
                continue;
            }
            ASSERT_NE(error, nullptr) << id << " was stored";
            EXPECT_EQ(engine::testing::downloadKindName(error->kind), want)
                << id << ": " << error->message;
            // A case that names no status expects 0, for a download that ended without an HTTP
            // error status to report.
            EXPECT_EQ(error->httpStatus, c.HasMember("status") ? c["status"].GetInt() : 0) << id;
            EXPECT_EQ(error->requestURL, addresses[i]);
            EXPECT_FALSE(error->message.empty());
            if (want != "NETWORK") {  // a transfer cut short may have begun a 2xx body
                EXPECT_TRUE(progress[id].empty()) << id << ": an error body is not the file";
            }
            if (c.HasMember("within")) {
                // Counted from before both downloads of the case were queued, so the limit covers
                // any waiting for each other too.
                EXPECT_LT(endedAt[id] - startedAt[i], std::chrono::seconds(c["within"].GetInt()));
            }
            // A failed "new" download adds nothing to the expected names, so a file it left behind
            // shows up in the comparison at the end.
            if (std::string(kind) == "old") {
                EXPECT_EQ(_readFile(path), "old picture") << id;
                expected.push_back(path.filename().string());
            }
        }
    }
    // Sorted as text like the listing: "new10" comes before "new2", unlike the order of the cases.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(filesInDir(), expected);
}

TEST_F(RuntimeDownloader, RefusesABodyOverTheSizeCap) {
    // The cap is 102400 bytes and the picture has 307200, so the transfer has to be given up and
    // its partial file removed.
    downloader->setMaxFileSize(100 * 1024);
    downloader->downloadFileAsync(server.url("/picture"), (dir / "big").string(), "big");
    pumpUntilEnded(1);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].kind, DownloadError::Kind::TOO_LARGE);
    EXPECT_TRUE(filesInDir().empty());
}

TEST_F(RuntimeDownloader, ReportsAFileErrorWhenTheStoragePathCannotBeWritten) {
    // The folder is not empty, so neither removing it nor renaming a file over it would work by a
    // plain file operation.
    fs::create_directories(dir / "taken" / "inside");
    const std::vector<std::string> paths = {
        (dir / "missing-folder" / "picture.webp").string(),  // folders are the caller's to make
        (dir / "taken").string(),                            // a folder is in the way
        "",
    };
    // The path serves as the identifier too, which lets a failure below name the path it concerns.
    for (const std::string& path : paths)
        downloader->downloadFileAsync(server.url("/picture"), path, path);
    pumpUntilEnded(paths.size());
    ASSERT_EQ(errors.size(), paths.size());
    for (const DownloadError& e : errors)
        EXPECT_EQ(e.kind, DownloadError::Kind::FILE) << e.identifier << ": " << e.message;
    // Also shows that the missing folder was not created on the way.
    EXPECT_EQ(filesInDir(), std::vector<std::string>{"taken"});
    EXPECT_TRUE(fs::is_directory(dir / "taken" / "inside"));
}

TEST_F(RuntimeDownloader, RunsEightTransfersAtOnce) {
    // Set before the first request: the server then holds its answers until all eight are in
    // flight. Transfers run one after another could not reach that count.
    server.gate = 8;
    for (int i = 0; i < 8; ++i)
        downloader->downloadFileAsync(server.url("/together/" + std::to_string(i)),
                                      (dir / std::to_string(i)).string(), std::to_string(i));
    pumpUntilEnded(8);
    EXPECT_EQ(server.maxInFlight(), 8);
    ASSERT_EQ(successes.size(), 8u);
    // Each file must hold its own number, so bodies of transfers running together may not be mixed
    // up.
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(_readFile(dir / std::to_string(i)), "file " + std::to_string(i));
}

TEST_F(RuntimeDownloader, DestroyingItAbandonsTransfersAndDropsTheirCallbacks) {
    // The two downloads cover two states: one is still receiving when the downloader goes, the
    // other has had time to fail and leave its callback waiting.
    downloader->downloadFileAsync(server.url("/stall"), (dir / "slow").string(), "slow");
    downloader->downloadFileAsync(server.url("/status/404"), (dir / "gone").string(), "gone");
    std::this_thread::sleep_for(200ms);
    downloader.reset();
    // Run after the destruction on purpose: a callback that was already queued must find nothing
    // to call.
    scheduler.runMainThreadTasks();
    EXPECT_TRUE(successes.empty());
    EXPECT_TRUE(errors.empty());
    EXPECT_TRUE(filesInDir().empty());
}

}  // namespace
