// The desktop program started headless on the generated art, driven by an automation script on
// its standard input: the loading scene shows, loads the sheets and the menu background, and
// moves on; the frame size picks the screen profile among the folders that exist.

#include <gtest/gtest.h>

#ifdef HOLLOWSEEK_BINARY

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/testing/ProgramProcess.h"
#include "engine/testing/TempDir.h"

namespace fs = std::filesystem;

namespace {

const std::vector<std::string> kProfileFolders = {"2k", "1080p", "720p", "480p"};

// A resource root of symbolic links into the generated art, holding only the picture folders a
// test asks for; each of them shows the "720p" pictures, so the content scale alone tells which
// folder was chosen.
class LinkedResources {
public:
    explicit LinkedResources(const std::vector<std::string>& folders) {
        const fs::path resources = dir() / "resources";
        fs::create_directories(resources);
        const fs::path assets = HS_ASSETS_DIR;
        for (const auto& entry : fs::directory_iterator(assets)) {
            const std::string name = entry.path().filename().string();
            if (std::find(kProfileFolders.begin(), kProfileFolders.end(), name) ==
                    kProfileFolders.end() &&
                name[0] != '.')
                fs::create_directory_symlink(entry.path(), resources / name);
        }
        for (const auto& folder : folders)
            fs::create_directory_symlink(assets / "720p", resources / folder);
    }

    fs::path dir() const { return _folder.path(); }

private:
    engine::TempDir _folder;
};

// The program with its script on a pipe and its answers read back line by line.
class Program {
public:
    Program(const std::vector<std::string>& arguments, const fs::path& errors)
        : _process(HOLLOWSEEK_BINARY, {arguments, {}, errors.string()}) {}

    bool started() const { return _process.started(); }

    // Sends the commands, then `dump`, and returns the scene the dump printed.
    std::string dumpAfter(const std::string& commands) {
        _process.write(commands + "dump\n");
        return _process.nextLine(120);
    }
    int quit() {
        _process.write("quit\n");
        _process.closeInput();
        return _process.wait(120);
    }

private:
    test_program::ProgramProcess _process;
};

// The design width of the logo in a dump: its bounding box is the picture over the content scale.
float logoWidth(const std::string& dump) {
    const size_t logo = dump.find("\"name\":\"logo\"");
    const size_t box = logo == std::string::npos ? logo : dump.find("\"bbox\":[", logo);
    if (box == std::string::npos)
        return -1;
    const char* p = dump.c_str() + box + 8;
    char* end = nullptr;
    const float minX = std::strtof(p, &end);
    std::strtof(end + 1, &end);  // minY
    const float maxX = std::strtof(end + 1, &end);
    return maxX - minX;
}

struct StartupCase {
    std::vector<std::string> folders;
    float contentScale;  // of the folder that 1920 x 1080 picks among them
};

}  // namespace

TEST(StartupProgram, LoadingSceneLoadsTheStartupArtThenMovesOnWithTheProfileOfTheFrame) {
    ASSERT_TRUE(fs::is_directory(fs::path(HS_ASSETS_DIR) / "720p")) << "build the assets target";
    const std::vector<StartupCase> cases = {
        {{"720p", "1080p"}, 1.5f},  // "1080p" among the resources: it is chosen
        {{"720p"}, 1.0f},           // without it, "720p"
    };
    std::vector<float> logoWidths;
    for (const StartupCase& c : cases) {
        SCOPED_TRACE(c.folders.size());
        LinkedResources resources(c.folders);
        const fs::path errors = resources.dir() / "errors.txt";
        Program program({"--headless", "--frame-size", "1920x1080", "--resources",
                         (resources.dir() / "resources").string(), "--writable",
                         (resources.dir() / "writable").string(), "--catalog-url",
                         "http://127.0.0.1:9", "--script", "-"},
                        errors);
        ASSERT_TRUE(program.started());

        const std::string first = program.dumpAfter("frames 1\n");
        EXPECT_NE(first.find("\"type\":\"LoadingScene\""), std::string::npos) << first;
        EXPECT_NE(first.find("\"type\":\"LuLoader\""), std::string::npos) << first;
        EXPECT_NE(first.find("\"picture\":\"loadingbar.png\""), std::string::npos) << first;
        const float logo = logoWidth(first);
        ASSERT_GT(logo, 0) << first;
        logoWidths.push_back(logo * c.contentScale);

        // The pictures decode in real time while the virtual clock runs: wait in steps.
        std::string dump = first;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (dump.find("LoadingScene") != std::string::npos &&
               std::chrono::steady_clock::now() < deadline)
            dump = program.dumpAfter("wait 0.5\n");
        EXPECT_EQ(dump.find("LoadingScene"), std::string::npos) << "the load never ended";
        EXPECT_EQ(dump.find("LuLoader"), std::string::npos) << dump;
        EXPECT_EQ(program.quit(), 0);

        const std::string log = engine::TempDir::read(errors);
        for (const char* failure : {"texture ", "sprite sheet", "ERROR", "Sanitizer"})
            EXPECT_EQ(log.find(failure), std::string::npos) << failure << " in:\n" << log;
    }
    // The same pictures over a 1.5 content scale are two thirds as wide in design points.
    ASSERT_EQ(logoWidths.size(), 2u);
    EXPECT_NEAR(logoWidths[0], logoWidths[1], 1);
}

#else

TEST(StartupProgram, LoadingSceneLoadsTheStartupArtThenMovesOnWithTheProfileOfTheFrame) {
    GTEST_SKIP() << "the desktop program is not part of this build";
}

#endif
