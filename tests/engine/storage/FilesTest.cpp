/*
 * Checks how the shared Files object finds, reads and creates files, using a temporary folder as
 * its world. Names go through the search paths and the resource root, while the writable path is
 * handled separately and gets its folder only when it is asked for. As the object is a singleton,
 * settings made by one test outlive it, and the fixture resets the root and search paths before
 * each test.
 */
#include "engine/storage/Files.h"
#include "engine/testing/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
using engine::Files;

namespace {

class RuntimeFiles : public ::testing::Test {
protected:
    void SetUp() override {
        _files->setResourceRoot((_dir / "res").string());
        _files->setSearchPaths({});
    }

    std::string path(const std::string& rel) const { return (_dir / rel).string(); }

    void write(const std::string& rel, const std::string& content) {
        fs::create_directories(fs::path(path(rel)).parent_path());
        std::ofstream(path(rel), std::ios::binary) << content;
    }

    Files* _files = Files::getInstance();
    engine::TempDir _temp{"hs-files"};
    // Initialised from _temp, so it has to be declared after it.
    const fs::path _dir = _temp.root();
};

TEST_F(RuntimeFiles, NamesResolveThroughSearchPathsInOrderThenTheRoot) {
    write("res/a/x.txt", "a");
    write("res/b/x.txt", "b");
    write("res/b/y.txt", "b");
    write("res/z.txt", "root");
    write("elsewhere/w.txt", "abs");
    // The entries come with a trailing slash, without one, and as an absolute path, and
    // getSearchPaths must return them just as given. x.txt is in both a and b, so only the order
    // decides which is found.
    std::vector<std::string> paths = {"a/", "b", path("elsewhere")};
    _files->setSearchPaths(paths);
    EXPECT_EQ(_files->getSearchPaths(), paths);

    struct Case {
        std::string name, expected;
    } cases[] = {
        {"x.txt", path("res/a/x.txt")},
        {"y.txt", path("res/b/y.txt")},
        {"z.txt", path("res/z.txt")},
        {"w.txt", path("elsewhere/w.txt")},
        {"missing.txt", ""},
        {"", ""},
        {path("nowhere/q"), path("nowhere/q")},  // absolute names come back as they are
    };
    for (const auto& c : cases)
        EXPECT_EQ(_files->fullPathForFilename(c.name), c.expected) << c.name;

    // Dropping "a/" from the list lets the copy in b show through.
    _files->setSearchPaths({"b"});
    EXPECT_EQ(_files->getStringFromFile("x.txt"), "b");
    // A root set later re-anchors the relative entries.
    write("other/b/x.txt", "other");
    // The search paths are not set again, so "b" must now mean other/b.
    _files->setResourceRoot(path("other"));
    EXPECT_EQ(_files->getStringFromFile("x.txt"), "other");
}

TEST_F(RuntimeFiles, ExistenceTellsFilesFromFolders) {
    write("res/pics/720p/a.webp", "x");
    _files->setSearchPaths({"pics"});
    EXPECT_TRUE(_files->isFileExist("720p/a.webp"));
    // A folder is found through the search path too, but it does not count as a file, nor a file
    // as a folder.
    EXPECT_FALSE(_files->isFileExist("720p"));
    EXPECT_TRUE(_files->isDirectoryExist("720p"));
    EXPECT_FALSE(_files->isDirectoryExist("720p/a.webp"));
    EXPECT_TRUE(_files->isFileExist(path("res/pics/720p/a.webp")));
    EXPECT_TRUE(_files->isDirectoryExist(path("res/pics")));
    EXPECT_FALSE(_files->isFileExist(path("res/none")));
    EXPECT_FALSE(_files->isFileExist(""));
}

TEST_F(RuntimeFiles, WholeFileReads) {
    // The length is given because the bytes contain a zero, at which a plain C string would end.
    // The line ending and the 0xff byte would show up any text conversion.
    const std::string bytes("a\0b\r\n\xff", 6);
    write("res/data.bin", bytes);
    write("res/empty.txt", "");
    EXPECT_EQ(_files->getStringFromFile("data.bin"), bytes);
    EXPECT_EQ(_files->getDataFromFile(path("res/data.bin")),
              std::vector<uint8_t>(bytes.begin(), bytes.end()));
    EXPECT_EQ(_files->getStringFromFile("empty.txt"), "");
    // A missing file reads the same as an empty one, so a caller who must tell them apart has to
    // ask isFileExist.
    EXPECT_TRUE(_files->getStringFromFile("missing").empty());
    EXPECT_TRUE(_files->getDataFromFile(path("res")).empty());  // a folder reads as nothing
}

TEST_F(RuntimeFiles, AFileHeadIsItsFirstBytesOrTheWholeOfAShorterFile) {
    write("res/data.bin", std::string("a\0b\r\n\xff", 6));
    EXPECT_EQ(_files->getFileHead("data.bin", 3), (std::vector<uint8_t>{'a', 0, 'b'}));
    // The requested size is an upper bound: the result has the 6 bytes that exist and is not
    // padded to 4096.
    EXPECT_EQ(_files->getFileHead("data.bin", 4096).size(), 6u);
    EXPECT_TRUE(_files->getFileHead("missing", 4096).empty());
    EXPECT_TRUE(_files->getFileHead(path("res"), 4096).empty());
}

TEST_F(RuntimeFiles, WritablePathEndsWithASeparatorAndIsCreatedOnFirstUse) {
    _files->setWritablePath(path("deep/er/save"));
    // Setting the path touches nothing on disk; the getter below creates the folder and its
    // parents.
    EXPECT_FALSE(fs::exists(path("deep")));
    EXPECT_EQ(_files->getWritablePath(), path("deep/er/save") + "/");
    EXPECT_TRUE(fs::is_directory(path("deep/er/save")));
    // A separator already present is not doubled.
    _files->setWritablePath(path("deep/er/save") + "/");
    EXPECT_EQ(_files->getWritablePath(), path("deep/er/save") + "/");
}

TEST_F(RuntimeFiles, CreateDirectoryMakesParentsAndReportsFailure) {
    EXPECT_TRUE(_files->createDirectory(path("w/x/y/z")));
    EXPECT_TRUE(fs::is_directory(path("w/x/y/z")));
    EXPECT_TRUE(_files->createDirectory(path("w/x/y/z/")));  // already there
    write("plain", "file");
    // A plain file in the way is a failure, both as the folder itself and as one of its parents.
    EXPECT_FALSE(_files->createDirectory(path("plain")));
    EXPECT_FALSE(_files->createDirectory(path("plain/under")));
    EXPECT_FALSE(_files->createDirectory(""));
}

}  // namespace

// Runs in a process of its own (as CTest runs every test), so the default is still unset.
TEST_F(RuntimeFiles, DefaultWritablePathFollowsXdgAndIgnoresARelativeDataHome) {
    // The variables are set before the first getWritablePath, which is the call that works out the
    // default. The relative data home is passed over in favour of the .local/share folder under
    // HOME.
    setenv("HOME", path("home").c_str(), 1);
    setenv("XDG_DATA_HOME", "relative/data", 1);
    EXPECT_EQ(_files->getWritablePath(), path("home") + "/.local/share/hollowseek/");
    EXPECT_TRUE(fs::is_directory(path("home/.local/share/hollowseek")));
    // Nothing may be created under the working directory from the ignored value.
    EXPECT_FALSE(fs::exists("relative"));
}
