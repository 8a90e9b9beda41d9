/*
 * Runs the catalog tool's commands in-process against a small catalog tree in a temporary folder,
 * and checks the exit codes, the printed text and the files left on disk. The fixture builds a
 * complete tree of two games before each test; a test then damages or extends it, calls run(), and
 * looks at the captured streams or the tree. The expected codes are 0 for success, 1 for a refused
 * catalog or target and 2 for a wrong command line. Seed archives are read back with minizip, and
 * the server is asked over a local HTTP connection.
 */
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>
#include <httplib.h>
#include <unzip.h>

#include "engine/testing/TempDir.h"
#include "tools/catalog/CatalogCommands.h"
#include "tools/catalog/CatalogServer.h"

namespace fs = std::filesystem;

namespace {

// The literals join into one line of JSON. Its version 2 has to agree with the version file SetUp
// writes, and its ids a and b with the picture names there, or the undamaged tree would not
// validate.
const std::string kCatalog =
    R"({"version":2,"frequency":3600,"games":{)"
    R"("a":{"title":"Alpha","bundleId":"com.example.a","type":"puzzle","weight":1},)"
    R"("b":{"title":"Beta","bundleId":"com.example.b","type":"dressup","weight":3,)"
    R"("link":"https://example.com/b"}}})";

// The first bytes of a WebP file are all the check looks at.
const std::string kWebp = std::string("RIFF\x10\0\0\0WEBPVP8L", 16) + "picture";

// Creates missing parent folders, so a test can write deep into a tree that does not exist yet.
// Binary mode keeps the bytes exact, which the fake pictures need, and the temporary stream closes
// at the end of its statement, so the text is on disk before the next command runs.
void writeFile(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// A file that cannot be opened reads as an empty string, so a missing file shows up as a failed
// comparison and not as an exception.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class CatalogTool : public ::testing::Test {
protected:
    // Also called by hand between the cases of EveryFaultIsNamedAndFails. It rewrites its own
    // files but deletes nothing, so extra files or folders from an earlier case stay in the tree.
    void SetUp() override {
        writeFile(dir / "manifest.js", kCatalog);
        writeFile(dir / "manifest-version.js", R"({"version":2})");
        for (const char* profile : {"2k", "1080p", "720p", "480p"}) {
            for (const char* id : {"a", "b"}) {
                for (const char* kind : {"-icon", "-feature"}) {
                    // Gives 4 profiles x 2 games x 2 kinds = 16 pictures, such as
                    // manifest/2k/a-icon.webp. The profile name at the end of the bytes lets a
                    // test tell which folder a picture was taken from.
                    writeFile(dir / "manifest" / profile / (std::string(id) + kind + ".webp"),
                              kWebp + profile);
                }
            }
        }
    }

    // Empties both streams first, so out and err hold the text of the latest command only. A test
    // has to check them before its next run().
    int run(std::vector<std::string> args) {
        out.str("");
        err.str("");
        return CatalogCommands::run(args, out, err);
    }

    // Must be declared before dir, since members are initialised in declaration order and dir is
    // taken from temp.root().
    engine::TempDir temp{"hs-catalog"};
    const fs::path dir = temp.root();
    std::ostringstream out;
    std::ostringstream err;
};

TEST_F(CatalogTool, ValidTreePasses) {
    EXPECT_EQ(run({"validate", dir.string()}), 0) << err.str();
    EXPECT_NE(out.str().find("valid catalog of 2 game(s), version 2"), std::string::npos);
}

TEST_F(CatalogTool, MissingProfileFolderIsOnlyAWarning) {
    // Only a whole missing profile is tolerated. One picture missing from a profile that exists,
    // or the loss of the whole manifest folder, is an error in the fault cases below.
    fs::remove_all(dir / "manifest" / "2k");
    EXPECT_EQ(run({"validate", dir.string()}), 0) << err.str();
    EXPECT_NE(err.str().find("warning: manifest/2k: profile folder is missing"), std::string::npos);
}

// The game cuts a title over 200 characters: the tool says so, and the catalog stays valid.
TEST_F(CatalogTool, ALongTitleIsOnlyAWarning) {
    const std::string text = readFile(dir / "manifest.js");
    // The 9 is the length of the searched text "title":" with its quotes and colon, so title is
    // the offset of the first letter of Alpha. When nothing is found the sum wraps round, which is
    // why the next line compares with npos + 9 and not with npos.
    const size_t title = text.find("\"title\":\"") + 9;
    ASSERT_NE(title, std::string::npos + 9);
    writeFile(dir / "manifest.js",
              text.substr(0, title) + std::string(300, 'T') + text.substr(title));
    EXPECT_EQ(run({"validate", dir.string()}), 0) << err.str();
    EXPECT_NE(err.str().find("warning: manifest.js: 1 text(s) longer than the game keeps"),
              std::string::npos)
        << err.str();
}

// One way to break a good tree: damage gets the tree's root and changes it, and message is a part
// of the error text that validate must then print. The name appears only in failure output.
struct FaultCase {
    const char* name;
    std::function<void(const fs::path&)> damage;
    const char* message;
};

TEST_F(CatalogTool, EveryFaultIsNamedAndFails) {
    // Makes a damage step that replaces manifest.js. The inner lambda holds its own copy of the
    // text, because the parameter is gone by the time the step runs.
    const auto catalog = [](std::string text) {
        return [text](const fs::path& d) { writeFile(d / "manifest.js", text); };
    };
    // Messages are matched as substrings, so a case may give just the part that matters. The deep
    // nesting case is balanced, well-formed text; it must be turned down for its depth with an
    // ordinary error, without exhausting the stack.
    const std::vector<FaultCase> cases = {
        {"unsafe id",
         catalog(R"({"version":2,"games":{"../../x":{"title":"X","bundleId":"x",)"
                 R"("type":"t"}}})"),
         R"(manifest.js: games."../../x": the id is not a safe file name)"},
        {"backslash id",
         catalog(R"({"version":2,"games":{"a\\b":{"title":"X","bundleId":"x",)"
                 R"("type":"t"}}})"),
         "the id is not a safe file name"},
        {"empty id",
         catalog(R"({"version":2,"games":{"":{"title":"X","bundleId":"x",)"
                 R"("type":"t"}}})"),
         "the id is not a safe file name"},
        {"id too long for a file name",
         catalog(R"({"version":2,"games":{")" + std::string(201, 'i') +
                 R"(":{"title":"X","bundleId":"x","type":"t"}}})"),
         "the id is not a safe file name"},
        {"missing title", catalog(R"({"version":2,"games":{"a":{"bundleId":"x","type":"t"}}})"),
         R"(games."a": "title" is required text)"},
        {"weight as text",
         catalog(R"({"version":2,"games":{"a":{"title":"A","bundleId":"x","type":"t",)"
                 R"("weight":"3"}}})"),
         R"("weight" must be a 32-bit integer, not text)"},
        {"entry not an object", catalog(R"({"version":2,"games":{"a":7}})"),
         R"(games."a": must be an object)"},
        {"duplicate id",
         catalog(R"({"version":2,"games":{"a":{"title":"A","bundleId":"x","type":"t"},)"
                 R"("a":{"title":"B","bundleId":"y","type":"t"}}})"),
         R"(games."a": appears twice)"},
        {"unsafe link",
         catalog(R"({"version":2,"games":{"a":{"title":"A","bundleId":"x","type":"t",)"
                 R"("link":"file:///etc/passwd"}}})"),
         R"("link" must be an http, https or market address)"},
        {"games not an object", catalog(R"({"version":2,"games":[]})"),
         R"("games" must be an object, not an array)"},
        {"no games", catalog(R"({"version":2})"), R"("games" is missing)"},
        {"version as fraction", catalog(R"({"version":2.5,"games":{}})"),
         R"("version" must be an integer, not a fraction)"},
        {"frequency as text", catalog(R"({"version":2,"frequency":"1h","games":{}})"),
         R"("frequency" must be a number of seconds)"},
        {"not JSON", catalog("{\"version\":2,"), "manifest.js: is not valid JSON"},
        {"too many games", catalog([] {
             // The loop runs from 0 to 256 inclusive, giving the ids g0 to g256: 257 games, one
             // over the limit of 256. The entries are empty objects, as this case is about their
             // number.
             std::string games;
             for (int i = 0; i <= 256; ++i)
                 games += (i ? ",\"g" : "\"g") + std::to_string(i) + "\":{}";
             return "{\"version\":2,\"games\":{" + games + "}}";
         }()),
         "manifest.js: the game would refuse this catalog: it lists more games than a catalog "
         "may hold (257, at most 256)"},
        {"root is an array", catalog("[]"), "manifest.js: must hold one object, not an array"},
        {"deep nesting", catalog(std::string(100000, '[') + std::string(100000, ']')),
         "manifest.js: is not valid JSON"},
        {"missing picture",
         [](const fs::path& d) { fs::remove(d / "manifest/720p/b-feature.webp"); },
         R"(manifest/720p/b-feature.webp (game "b"): is missing)"},
        {"picture not WebP",
         [](const fs::path& d) { writeFile(d / "manifest/480p/a-icon.webp", "<html>"); },
         "manifest/480p/a-icon.webp (game \"a\"): is not a WebP picture"},
        {"unknown profile folder",
         [](const fs::path& d) { fs::create_directories(d / "manifest/4k"); },
         "manifest/4k: is not a profile folder"},
        {"no profile folder at all", [](const fs::path& d) { fs::remove_all(d / "manifest"); },
         "manifest/: picture folder is missing"},
        {"stale version file",
         [](const fs::path& d) { writeFile(d / "manifest-version.js", R"({"version":1})"); },
         "manifest-version.js: announces version 1 but manifest.js is version 2"},
        {"no version file", [](const fs::path& d) { fs::remove(d / "manifest-version.js"); },
         "manifest-version.js: cannot be read"},
    };
    for (const FaultCase& c : cases) {
        // Restores what the previous case broke. The order of the cases matters a little: the
        // manifest/4k folder survives this call, and it is the next case, which removes the whole
        // manifest folder, that clears it away.
        SetUp();
        c.damage(dir);
        EXPECT_EQ(run({"validate", dir.string()}), 1) << c.name;
        EXPECT_NE(err.str().find(c.message), std::string::npos) << c.name << ": got\n" << err.str();
    }
}

TEST_F(CatalogTool, VersionWritesTheCatalogsVersion) {
    // The version file from SetUp still says 2, so the closing validate can pass only if the
    // command really wrote 7. It also shows that a catalog without games is valid, and that the
    // leftover pictures of a and b are not faults.
    writeFile(dir / "manifest.js", R"({"version":7,"games":{}})");
    EXPECT_EQ(run({"version", dir.string()}), 0) << err.str();
    EXPECT_EQ(readFile(dir / "manifest-version.js"), R"({"version":7})");
    EXPECT_EQ(run({"validate", dir.string()}), 0) << err.str();
}

TEST_F(CatalogTool, VersionRefusesAFaultyCatalogAndKeepsTheOldFile) {
    // The id "../x" is refused, so the version file must keep 2 and not announce the 7 of a
    // catalog that cannot be used.
    writeFile(dir / "manifest.js", R"({"version":7,"games":{"../x":{}}})");
    EXPECT_EQ(run({"version", dir.string()}), 1);
    EXPECT_EQ(readFile(dir / "manifest-version.js"), R"({"version":2})");
}

// The entries of an archive in order, with their contents.
std::vector<std::pair<std::string, std::string>> readArchive(const fs::path& zip) {
    std::vector<std::pair<std::string, std::string>> entries;
    unzFile file = unzOpen64(zip.c_str());
    // An archive that cannot be opened gives an empty list, the same as one with no entries.
    if (file == nullptr) {
        return entries;
    }
    // Ends at the end of the archive or at the first error, since both return something other than
    // UNZ_OK.
    for (int more = unzGoToFirstFile(file); more == UNZ_OK; more = unzGoToNextFile(file)) {
        char name[512];
        unz_file_info64 info;
        unzGetCurrentFileInfo64(file, &info, name, sizeof name, nullptr, 0, nullptr, 0);
        std::string data(info.uncompressed_size, '\0');
        unzOpenCurrentFile(file);
        // A folder entry such as manifest/ has size 0, so there is nothing to read.
        if (!data.empty()) {
            unzReadCurrentFile(file, data.data(), static_cast<unsigned>(data.size()));
        }
        // minizip compares the checksum when the entry is closed, and only if all of its data was
        // read. The read above therefore asks for the full uncompressed size, and damaged data is
        // reported here.
        EXPECT_EQ(unzCloseCurrentFile(file), UNZ_OK) << name;
        entries.emplace_back(name, data);
    }
    unzClose(file);
    return entries;
}

TEST_F(CatalogTool, SeedListsTheFolderBeforeItsPictures) {
    const fs::path zip = dir / "out" / "manifest.zip";
    fs::create_directories(zip.parent_path());
    ASSERT_EQ(run({"seed", dir.string(), zip.string(), "--profile", "480p"}), 0) << err.str();
    const auto entries = readArchive(zip);
    std::vector<std::string> names;
    for (const auto& entry : entries) {
        names.push_back(entry.first);
    }
    // The order is part of the check: the catalog, then the folder entry, then the pictures by
    // game, with icon before feature. The profile does not appear in the entry names.
    EXPECT_EQ(names, (std::vector<std::string>{"manifest.js", "manifest/", "manifest/a-icon.webp",
                                               "manifest/a-feature.webp", "manifest/b-icon.webp",
                                               "manifest/b-feature.webp"}));
    EXPECT_EQ(entries[0].second, kCatalog);
    // Entry 2 is manifest/a-icon.webp. Its ending 480p proves that the picture came from the
    // folder chosen with --profile.
    EXPECT_EQ(entries[2].second, kWebp + "480p");
}

TEST_F(CatalogTool, SeedOfAFaultyTreeWritesNothing) {
    const fs::path zip = dir / "manifest.zip";
    fs::remove(dir / "manifest/720p/a-icon.webp");
    EXPECT_EQ(run({"seed", dir.string(), zip.string()}), 1);
    EXPECT_NE(err.str().find("manifest/720p/a-icon.webp"), std::string::npos) << err.str();
    EXPECT_FALSE(fs::exists(zip));
    // The tree is still faulty here, yet the answer is 2 and not 1: an unknown profile counts as a
    // wrong command line whatever the state of the tree.
    EXPECT_EQ(run({"seed", dir.string(), zip.string(), "--profile", "4k"}), 2);
}

TEST_F(CatalogTool, PublishPutsTheCatalogBesideTheWebGameAndReplacesTheOldOneWhole) {
    const fs::path site = dir / "site";
    const fs::path tree = site / "catalog" / "data" / "android";
    // Creates the site folder as well as an older published catalog. The extra picture has no
    // counterpart in the new catalog, so it would survive if the new files were merely copied over
    // the old ones.
    writeFile(tree / "manifest" / "720p" / "gone-icon.webp", "an earlier game");
    writeFile(dir / "notes.txt", "the maker's notes");
    fs::remove(dir / "manifest-version.js");  // publishing announces the catalog itself
    ASSERT_EQ(run({"publish", dir.string(), site.string()}), 0) << err.str();
    EXPECT_EQ(readFile(tree / "manifest.js"), kCatalog);
    EXPECT_EQ(readFile(tree / "manifest-version.js"), R"({"version":2})");
    EXPECT_EQ(readFile(tree / "manifest" / "480p" / "b-feature.webp"), kWebp + "480p");
    EXPECT_FALSE(fs::exists(tree / "manifest" / "720p" / "gone-icon.webp"));
    EXPECT_FALSE(fs::exists(tree / "notes.txt"));  // the catalog's files only
    // Neither catalog.new nor catalog.old may be left beside the published folder after a
    // successful run.
    EXPECT_FALSE(fs::exists(site / "catalog.new"));
    EXPECT_FALSE(fs::exists(site / "catalog.old"));
    // The published tree is what the catalog server would serve: it passes the check.
    EXPECT_EQ(run({"validate", tree.string()}), 0) << err.str();

    // A faulty catalog leaves the published one as it was.
    writeFile(dir / "manifest.js", R"({"version":3,"games":{"a":{}}})");
    // Game a has no title now, so the catalog is refused and the published manifest.js must still
    // be the earlier text with version 2.
    EXPECT_EQ(run({"publish", dir.string(), site.string()}), 1);
    EXPECT_NE(err.str().find("nothing published"), std::string::npos) << err.str();
    EXPECT_EQ(readFile(tree / "manifest.js"), kCatalog);
    EXPECT_EQ(run({"publish", dir.string(), (dir / "no-site").string()}), 1);
    EXPECT_FALSE(fs::exists(dir / "no-site"));
    EXPECT_EQ(run({"publish", dir.string()}), 2);
}

TEST_F(CatalogTool, ServeAnswersTheTreeAndNothingOutsideIt) {
    // This file lies beside the served folder and its path begins with the folder's own path, so a
    // plain comparison of path prefixes would wrongly take it for a file inside the tree.
    writeFile(dir.parent_path() / (dir.filename().string() + "-secret"), "secret");
    CatalogServer server(dir.string());
    // Port 0 asks the system for any free port, which lets tests run side by side. Binding comes
    // before the thread starts, so the real number is known when the client is made.
    const int port = server.bind(0);
    ASSERT_GT(port, 0);
    std::thread thread([&] { server.listen(); });
    httplib::Client client("127.0.0.1", port);
    const auto catalog = client.Get("/data/android/manifest.js");
    ASSERT_TRUE(catalog);
    EXPECT_EQ(catalog->status, 200);
    EXPECT_EQ(catalog->body, kCatalog);
    // A web page from another origin may read it.
    EXPECT_EQ(catalog->get_header_value("Access-Control-Allow-Origin"), "*");
    EXPECT_EQ(catalog->get_header_value("Cross-Origin-Resource-Policy"), "cross-origin");
    const auto picture = client.Get("/data/android/manifest/720p/a-icon.webp");
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->body, kWebp + "720p");
    // The path climbs out of the served folder to the file written above. The test asks for any
    // status but 200 and does not fix which one.
    const auto outside = client.Get("/data/android/../" + dir.filename().string() + "-secret");
    ASSERT_TRUE(outside);
    EXPECT_NE(outside->status, 200);
    // The server has to be stopped before the join, which waits for listen() to return.
    server.stop();
    thread.join();
    // The file sits outside the fixture's folder, so the test removes it itself.
    fs::remove(dir.parent_path() / (dir.filename().string() + "-secret"));
}

TEST_F(CatalogTool, UsageErrors) {
    EXPECT_EQ(run({}), 2);
    EXPECT_EQ(run({"validate"}), 2);
    EXPECT_EQ(run({"serve", dir.string(), "--port", "http"}), 2);
    EXPECT_EQ(run({"frobnicate", dir.string()}), 2);
    // Looks at the output of the unknown command only, since each run() empties the stream.
    EXPECT_NE(err.str().find("usage: catalog validate DIR"), std::string::npos);
}

}  // namespace
