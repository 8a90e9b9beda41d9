/*
 * Checks who gets a folder's lock when its path is free, already held, occupied by something else
 * or impossible to write. The table test builds one shape of lock path per case, takes the lock,
 * tries a second time while the first is held, then releases it and takes it again. The helpers
 * list folder contents, so that moved copies and stray files show up. The last test changes folder
 * permissions and must put them back.
 */
#include "engine/storage/FolderLock.h"

#include "engine/core/Log.h"
#include "engine/testing/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using engine::FolderLock;
using engine::TempDir;
using Outcome = FolderLock::Outcome;

namespace {

std::unique_ptr<FolderLock> take(const fs::path& folder, Outcome& outcome) {
    std::string failure;
    auto lock = FolderLock::take(folder.string(), 0, outcome, failure);
    // A message belongs to a real failure: finding the folder in use is an ordinary answer, so it
    // must leave failure empty just as owning the lock does.
    EXPECT_EQ(outcome == Outcome::OWNED || outcome == Outcome::IN_USE, failure.empty()) << failure;
    return lock;
}

std::set<std::string> names(const fs::path& folder) {
    std::set<std::string> found;
    for (const auto& e : fs::directory_iterator(folder))
        found.insert(e.path().filename().string());
    return found;
}

std::vector<fs::path> asideCopies(const fs::path& folder) {
    std::vector<fs::path> copies;
    for (const auto& e : fs::directory_iterator(folder))
        if (e.path().filename().string().starts_with("instance.lock.corrupt-"))
            copies.push_back(e.path());
    return copies;
}

}  // namespace

// Whatever lies under the lock's name, the first copy ends up holding a real lock file in the
// folder and a second one is kept off: what was there is moved aside as it was, and a link's
// target, in the folder or outside it, is neither followed nor touched.
TEST(StorageFolderLock, AnyShapeOfLockPathEndsInOneHolder) {
    // Each make runs before the first take and leaves one shape under the lock's name. The pipe is
    // there because opening one end of a pipe can block until the other end is opened.
    struct Case {
        const char* name;
        std::function<void(const fs::path& lock, const fs::path& outside)> make;
        bool movedAside;
    } cases[] = {
        {"no lock file yet", [](const fs::path&, const fs::path&) {}, false},
        {"a lock file a killed copy left",
         [](const fs::path& lock, const fs::path&) { TempDir::write(lock, ""); }, false},
        {"a folder",
         [](const fs::path& lock, const fs::path&) { TempDir::write(lock / "inside", "kept"); },
         true},
        {"a link to a file outside",
         [](const fs::path& lock, const fs::path& outside) {
             TempDir::write(outside / "target", "someone else's");
             fs::create_symlink(outside / "target", lock);
         },
         true},
        {"a link to nowhere",
         [](const fs::path& lock, const fs::path& outside) {
             // Opening this link with permission to create would make the missing target, which
             // the later comparison of names in outside would show.
             fs::create_symlink(outside / "nowhere", lock);
         },
         true},
        {"a pipe", [](const fs::path& lock, const fs::path&) { ::mkfifo(lock.c_str(), 0644); },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir("hs-lock");
        const fs::path folder = dir.root() / "data";
        const fs::path outside = dir.root() / "outside";
        fs::create_directories(folder);
        fs::create_directories(outside);
        const fs::path lockPath = folder / FolderLock::kFileName;
        c.make(lockPath, outside);
        // Read after make, because make itself may put a target there.
        const std::set<std::string> outsideBefore = names(outside);

        engine::LogCapture log;
        Outcome first = Outcome::FAILED;
        auto held = take(folder, first);
        EXPECT_EQ(first, Outcome::OWNED);
        EXPECT_NE(held, nullptr);
        // symlink_status looks at the entry itself, so a link left in place fails here even if it
        // leads to a regular file.
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(lockPath)));

        Outcome second = Outcome::FAILED;
        // This attempt comes from the same process while held is alive, so a lock owned per
        // process, as POSIX fcntl record locks are, would wrongly let it through.
        EXPECT_EQ(take(folder, second), nullptr);
        EXPECT_EQ(second, Outcome::IN_USE);

        const std::vector<fs::path> aside = asideCopies(folder);
        EXPECT_EQ(aside.size(), c.movedAside ? 1u : 0u);
        EXPECT_EQ(log.contains("not a lock file: moved aside"), c.movedAside);
        if (c.movedAside && aside.size() == 1 && fs::is_directory(fs::symlink_status(aside[0]))) {
            EXPECT_EQ(TempDir::read(aside[0] / "inside"), "kept");
        }
        EXPECT_EQ(names(outside), outsideBefore) << "nothing made outside the folder";
        if (fs::exists(outside / "target")) {
            EXPECT_EQ(TempDir::read(outside / "target"), "someone else's");
        }

        held.reset();
        Outcome after = Outcome::FAILED;
        EXPECT_NE(take(folder, after), nullptr) << "free again once the holder lets go";
    }
}

// Only a folder that takes no file goes on without a lock; root writes into read-only folders,
// so this runs for other users only.
TEST(StorageFolderLock, AFolderThatCannotBeWrittenIsUnwritable) {
    if (geteuid() == 0)
        GTEST_SKIP() << "root writes into read-only folders";
    TempDir dir("hs-lock");
    const fs::path folder = dir.root() / "data";
    // Renaming an entry needs write permission on the folder around it, so without that the
    // obstacle can neither be moved nor replaced by a lock file.
    fs::create_directories(folder / FolderLock::kFileName);  // a folder, which must be moved
    fs::permissions(folder, fs::perms::owner_write, fs::perm_options::remove);
    Outcome outcome = Outcome::OWNED;
    std::string failure;
    EXPECT_EQ(FolderLock::take(folder.string(), 0, outcome, failure), nullptr);
    EXPECT_EQ(outcome, Outcome::UNWRITABLE);
    EXPECT_NE(failure.find("cannot be moved aside"), std::string::npos) << failure;
    // Deleting what lies in the folder needs the write bit again, so it is restored before dir
    // goes out of scope. The checks above are EXPECT, not ASSERT, so a failed one still reaches
    // this line.
    fs::permissions(folder, fs::perms::owner_write, fs::perm_options::add);
}
