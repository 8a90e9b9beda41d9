#include "engine/storage/DamagedCopies.h"

#include "engine/core/Clock.h"
#include "engine/testing/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>

namespace fs = std::filesystem;
using engine::TempDir;

namespace {

// A set makes the comparison independent of the order in which the folder is listed.
std::set<std::string> names(const fs::path& folder) {
    std::set<std::string> found;
    for (const auto& e : fs::directory_iterator(folder))
        found.insert(e.path().filename().string());
    return found;
}

std::string moveAside(const std::string& path, const std::vector<std::string>& companions = {}) {
    std::string failure;
    const std::string aside = engine::DamagedCopies::moveAside(path, companions, failure);
    EXPECT_FALSE(aside.empty()) << failure;
    return aside;
}

// Every repair keeps the damaged file and its companions, but only the three most recent copies
// stay; files that merely start alike are not touched.
TEST(StorageDamagedCopies, RepairsKeepTheNewestThreeCopies) {
    auto clock = std::make_shared<engine::VirtualClock>(engine::WallTime{1'000, 0});
    engine::Clock::install(clock);
    TempDir dir;
    const std::string path = dir.path("store.db");
    TempDir::write(dir.path("store.db.corrupt-notes"), "mine");
    TempDir::write(dir.path("other.db.corrupt-5"), "another file's");
    for (int repair = 0; repair < 5; ++repair) {
        TempDir::write(path, "damaged " + std::to_string(repair));
        TempDir::write(path + "-wal", "journal");
        moveAside(path, {"-wal"});
        EXPECT_FALSE(fs::exists(path));
        if (repair == 2)
            continue;  // two repairs within one second
        clock->advance(10);
    }
    EXPECT_EQ(names(dir.path()),
              (std::set<std::string>{"store.db.corrupt-1020-3", "store.db.corrupt-1020-3-wal",
                                     "store.db.corrupt-1020-4", "store.db.corrupt-1020-4-wal",
                                     "store.db.corrupt-1030-5", "store.db.corrupt-1030-5-wal",
                                     "store.db.corrupt-notes", "other.db.corrupt-5"}));
    EXPECT_EQ(TempDir::read(dir.path("store.db.corrupt-1030-5")), "damaged 4");

    std::string failure;
    EXPECT_TRUE(engine::DamagedCopies::moveAside(dir.path("missing.db"), {}, failure).empty());
    EXPECT_FALSE(failure.empty());
    engine::Clock::install(nullptr);
}

// A clock set back stamps the newest copy with an earlier time than the ones before it: the
// order of moving still decides, so the copy just made is never the one dropped. A copy named
// before moves were numbered counts as older than any numbered one.
TEST(StorageDamagedCopies, TheCopyJustMovedStaysWhenTheClockIsBehind) {
    auto clock = std::make_shared<engine::VirtualClock>(engine::WallTime{5'000, 0});
    engine::Clock::install(clock);
    TempDir dir;
    const std::string path = dir.path("store.db");
    TempDir::write(dir.path("store.db.corrupt-9999"), "from an older build, clock ahead");
    for (int repair = 0; repair < 3; ++repair) {
        TempDir::write(path, "damaged " + std::to_string(repair));
        moveAside(path);
        clock->advance(10);
    }
    clock->advanceWallClock(100 - 5'030);  // set back to 100 s
    TempDir::write(path, "the latest");
    EXPECT_EQ(moveAside(path), path + ".corrupt-100-4");
    EXPECT_EQ(names(dir.path()),
              (std::set<std::string>{"store.db.corrupt-5010-2", "store.db.corrupt-5020-3",
                                     "store.db.corrupt-100-4"}));
    EXPECT_EQ(TempDir::read(dir.path("store.db.corrupt-100-4")), "the latest");
    engine::Clock::install(nullptr);
}

// A link is moved as it is: its target, inside the folder or not, is left alone.
TEST(StorageDamagedCopies, ALinkIsMovedNotFollowed) {
    TempDir dir;
    const std::string path = dir.path("store.db");
    TempDir::write(dir.path("target"), "someone else's");
    fs::create_symlink(dir.path("target"), path);
    fs::create_symlink(dir.path("nowhere"), path + "-wal");
    const std::string aside = moveAside(path, {"-wal"});
    EXPECT_TRUE(fs::is_symlink(aside));
    EXPECT_TRUE(fs::is_symlink(aside + "-wal"));
    EXPECT_FALSE(fs::exists(fs::symlink_status(path + "-wal")));
    EXPECT_EQ(TempDir::read(dir.path("target")), "someone else's");
    EXPECT_FALSE(fs::exists(dir.path("nowhere")));
}

}  // namespace
