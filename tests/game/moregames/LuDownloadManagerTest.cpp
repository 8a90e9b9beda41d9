/*
 * Exercises the download queue against a small HTTP server of the test's own, with a listener
 * writing down the events it sends. Closing the server's gate holds its answers back, so that
 * counts of running and waiting requests can be read while they stand still; opening it lets them
 * finish. The queue keeps its list in download.js, read when the manager is first asked for, so a
 * test of a restart writes that file before the first queue() call or destroys the instance and
 * asks again.
 */
#include "game/moregames/LuDownloadManager.h"

#include <vector>

#include "MoreGamesFixture.h"
#include "engine/core/Log.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerCustom.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/Scheduler.h"
#include "game/moregames/LuEventDownload.h"
#include "tests/engine/FileSizeLimit.h"

namespace fs = std::filesystem;
using Code = LuEventDownload::EventCode;

namespace {

// A download event copied out by value, so that a test can look at it after the dispatch is over.
struct Heard {
    Code code;
    std::string customId;
    std::string url;
    std::string storagePath;
};

class DownloadQueue : public MoreGamesTest {
protected:
    // The listener is in place before a test body first touches the queue, so events of the start
    // are heard too.
    void SetUp() override {
        MoreGamesTest::SetUp();
        listener = engine::EventListenerCustom::create(
            LuEventDownload::kName, [this](engine::EventCustom* event) {
                auto* e = static_cast<LuEventDownload*>(event);
                // How many progress events come depends on timing, so they are left out and
                // heard[0] is the first outcome.
                if (e->code != Code::PROGRESS) {
                    heard.push_back({e->code, e->customId, e->url, e->storagePath});
                }
            });
        dispatcher()->addEventListenerWithFixedPriority(listener, 1);
    }
    void TearDown() override {
        // The manager goes first, while its folder and the listener still exist. The request
        // filter is static and outlives the instance, so it is cleared here or the next test's
        // list would be filtered. The listener captures `this` and has to be off the dispatcher
        // before the fixture is gone.
        LuDownloadManager::destroyInstance();
        LuDownloadManager::setRequestFilter(nullptr);
        dispatcher()->removeEventListener(listener.get());
        MoreGamesTest::TearDown();
    }

    static engine::EventDispatcher* dispatcher() {
        return engine::Director::getInstance()->getEventDispatcher();
    }
    LuDownloadManager* queue() { return LuDownloadManager::getInstance(); }
    // The id must be in the list: rapidjson asserts on a missing member. The reference points into
    // the live list, so it is read at once and not kept across a change.
    const rapidjson::Value& request(const std::string& id) {
        return queue()->getDownloadList()[id.c_str()];
    }
    std::string url(const std::string& path) { return server.baseUrl() + "/data/android/" + path; }
    std::string local(const std::string& name) { return writablePath() + "manifest/" + name; }
    int count(Code code) const {
        int n = 0;
        for (const Heard& h : heard) {
            n += h.code == code;
        }
        return n;
    }

    TestCatalogServer server;
    engine::Ptr<engine::EventListenerCustom> listener;
    std::vector<Heard> heard;
};

TEST_F(DownloadQueue, NineRequestsRunEightAtATime) {
    // Closed before the first request, so none can finish and free a place while the nine are
    // queued.
    server.closeGate();
    for (int i = 1; i <= 9; ++i) {
        const std::string number = std::to_string(i);
        const std::string name = std::string("f").append(number);
        server.put(name, std::string("file ").append(number));
        queue()->downloadAsync(url(name), local(name), name, false);
    }
    ASSERT_TRUE(pump([&] { return server.waiting() == 8; }));
    // Without this pause the count could be read just before a ninth request arrived.
    settle();
    EXPECT_EQ(server.waiting(), 8);
    EXPECT_EQ(queue()->getActiveCount(), 8);
    EXPECT_EQ(queue()->getQueueCount(), 1);
    EXPECT_EQ(request("f9")["state"].GetInt(), LuDownloadManager::WAITING);
    EXPECT_EQ(server.requests("f9"), 0);

    server.openGate();
    ASSERT_TRUE(pump([&] { return count(Code::SUCCESS) == 9; }));
    EXPECT_EQ(server.requests("f9"), 1);
    EXPECT_EQ(readFile(local("f9")), "file 9");
    EXPECT_EQ(queue()->getActiveCount(), 0);
    EXPECT_EQ(readFile(writable() / "download.js"), "{}");
    for (const Heard& h : heard) {
        EXPECT_EQ(h.storagePath, local(h.customId)) << h.customId;
    }
}

TEST_F(DownloadQueue, AFailingTransferIsTriedSixTimesThenGivenUp) {
    server.fail("broken", 500);
    queue()->downloadAsync(url("broken"), local("broken"), "broken", false);
    ASSERT_TRUE(pump([&] { return count(Code::ERROR) == 1; }));
    settle();
    // One first attempt and five retries; the failures in between send no error event, and the
    // count of retries left ends at 0.
    EXPECT_EQ(server.requests("broken"), 6);
    EXPECT_EQ(count(Code::ERROR), 1);
    EXPECT_EQ(heard[0].url, url("broken"));
    EXPECT_EQ(heard[0].storagePath, "");
    EXPECT_EQ(request("broken")["state"].GetInt(), LuDownloadManager::GIVEN_UP);
    EXPECT_EQ(request("broken")["retry"].GetInt(), 0);
    EXPECT_FALSE(fs::exists(local("broken")));

    // Asking again resets it: five retries and a fresh start.
    server.put("broken", "mended");
    queue()->downloadAsync(url("broken"), local("broken"), "broken", false);
    ASSERT_TRUE(pump([&] { return count(Code::SUCCESS) == 1; }));
    EXPECT_EQ(server.requests("broken"), 7);
    EXPECT_EQ(readFile(local("broken")), "mended");
}

// A body that keeps coming, or stalls, past the request's deadline: each attempt is a failed one,
// and the deadline stays with the request over a restart (a list without one gets the default).
TEST_F(DownloadQueue, AnAttemptPastItsDeadlineIsAFailedOne) {
    server.stall("slow");
    const auto started = std::chrono::steady_clock::now();
    queue()->downloadAsync(url("slow"), local("slow"), "slow", false, 0.5);
    ASSERT_TRUE(pump([&] { return count(Code::ERROR) == 1; }));
    // Six attempts of half a second come to about three seconds; twenty leaves room for a slow
    // machine.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20));
    EXPECT_EQ(server.requests("slow"), 6);
    EXPECT_EQ(request("slow")["state"].GetInt(), LuDownloadManager::GIVEN_UP);
    EXPECT_FALSE(fs::exists(local("slow")));

    // Destroying the manager leaves the list on disk, and the request() call further down creates
    // a new one that reads it.
    LuDownloadManager::destroyInstance();
    const std::string list = readFile(writable() / "download.js");
    ASSERT_NE(list.find(R"("retry":0,"deadline":0.5})"), std::string::npos) << list;
    // The last character is the brace that closes the list. It is cut off to splice in "old", a
    // request without a deadline, and written again at the end.
    writeFile(writable() / "download.js",
              list.substr(0, list.size() - 1) + R"(,"old":{"srcUrl":")" + url("old") +
                  R"(","storagePath":")" + local("old") +
                  R"(","customId":"old","resumeDownload":false,"state":0,"retry":5}})");
    EXPECT_EQ(request("slow")["deadline"].GetDouble(), 0.5);
    EXPECT_EQ(request("old")["deadline"].GetDouble(), engine::Downloader::kDefaultDeadlineSeconds);
}

TEST_F(DownloadQueue, AnInvalidAddressIsGivenUpAtOnce) {
    queue()->downloadAsync("ftp://127.0.0.1/x", local("x"), "x", false);
    ASSERT_TRUE(pump([&] { return count(Code::ERROR) == 1; }));
    settle();
    EXPECT_EQ(count(Code::ERROR), 1);
    EXPECT_EQ(request("x")["state"].GetInt(), LuDownloadManager::GIVEN_UP);
    // No attempt was made, so no retry was used up.
    EXPECT_EQ(request("x")["retry"].GetInt(), LuDownloadManager::kRetries);
}

TEST_F(DownloadQueue, AskingAgainForARunningRequestChangesNothing) {
    server.closeGate();
    server.put("a", "first");
    queue()->downloadAsync(url("a"), local("a"), "a", true);
    ASSERT_TRUE(pump([&] { return server.waiting() == 1; }));
    // Another address, path and resume flag for the same id: none of them may replace what the
    // running request was started with.
    queue()->downloadAsync(url("other"), local("elsewhere"), "a", false);
    EXPECT_EQ(std::string(request("a")["srcUrl"].GetString()), url("a"));
    EXPECT_TRUE(request("a")["resumeDownload"].GetBool());
    EXPECT_EQ(queue()->getQueueCount(), 0);
    server.openGate();
    ASSERT_TRUE(pump([&] { return count(Code::SUCCESS) == 1; }));
    settle();
    EXPECT_EQ(server.totalRequests(), 1);
}

TEST_F(DownloadQueue, TheStorageFolderIsCreatedFirst) {
    server.put("deep", "deep file");
    const std::string target = writablePath() + "a/b/c/deep.webp";
    queue()->downloadAsync(url("deep"), target, "deep", false);
    // Checked before any pumping, so the folder is made within downloadAsync itself and not when
    // the transfer ends.
    EXPECT_TRUE(fs::is_directory(writable() / "a/b/c"));
    ASSERT_TRUE(pump([&] { return count(Code::SUCCESS) == 1; }));
    EXPECT_EQ(readFile(target), "deep file");
}

TEST_F(DownloadQueue, APathOutsideTheWritableFolderIsRefused) {
    engine::LogCapture log;
    // One target climbs out with "..", one is an absolute path elsewhere, and one is the writable
    // folder itself, which names no file.
    for (const std::string& target :
         {writablePath() + "../escape", std::string("/tmp/escape"), writablePath()}) {
        queue()->downloadAsync(url("x"), target, "x", false);
    }
    EXPECT_FALSE(queue()->getDownloadList().HasMember("x"));
    // An id that the list could not keep whole is refused too.
    queue()->downloadAsync(url("x"), local("x"), std::string("x\0y", 3), false);
    // The id holds a null character in its middle and would look like "x" as a C string, so
    // members are counted instead of looked up by name.
    EXPECT_EQ(queue()->getDownloadList().MemberCount(), 0u);
    EXPECT_TRUE(log.contains("refused request \"x\""));
}

TEST_F(DownloadQueue, ARestartStartsEveryRecordedRequestAgainAndDropsBrokenOnes) {
    // Eight records, three of them usable. "noUrl", "wrongId" (its customId differs from its key),
    // the id with a null character and "notAnObject" are malformed, which makes four; "escape"
    // points outside the folder. "running", "waiting" and "given" are kept whatever their state
    // was, the last even with no retries left.
    const std::string list =
        std::string("{") + R"("running":{"srcUrl":")" + url("r") + R"(","storagePath":")" +
        local("r") + R"(","customId":"running","resumeDownload":true,"state":1,"retry":3},)" +
        R"("waiting":{"srcUrl":")" + url("w") + R"(","storagePath":")" + local("w") +
        R"(","customId":"waiting","resumeDownload":false,"state":0,"retry":5},)" +
        R"("given":{"srcUrl":")" + url("g") + R"(","storagePath":")" + local("g") +
        R"(","customId":"given","resumeDownload":false,"state":2,"retry":0},)" +
        R"("noUrl":{"storagePath":")" + local("n") +
        R"(","customId":"noUrl","resumeDownload":false,"state":0,"retry":5},)" +
        R"("wrongId":{"srcUrl":"x","storagePath":")" + local("n") +
        R"(","customId":"other","resumeDownload":false,"state":0,"retry":5},)" +
        R"("escape":{"srcUrl":"x","storagePath":")" + writablePath() + "../../x" +
        R"(","customId":"escape","resumeDownload":false,"state":0,"retry":5},)" +
        R"("nul\u0000id":{"srcUrl":"x","storagePath":")" + local("z") +
        R"(","customId":"nul\u0000id","resumeDownload":false,"state":0,"retry":5},)" +
        R"("notAnObject":7})";
    writeFile(writable() / "download.js", list);
    fs::create_directories(writable() / "manifest");
    for (const char* path : {"r", "w", "g"}) {
        server.put(path, std::string("body ") + path);
    }
    engine::LogCapture log;
    // This call creates the manager, so the list file and the log capture have to be ready before
    // it.
    queue();
    // One line per reason, not one per request.
    EXPECT_TRUE(log.contains("dropped 4 of the requests in " + writablePath() +
                             "download.js, which are malformed"));
    EXPECT_TRUE(log.contains("(the first: \"noUrl\")"));
    EXPECT_TRUE(log.contains("dropped 1 of the requests in " + writablePath() +
                             "download.js, which would store outside the writable folder"));
    EXPECT_EQ(queue()->getDownloadList().MemberCount(), 3u);
    ASSERT_TRUE(pump([&] { return count(Code::SUCCESS) == 3; }));
    EXPECT_EQ(readFile(local("g")), "body g");
    EXPECT_EQ(readFile(writable() / "download.js"), "{}");
}

// A list of many thousand requests, most of which nothing can ask for any more: the start keeps
// the others, and saves of the long list that remains are gathered rather than made per event.
TEST_F(DownloadQueue, ALongListKeepsWhatCanStillBeAskedForAndIsSavedInBatches) {
    constexpr int kStored = 20000;
    constexpr int kWanted = 500;
    // Above the immediate limit, so saves are gathered; within the maximum, so the filter alone
    // decides what is dropped.
    static_assert(kWanted > LuDownloadManager::kImmediateSaveLimit);
    static_assert(kWanted <= LuDownloadManager::kMaxRequests);
    std::string list = "{";
    for (int i = 0; i < kStored; ++i) {
        const std::string id = std::string("g").append(std::to_string(i)).append(":icon");
        list += (i ? ",\"" : "\"") + id + R"(":{"srcUrl":")" + url(id) + R"(","storagePath":")" +
                local(std::to_string(i)) + R"(","customId":")" + id +
                R"(","resumeDownload":true,"state":2,"retry":0})";
    }
    writeFile(writable() / "download.js", list + "}");
    // stoi stops at the colon: "g499:icon" reads as 499 and stays, "g500:icon" is dropped. The
    // filter is set before the first queue() call, which loads the list.
    LuDownloadManager::setRequestFilter(
        [](const std::string& id) { return std::stoi(id.substr(1)) < kWanted; });
    server.closeGate();
    // Counts what is on disk, not in memory; a file that does not hold an object counts as 0.
    auto stored = [&] {
        rapidjson::Document doc;
        doc.Parse(readFile(writable() / "download.js").c_str());
        return doc.IsObject() ? doc.MemberCount() : 0;
    };

    engine::LogCapture log;
    EXPECT_EQ(queue()->getDownloadList().MemberCount(), static_cast<unsigned>(kWanted));
    EXPECT_TRUE(log.contains("dropped 19500 of the requests"));
    EXPECT_EQ(queue()->getActiveCount(), LuDownloadManager::kMaxActive);
    EXPECT_EQ(queue()->getQueueCount(), kWanted - LuDownloadManager::kMaxActive);
    EXPECT_EQ(request("g8:icon")["state"].GetInt(), LuDownloadManager::WAITING);

    engine::Scheduler* scheduler = engine::Director::getInstance()->getScheduler();
    EXPECT_EQ(stored(), static_cast<unsigned>(kStored));  // not yet: the save is gathering
    // Time is moved by hand through the scheduler, so the delay passes without waiting for it.
    scheduler->update(LuDownloadManager::kSaveDelaySeconds);
    EXPECT_EQ(stored(), static_cast<unsigned>(kWanted));

    // Three events in a moment, one save. Each time the last request takes the free place and,
    // first in list order now, starts.
    for (const char* id : {"g0:icon", "g1:icon", "g2:icon"}) {
        queue()->onSuccess(url(id), local(id), id);
    }
    // "g499:icon" takes the place of g0, "g498:icon" that of g1 and "g497:icon" that of g2, ahead
    // of "g8:icon", which goes on waiting.
    for (const char* id : {"g497:icon", "g498:icon", "g499:icon"}) {
        EXPECT_EQ(request(id)["state"].GetInt(), LuDownloadManager::TRANSFERRING) << id;
    }
    EXPECT_EQ(request("g8:icon")["state"].GetInt(), LuDownloadManager::WAITING);
    EXPECT_EQ(stored(), static_cast<unsigned>(kWanted));
    scheduler->update(LuDownloadManager::kSaveDelaySeconds / 2);
    EXPECT_EQ(stored(), static_cast<unsigned>(kWanted));
    scheduler->update(LuDownloadManager::kSaveDelaySeconds / 2);
    EXPECT_EQ(stored(), static_cast<unsigned>(kWanted - 3));

    // A change still gathering is saved when the manager goes.
    queue()->onSuccess(url("g3:icon"), local("g3"), "g3:icon");
    LuDownloadManager::destroyInstance();
    EXPECT_EQ(stored(), static_cast<unsigned>(kWanted - 4));
    server.openGate();
}

// A stored list holds at most what a catalog can ask for: repeated ids and the requests beyond
// the bound are dropped, each reason said once however many requests it takes.
TEST_F(DownloadQueue, AStoredListIsBoundedAndSaysWhatItDropsOnce) {
    constexpr int kDistinct = LuDownloadManager::kMaxRequests + 10;
    constexpr int kRepeats = 3000;
    auto entry = [&](const std::string& id) {
        return "\"" + id + R"(":{"srcUrl":")" + url(id) + R"(","storagePath":")" + local(id) +
               R"(","customId":")" + id + R"(","resumeDownload":true,"state":0,"retry":5})";
    };
    std::string list = "{";
    // The distinct ids come first and exceed the maximum by ten; the repeats of "g0" follow when
    // the list is already full.
    for (int i = 0; i < kDistinct; ++i)
        list.append(entry(std::string("g").append(std::to_string(i)))).append(",");
    for (int i = 0; i < kRepeats; ++i)
        list += entry("g0") + (i + 1 < kRepeats ? "," : "}");
    writeFile(writable() / "download.js", list);
    server.closeGate();

    engine::LogCapture log;
    EXPECT_EQ(queue()->getDownloadList().MemberCount(), LuDownloadManager::kMaxRequests);
    // All 3000 count as repeats although the list is full by then, so a repeat is told before the
    // bound is applied.
    EXPECT_TRUE(log.contains("dropped 3000 of the requests in " + writablePath() +
                             "download.js, which repeat an id already listed"));
    EXPECT_TRUE(log.contains("dropped 10 of the requests in " + writablePath() +
                             "download.js, which are beyond the most requests"));
    int dropLines = 0;
    for (const std::string& line : log.lines())
        dropLines += line.find("dropped") != std::string::npos;
    EXPECT_EQ(dropLines, 2);
    // Two more requests for a full list: both are refused and the first is logged.
    for (const char* id : {"more", "and more"})
        queue()->downloadAsync(url(id), local(id), id, false);
    EXPECT_FALSE(queue()->getDownloadList().HasMember("more"));
    EXPECT_TRUE(log.contains("refused request \"more\": the list already holds the most"));
    EXPECT_FALSE(log.contains("refused request \"and more\""));  // said once
    server.openGate();
}

// A disk that takes no more writes fails every save; that is said once, with the reason, and
// again only after a save has succeeded.
TEST_F(DownloadQueue, FailingSavesAreSaidOnceWithTheirReason) {
    engine::LogCapture log;
    server.closeGate();
    {
        // Writes fail while this object lives; the closing brace lifts the limit. Four requests
        // mean four failing saves, of which one line is expected.
        FileSizeLimit full;
        for (const char* id : {"a", "b", "c", "d"})
            queue()->downloadAsync(url(id), local(id), id, false);
    }
    auto saveLines = [&] {
        int n = 0;
        for (const std::string& line : log.lines())
            n += line.find("cannot save") != std::string::npos;
        return n;
    };
    EXPECT_EQ(saveLines(), 1);
    EXPECT_TRUE(log.contains("download.js (File too large); the list stays in memory"));
    queue()->storeDownloadList();  // the disk has room again
    {
        FileSizeLimit full;
        // The save in between succeeded, so this failure is news again and brings the count to
        // two.
        queue()->storeDownloadList();
    }
    EXPECT_EQ(saveLines(), 2);
    server.openGate();
}

TEST_F(DownloadQueue, AListThatDoesNotParseStartsEmpty) {
    // The first is cut off, the second nests 100000 arrays, deep enough to exhaust the stack of a
    // parser that recurses without a limit, and the third parses but is not an object.
    for (const std::string& text :
         {std::string("{\"a\":"), std::string(100000, '['), std::string("[1,2]")}) {
        writeFile(writable() / "download.js", text);
        EXPECT_EQ(queue()->getDownloadList().MemberCount(), 0u);
        LuDownloadManager::destroyInstance();
    }
}

TEST_F(DownloadQueue, CallbacksForUnknownIdsDispatchNothing) {
    // The id is not in the list, so nothing is sent and the counts must not fall below zero.
    queue()->onProgress(10, 5, url("ghost"), "ghost");
    queue()->onSuccess(url("ghost"), local("ghost"), "ghost");
    queue()->onError({engine::DownloadError::Kind::NETWORK, "ghost", url("ghost"), "lost", 0});
    EXPECT_TRUE(heard.empty());
    EXPECT_EQ(queue()->getActiveCount(), 0);
    EXPECT_EQ(queue()->getQueueCount(), 0);
}

TEST_F(DownloadQueue, ASuccessMovesTheLastRequestIntoItsPlace) {
    server.closeGate();
    for (const char* id : {"a", "b", "c"}) {
        server.put(id, id);
        queue()->downloadAsync(url(id), local(id), id, false);
    }
    ASSERT_TRUE(pump([&] { return server.waiting() == 3; }));
    queue()->onSuccess(url("a"), local("a"), "a");
    std::vector<std::string> order;
    for (const auto& member : queue()->getDownloadList().GetObject()) {
        order.push_back(member.name.GetString());
    }
    // The list was a, b, c: the last moves into the place of the removed first instead of the
    // others shifting up.
    EXPECT_EQ(order, (std::vector<std::string>{"c", "b"}));
    server.openGate();
}

TEST_F(DownloadQueue, EventsArriveWhileTheDispatcherIsSwitchedOff) {
    server.put("a", "a");
    // The manager has to get its events through while the dispatcher is off, and leave the switch
    // as it found it.
    dispatcher()->setEnabled(false);
    queue()->downloadAsync(url("a"), local("a"), "a", false);
    ASSERT_TRUE(pump([&] { return count(Code::SUCCESS) == 1; }));
    EXPECT_FALSE(dispatcher()->isEnabled());
    dispatcher()->setEnabled(true);
}

}  // namespace
