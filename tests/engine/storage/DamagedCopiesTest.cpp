/*
 * Damages and repairs one store file five times under a virtual clock, then compares the whole
 * folder listing with the copies that should remain. The clock supplies the number in each copy's
 * name, so the names are known in advance.
 */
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

// Every repair keeps the damaged file and its companions, but only the newest three copies
// stay; files that merely start alike are not touched.
TEST(StorageDamagedCopies, RepairsKeepTheNewestThreeCopies) {
    auto clock = std::make_shared<engine::VirtualClock>(engine::WallTime{1'000, 0});
    engine::Clock::install(clock);
    TempDir dir;
    const std::string path = dir.path("store.db");
    // Two decoys: one shares the prefix but has no number after it, the other has a number but
    // belongs to a different file.
    TempDir::write(dir.path("store.db.corrupt-notes"), "mine");
    TempDir::write(dir.path("other.db.corrupt-5"), "another file's");
    // The copies are numbered 1000, 1010, 1020, 1020-1 and 1030. The clock stands still after the
    // third repair, so the fourth needs the extra -1, and the first two copies are dropped along
    // with their journals.
    for (int repair = 0; repair < 5; ++repair) {
        TempDir::write(path, "damaged " + std::to_string(repair));
        TempDir::write(path + "-wal", "journal");
        std::string failure;
        const std::string aside = engine::DamagedCopies::moveAside(path, {"-wal"}, failure);
        EXPECT_FALSE(aside.empty()) << failure;
        EXPECT_FALSE(fs::exists(path));
        if (repair == 2)
            continue;  // two repairs within one second
        clock->advance(10);
    }
    EXPECT_EQ(names(dir.path()),
              (std::set<std::string>{"store.db.corrupt-1020", "store.db.corrupt-1020-wal",
                                     "store.db.corrupt-1020-1", "store.db.corrupt-1020-1-wal",
                                     "store.db.corrupt-1030", "store.db.corrupt-1030-wal",
                                     "store.db.corrupt-notes", "other.db.corrupt-5"}));
    EXPECT_EQ(TempDir::read(dir.path("store.db.corrupt-1030")), "damaged 4");

    // With nothing to move, the result is an empty name and the reason is left in failure.
    std::string failure;
    EXPECT_TRUE(engine::DamagedCopies::moveAside(dir.path("missing.db"), {}, failure).empty());
    EXPECT_FALSE(failure.empty());
    // The clock is shared by the whole process, so this test's one is taken out again.
    engine::Clock::install(nullptr);
}

}  // namespace
