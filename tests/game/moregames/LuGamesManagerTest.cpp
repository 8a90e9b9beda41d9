/*
 * Puts the games manager through its starts, updates and picture requests with files the tests
 * write themselves. The server address leads nowhere, so a request shows as an entry in the
 * download list, and a test hands over the answer by writing it into temp and calling the update
 * method. The manager reads its catalog when it is first asked for, so files and settings have to
 * be in place before getInstance(), and destroying the instance allows a fresh start. Settings and
 * download.js outlast that, which is why some loops over cases reset them.
 */
#include "game/moregames/LuGamesManager.h"

#include <atomic>
#include <map>
#include <thread>
#include <vector>

#include "MoreGamesFixture.h"
#include "engine/core/Log.h"
#include "engine/platform/ProcessLauncher.h"
#include "engine/runtime/Application.h"
#include "engine/storage/Settings.h"
#include "game/app/LuFramework.h"
#include "game/moregames/LuDownloadManager.h"
#include "game/moregames/LuSeedCatalog.h"
#include "game/services/LuUtils.h"
#include "tests/engine/FileSizeLimit.h"
#include "tools/catalog/SeedArchive.h"

namespace fs = std::filesystem;

namespace {

// Wall clock time at which the tests begin, in seconds. It is a multiple of 128, which matters
// where times are compared as floats.
constexpr int64_t kNow = 1'700'000'000;

// `extra` goes last in the entry and brings its own leading comma; a "version" or "link" is there
// when given that way.
std::string game(const std::string& id, const std::string& extra = "") {
    return "\"" + id + R"(":{"title":"T )" + id + R"(","bundleId":"com.example.)" + id +
           R"(","type":"puzzle","weight":1)" + extra + "}";
}

std::string catalog(int version, const std::string& games, const std::string& extra = "") {
    return "{\"version\":" + std::to_string(version) + extra + ",\"games\":{" + games + "}}";
}

engine::Settings* settings() {
    return engine::Settings::getInstance();
}

class GamesManager : public MoreGamesTest {
protected:
    void SetUp() override {
        MoreGamesTest::SetUp();
        // The server never answers: these tests hand the files over themselves.
        LuGamesManager::setCatalogBaseUrl("http://127.0.0.1:9");
    }

    // A start with a catalog on the device whose last check was `ago` seconds before now.
    LuGamesManager* start(const std::string& manifest, double ago = 60) {
        writeFile(writable() / "manifest.js", manifest);
        // The default of a minute is far below the default period of a day, so an ordinary start
        // asks for no update.
        settings()->setDoubleForKey("LuGamesManager.lastCheckedUpdate",
                                    static_cast<double>(kNow) - ago);
        return LuGamesManager::getInstance();
    }
    bool requested(const std::string& id) {
        return LuDownloadManager::getInstance()->getDownloadList().HasMember(id.c_str());
    }
    int state() { return settings()->getIntegerForKey("LuGamesManager.state", -1); }
    // Puts the file where the manager looks for a received one, then runs the step that reads it.
    void receiveVersion(const std::string& text) {
        writeFile(writable() / "temp/manifest-version.js", text);
        LuGamesManager::getInstance()->updateVersion();
    }
    void receiveCatalog(const std::string& text) {
        writeFile(writable() / "temp/manifest.js", text);
        LuGamesManager::getInstance()->updateManifest();
    }
    // A catalog must be loaded, as the pointer is not checked, and the reference is read at once
    // because a merge can replace the catalog.
    const rapidjson::Value& entry(const std::string& id) {
        return (*LuGamesManager::getInstance()->getManifest())["games"][id.c_str()];
    }
};

TEST_F(GamesManager, FirstStartSeedsTheCatalogFromTheResourceArchive) {
    writeFile(resources() / "src/manifest.js", catalog(3, game("a"), R"(,"frequency":60.5)"));
    writeFile(resources() / "src/a-feature.webp", "feature a");
    SeedArchive seed(resources() / "manifest.zip");
    ASSERT_TRUE(seed.open() && seed.addFile("manifest.js", resources() / "src/manifest.js") &&
                seed.addFolder("manifest/") &&
                seed.addFile("manifest/a-feature.webp", resources() / "src/a-feature.webp") &&
                seed.finish());
    settings()->setDoubleForKey("LuGamesManager.lastCheckedUpdate", kNow - 60.0);

    LuGamesManager* games = LuGamesManager::getInstance();
    ASSERT_NE(games->getManifest(), nullptr);
    EXPECT_EQ(games->getManifestVersion(), 3);
    EXPECT_FLOAT_EQ(games->getUpdateFrequency(), 60.5f);
    EXPECT_EQ(readFile(writable() / "manifest/a-feature.webp"), "feature a");
    // The archive is copied to temp and unpacked from there, and the copy stays.
    EXPECT_TRUE(fs::exists(writable() / "temp/manifest.zip"));
}

// A seed whose pictures are larger than its catalog, as the real one is.
class SeededGamesManager : public GamesManager {
protected:
    // The catalog is the first entry and the pictures follow, so a disk that fills up during the
    // unpacking has room for the catalog and fails at a picture.
    void SetUp() override {
        GamesManager::SetUp();
        writeFile(resources() / "src/manifest.js", catalog(3, game("a") + "," + game("b")));
        SeedArchive seed(resources() / "manifest.zip");
        ASSERT_TRUE(seed.open() && seed.addFile("manifest.js", resources() / "src/manifest.js") &&
                    seed.addFolder("manifest/"));
        for (const char* name : {"a-icon.webp", "a-feature.webp", "b-icon.webp"}) {
            // Thirty thousand times the first letter and then the name: larger than the 20000 byte
            // limit used below, and different for the two pictures that start with the same
            // letter.
            pictures[name] = std::string(30000, name[0]) + name;
            writeFile(resources() / "src" / name, pictures[name]);
            ASSERT_TRUE(seed.addFile(std::string("manifest/") + name, resources() / "src" / name));
        }
        ASSERT_TRUE(seed.finish());
        settings()->setDoubleForKey("LuGamesManager.lastCheckedUpdate", kNow - 60.0);
    }
    void expectWholeSeed() {
        // With no instance alive, this call is itself the start that unpacks the seed, so tests
        // set the disk up before calling.
        ASSERT_NE(LuGamesManager::getInstance()->getManifest(), nullptr);
        EXPECT_EQ(LuGamesManager::getInstance()->getManifestVersion(), 3);
        for (const auto& [name, content] : pictures)
            EXPECT_EQ(readFile(writable() / "manifest" / name), content) << name;
        for (const auto& e : fs::directory_iterator(writable() / "temp")) {
            const std::string name = e.path().filename().string();
            // A staging folder is named "seed" or "seed-" and six characters, eleven in all; other
            // names in temp are passed over by this check.
            EXPECT_FALSE(e.is_directory() &&
                         (name == "seed" || (name.starts_with("seed-") && name.size() == 11)))
                << "a staging folder stayed: " << e.path();
        }
    }

    std::map<std::string, std::string> pictures;
};

// Out of space half way (the catalog fits, the pictures do not): nothing of the seed is in
// place, and the next start with room unpacks all of it.
TEST_F(SeededGamesManager, AnUnpackingCutShortLeavesNoneOfTheSeedAndTheNextStartFinishesIt) {
    {
        // The catalog of two games is far below 20000 bytes, and a picture of a little over 30000
        // is not.
        FileSizeLimit almostFull(20000);
        LuGamesManager* games = LuGamesManager::getInstance();
        EXPECT_EQ(games->getManifest(), nullptr);
        LuGamesManager::destroyInstance();
    }
    // A catalog without its pictures would pass for a finished seed at the next start, so it must
    // not be there.
    EXPECT_FALSE(fs::exists(writable() / "manifest.js"));
    EXPECT_TRUE(!fs::exists(writable() / "manifest") || fs::is_empty(writable() / "manifest"));

    // What a run killed while unpacking into place leaves: the staging folder part-filled, some
    // pictures moved, one cut short by an older build, and no catalog yet.
    writeFile(writable() / "temp/seed/manifest/a-icon.webp", "part");
    writeFile(writable() / "manifest/b-icon.webp", pictures["b-icon.webp"]);
    // 8000 of its 30014 bytes: a file that exists under the right name has to be replaced all the
    // same.
    writeFile(writable() / "manifest/a-feature.webp", pictures["a-feature.webp"].substr(0, 8000));
    expectWholeSeed();
}

// Two unpackings at once into one folder (two copies of the program started together) each
// stage in a folder of their own, so neither takes the other's files away.
TEST_F(SeededGamesManager, UnpackingsAtOnceEachPutTheWholeSeedInPlace) {
    const std::string zip = (resources() / "manifest.zip").string();
    fs::create_directories(writable() / "temp");
    // The program has one unpacking per process; here both threads share the one utilities
    // object, made before they start so that neither races the other to create it.
    LuUtils::getInstance();
    // Whether the two overlap is a matter of timing, so the pair runs twenty times. After the
    // first round the files are already in place and have to be replaced by the same content.
    for (int round = 0; round < 20; ++round) {
        std::atomic<int> succeeded{0};
        auto unpack = [&] { succeeded += LuSeedCatalog::unpack(zip, writablePath()) ? 1 : 0; };
        std::thread other(unpack);
        unpack();
        other.join();
        // Coming second does not count as a failure: both calls have to report success.
        ASSERT_EQ(succeeded, 2) << "round " << round;
        for (const auto& [name, content] : pictures)
            ASSERT_EQ(readFile(writable() / "manifest" / name), content) << name;
    }
    expectWholeSeed();
}

// The seed lands beside the player's settings store and the folder's lock: an entry named like
// one of them (or the store's journals) refuses the seed, and nothing of it is put in place.
TEST_F(GamesManager, SeedEntriesNamedLikeTheStoreOrTheLockAreRefused) {
    writeFile(resources() / "src/manifest.js", catalog(3, game("a")));
    writeFile(resources() / "src/other", "not the player's");
    // A name is refused by where it would land: "./settings.sqlite" is the store itself, and
    // "instance.lock/inside" needs a folder where the lock is. The store's name inside manifest/
    // collides with nothing and goes through.
    struct Case {
        const char* name;
        bool refused;
    } cases[] = {
        {"settings.sqlite", true},       {"settings.sqlite-wal", true},
        {"settings.sqlite-shm", true},   {"settings.sqlite-journal", true},
        {"./settings.sqlite", true},     {"instance.lock", true},
        {"instance.lock/inside", true},  {"manifest/settings.sqlite", false},
        {"manifest/a-icon.webp", false},
    };
    fs::create_directories(writable() / "temp");
    // A value in the real store, read back at the end to show that the store was not touched.
    settings()->setIntegerForKey("IMAGE_MODE_OPENED_LEVEL", 4);
    writeFile(writable() / "instance.lock", "lock");
    for (const Case& c : cases) {
        const fs::path zip = resources() / "seed.zip";
        SeedArchive seed(zip);
        // The archive holds a good catalog as well, so a refused case without manifest.js shows
        // that the seed was turned down as a whole and not entry by entry.
        ASSERT_TRUE(seed.open() && seed.addFile(c.name, resources() / "src/other") &&
                    seed.addFile("manifest.js", resources() / "src/manifest.js") && seed.finish());
        // The catalog of the case before would hide whether this one put its own in place.
        fs::remove(writable() / "manifest.js");
        engine::LogCapture log;
        EXPECT_EQ(LuSeedCatalog::unpack(zip.string(), writablePath()), !c.refused) << c.name;
        EXPECT_EQ(fs::exists(writable() / "manifest.js"), !c.refused) << c.name;
        EXPECT_EQ(log.contains("is named like"), c.refused) << c.name;
        EXPECT_NE(readFile(writable() / "settings.sqlite"), "not the player's") << c.name;
        EXPECT_EQ(readFile(writable() / "instance.lock"), "lock") << c.name;
    }
    EXPECT_EQ(readFile(writable() / "manifest/settings.sqlite"), "not the player's");
    // Reopened so that the value comes from the file and not from what is held in memory.
    settings()->reopen();
    EXPECT_EQ(settings()->getIntegerForKey("IMAGE_MODE_OPENED_LEVEL"), 4);
}

// A disk too full for even the copy of the archive says so, and nothing is extracted from a
// copy cut short.
TEST_F(SeededGamesManager, ASeedCopyThatFailsSaysWhy) {
    engine::LogCapture log;
    {
        FileSizeLimit full(100);
        EXPECT_EQ(LuGamesManager::getInstance()->getManifest(), nullptr);
        LuGamesManager::destroyInstance();
    }
    EXPECT_TRUE(log.contains("cannot copy the seed catalog"))
        << testing::PrintToString(log.lines());
    EXPECT_TRUE(log.contains("File too large"));
    // This message would mean that the cut copy was opened after all.
    EXPECT_FALSE(log.contains("can not open downloaded zip file"));
    EXPECT_FALSE(fs::exists(writable() / "temp/manifest.zip"));
    expectWholeSeed();  // the next start with room
}

// A catalog file that is not one JSON object is kept aside and the seed takes its place.
TEST_F(SeededGamesManager, ABrokenCatalogIsMovedAsideAndTheSeedRestored) {
    const std::string garbage = "{\"version\":7,\"games\":{\"a\":";
    writeFile(writable() / "manifest.js", garbage);
    engine::LogCapture log;
    expectWholeSeed();
    EXPECT_TRUE(log.contains("moved aside"));
    std::vector<fs::path> aside;
    for (const auto& e : fs::directory_iterator(writable())) {
        if (e.path().filename().string().starts_with("manifest.js.corrupt-"))
            aside.push_back(e.path());
    }
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(readFile(aside[0]), garbage);
}

// What killed runs left unfinished goes at the start; files that only look alike stay.
TEST_F(SeededGamesManager, LeftoversOfKilledRunsAreRemovedAtTheStart) {
    // The endings decide: two numbers before ".part", or six characters after ".tmp-" or "seed-"
    // with nothing behind them. "notes.part" has no numbers, "x.tmp-abcdef-icon.webp" goes on
    // after the six, "short" has five characters and "notours" seven.
    struct Case {
        const char* path;
        bool stale;
    } cases[] = {
        {"manifest/a-icon.webp.4242-7.part", true},
        {"temp/manifest.js.99-0.part", true},
        {"download.js.tmp-Ab3dE9", true},
        {"manifest.js.tmp-zzzzzz", true},
        {"temp/seed-Q1w2E3/manifest/a-icon.webp", true},
        {"temp/seed/manifest.js", true},
        {"manifest/notes.part", false},
        {"manifest/x.tmp-abcdef-icon.webp", false},
        {"download.js.tmp-short", false},
        {"temp/seed-notours/keep.txt", false},
    };
    for (const Case& c : cases)
        writeFile(writable() / c.path, "left");
    engine::LogCapture log;
    expectWholeSeed();
    for (const Case& c : cases)
        EXPECT_EQ(fs::exists(writable() / c.path), !c.stale) << c.path;
    EXPECT_TRUE(log.contains("LuLeftovers : removed 6 unfinished files"));
}

// A catalog longer than any list could show is refused as a bad one, stored or received.
TEST_F(SeededGamesManager, ACatalogOfTooManyGamesIsRefused) {
    auto games = [](int count) {
        std::string list;
        for (int i = 0; i < count; ++i)
            list += (i ? "," : "") + game("g" + std::to_string(i));
        return list;
    };
    // One more than the maximum, with a version newer than the seed's, so the length is the one
    // reason to refuse it.
    const std::string huge = catalog(9, games(LuCatalog::kMaxGames + 1));
    writeFile(writable() / "manifest.js", huge);
    engine::LogCapture log;
    expectWholeSeed();  // the stored one went aside; the seed took its place
    EXPECT_TRUE(log.contains("lists more games than a catalog may hold"));

    // Kept to compare with: a refused catalog must leave the file as it was and ask for no
    // pictures.
    const std::string seeded = readFile(writable() / "manifest.js");
    receiveCatalog(huge);
    EXPECT_EQ(state(), LuGamesManager::REFUSED);
    EXPECT_EQ(readFile(writable() / "manifest.js"), seeded);
    EXPECT_FALSE(requested("g0:icon"));

    receiveCatalog(catalog(9, games(LuCatalog::kMaxGames)));  // the most it may hold
    EXPECT_EQ(state(), LuGamesManager::UPDATED);
    EXPECT_EQ(LuGamesManager::getInstance()->getGameIndex().games().size(), LuCatalog::kMaxGames);
}

TEST_F(GamesManager, ACatalogOnTheDeviceIsNotSeededAgain) {
    writeFile(resources() / "manifest.zip", "not even an archive");
    LuGamesManager* games = start(catalog(9, game("a")));
    EXPECT_EQ(games->getManifestVersion(), 9);
    EXPECT_FALSE(fs::exists(writable() / "temp/manifest.zip"));
}

TEST_F(GamesManager, NoSeedAndNoCatalogLeavesItUnavailable) {
    settings()->setDoubleForKey("LuGamesManager.lastCheckedUpdate", kNow - 60.0);
    LuGamesManager* games = LuGamesManager::getInstance();
    EXPECT_EQ(games->getManifest(), nullptr);
    games->visitGame("a");  // nothing to open, nothing to crash
}

TEST_F(GamesManager, CatalogMembersOfTheWrongTypeReadAsAbsent) {
    // A wrong type costs the one member and not the catalog: "4" and 4.5 both read as version 0,
    // and a frequency that is no number as the default of 86400 seconds, a day. Without "games",
    // or with a number there, the catalog still counts as available; text that is no object or
    // does not parse does not.
    struct Case {
        const char* manifest;
        bool available;
        int version;
        float frequency;
    } cases[] = {
        {R"({"games":{}})", true, 0, 86400},
        {R"({"version":4,"frequency":120,"games":{}})", true, 4, 120},
        {R"({"version":"4","frequency":"120","games":{}})", true, 0, 86400},
        {R"({"version":4.5,"frequency":[1],"games":7})", true, 0, 86400},
        {"{}", true, 0, 86400},
        {"[1,2,3]", false, 0, 86400},
        {"{\"version\":", false, 0, 86400},
    };
    for (const Case& c : cases) {
        LuGamesManager* games = start(c.manifest);
        EXPECT_EQ(games->getManifest() != nullptr, c.available) << c.manifest;
        EXPECT_EQ(games->getManifestVersion(), c.version) << c.manifest;
        EXPECT_FLOAT_EQ(games->getUpdateFrequency(), c.frequency) << c.manifest;
        LuGamesManager::destroyInstance();
    }
}

// Every text of a catalog is cut at parse to what a reader could use, a title to 200
// characters and any other text to 4 KiB, ending in an ellipsis, with one log line for all.
TEST_F(GamesManager, LongCatalogTextsAreCutAtParse) {
    const std::string ellipsis = "\u2026";
    std::string repeated;
    for (int i = 0; i < 12000; ++i)
        repeated += "Long title " + std::to_string(i % 10) + " ";
    std::string accented;
    // This letter takes two bytes in UTF-8, so 250 of them show whether the cut counts characters
    // or bytes.
    for (int i = 0; i < 250; ++i)
        accented += "\u00e9";
    auto with = [](const std::string& id, const std::string& title, const std::string& link) {
        return "\"" + id + R"(":{"title":")" + title + R"(","bundleId":"com.example.)" + id +
               R"(","type":"puzzle","weight":1,"link":")" + link + "\"}";
    };
    const std::string t200(200, 't'), t201(201, 't'), l4096(4096, 'l'), l5000(5000, 'l');
    engine::LogCapture log;
    start(catalog(1, with("exact", t200, l4096) + "," + with("over", t201, l5000) + "," +
                         with("long", repeated, "x") + "," + with("accents", accented, "x") + "," +
                         with(std::string(201, 'i'), "Long id", "x") + "," +
                         with(std::string(200, 'i'), "Longest id", "x")));
    auto text = [&](const char* id, const char* member) {
        return std::string(entry(id)[member].GetString(), entry(id)[member].GetStringLength());
    };
    EXPECT_EQ(text("exact", "title"), t200);
    EXPECT_EQ(text("exact", "link"), l4096);
    // The ellipsis counts towards the limit. It is one character of a title, so 199 letters remain
    // of 200; in a link, measured in bytes, it takes three, so 4093 + 3 = 4096.
    EXPECT_EQ(text("over", "title"), std::string(199, 't') + ellipsis);
    EXPECT_EQ(text("over", "link"), std::string(4093, 'l') + ellipsis);
    EXPECT_EQ(text("long", "title"), repeated.substr(0, 199) + ellipsis);
    std::string accents199;
    for (int i = 0; i < 199; ++i)
        accents199 += "\u00e9";
    EXPECT_EQ(text("accents", "title"), accents199 + ellipsis);
    // An id names the game's picture files: one too long for a file name is unusable.
    const LuGameIndex& index = LuGamesManager::getInstance()->getGameIndex();
    EXPECT_EQ(index.find(std::string(201, 'i')), nullptr);
    EXPECT_NE(index.find(std::string(200, 'i')), nullptr);
    size_t lines = 0;
    for (const std::string& line : log.lines())
        lines += line.find("were cut") != std::string::npos;
    EXPECT_EQ(lines, 1u) << testing::PrintToString(log.lines());
    // The four are the title and link of "over" and the titles of "long" and "accents". The
    // overlong id is not cut but left out of the index.
    EXPECT_TRUE(log.contains("4 texts were longer"));
}

TEST_F(GamesManager, TheCatalogSeedsTheCheckTimesOnlyWhenTheyAreUnset) {
    writeFile(writable() / "manifest.js",
              catalog(1, "", R"(,"lastCheckedUpdate":1699999000,"lastCheckedReview":1234)"));
    LuGamesManager::getInstance();
    EXPECT_EQ(settings()->getDoubleForKey("LuGamesManager.lastCheckedUpdate"), 1699999000.0);
    EXPECT_EQ(settings()->getDoubleForKey("LuGamesManager.lastCheckedReview"), 1234.0);
    // The catalog's check time is 1000 seconds before now, well within the day, so no version file
    // is asked for.
    EXPECT_FALSE(requested(LuGamesManager::kVersionId));

    LuGamesManager::destroyInstance();
    // A time already in the settings wins over the one in the catalog.
    settings()->setDoubleForKey("LuGamesManager.lastCheckedUpdate", 5);
    LuGamesManager::getInstance();
    EXPECT_EQ(settings()->getDoubleForKey("LuGamesManager.lastCheckedUpdate"), 5.0);
}

TEST_F(GamesManager, TheUpdateIsDueOnceThePeriodHasPassed) {
    struct Case {
        const char* frequency;
        double ago;
        bool due;
    } cases[] = {
        {"", 86400 - 3600, false},
        {"", 86400 + 3600, true},
        {R"(,"frequency":120)", 60, false},
        {R"(,"frequency":120)", 600, true},
        {R"(,"frequency":-1)", 0, true},
        // Both times are floats before the subtraction: near 1.7e9 they fall on a grid of 128
        // seconds, so 180 s can count as 128 and 100 s as 128 too.
        {R"(,"frequency":130)", 180, false},
        {R"(,"frequency":120)", 100, true},
    };
    // The stored time is rounded to the grid, and kNow lies on it. 180 seconds ago is nearer to
    // 128 than to 256, and 128 is below 130: not due. 100 seconds ago is nearer to 128 than to 0,
    // and 128 is above 120: due. A negative period is over at once.
    for (const Case& c : cases) {
        start(catalog(1, "", c.frequency), c.ago);
        EXPECT_EQ(requested(LuGamesManager::kVersionId), c.due) << c.frequency << " " << c.ago;
        LuGamesManager::destroyInstance();
        // A request recorded in download.js would be read back by the next case and pass for its
        // own.
        fs::remove(writable() / "download.js");
    }
}

TEST_F(GamesManager, TheVersionFileDecidesWhetherTheCatalogIsFetched) {
    // `renewed` tells whether the time of the last check moves to now. A readable version does
    // that even when it is not newer; a file without one leaves the time alone, so that check does
    // not count.
    struct Case {
        const char* versionFile;
        bool fetched;
        bool renewed;
        int state;
    } cases[] = {
        {R"({"version":2})", false, true, -1},     // equal
        {R"({"version":1})", false, true, -1},     // older
        {R"({"version":3})", true, true, 1},       // newer
        {R"({"frequency":3})", false, false, -1},  // no "version"
        {R"({"version":)", false, false, -1},      // broken
        {R"({"version":"9"})", false, false, -1},  // wrong type reads as absent
    };
    for (const Case& c : cases) {
        start(catalog(2, game("a")), 3600);
        // The settings outlast the instance, so the state of the case before is wiped; -1 left in
        // place means that the step stored none.
        settings()->setIntegerForKey("LuGamesManager.state", -1);
        // Ten seconds on, a renewed time can be told from the moment of the start; the clock is
        // put back below because kNow has to hold for the next case.
        clock->advanceWallClock(10);
        receiveVersion(c.versionFile);
        EXPECT_EQ(requested(LuGamesManager::kManifestId), c.fetched) << c.versionFile;
        EXPECT_EQ(settings()->getDoubleForKey("LuGamesManager.lastCheckedUpdate"),
                  c.renewed ? kNow + 10.0 : kNow - 3600.0)
            << c.versionFile;
        EXPECT_EQ(state(), c.state) << c.versionFile;
        LuGamesManager::destroyInstance();
        fs::remove(writable() / "download.js");
        clock->advanceWallClock(-10);
    }
}

TEST_F(GamesManager, TheVersionFileCanAskToKeepThePeriod) {
    start(catalog(2, "", R"(,"frequency":600)"));
    // The member counts by being there, even as null. The period stored is the 600 of the catalog
    // on the device.
    receiveVersion(R"({"version":2,"LuGamesManager.updateFrequency":null})");
    EXPECT_EQ(settings()->getDoubleForKey("LuGamesManager.updateFrequency"), 600.0);
}

TEST_F(GamesManager, TheMergeFetchesPicturesOfNewAndChangedGamesOnly) {
    // Pictures are fetched when the device's "version" is below the "since" received. "same" has 2
    // against 2 and keeps its pictures, "changed" has 2 against 3 and fetches them, and "new" has
    // no entry on the device yet.
    start(catalog(1,
                  game("same", R"(,"version":2)") + "," + game("changed", R"(,"version":2)") + "," +
                      game("gone"),
                  R"(,"available":["x"])"));
    receiveCatalog(catalog(2,
                           game("same", R"(,"version":3,"since":2)") + "," +
                               game("changed", R"(,"version":3,"since":3)") + "," + game("new") +
                               "," + game("../../x") + "," +
                               R"("untitled":{"bundleId":"b","type":"t"})",
                           R"(,"available":["from the server"])"));
    EXPECT_EQ(state(), 0);
    for (const char* id : {"changed:icon", "changed:feature", "new:icon", "new:feature"}) {
        EXPECT_TRUE(requested(id)) << id;
    }
    // "gone" is no longer in the catalog, "../../x" would lead out of the folder and "untitled"
    // has no title.
    for (const char* id :
         {"same:icon", "same:feature", "gone:icon", "../../x:icon", "untitled:icon"}) {
        EXPECT_FALSE(requested(id)) << id;
    }
    const rapidjson::Document* merged = LuGamesManager::getInstance()->getManifest();
    EXPECT_EQ(LuGamesManager::getInstance()->getManifestVersion(), 2);
    EXPECT_FALSE((*merged)["games"].HasMember("gone"));
    // The device's own list is carried over and is the catalog's last member.
    const auto last = merged->MemberEnd() - 1;
    EXPECT_STREQ(last->name.GetString(), "available");
    EXPECT_STREQ(last->value[0].GetString(), "x");
    // FindMember returns the first match, so finding the last member shows that the server's own
    // "available" is not in there as well.
    EXPECT_EQ(merged->FindMember("available"), last);
    // Nothing was written outside the writable folder.
    EXPECT_FALSE(fs::exists(writable().parent_path() / "x-icon.webp"));
    const std::string storedText = readFile(writable() / "manifest.js");
    EXPECT_NE(storedText.find(R"("available":["x"])"), std::string::npos);
}

TEST_F(GamesManager, TheDressupRuleMarksNewResourcesAsNotInstalled) {
    // The state turns to 1 when three things meet: the type received is "dressup" in just that
    // spelling, the state is 5 and "rversion" has grown. The other four cases change one of these
    // each, and the state received is kept.
    struct Case {
        const char* type;
        int state;
        int oldRversion;
        int newRversion;
        int saved;
    } cases[] = {
        {"dressup", 5, 1, 2, 1}, {"dressup", 5, 2, 2, 5}, {"dressup", 3, 1, 2, 3},
        {"puzzle", 5, 1, 2, 5},  {"Dressup", 5, 1, 2, 5},
    };
    for (const Case& c : cases) {
        const std::string old = std::string(R"(,"rversion":)") + std::to_string(c.oldRversion);
        // The entry on the device is a dressup in all cases, so the type that decides is the one
        // received.
        start(catalog(
            1, "\"d\":{\"title\":\"D\",\"bundleId\":\"d\",\"type\":\"dressup\"" + old + "}"));
        receiveCatalog(
            catalog(2, std::string("\"d\":{\"title\":\"D\",\"bundleId\":\"d\",\"type\":\"") +
                           c.type + "\",\"state\":" + std::to_string(c.state) +
                           ",\"rversion\":" + std::to_string(c.newRversion) + "}"));
        EXPECT_EQ(entry("d")["state"].GetInt(), c.saved) << c.type << " " << c.oldRversion;
        LuGamesManager::destroyInstance();
    }
}

TEST_F(GamesManager, AFailedMergeKeepsTheCatalogOnDisk) {
    // None of these is a catalog that parses and has an object as "games", so the merge stops
    // before anything is written.
    struct Case {
        const char* received;
        int state;
    } cases[] = {
        {"not json", 3}, {"{}", 3}, {R"({"version":5})", 3}, {R"({"version":5,"games":[]})", 3},
        {"[]", 3},
    };
    const std::string before = catalog(1, game("a"));
    for (const Case& c : cases) {
        start(before);
        receiveCatalog(c.received);
        EXPECT_EQ(state(), c.state) << c.received;
        EXPECT_EQ(readFile(writable() / "manifest.js"), before) << c.received;
        EXPECT_TRUE(entry("a").IsObject()) << c.received;
        // The file, compared above, has no such member; it is in the catalog in memory alone.
        EXPECT_TRUE(LuGamesManager::getInstance()->getManifest()->HasMember("available"));
        LuGamesManager::destroyInstance();
    }
}

TEST_F(GamesManager, ACatalogThatCannotBeSavedLeavesStateTwo) {
    // The catalog is read before its file is taken away, so version 1 is in memory when the merge
    // fails.
    start(catalog(1, game("a")));
    // A folder where the file would go makes the rename fail.
    fs::remove(writable() / "manifest.js");
    fs::create_directories(writable() / "manifest.js" / "blocker");
    receiveCatalog(catalog(2, game("b")));
    EXPECT_EQ(state(), 2);
    // A merge that could not be saved must not show in memory either, or the manager and the disk
    // would disagree.
    EXPECT_EQ(LuGamesManager::getInstance()->getManifestVersion(), 1);
}

TEST_F(GamesManager, AMergeIntoNoCatalogStartsFromAnEmptyOne) {
    settings()->setDoubleForKey("LuGamesManager.lastCheckedUpdate", kNow - 60.0);
    LuGamesManager::getInstance();
    receiveCatalog(catalog(2, game("a")));
    EXPECT_EQ(state(), 0);
    EXPECT_TRUE(requested("a:icon"));
    EXPECT_EQ(LuGamesManager::getInstance()->getManifestVersion(), 2);
}

// Requests left by earlier runs for games the catalog no longer holds are not taken up again.
TEST_F(GamesManager, AStartKeepsOnlyTheRequestsTheCatalogCanAskFor) {
    std::string list = "{";
    // The stored list has a request for the version file, two for a game still in the catalog, two
    // for one that is gone and one whose id names neither a game's picture nor a catalog file.
    for (const std::string id :
         {"MANIFEST_VERSION_ID", "a:icon", "a:feature", "gone:icon", "gone:feature", "other"}) {
        list += (list.size() > 1 ? ",\"" : "\"") + id + R"(":{"srcUrl":"http://127.0.0.1:9/)" + id +
                R"(","storagePath":")" + writablePath() + "manifest/" + id + R"(","customId":")" +
                id + R"(","resumeDownload":true,"state":0,"retry":5})";
    }
    writeFile(writable() / "download.js", list + "}");
    // Two days since the last check make the version file due, so its request belongs in the list.
    start(catalog(1, game("a")), 2 * 86400.0);
    for (const char* id : {"MANIFEST_VERSION_ID", "a:icon", "a:feature"})
        EXPECT_TRUE(requested(id)) << id;
    for (const char* id : {"gone:icon", "gone:feature", "other"})
        EXPECT_FALSE(requested(id)) << id;
}

TEST_F(GamesManager, PicturesComeFromTheProfileFolder) {
    LuGamesManager::setCatalogBaseUrl("http://127.0.0.1:9/");
    start(catalog(1, game("a")));
    // Set after the start and used all the same: the folder is looked up when the pictures are
    // requested. It shows in the address alone, not in the path on the device.
    LuFramework::getInstance()->resolutionFolder = "480p";
    LuGamesManager::getInstance()->downloadManifestImages("a");
    const auto& list = LuDownloadManager::getInstance()->getDownloadList();
    EXPECT_STREQ(list["a:icon"]["srcUrl"].GetString(),
                 "http://127.0.0.1:9/data/android/manifest/480p/a-icon.webp");
    EXPECT_EQ(std::string(list["a:feature"]["storagePath"].GetString()),
              writablePath() + "manifest/a-feature.webp");
    EXPECT_TRUE(list["a:feature"]["resumeDownload"].GetBool());
    LuGamesManager::getInstance()->downloadManifestImages("../../x");
    EXPECT_FALSE(list.HasMember("../../x:icon"));
}

// A game id is one path segment of the picture's address: what would start a query or a
// fragment, or is no plain character, is escaped; the file on the device keeps the id's name.
TEST_F(GamesManager, PictureAddressesEscapeTheGameId) {
    start(catalog(1, game("a")));
    LuFramework::getInstance()->resolutionFolder = "720p";
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"x#frag", "x%23frag"},
        {"x?y=1", "x%3Fy%3D1"},
        {"a b%20", "a%20b%2520"},
        {"caf\u00e9", "caf%C3%A9"},
        {"plain.id_1-2~", "plain.id_1-2~"},
    };
    const auto& list = LuDownloadManager::getInstance()->getDownloadList();
    for (const auto& [id, segment] : cases) {
        rapidjson::Document decoded;
        ASSERT_TRUE(LuUtils::parseJson("\"" + id + "\"", decoded));
        const std::string raw = decoded.GetString();
        LuGamesManager::getInstance()->downloadManifestImages(raw);
        ASSERT_TRUE(list.HasMember((raw + ":icon").c_str())) << id;
        // In "a b%20" the space becomes %20 and the percent sign %25, so the text "%20" goes out
        // as %2520 and is not taken for a space.
        EXPECT_EQ(std::string(list[(raw + ":icon").c_str()]["srcUrl"].GetString()),
                  "http://127.0.0.1:9/data/android/manifest/720p/" + segment + "-icon.webp")
            << id;
        EXPECT_EQ(std::string(list[(raw + ":feature").c_str()]["storagePath"].GetString()),
                  writablePath() + "manifest/" + raw + "-feature.webp")
            << id;
    }
}

TEST_F(GamesManager, VisitGameOpensTheLinkOrTheStorePage) {
    engine::Application application;
    std::vector<std::string> opened;
    // Nothing is started: the launcher keeps the last argument, which is the address, and reports
    // success.
    engine::ProcessLauncher::setLauncher([&](const std::vector<std::string>& argv) {
        opened.push_back(argv.back());
        return true;
    });
    start(catalog(1, game("store") + "," + game("linked", R"(,"link":"https://example.com/l")") +
                         "," + game("hostile", R"(,"link":"file:///etc/passwd")") + "," +
                         game("wrongLink", R"(,"link":7)") + "," +
                         R"("odd":{"title":"O","bundleId":"a&b=c","type":"t"})"));
    // A link that is no text reads as absent and the store page opens, but a link with the file
    // scheme opens nothing and does not fall back to the store. "odd" has signs in its bundle id
    // that would add a parameter to the store address, so it opens nothing either; nor do an
    // unknown and an empty id.
    struct Case {
        const char* id;
        const char* opened;  // empty: nothing opened
    } cases[] = {
        {"store", "https://play.google.com/store/apps/details?id=com.example.store"},
        {"linked", "https://example.com/l"},
        {"wrongLink", "https://play.google.com/store/apps/details?id=com.example.wrongLink"},
        {"hostile", ""},
        {"odd", ""},
        {"missing", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        opened.clear();
        LuGamesManager::getInstance()->visitGame(c.id);
        EXPECT_EQ(opened, std::string(c.opened).empty() ? std::vector<std::string>{}
                                                        : std::vector<std::string>{c.opened})
            << c.id;
    }
    // The launcher refers to `opened`, so it has to be removed before that vector goes.
    engine::ProcessLauncher::setLauncher(nullptr);
}

}  // namespace
