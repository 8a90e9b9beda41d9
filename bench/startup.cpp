// From the program's start to the main menu: the real desktop program, headless, in a process of
// its own, on a writable folder prepared before each start. Besides a fresh folder, the folders
// a hostile catalog server once left behind: a stored catalog of 100,000 games (14.6 MB), that
// catalog with a download list of 200,000 requests for its games' pictures (46.8 MB), and a
// fresh folder whose download list holds 200,000 requests for the seed catalog's pictures (the
// same few ids again and again).
// The time runs from the start of the process until a dump shows the menu; the target is 3 s.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "engine/testing/ProgramProcess.h"
#include "engine/testing/TempDir.h"

namespace fs = std::filesystem;

namespace {

constexpr int kHugeCatalogGames = 100'000;
constexpr double kGiveUpSeconds = 240;

std::string _hugeCatalog() {
    std::string text = R"({"version":9,"frequency":86400,"games":{)";
    for (int i = 0; i < kHugeCatalogGames; ++i) {
        const std::string id = "game" + std::to_string(i);
        text += (i ? ",\"" : "\"") + id + R"(":{"title":"Game )" + std::to_string(i) +
                R"(","bundleId":"com.example.)" + id +
                R"(","type":"hidden","weight":1,"version":1,"since":1,"rversion":0,"state":5})";
    }
    return text + "}}";
}

// The requests of a download list, `count` of them, cycling over `ids` ("<game>:icon" and
// "<game>:feature" of each game).
std::string _downloadList(const std::vector<std::string>& games, int count,
                          const std::string& writablePath) {
    std::string text = "{";
    for (int n = 0; n < count; ++n) {
        const std::string& game = games[static_cast<size_t>(n / 2) % games.size()];
        const std::string kind = n % 2 ? "feature" : "icon";
        const std::string id = game + ":" + kind;
        const std::string name = game + "-" + kind + ".webp";
        text += (n ? ",\"" : "\"") + id +
                R"(":{"srcUrl":"http://127.0.0.1:9/data/android/manifest/720p/)" + name +
                R"(","storagePath":")" + writablePath + "manifest/" + name + R"(","customId":")" +
                id + R"(","resumeDownload":true,"state":0,"retry":5})";
    }
    return text + "}";
}

// The ids of the seed catalog's games, as the archive among the resources holds them.
std::vector<std::string> _seedGames() {
    std::string text;
    if (FILE* pipe = popen("unzip -p '" HS_ASSETS_DIR "/720p/manifest.zip' manifest.js", "r")) {
        char buffer[4096];
        for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
            text.append(buffer, n);
        pclose(pipe);
    }
    rapidjson::Document seed;
    seed.Parse(text.c_str());
    std::vector<std::string> games;
    if (seed.IsObject() && seed.HasMember("games") && seed["games"].IsObject()) {
        for (const auto& game : seed["games"].GetObject())
            games.emplace_back(game.name.GetString());
    }
    return games;
}

enum class Folder { FRESH, HUGE_CATALOG, HUGE_CATALOG_AND_DOWNLOADS, SEED_REQUESTED_OVER_AND_OVER };

// The scene the dump shows (the running scene's first child, as the tests read it).
bool _showsMenu(const std::string& line) {
    rapidjson::Document dump;
    dump.Parse(line.c_str());
    if (!dump.IsObject() || !dump.HasMember("children") || !dump["children"].IsArray() ||
        dump["children"].Empty())
        return false;
    const auto& first = dump["children"][0];
    return first.HasMember("type") && first["type"].IsString() &&
           std::string(first["type"].GetString()) == "MenuScene";
}

void BM_StartToMenu(benchmark::State& state) {
    const Folder kind = static_cast<Folder>(state.range(0));
    engine::TempDir temp("hs-bench-startup");
    const fs::path writable = temp.root() / "writable";
    const bool huge = kind == Folder::HUGE_CATALOG || kind == Folder::HUGE_CATALOG_AND_DOWNLOADS;
    const std::string catalog = huge ? _hugeCatalog() : "";
    const std::string writablePath = writable.string() + "/";
    std::string downloads;
    if (kind == Folder::HUGE_CATALOG_AND_DOWNLOADS) {
        std::vector<std::string> games;
        for (int i = 0; i < kHugeCatalogGames; ++i)
            games.push_back("game" + std::to_string(i));
        downloads = _downloadList(games, 2 * kHugeCatalogGames, writablePath);
    } else if (kind == Folder::SEED_REQUESTED_OVER_AND_OVER) {
        const std::vector<std::string> games = _seedGames();
        if (games.empty()) {
            state.SkipWithError("no seed catalog among the resources");
            return;
        }
        downloads = _downloadList(games, 2 * kHugeCatalogGames, writablePath);
    }
    for (auto _ : state) {
        fs::remove_all(writable);
        fs::create_directories(writable);
        if (!catalog.empty())
            std::ofstream(writable / "manifest.js") << catalog;
        if (!downloads.empty())
            std::ofstream(writable / "download.js") << downloads;

        test_program::ProgramProcess::Options options;
        options.arguments = {"--headless",      "--script",      "-",
                             "--resources",     HS_ASSETS_DIR,   "--writable",
                             writable.string(), "--catalog-url", "http://127.0.0.1:9",
                             "--clock-start",   "1700000000"};
        options.errorFile = (temp.root() / "errors.txt").string();
        const auto start = std::chrono::steady_clock::now();
        test_program::ProgramProcess program(HS_BINARY_DIR "/desktop/hollowseek", options);
        bool menu = false;
        while (!menu && std::chrono::steady_clock::now() - start <
                            std::chrono::duration<double>(kGiveUpSeconds)) {
            program.write("frames 6\ndump\n");
            const std::string line = program.nextLine(kGiveUpSeconds);
            if (line.empty())
                break;
            menu = _showsMenu(line);
        }
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        program.write("quit\n");
        program.closeInput();
        program.wait(30);
        if (!menu) {
            state.SkipWithError("the menu did not show");
            return;
        }
        state.SetIterationTime(seconds);
    }
}
BENCHMARK(BM_StartToMenu)
    ->ArgName("folder")
    ->Arg(static_cast<int>(Folder::FRESH))
    ->Arg(static_cast<int>(Folder::HUGE_CATALOG))
    ->Arg(static_cast<int>(Folder::HUGE_CATALOG_AND_DOWNLOADS))
    ->Arg(static_cast<int>(Folder::SEED_REQUESTED_OVER_AND_OVER))
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
