// The real program killed (SIGKILL) at random moments while it plays, merges a newer catalog from
// a local server and saves its download list: after every kill its files are each the old or the
// new version, never broken, and the next start runs.

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <string>
#include <thread>

#include <rapidjson/document.h>

#include "engine/storage/Files.h"
#include "engine/storage/Settings.h"
#include "tests/desktop/ScriptedProgram.h"
#include "tools/catalog/CatalogServer.h"

namespace {

using namespace scripted_program;

constexpr int kGames = 24;
constexpr int64_t kFirstClock = 1'700'000'000;
constexpr int kSeedVersion = 1;  // the generated seed catalog's

class KillDurability : public testing::Test {
protected:
    void SetUp() override {
        std::ofstream(dir / "lsan.supp") << "leak:libfontconfig\n";
        fs::create_directories(served() / "manifest/720p");
        for (int g = 0; g < kGames; ++g) {
            for (const char* kind : {"-icon.webp", "-feature.webp"})
                fs::copy_file(std::string(HS_ASSETS_DIR) + "/720p/object/3/flower.webp",
                              served() / "manifest/720p" / (game(g) + kind));
        }
        publish(2);
        server = std::make_unique<CatalogServer>(served().string());
        port = server->bind(0);
        ASSERT_GT(port, 0);
        serving = std::thread([this] { server->listen(); });
    }
    void TearDown() override {
        server->stop();
        serving.join();
    }

    static std::string game(int g) { return "game-" + std::to_string(g); }
    fs::path served() const { return dir / "served"; }
    fs::path writable() const { return dir / "data"; }

    // A newer catalog on the server, written whole before the version file announces it.
    void publish(int version) {
        std::string games;
        for (int g = 0; g < kGames; ++g) {
            games += (g ? ",\"" : "\"") + game(g) + R"(":{"title":"Game )" + std::to_string(g) +
                     R"(","bundleId":"org.example.g)" + std::to_string(g) +
                     R"(","type":"hidden","weight":1,"version":)" + std::to_string(version) +
                     R"(,"since":)" + std::to_string(version) + "}";
        }
        replace(served() / "manifest.js", "{\"version\":" + std::to_string(version) +
                                              ",\"frequency\":60,\"games\":{" + games + "}}");
        replace(served() / "manifest-version.js", "{\"version\":" + std::to_string(version) + "}");
        published.insert(version);
    }
    static void replace(const fs::path& path, const std::string& text) {
        std::ofstream(path.string() + ".new") << text;
        fs::rename(path.string() + ".new", path);
    }

    // The program headless on a script from standard input, with this test's folder and server.
    test_program::ProgramProcess::Options programOptions() const {
        test_program::ProgramProcess::Options options;
        options.arguments = {"--headless",
                             "--script",
                             "-",
                             "--writable",
                             writable().string(),
                             "--catalog-url",
                             "http://127.0.0.1:" + std::to_string(port)};
        options.environment = {"LSAN_OPTIONS=suppressions=" + (dir / "lsan.supp").string()};
        return options;
    }

    // One run of the program, killed at a random moment once it has shown its first scene.
    void killedRun(int round, bool play) {
        test_program::ProgramProcess::Options options = programOptions();
        options.arguments.insert(options.arguments.end(),
                                 {"--clock-start", std::to_string(kFirstClock + round * 100'000)});
        if (play)
            options.arguments.insert(options.arguments.end(),
                                     {"--level", std::to_string(1 + round % 3), "--mode", "image"});
        options.errorFile = (dir / "errors.txt").string();
        test_program::ProgramProcess program(HOLLOWSEEK_BINARY, options);
        ASSERT_TRUE(program.started());
        program.write("dump\n");
        ASSERT_FALSE(program.nextLine(60).empty()) << "the game did not start after a kill";
        if (play) {
            // Through the tutorial to the objects, tapping the picture all over.
            program.write("wait 1\ntap 710 400\nwait 0.6\n");
            for (int i = 0; i < 40; ++i)
                program.write("tap " + std::to_string(80 + (i * 173) % 1260) + " " +
                              std::to_string(160 + (i * 97) % 600) + "\nwait 0.2\n");
        }
        program.write("wait 600\n");  // long in virtual time: the transfers go on meanwhile
        std::this_thread::sleep_for(
            std::chrono::milliseconds(std::uniform_int_distribution<int>(0, 700)(random)));
        kill(program.pid(), SIGKILL);
        EXPECT_EQ(program.wait(20), 256 + SIGKILL);
    }

    // What a kill may leave: each file the old version or the new one, never broken.
    void checkFiles() {
        rapidjson::Document manifest;
        const fs::path catalog = writable() / "manifest.js";
        if (fs::exists(catalog)) {
            manifest.Parse(engine::TempDir::read(catalog).c_str());
            ASSERT_TRUE(manifest.IsObject() && manifest.HasMember("games") &&
                        manifest["version"].IsInt())
                << "manifest.js broken: " << engine::TempDir::read(catalog);
            const int version = manifest["version"].GetInt();
            EXPECT_TRUE(published.count(version) || version == kSeedVersion) << version;
            EXPECT_GE(version, lastVersion) << "the catalog went back";
            lastVersion = version;
        }
        const fs::path list = writable() / "download.js";
        if (fs::exists(list)) {
            rapidjson::Document requests;
            requests.Parse(engine::TempDir::read(list).c_str());
            ASSERT_TRUE(requests.IsObject()) << "download.js broken";
            for (const auto& request : requests.GetObject())
                ASSERT_TRUE(request.value.IsObject() && request.value.HasMember("srcUrl") &&
                            request.value.HasMember("storagePath"));
        }
        for (const auto& entry : fs::directory_iterator(writable()))
            ASSERT_EQ(entry.path().filename().string().find(".corrupt-"), std::string::npos)
                << entry.path() << " was set aside as damaged";
        // The progress: the store opens sound and no value ever went down.
        engine::Files::getInstance()->setWritablePath(writable().string() + "/");
        engine::Settings* settings = engine::Settings::getInstance();
        settings->reopen();
        for (const auto& [key, value] : settings->getAllEntries()) {
            if (key.find("_MODE_") == std::string::npos)
                continue;
            const int now = value.asInt();
            EXPECT_GE(now, progress[key]) << key << " went down";
            progress[key] = now;
        }
        engine::Files::getInstance()->setWritablePath(dir.string() + "/");
        settings->reopen();
    }

    void rounds(int count, int firstRound) {
        unsigned seed = std::random_device{}();
        SCOPED_TRACE("seed " + std::to_string(seed));
        random.seed(seed);
        for (int round = firstRound; round < firstRound + count; ++round) {
            SCOPED_TRACE("round " + std::to_string(round));
            if (round % 4 == 3)
                publish(*published.rbegin() + 1);
            killedRun(round, round % 2 == 0);
            checkFiles();
            if (HasFatalFailure())
                return;
        }
        // A last start, left to run: it starts and shows its first scene.
        const test_program::ProgramProcess::Options options = programOptions();
        test_program::ProgramProcess program(HOLLOWSEEK_BINARY, options);
        program.write("frames 3\ndump\nquit\n");
        program.closeInput();
        EXPECT_EQ(program.wait(60), 0) << program.output();
        EXPECT_NE(program.output().find("\"type\":\"LoadingScene\""), std::string::npos)
            << program.output();
    }

    engine::TempDir temp{"hs-kill"};
    const fs::path dir = temp.root();
    std::unique_ptr<CatalogServer> server;
    std::thread serving;
    int port = 0;
    std::set<int> published;
    int lastVersion = 0;
    std::map<std::string, int> progress;
    std::mt19937 random;
};

}  // namespace

// Ten groups of 20 kills each, so that each test stays short; 200 in all, from a fresh install on.
class KillDurabilityGroup : public KillDurability, public testing::WithParamInterface<int> {};

TEST_P(KillDurabilityGroup, EachFileIsTheOldOrTheNewVersionAndTheGameStarts) {
    rounds(20, GetParam() * 20);
}

INSTANTIATE_TEST_SUITE_P(TwentyKills, KillDurabilityGroup, testing::Range(0, 10));
