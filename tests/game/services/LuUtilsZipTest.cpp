#include "game/services/LuUtils.h"

#include "ZipFixture.h"
#include "engine/core/Log.h"
#include "engine/runtime/Director.h"
#include "engine/testing/Harness.h"
#include "engine/testing/TempDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <thread>

namespace fs = std::filesystem;
using engine::TempDir;

namespace {

bool extract(const std::string& zip, const std::string& root) {
    return LuUtils::getInstance()->decompress(zip, root);
}

// Overwrites the stored bytes of an entry, found through its local header.
void damageEntryData(const std::string& zipPath, const std::string& name, size_t at, char value) {
    std::string bytes = TempDir::read(zipPath);
    size_t header = 0;
    for (;;) {
        header = bytes.find(std::string("PK\3\4", 4), header);
        ASSERT_NE(header, std::string::npos);
        uint16_t nameLength, extraLength;
        std::memcpy(&nameLength, &bytes[header + 26], 2);
        std::memcpy(&extraLength, &bytes[header + 28], 2);
        if (bytes.compare(header + 30, nameLength, name) == 0) {
            bytes[header + 30 + nameLength + extraLength + at] = value;
            break;
        }
        header += 4;
    }
    TempDir::write(zipPath, bytes);
}

// Makes the n-th entry of the central directory declare `size` bytes unpacked.
void declareUnpackedSize(const std::string& zipPath, int n, uint32_t size) {
    std::string bytes = TempDir::read(zipPath);
    size_t record = std::string::npos;
    for (int i = 0; i <= n; ++i) {
        record = bytes.find(std::string("PK\1\2", 4), record + 1);
        ASSERT_NE(record, std::string::npos);
    }
    std::memcpy(&bytes[record + 24], &size, 4);
    TempDir::write(zipPath, bytes);
}

// Overwrites one byte of the n-th entry's record in the archive's central directory.
void damageCentralRecord(const std::string& zipPath, int n, size_t at, char value) {
    std::string bytes = TempDir::read(zipPath);
    size_t record = std::string::npos;
    for (int i = 0; i <= n; ++i) {
        record = bytes.find(std::string("PK\1\2", 4), record + 1);
        ASSERT_NE(record, std::string::npos);
    }
    bytes[record + at] = value;
    TempDir::write(zipPath, bytes);
}

TEST(LuUtilsZip, ExtractsFoldersAndFilesOverwritingOldOnes) {
    TempDir dir;
    const std::string big(300'000, 'q');
    ASSERT_TRUE(writeZip(dir.path("pkg.zip"), {{"manifest.js", "{\"version\":1}"},
                                               {"manifest/", ""},
                                               {"manifest/deep/", ""},
                                               {"manifest/a-icon.webp", big},
                                               {"manifest/deep/raw.bin", "raw", true}}));
    TempDir::write(dir.path("out/manifest.js"), "an older and much longer catalog");
    engine::LogCapture log;
    EXPECT_TRUE(extract(dir.path("pkg.zip"), dir.path("out/")));
    EXPECT_TRUE(log.contains("unzip file: " + dir.path("pkg.zip") + ", path: " + dir.path("out/")));
    EXPECT_EQ(TempDir::read(dir.path("out/manifest.js")), "{\"version\":1}");
    EXPECT_EQ(TempDir::read(dir.path("out/manifest/a-icon.webp")), big);
    EXPECT_EQ(TempDir::read(dir.path("out/manifest/deep/raw.bin")), "raw");
}

TEST(LuUtilsZip, RootRules) {
    TempDir dir;
    fs::create_directories(dir.path("a/b"));
    ASSERT_TRUE(writeZip(dir.path("a/b/pkg.zip"), {{"x.txt", "x"}}));
    // An empty root is the zip's own folder.
    EXPECT_TRUE(extract(dir.path("a/b/pkg.zip"), ""));
    EXPECT_EQ(TempDir::read(dir.path("a/b/x.txt")), "x");
    // The root is a plain prefix.
    EXPECT_TRUE(extract(dir.path("a/b/pkg.zip"), dir.path("pre-")));
    EXPECT_TRUE(fs::exists(dir.path("pre-x.txt")));

    engine::LogCapture log;
    EXPECT_FALSE(extract("pkg.zip", ""));
    EXPECT_TRUE(log.contains("LuUtils : no root path specified for zip file pkg.zip"));
    EXPECT_FALSE(log.contains("can not open"));  // refused before the archive is opened
}

TEST(LuUtilsZip, FailuresAndTheirMessages) {
    TempDir dir;
    ASSERT_TRUE(writeZip(dir.path("empty.zip"), {}));
    TempDir::write(dir.path("garbage.zip"), "this is not an archive at all");
    TempDir::write(dir.path("out/blocker"), "a file where a folder should go");
    ASSERT_TRUE(writeZip(dir.path("blocked.zip"), {{"blocker/", ""}}));
    const std::vector<ZipEntry> twoFiles = {{"one.txt", "1"}, {"two.txt", "2"}};
    ASSERT_TRUE(writeZip(dir.path("badfirst.zip"), twoFiles));
    damageCentralRecord(dir.path("badfirst.zip"), 0, 0, 'X');  // its signature
    ASSERT_TRUE(writeZip(dir.path("badnext.zip"), twoFiles));
    damageCentralRecord(dir.path("badnext.zip"), 1, 0, 'X');
    ASSERT_TRUE(writeZip(dir.path("badmethod.zip"), twoFiles));
    damageCentralRecord(dir.path("badmethod.zip"), 1, 10, 99);  // an unknown compression method

    struct Case {
        const char* zip;
        bool ok;
        std::string message;
    } cases[] = {
        {"empty.zip", true, ""},
        {"missing.zip", false,
         "LuUtils : can not open downloaded zip file " + dir.path("missing.zip")},
        {"garbage.zip", false,
         "LuUtils : can not open downloaded zip file " + dir.path("garbage.zip")},
        {"blocked.zip", false, "LuUtils : can not create directory " + dir.path("out/blocker/")},
        {"badfirst.zip", false, "LuUtils : can not read compressed file info"},
        {"badnext.zip", false, "LuUtils : can not read next file for decompressing"},
        {"badmethod.zip", false, "LuUtils : can not extract file two.txt"},
    };
    for (const auto& c : cases) {
        engine::LogCapture log;
        EXPECT_EQ(extract(dir.path(c.zip), dir.path("out/")), c.ok) << c.zip;
        if (!c.message.empty()) {
            EXPECT_EQ(log.lines().size(), 2u) << c.zip;  // the opening line and one failure
            EXPECT_TRUE(log.contains(c.message)) << c.zip << " logged " << log.lines().back();
            // The messages end with a line feed of their own; the log makes no blank line of it.
            EXPECT_NE(log.lines().back().back(), '\n') << c.zip;
        } else {
            EXPECT_EQ(log.lines().size(), 1u) << c.zip;  // only the opening line
        }
    }
    // The entry before one that cannot be unpacked stays (its method is known only once
    // opened).
    EXPECT_EQ(TempDir::read(dir.path("out/one.txt")), "1");
    EXPECT_FALSE(fs::exists(dir.path("out/two.txt")));
}

// Many archivers list no folder entries at all: each file's folders are made as it comes.
TEST(LuUtilsZip, AnArchiveWithoutFolderEntriesStillUnpacks) {
    TempDir dir;
    ASSERT_TRUE(writeZip(
        dir.path("nofolder.zip"),
        {{"first.txt", "1"}, {"sub/x.png", "x"}, {"sub/deep/er/y.png", "y"}, {"sub/z.png", "z"}}));
    fs::create_directories(dir.path("out"));
    std::vector<std::string> written;
    EXPECT_TRUE(
        LuUtils::getInstance()->decompress(dir.path("nofolder.zip"), dir.path("out/"), &written));
    EXPECT_EQ(TempDir::read(dir.path("out/first.txt")), "1");
    EXPECT_EQ(TempDir::read(dir.path("out/sub/x.png")), "x");
    EXPECT_EQ(TempDir::read(dir.path("out/sub/deep/er/y.png")), "y");
    EXPECT_EQ(TempDir::read(dir.path("out/sub/z.png")), "z");
    EXPECT_EQ(written.size(), 4u);

    // A file standing where the folder should be still fails, naming the entry's path.
    TempDir::write(dir.path("blocked/sub"), "a file where a folder should go");
    engine::LogCapture log;
    EXPECT_FALSE(extract(dir.path("nofolder.zip"), dir.path("blocked/")));
    EXPECT_TRUE(log.contains("LuUtils : can not create directory " + dir.path("blocked/sub/x.png")))
        << log.lines().back();
}

// Every entry costs a file and a pass over the archive's list: an archive of more than 10,000
// entries is refused before its list is read, with nothing written.
TEST(LuUtilsZip, AnArchiveOfTooManyEntriesIsRefused) {
    constexpr size_t kMaxEntries = 10'000;
    for (const size_t count : {kMaxEntries, kMaxEntries + 1}) {
        SCOPED_TRACE(count);
        TempDir dir;
        std::vector<ZipEntry> entries;
        for (size_t i = 0; i < count; ++i)
            entries.push_back({"f" + std::to_string(i), ""});
        ASSERT_TRUE(writeZip(dir.path("many.zip"), entries));
        fs::create_directories(dir.path("out"));
        engine::LogCapture log;
        const bool refused = count > kMaxEntries;
        EXPECT_EQ(extract(dir.path("many.zip"), dir.path("out/")), !refused);
        EXPECT_EQ(log.contains("more than the 10000 an archive may hold"), refused);
        EXPECT_EQ(fs::is_empty(dir.path("out")), refused);
    }
}

// A damaged deflate stream fails as it is read; a damaged stored entry reads fine and fails
// only its check value when closed. Both are failures, and what came before stays.
TEST(LuUtilsZip, CorruptEntryStopsWithItsNegativeCode) {
    struct Case {
        const char* name;
        bool stored;
        std::string codeText;
    } cases[] = {
        {"deflated", false, "error code is -3"},
        {"stored, check value only", true, "error code is -105"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        std::string content;
        for (int i = 0; i < 20'000; ++i)
            content += std::to_string(i * 7919 % 1000);
        ASSERT_TRUE(writeZip(
            dir.path("bad.zip"),
            {{"before.txt", "kept"}, {"bad.txt", content, c.stored}, {"after.txt", "never"}}));
        for (size_t at = 2; at < 40; ++at)
            damageEntryData(dir.path("bad.zip"), "bad.txt", at, static_cast<char>(0xff));

        fs::create_directories(dir.path("out"));
        engine::LogCapture log;
        EXPECT_FALSE(extract(dir.path("bad.zip"), dir.path("out/")));
        EXPECT_TRUE(log.contains("LuUtils : can not read zip file bad.txt, " + c.codeText))
            << log.lines().back();
        EXPECT_EQ(TempDir::read(dir.path("out/before.txt")), "kept");
        EXPECT_FALSE(fs::exists(dir.path("out/after.txt")));
    }
}

TEST(LuUtilsZip, NamesThatCouldLeaveTheRootAreRefused) {
    TempDir dir;
    const std::string outside = dir.path("outside.txt");
    struct Case {
        std::string name;
        bool accepted;
    } cases[] = {
        {"../outside.txt", false},
        {"..\\outside.txt", false},
        {"sub/../../outside.txt", false},
        {"sub\\..\\..\\outside.txt", false},
        {"sub/..", false},
        {"..", false},
        {outside, false},  // absolute
        {"\\outside.txt", false},
        {"C:\\outside.txt", false},
        {std::string(512, 'n'), false},
        {std::string(600, 'n'), false},
        {"..name/a..b...txt", true},
        {std::string(200, 'a') + "/" + std::string(200, 'b') + "/" + std::string(109, 'c'),
         true},  // 511 bytes: the longest name that fits
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.substr(0, 40));
        TempDir::write(dir.path("root/sub/.keep"), "");
        std::vector<ZipEntry> entries = {{"first.txt", "1"}};
        if (c.accepted) {
            for (size_t p = c.name.find('/'); p != std::string::npos; p = c.name.find('/', p + 1))
                entries.push_back({c.name.substr(0, p + 1), ""});
        }
        entries.push_back({c.name, "escaped"});
        entries.push_back({"after.txt", "after"});
        ASSERT_TRUE(writeZip(dir.path("evil.zip"), entries));

        engine::LogCapture log;
        bool ok = extract(dir.path("evil.zip"), dir.path("root/"));
        EXPECT_EQ(ok, c.accepted);
        // The whole list is checked before anything is written.
        EXPECT_EQ(fs::exists(dir.path("root/first.txt")), c.accepted);
        EXPECT_FALSE(fs::exists(outside));
        EXPECT_FALSE(fs::exists(dir.path("C:\\outside.txt")));
        EXPECT_EQ(fs::exists(dir.path("root/after.txt")), c.accepted);
        if (!c.accepted) {
            EXPECT_EQ(log.lines().size(), 2u);
            EXPECT_EQ(log.lines().back().rfind("LuUtils : refused entry ", 0), 0u)
                << log.lines().back();
        }
        fs::remove_all(dir.path("root"));
    }
}

// An archive that would unpack beyond the caps is refused before its first entry is written,
// whether one entry or the sum is too large; the written list names what an archive put down.
TEST(LuUtilsZip, SizeCapsRefuseTheArchiveWithNothingWritten) {
    constexpr uint32_t kMiB = 1 << 20;
    struct Case {
        const char* name;
        std::vector<uint32_t> declared;  // per entry after the first two
        bool ok;
        const char* reason;
    } cases[] = {
        {"within the caps", {60 * kMiB - 1}, true, nullptr},
        {"the last entry over the entry cap", {64 * kMiB + 1}, false, "cap of one entry"},
        {"a gigabyte", {1024 * kMiB}, false, "cap of one entry"},
        {"together over the archive cap",
         {60 * kMiB, 60 * kMiB, 60 * kMiB, 60 * kMiB, 60 * kMiB},
         false,
         "cap of a whole archive"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        std::vector<ZipEntry> entries = {{"sub/", ""}, {"sub/a.txt", "a"}};
        for (size_t i = 0; i < c.declared.size(); ++i)
            entries.push_back({"big" + std::to_string(i) + ".bin", "b"});
        ASSERT_TRUE(writeZip(dir.path("pkg.zip"), entries));
        for (size_t i = 0; i < c.declared.size(); ++i)
            declareUnpackedSize(dir.path("pkg.zip"), static_cast<int>(i + 2), c.declared[i]);
        fs::create_directories(dir.path("out"));

        engine::LogCapture log;
        std::vector<std::string> written;
        const bool ok =
            LuUtils::getInstance()->decompress(dir.path("pkg.zip"), dir.path("out/"), &written);
        if (c.ok) {
            // Not refused; the entries' real bytes are shorter than declared, which is not
            // what this case is about.
            EXPECT_FALSE(log.contains("refused entry"));
            continue;
        }
        EXPECT_FALSE(ok);
        EXPECT_TRUE(fs::is_empty(dir.path("out")));
        EXPECT_TRUE(written.empty());
        EXPECT_TRUE(log.contains(c.reason)) << log.lines().back();
    }

    TempDir dir;
    ASSERT_TRUE(writeZip(dir.path("pkg.zip"), {{"sub/", ""}, {"sub/a.txt", "a"}, {"b.txt", "b"}}));
    std::vector<std::string> written;
    EXPECT_TRUE(
        LuUtils::getInstance()->decompress(dir.path("pkg.zip"), dir.path("out/"), &written));
    EXPECT_EQ(written, (std::vector<std::string>{"sub/", "sub/a.txt", "b.txt"}));
}

TEST(LuUtilsZip, ALinkStandingInTheRootIsReplacedNotFollowed) {
    TempDir dir;
    TempDir::write(dir.path("precious.txt"), "precious");
    fs::create_directories(dir.path("root"));
    fs::create_symlink(dir.path("precious.txt"), dir.path("root/x.txt"));
    ASSERT_TRUE(writeZip(dir.path("pkg.zip"), {{"x.txt", "new"}}));
    EXPECT_TRUE(extract(dir.path("pkg.zip"), dir.path("root/")));
    EXPECT_EQ(TempDir::read(dir.path("precious.txt")), "precious");
    EXPECT_FALSE(fs::is_symlink(dir.path("root/x.txt")));
    EXPECT_EQ(TempDir::read(dir.path("root/x.txt")), "new");
}

// The callback comes once, on the main thread, in a frame after the worker is done.
TEST(LuUtilsZip, AsyncResultArrivesOnceOnTheMainThread) {
    engine::Harness harness;
    TempDir dir;
    ASSERT_TRUE(writeZip(dir.path("pkg.zip"), {{"a.txt", "a"}, {"b/", ""}, {"b/c.txt", "c"}}));
    fs::create_directories(dir.path("out"));

    struct Case {
        std::string zip;
        bool expected;
    } cases[] = {{dir.path("pkg.zip"), true}, {dir.path("missing.zip"), false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.zip);
        int calls = 0;
        bool result = !c.expected;
        std::thread::id caller;
        LuUtils::getInstance()->decompressAsync(c.zip, dir.path("out/"), [&](bool ok) {
            ++calls;
            result = ok;
            caller = std::this_thread::get_id();
        });
        for (int frame = 0; calls == 0 && frame < 20'000; ++frame) {
            harness.runFrames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        harness.runFrames(3);
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(result, c.expected);
        EXPECT_EQ(caller, std::this_thread::get_id());
    }
    EXPECT_EQ(TempDir::read(dir.path("out/b/c.txt")), "c");

    // Without a callback the archive is still extracted, and nothing else happens. The worker
    // holds a reference to the utilities until it has handed its result over.
    fs::remove_all(dir.path("out/b"));
    LuUtils::getInstance()->decompressAsync(dir.path("pkg.zip"), dir.path("out/"), nullptr);
    for (int n = 0; LuUtils::getInstance()->getReferenceCount() > 1 && n < 20'000; ++n)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    harness.runFrames(3);
    EXPECT_EQ(TempDir::read(dir.path("out/b/c.txt")), "c");
}

// The engine may end while a worker extracts: its result is then dropped, and no director is
// made anew off the main thread. The worker is held inside its extraction by a pipe standing in
// for the archive until the director is gone.
TEST(LuUtilsZip, AsyncWorkerOutlivingTheDirectorMakesNoNewOne) {
    TempDir dir;
    const std::string pipe = dir.path("held.zip");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    bool called = false;
    {
        engine::Harness harness;
        LuUtils::getInstance()->decompressAsync(pipe, dir.path("out/"),
                                                [&](bool) { called = true; });
    }  // the harness destroys the director
    ASSERT_EQ(engine::Director::getInstanceIfAlive(), nullptr);

    engine::LogCapture log;
    const int writer = ::open(pipe.c_str(), O_WRONLY);  // lets the worker's open go on
    ASSERT_GE(writer, 0);
    ::close(writer);
    for (int n = 0; LuUtils::getInstance()->getReferenceCount() > 1 && n < 20'000; ++n)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(LuUtils::getInstance()->getReferenceCount(), 1);
    EXPECT_EQ(engine::Director::getInstanceIfAlive(), nullptr);
    EXPECT_FALSE(called);
    EXPECT_TRUE(log.contains("its result is dropped"));
}

}  // namespace
