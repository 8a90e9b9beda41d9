/*
 * Checks a key-value settings store kept in an SQLite file, from plain reads and writes to damaged
 * files, full disks and a killed process. The fixture points the process-wide Settings instance at
 * a temporary folder "store", and moves it to "idle" when a test needs the store's file closed so
 * that it can read, copy or replace it. Reopening separates what the running session remembers
 * from what reached the disk, so most checks read a value, reopen, and read it again. Trouble is
 * made from outside the class, with written bytes, links, file size limits, folder permissions and
 * SIGKILL. It then shows in the values read back, the captured log lines and the files left in the
 * folder.
 */
#include "engine/storage/Settings.h"

#include "engine/core/Log.h"
#include "engine/storage/Files.h"
#include "engine/testing/TempDir.h"
#include "tests/engine/FileSizeLimit.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <sys/wait.h>
#include <unistd.h>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <random>
#include <set>

namespace fs = std::filesystem;
using engine::Settings;
using engine::Value;

namespace {

class RuntimeSettings : public ::testing::Test {
protected:
    void SetUp() override { openAt("store"); }
    void TearDown() override { openAt("idle"); }

    // The path must be set before reopen(), since the reopened store is looked for under the
    // writable path of that moment. Opening another folder also lets go of the store that was open
    // before.
    void openAt(const std::string& sub) {
        engine::Files::getInstance()->setWritablePath((_dir / sub).string());
        _settings->reopen();
    }
    std::string dbPath() const { return (_dir / "store" / "settings.sqlite").string(); }

    // Reads in binary, so the bytes can be compared exactly. A file that cannot be opened gives an
    // empty string, not an error.
    static std::string readFile(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    Settings* _settings = Settings::getInstance();
    // Must stay declared before _dir, which is initialised from it: members are built in the order
    // of their declaration.
    engine::TempDir _temp{"hs-settings"};
    const fs::path _dir = _temp.root();
};

TEST_F(RuntimeSettings, ValuesRoundTripConvertAndPersist) {
    EXPECT_EQ(_settings->getDatabasePath(), dbPath());
    EXPECT_TRUE(_settings->getBoolForKey("absent", true));
    EXPECT_EQ(_settings->getIntegerForKey("absent", 7), 7);
    EXPECT_EQ(_settings->getFloatForKey("absent", 1.5f), 1.5f);
    EXPECT_EQ(_settings->getDoubleForKey("absent", -2.25), -2.25);

    _settings->setBoolForKey("b", true);
    _settings->setIntegerForKey("i", -123456);
    _settings->setFloatForKey("f", 0.1f);
    _settings->setDoubleForKey("d", 1e300);
    _settings->setDoubleForKey("half", 2.75);
    _settings->setIntegerForKey("i", 42);  // a second write replaces the first

    // The first pass reads within the session that wrote the values. The reopen() at its end makes
    // the second pass read what was stored.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "as written" : "after reopening");
        EXPECT_TRUE(_settings->getBoolForKey("b"));
        EXPECT_EQ(_settings->getIntegerForKey("i"), 42);
        EXPECT_EQ(_settings->getFloatForKey("f"), 0.1f);
        EXPECT_EQ(_settings->getDoubleForKey("d"), 1e300);
        // Between kinds, as a reader of an older key would expect.
        EXPECT_EQ(_settings->getIntegerForKey("b"), 1);
        EXPECT_EQ(_settings->getDoubleForKey("i"), 42.0);
        // A fraction is cut off, so 2.75 reads as 2, and a double beyond the int range is clamped,
        // so 1e300 reads as INT32_MAX.
        EXPECT_EQ(_settings->getIntegerForKey("half"), 2);
        EXPECT_EQ(_settings->getIntegerForKey("d"), INT32_MAX);
        EXPECT_TRUE(_settings->getBoolForKey("half"));
        _settings->reopen();
    }

    engine::ValueMap all = _settings->getAllEntries();
    // b, i, f, d and half: the second write of "i" adds no entry, and reading "absent" with a
    // default stores nothing.
    EXPECT_EQ(all.size(), 5u);
    EXPECT_EQ(all["b"], Value(true));
    EXPECT_EQ(all["i"], Value(42));
    // A float comes back widened to double, and the double nearest to 0.1f is not the double 0.1,
    // hence the cast.
    EXPECT_EQ(all["f"], Value(static_cast<double>(0.1f)));
    EXPECT_EQ(all["half"], Value(2.75));
}

TEST_F(RuntimeSettings, KeysAreDataNeverSql) {
    // Keys that would change a statement if pasted into its text: quotes, a comment mark, a
    // parameter name. Non-ASCII text and a key of 5000 bytes are among them too.
    const std::string keys[] = {"'; DROP TABLE entries; --", "\" OR 1=1 --", "", "ключ ✓", "?1",
                                std::string(5000, 'k')};
    int n = 0;
    // The keys get the values 1 to 6, so two keys that ended up in one row would show as a wrong
    // number below, as well as in the count of entries.
    for (const auto& key : keys)
        _settings->setIntegerForKey(key, ++n);
    _settings->reopen();
    n = 0;
    for (const auto& key : keys)
        EXPECT_EQ(_settings->getIntegerForKey(key, -1), ++n) << key.substr(0, 40);
    EXPECT_EQ(_settings->getAllEntries().size(), std::size(keys));
}

TEST_F(RuntimeSettings, RunsInWalMode) {
    _settings->setIntegerForKey("k", 1);
    // Looked for while the store is open, because SQLite normally deletes the -wal file when the
    // last connection closes.
    EXPECT_TRUE(fs::exists(dbPath() + "-wal"));
}

// What lies under the store's name decides: a store with the columns it needs is read, whatever
// else it holds; anything that cannot be read, or that is a link, is kept aside as it was and a
// fresh store takes its place. A link is never followed: what it points at stays as it was.
TEST_F(RuntimeSettings, EachShapeOfStoreIsReadOrMovedAside) {
    // A real store with enough rows to span several pages, then damaged past its first page.
    for (int i = 0; i < 300; ++i)
        _settings->setIntegerForKey("row" + std::to_string(i), i);
    // Closing the store folds its write-ahead journal into the main file, so the bytes read next
    // hold the 300 rows.
    openAt("idle");
    std::string good = readFile(dbPath());
    // Makes sure there is something to damage from offset 4096 on. The bytes before that stay
    // sound, so the header still passes and the fault is met in the pages behind it.
    ASSERT_GT(good.size(), 8192u);
    std::string damagedPages = good;
    for (size_t i = 4096; i < damagedPages.size(); i += 7)
        damagedPages[i] = static_cast<char>(i * 31);

    // A fixed seed gives the same garbage on each run.
    std::mt19937 random(7);
    std::string garbage(20000, '\0');
    for (char& c : garbage)
        c = static_cast<char>(random());

    // A sound database made by `sql`, as its bytes.
    auto database = [&](const char* sql) {
        // The calls share one scratch file, so the former one is removed first; otherwise CREATE
        // TABLE would meet the table of the call before.
        const fs::path other = _dir / "other.sqlite";
        fs::remove(other);
        sqlite3* db = nullptr;
        EXPECT_EQ(sqlite3_open(other.c_str(), &db), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql;
        // Closed before the file is read, so that the bytes are those of a finished database.
        sqlite3_close(db);
        return readFile(other);
    };
    const std::string ours = database(
        "CREATE TABLE entries(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, "
        "value NOT NULL) WITHOUT ROWID; INSERT INTO entries VALUES('row1', 1, 11);");
    // Reads the column that Settings knows nothing of through a connection of its own, so the
    // caller moves Settings to "idle" first. The result stays empty if a step fails. The text is
    // copied before the statement is finalized, since SQLite frees it then, and the statement goes
    // before the connection, which would refuse to close with it open.
    auto noteOfRow1 = [&] {
        std::string note;
        sqlite3* db = nullptr;
        sqlite3_stmt* st = nullptr;
        if (sqlite3_open(dbPath().c_str(), &db) == SQLITE_OK &&
            sqlite3_prepare_v2(db, "SELECT note FROM entries WHERE key = 'row1'", -1, &st,
                               nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW)
            note = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        sqlite3_finalize(st);
        sqlite3_close(db);
        return note;
    };
    const fs::path outside = _dir / "outside";
    const fs::path outsideStore = outside / "settings.sqlite";

    enum Shape { FILE_CONTENT, FOLDER, LINK_TO_OUTSIDE, DANGLING_LINK, JOURNAL_LINK };
    // One thing to find at the store's path and what should come of it. The sample with an SQLite
    // header gives its length, 16, because the header ends in a zero byte that a plain C string
    // would drop.
    struct Case {
        const char* name;
        Shape shape;
        std::string content;  // the store's bytes (FILE_CONTENT, JOURNAL_LINK)
        const char* reason;   // in the log line; null when the store is read
    } cases[] = {
        {"random bytes", FILE_CONTENT, garbage, "file is not a database"},
        {"a header and nothing sound", FILE_CONTENT, std::string("SQLite format 3\0", 16) + garbage,
         "file is not a database"},
        {"damaged pages", FILE_CONTENT, damagedPages, "malformed"},
        {"a folder in the file's place", FOLDER, "", ""},
        {"entries with other columns", FILE_CONTENT,
         database("CREATE TABLE entries(name TEXT PRIMARY KEY, value); "
                  "INSERT INTO entries VALUES('row1', 3);"),
         "its table \"entries\" has the columns (name, value), which lack (key, kind, value)"},
        {"entries without a kind", FILE_CONTENT,
         database("CREATE TABLE entries(key TEXT PRIMARY KEY, value); "
                  "INSERT INTO entries VALUES('row1', 3);"),
         "has the columns (key, value), which lack"},
        {"entries keyed by two columns", FILE_CONTENT,
         database("CREATE TABLE entries(key TEXT, kind, value, user, PRIMARY KEY(key, user));"),
         "has the columns (key, kind, value, user), which lack (key, kind, value) keyed by key"},
        {"entries as a view", FILE_CONTENT,
         database("CREATE TABLE t(key TEXT PRIMARY KEY, kind, value); "
                  "CREATE VIEW entries AS SELECT * FROM t;"),
         "\"entries\" is a view, not a table"},
        {"entries with an extra column", FILE_CONTENT,
         database("CREATE TABLE entries(note TEXT DEFAULT 'n', key TEXT PRIMARY KEY NOT NULL, "
                  "kind INTEGER NOT NULL, value NOT NULL); "
                  "INSERT INTO entries VALUES('kept', 'row1', 1, 11);"),
         nullptr},
        {"a link to a store outside the folder", LINK_TO_OUTSIDE, ours, "it is a link"},
        {"a link to nowhere", DANGLING_LINK, "", "it is a link"},
        {"a sound store with its journal a link", JOURNAL_LINK, ours, "its journal is a link"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both folders start empty, so the files counted further down belong to this case alone.
        fs::remove_all(_dir / "store");
        fs::remove_all(outside);
        fs::create_directories(_dir / "store");
        fs::create_directories(outside);
        switch (c.shape) {
            case FILE_CONTENT:
            case JOURNAL_LINK:
                std::ofstream(dbPath(), std::ios::binary) << c.content;
                // The link's target does not exist. Had the journal been written through the link,
                // a file "journal" would appear outside and fail the check at the end of the loop.
                if (c.shape == JOURNAL_LINK)
                    fs::create_symlink(outside / "journal", dbPath() + "-wal");
                break;
            case FOLDER:
                // Creating the inner folder makes a folder of the store's own path, and one that
                // is not empty.
                fs::create_directories(dbPath() + "/inside");
                break;
            case LINK_TO_OUTSIDE:
                std::ofstream(outsideStore, std::ios::binary) << c.content;
                fs::create_symlink(outsideStore, dbPath());
                break;
            case DANGLING_LINK:
                // The target is not created, so a store opened through the link would show up as a
                // new file outside.
                fs::create_symlink(outsideStore, dbPath());
                break;
        }

        // Starts before the store is opened, as the lines looked for are logged during opening.
        engine::LogCapture log;
        openAt("store");
        EXPECT_EQ(_settings->getDatabasePath(), dbPath());
        std::vector<fs::path> aside;
        for (const auto& e : fs::directory_iterator(_dir / "store")) {
            // Names ending in -wal are passed over, so that a journal set aside along with its
            // store does not count as a second store.
            if (e.path().filename().string().starts_with("settings.sqlite.corrupt-") &&
                !e.path().string().ends_with("-wal"))
                aside.push_back(e.path());
        }

        if (!c.reason) {
            EXPECT_FALSE(log.contains("moved aside")) << testing::PrintToString(log.lines());
            EXPECT_TRUE(aside.empty());
            EXPECT_EQ(_settings->getIntegerForKey("row1", -1), 11);
            // The write has to update the row in place. Deleting and inserting it again would put
            // the default 'n' in the note column, where 'kept' is expected below. The new key
            // "fresh" has no note of its own and relies on that default.
            _settings->setIntegerForKey("row1", 12);
            _settings->setIntegerForKey("fresh", 5);
            openAt("idle");
            // The other columns keep what was in them.
            EXPECT_EQ(noteOfRow1(), "kept");
            openAt("store");
            EXPECT_EQ(_settings->getIntegerForKey("row1"), 12);
        } else {
            EXPECT_TRUE(log.contains("moved aside"));
            EXPECT_TRUE(log.contains(c.reason)) << testing::PrintToString(log.lines());
            ASSERT_EQ(aside.size(), 1u) << "of " << c.name;  // the cases after it are not run
            // What was moved must be the link itself, not a copy of the file it points at.
            EXPECT_EQ(fs::is_symlink(aside[0]),
                      c.shape == LINK_TO_OUTSIDE || c.shape == DANGLING_LINK);
            if (c.shape == FILE_CONTENT || c.shape == JOURNAL_LINK) {
                EXPECT_EQ(readFile(aside[0]), c.content);
            }
            EXPECT_FALSE(fs::is_symlink(dbPath()));
            // Some of the stores moved aside hold a row1, so the default -1 shows that a fresh
            // store is being read.
            EXPECT_EQ(_settings->getIntegerForKey("row1", -1), -1);
        }
        // However the store was found, it must now take a write and still have it after reopening.
        _settings->setIntegerForKey("fresh", 5);
        _settings->reopen();
        EXPECT_EQ(_settings->getIntegerForKey("fresh"), 5);

        // Nothing outside the folder was made or changed.
        std::set<std::string> outsideNames;
        for (const auto& e : fs::directory_iterator(outside))
            outsideNames.insert(e.path().filename().string());
        if (c.shape == LINK_TO_OUTSIDE) {
            EXPECT_EQ(outsideNames, std::set<std::string>{"settings.sqlite"});
            EXPECT_EQ(readFile(outsideStore), c.content);
        } else {
            EXPECT_TRUE(outsideNames.empty()) << testing::PrintToString(outsideNames);
        }
    }
}

// A sound store on a disk that takes nothing more is not damage: it is read and kept as it is,
// changes go on in memory for the session, and the next start with room finds it unchanged.
TEST_F(RuntimeSettings, AStoreThatCannotBeWrittenIsKeptAndRead) {
    for (int i = 0; i < 300; ++i)
        _settings->setIntegerForKey("row" + std::to_string(i), i);
    openAt("idle");
    const std::string stored = readFile(dbPath());
    // Counts the files moved aside; each comparison adds 0 or 1.
    auto asideCount = [&] {
        int n = 0;
        for (const auto& e : fs::directory_iterator(_dir / "store"))
            n += e.path().filename().string().find(".corrupt-") != std::string::npos;
        return n;
    };

    {
        SCOPED_TRACE("full at start-up");
        engine::LogCapture log;
        {
            // The limit lasts until the end of this block, so opening, reading, writing and
            // closing the store happen under it.
            FileSizeLimit full;
            openAt("store");
            EXPECT_EQ(_settings->getIntegerForKey("row7", -1), 7);
            // The new 70 lives in memory for this session only: the stored bytes are compared
            // below, and the next part reads 7 again.
            _settings->setIntegerForKey("row7", 70);
            EXPECT_EQ(_settings->getIntegerForKey("row7"), 70);
            EXPECT_EQ(_settings->getIntegerForKey("row299", -1), 299);
            // Closed while the limit still holds, so that closing cannot save the change after
            // all.
            openAt("idle");
        }
        EXPECT_TRUE(log.contains("changes cannot be saved")) << testing::PrintToString(log.lines());
        EXPECT_FALSE(log.contains("moved aside"));
        EXPECT_EQ(asideCount(), 0);
        EXPECT_EQ(readFile(dbPath()), stored);
    }
    {
        SCOPED_TRACE("full while running");
        // Opened with room to write, so this time the trouble first shows at a write in the middle
        // of a session. The log capture starts after it for the same reason.
        openAt("store");
        EXPECT_EQ(_settings->getIntegerForKey("row7"), 7);
        engine::LogCapture log;
        {
            FileSizeLimit full;
            _settings->setIntegerForKey("row8", 80);
            EXPECT_EQ(_settings->getIntegerForKey("row8"), 80);
            // A key that was not changed must still be readable after the failed write.
            EXPECT_EQ(_settings->getIntegerForKey("row9"), 9);
        }
        EXPECT_TRUE(log.contains("changes cannot be saved")) << testing::PrintToString(log.lines());
        EXPECT_FALSE(log.contains("moved aside"));
        EXPECT_EQ(asideCount(), 0);
    }
    openAt("store");
    // The 80 was held in memory only, so the stored 8 is back. With room again, the next write is
    // saved as usual.
    EXPECT_EQ(_settings->getIntegerForKey("row8"), 8);
    _settings->setIntegerForKey("row8", 81);
    _settings->reopen();
    EXPECT_EQ(_settings->getIntegerForKey("row8"), 81);
}

// Changes committed together reach the file whole or not at all, however little room the disk
// has left, and the session goes on with all of them; the next start finds one state or the other.
TEST_F(RuntimeSettings, ChangesCommittedTogetherAreSavedWholeOrNotAtAll) {
    const int kKeys = 200;  // over several pages
    // The padding makes keys of 50 to 52 characters, 10,290 bytes for the 200 of them, so a batch
    // cannot fit in one or two pages of 4096 bytes.
    auto key = [](int i) { return "progress-" + std::string(40, 'x') + std::to_string(i); };
    // A batch of 400 changes, in pairs that can be checked against each other: value 1 goes with
    // times of 0.5, value 2 with times of 1.0.
    auto all = [&](int value) {
        Settings::Changes changes;
        for (int i = 0; i < kKeys; ++i)
            changes.setInteger(key(i), value).setDouble("time" + std::to_string(i), value / 2.0);
        return changes;
    };
    std::set<int> found;
    // 41 sizes, from 0 to 40960 bytes in steps of 1024, so that the room runs out at different
    // points of the commit.
    for (rlim_t room = 0; room <= 40 * 1024; room += 1024) {
        SCOPED_TRACE(room);
        _settings->commit(all(1));
        _settings->reopen();  // the journal folded into the file: the commit starts a new one
        {
            FileSizeLimit full(room);
            _settings->commit(all(2));
            // The session must see the whole second batch, whether or not it could be saved.
            EXPECT_EQ(_settings->getIntegerForKey(key(kKeys - 1)), 2);
            EXPECT_EQ(_settings->getDoubleForKey("time0"), 1.0);
        }
        _settings->reopen();
        // The first key tells which batch the file should hold, and the pairs are then compared
        // with it. If just the first 120 pairs had been saved, value would be 2 and whole 120, not
        // 200.
        const int value = _settings->getIntegerForKey(key(0));
        int whole = 0;
        for (int i = 0; i < kKeys; ++i) {
            whole += _settings->getIntegerForKey(key(i)) == value &&
                     _settings->getDoubleForKey("time" + std::to_string(i)) == value / 2.0;
        }
        EXPECT_EQ(whole, kKeys) << "the first key holds " << value << ", and only " << whole
                                << " of the pairs agree";
        found.insert(value);
    }
    // Both outcomes must have come up; otherwise the sizes tried would all lie on one side of the
    // point where the commit fits.
    EXPECT_EQ(found, (std::set<int>{1, 2})) << "the room ran from none to enough";

    // The later of two writes of one key wins.
    _settings->commit(Settings::Changes().setInteger("twice", 1).setBool("twice", true));
    _settings->reopen();
    EXPECT_EQ(_settings->getAllEntries()["twice"], Value(true));
}

// Root writes into read-only folders, so this case runs for other users only; the full disk
// above takes the same road.
TEST_F(RuntimeSettings, AStoreInAReadOnlyFolderIsKeptAndRead) {
    if (geteuid() == 0)
        GTEST_SKIP() << "root writes into read-only folders";
    _settings->setIntegerForKey("k", 4);
    openAt("idle");
    // The file itself stays writable, but SQLite's write-ahead mode needs to create files beside
    // it, which the folder now refuses.
    fs::permissions(_dir / "store", fs::perms::owner_write, fs::perm_options::remove);
    engine::LogCapture log;
    openAt("store");
    EXPECT_EQ(_settings->getIntegerForKey("k"), 4);
    EXPECT_TRUE(log.contains("changes cannot be saved"));
    openAt("idle");
    // Gives the permission back so that the folder can be emptied. The checks above are EXPECTs,
    // which go on after a failure, so this line is still reached.
    fs::permissions(_dir / "store", fs::perms::owner_write, fs::perm_options::add);
}

TEST_F(RuntimeSettings, WithoutAWritableFolderTheStoreLivesInMemory) {
    // A plain file in the place of a parent folder, so "blocker/sub" cannot be created, not even
    // by root.
    std::ofstream(_dir / "blocker") << "a file where the folder should be";
    engine::LogCapture log;
    openAt("blocker/sub");
    EXPECT_EQ(_settings->getDatabasePath(), ":memory:");
    EXPECT_TRUE(log.contains("in memory"));
    _settings->setIntegerForKey("k", 3);
    EXPECT_EQ(_settings->getIntegerForKey("k"), 3);
}

// A child writes increasing values to a few keys, reporting each one through a pipe once its
// write has returned, and is killed at random moments. Every reported value must be there
// afterwards; the only other value a key may hold is the one whose write was cut short.
TEST_F(RuntimeSettings, CommittedWritesSurviveSigkill) {
    constexpr int kKeys = 4;
    constexpr int kRounds = 25;
    const std::string names[kKeys] = {"LEVEL_1_STAR", "LEVEL_2_STAR", "Lu.counter", "score"};
    // A new seed for each run varies the moments of the kills; the trace prints it when a check
    // fails.
    unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);

    // -1 stands for a key not yet written, and is also the default used when reading the keys
    // back.
    int expected[kKeys] = {-1, -1, -1, -1};
    // The values keep rising through the rounds, and value v belongs to key v % 4: 6 goes to
    // names[2], for example.
    int next = 0;
    int totalReported = 0;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        openAt("idle");  // the parent holds no connection to the store while the child writes
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            openAt("store");
            for (int v = next; v < next + 1'000'000; ++v) {
                _settings->setIntegerForKey(names[v % kKeys], v);
                // Sent after the write has returned, so a reported value is one the store has
                // accepted.
                if (write(fds[1], &v, sizeof v) != sizeof v)
                    _exit(1);
            }
            // _exit, not return: the child must not run the fixture's teardown or destructors,
            // which belong to the parent.
            _exit(0);
        }
        // While the parent held a writing end itself, the last read loop would wait forever
        // instead of meeting the end of the pipe.
        close(fds[1]);

        int killAfter = std::uniform_int_distribution<int>(1, 300)(random);
        int lastReported = next - 1;
        // Takes one report. The values must arrive without a gap, so lastReported starts at one
        // less than the child's first value.
        auto take = [&](int v) {
            EXPECT_EQ(v, lastReported + 1);
            lastReported = v;
            expected[v % kKeys] = v;
            ++totalReported;
        };
        int v;
        for (int n = 0; n < killAfter && read(fds[0], &v, sizeof v) == sizeof v; ++n)
            take(v);
        // Up to 400 microseconds more, so that the kill can land at different points within a
        // write.
        usleep(std::uniform_int_distribution<int>(0, 400)(random));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        // Reports sent before the kill may still lie in the pipe. Left unread, their values would
        // look like writes that had not been reported.
        while (read(fds[0], &v, sizeof v) == sizeof v)
            take(v);
        close(fds[0]);

        openAt("store");
        for (int k = 0; k < kKeys; ++k) {
            int stored = _settings->getIntegerForKey(names[k], -1);
            // The child may die between saving a value and reporting it. If 9 was reported last, a
            // stored 10 is accepted, but only under its own key, names[2].
            bool inFlight = stored == lastReported + 1 && stored % kKeys == k;
            EXPECT_TRUE(stored == expected[k] || inFlight)
                << names[k] << " holds " << stored << ", last committed " << expected[k];
            expected[k] = stored;
        }
        // An unreported value that was saved is used up too: with 9 reported last and 10 stored,
        // the next child starts at 11, not 10.
        next = std::max(lastReported + 1, *std::max_element(expected, expected + kKeys) + 1);
    }
    // Guards against an empty success, in which the children were killed before they had done
    // much.
    EXPECT_GT(totalReported, kRounds);
    std::cout << totalReported << " committed writes over " << kRounds << " kills\n";
}

}  // namespace
