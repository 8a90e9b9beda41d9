// A whole catalog update against a real HTTP server on 127.0.0.1, through the real downloader.
#include "MoreGamesFixture.h"
#include "engine/storage/Settings.h"
#include "game/app/LuFramework.h"
#include "game/moregames/LuDownloadManager.h"
#include "game/moregames/LuGamesManager.h"
#include "tools/catalog/SeedArchive.h"

namespace fs = std::filesystem;

namespace {

// Both games are at version 1, like the catalog itself, so the server's version 2 counts as newer.
const std::string kSeedCatalog =
    R"({"version":1,"frequency":3600,"games":{)"
    R"("a":{"title":"A","bundleId":"com.a","type":"puzzle","weight":1,"version":1},)"
    R"("b":{"title":"B","bundleId":"com.b","type":"puzzle","weight":1,"version":1}}})";

// Covers the three cases of a merge for a device at version 1. Game a has since 1, which is not
// later, so its pictures stay; b has since 2, so they are fetched; c is not on the device yet, so
// they are fetched too.
const std::string kNewCatalog =
    R"({"version":2,"frequency":3600,"games":{)"
    R"("a":{"title":"A","bundleId":"com.a","type":"puzzle","weight":1,"version":2,"since":1},)"
    R"("b":{"title":"B","bundleId":"com.b","type":"puzzle","weight":2,"version":2,"since":2},)"
    R"("c":{"title":"C","bundleId":"com.c","type":"puzzle","weight":3,"version":1}}})";

// Gives each test a seed archive among the resources and a server that holds a newer catalog with
// all its pictures. The tests then start the game, break the server or move the clock.
class CatalogUpdate : public MoreGamesTest {
protected:
    void SetUp() override {
        MoreGamesTest::SetUp();
        // The seed archive among the resources, with the first pictures.
        const fs::path source = resources() / "seed";
        writeFile(source / "manifest.js", kSeedCatalog);
        SeedArchive seed(resources() / "manifest.zip");
        // The chain stops at the first step that fails, and the assertion then ends the setup.
        ASSERT_TRUE(seed.open() && seed.addFile("manifest.js", source / "manifest.js") &&
                    seed.addFolder("manifest/"));
        for (const std::string id : {"a", "b"}) {
            for (const std::string kind : {"-icon.webp", "-feature.webp"}) {
                // The content names its origin, so reading a picture later tells whether it came
                // from the seed or from the server.
                writeFile(source / (id + kind), "seed " + id + kind);
                ASSERT_TRUE(seed.addFile("manifest/" + id + kind, source / (id + kind)));
            }
        }
        ASSERT_TRUE(seed.finish());

        // The small version file is asked for first; its 2 against the seed's 1 is what leads to
        // the request for the catalog.
        server.put("manifest-version.js", R"({"version":2})");
        server.put("manifest.js", kNewCatalog);
        for (const std::string id : {"a", "b", "c"}) {
            for (const std::string kind : {"-icon.webp", "-feature.webp"}) {
                server.put("manifest/720p/" + id + kind, "server " + id + kind);
            }
        }
        // Set before a test first asks for the games manager, which would otherwise start with
        // another address.
        LuGamesManager::setCatalogBaseUrl(server.baseUrl());
    }

    LuGamesManager* startGame() {
        // A stalled transfer is given up after a second instead of half a minute.
        LuDownloadManager::getInstance()->getDownloader()->setLowSpeedLimit(1000, 1);
        LuGamesManager* games = LuGamesManager::getInstance();
        // The profile whose pictures the server above holds.
        LuFramework::getInstance()->resolutionFolder = "720p";
        return games;
    }
    // Only the manager is made anew. The settings and the writable folder remain, so it starts
    // from what a device would have kept.
    void restartGame() {
        LuGamesManager::destroyInstance();
        startGame();
    }

public:
    // These three helpers are public because the case table below calls them through a
    // CatalogUpdate reference, and a derived test class may not reach protected members that way.
    // The -1 means that no state was stored.
    int state() {
        return engine::Settings::getInstance()->getIntegerForKey("LuGamesManager.state", -1);
    }
    // Both parts are needed: no entry left in the list and no transfer still under way.
    bool queueEmpty() {
        return LuDownloadManager::getInstance()->getDownloadList().MemberCount() == 0 &&
               LuDownloadManager::getInstance()->getActiveCount() == 0;
    }
    bool givenUp(const char* id) {
        const auto& list = LuDownloadManager::getInstance()->getDownloadList();
        // The membership test comes first, since RapidJSON does not allow reading a member that is
        // missing.
        return list.HasMember(id) && list[id]["state"].GetInt() == LuDownloadManager::GIVEN_UP;
    }

protected:
    std::string picture(const std::string& name) {
        return readFile(writable() / "manifest" / name);
    }

    TestCatalogServer server;
};

TEST_F(CatalogUpdate, ANewerCatalogIsMergedWithItsPicturesAndNotFetchedAgainTooSoon) {
    LuGamesManager* games = startGame();
    EXPECT_EQ(games->getManifestVersion(), 1);  // the seed, extracted and loaded
    EXPECT_EQ(picture("a-icon.webp"), "seed a-icon.webp");

    // The state alone is not enough, since the picture checks below also need the download queue
    // to have emptied.
    ASSERT_TRUE(pump([&] { return state() == LuGamesManager::UPDATED && queueEmpty(); }));
    EXPECT_EQ(games->getManifestVersion(), 2);
    EXPECT_TRUE((*games->getManifest())["games"].HasMember("c"));
    // b changed since the device's version and c is new: both fetched; a kept its pictures.
    EXPECT_EQ(picture("b-feature.webp"), "server b-feature.webp");
    EXPECT_EQ(picture("c-icon.webp"), "server c-icon.webp");
    EXPECT_EQ(picture("c-feature.webp"), "server c-feature.webp");
    EXPECT_EQ(picture("a-icon.webp"), "seed a-icon.webp");
    // The unchanged content is not the whole proof: no request for this picture may have reached
    // the server at all.
    EXPECT_EQ(server.requests("manifest/720p/a-icon.webp"), 0);
    EXPECT_EQ(server.requests("manifest-version.js"), 1);
    EXPECT_EQ(server.requests("manifest.js"), 1);
    // An empty list in the stored catalog shows that no update is left waiting there.
    EXPECT_NE(readFile(writable() / "manifest.js").find(R"("available":[])"), std::string::npos);

    // A restart within the period asks for nothing.
    const int before = server.totalRequests();
    restartGame();
    // Gives a request that should not happen the time to reach the server before the total is
    // compared.
    settle();
    EXPECT_EQ(server.totalRequests(), before);
    EXPECT_EQ(LuGamesManager::getInstance()->getManifestVersion(), 2);

    // Once the period has passed the version file is asked for again; it is not newer now.
    clock->advanceWallClock(3700);
    // The clock has moved 3700 s, just past the 3600 s the catalog gives as its frequency. The
    // restarted manager therefore finds a check due.
    restartGame();
    ASSERT_TRUE(pump([&] { return server.requests("manifest-version.js") == 2 && queueEmpty(); }));
    settle();
    // The server still offers version 2, which the device now has, so the version file's second
    // request is not followed by a second one for the catalog.
    EXPECT_EQ(server.requests("manifest.js"), 1);
}

TEST_F(CatalogUpdate, AFailingServerLeavesThePlayersCatalogAsItWas) {
    // One way for an update to fail: breakIt spoils the server, over tells when the game has
    // finished with the attempt, and state is the value that must then be stored.
    struct Case {
        const char* name;
        std::function<void(TestCatalogServer&)> breakIt;
        std::function<bool(CatalogUpdate&)> over;
        // How far the attempt got. It stays -1 when the version file fails, is REQUESTED when the
        // catalog was asked for but did not arrive, and REFUSED when it arrived but could not be
        // used.
        int state;
    } cases[] = {
        {"version file refused", [](TestCatalogServer& s) { s.fail("manifest-version.js", 503); },
         [](CatalogUpdate& t) { return t.givenUp(LuGamesManager::kVersionId); }, -1},
        {"catalog refused", [](TestCatalogServer& s) { s.fail("manifest.js", 500); },
         [](CatalogUpdate& t) { return t.givenUp(LuGamesManager::kManifestId); },
         LuGamesManager::REQUESTED},
        {"catalog stalls", [](TestCatalogServer& s) { s.stall("manifest.js"); },
         [](CatalogUpdate& t) { return t.givenUp(LuGamesManager::kManifestId); },
         LuGamesManager::REQUESTED},
        {"catalog broken",
         [](TestCatalogServer& s) { s.put("manifest.js", R"({"version":2,"games":{"a":)"); },
         [](CatalogUpdate& t) { return t.state() == LuGamesManager::REFUSED && t.queueEmpty(); },
         LuGamesManager::REFUSED},
        {"catalog hostile",
         [](TestCatalogServer& s) {
             // Arrays nested 100000 deep with matching brackets. Unlike the cut-off text above,
             // the trouble here is depth and not a missing end, yet it must be refused in the same
             // way.
             s.put("manifest.js", std::string(100000, '[') + std::string(100000, ']'));
         },
         [](CatalogUpdate& t) { return t.state() == LuGamesManager::REFUSED && t.queueEmpty(); },
         LuGamesManager::REFUSED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The player's catalog: the seed, already on the device.
        writeFile(writable() / "manifest.js", kSeedCatalog);
        // Undoes what the previous case stored. With the last check at 0 a new one is due at once,
        // without moving the clock.
        engine::Settings::getInstance()->setIntegerForKey("LuGamesManager.state", -1);
        engine::Settings::getInstance()->setDoubleForKey("LuGamesManager.lastCheckedUpdate", 0);
        // The good answers are restored before breakIt runs; in the other order they would
        // overwrite the bad catalogs that two of the cases put in place.
        server.put("manifest-version.js", R"({"version":2})");
        server.put("manifest.js", kNewCatalog);
        c.breakIt(server);

        LuGamesManager* games = startGame();
        ASSERT_TRUE(pump([&] { return c.over(*this); }));
        settle();
        EXPECT_EQ(state(), c.state);
        // Compared as whole text, so even a rewrite with the same meaning would fail.
        EXPECT_EQ(readFile(writable() / "manifest.js"), kSeedCatalog);
        EXPECT_EQ(games->getManifestVersion(), 1);
        EXPECT_FALSE(fs::exists(writable() / "manifest" / "c-icon.webp"));
        LuGamesManager::destroyInstance();
        // Removed together with the manager, so that the next case does not begin with this one's
        // leftovers.
        fs::remove(writable() / "download.js");
    }
}

}  // namespace
