// The home screens end to end: the real program, headless, driven a command at a time, reading
// what it shows through "dump" and what it keeps through "settings".

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <rapidjson/document.h>

#include "engine/storage/Files.h"
#include "engine/storage/Settings.h"
#include "engine/testing/TempDir.h"
#include "game/app/ScreenLayout.h"
#include "game/level/GameData.h"
#include "game/level/LevelTables.h"
#include "tests/ProgramProcess.h"

namespace fs = std::filesystem;
using rapidjson::Value;

namespace {

struct Point {
    float x, y;
};

// The screen's centre at the 1280 × 720 frame: the design size is 1420 × 800.
constexpr Point kCentre{710, 400};

const Value* findNode(const Value& node, const std::function<bool(const Value&)>& matches) {
    if (matches(node))
        return &node;
    if (node.HasMember("children"))
        for (const Value& child : node["children"].GetArray())
            if (const Value* found = findNode(child, matches))
                return found;
    return nullptr;
}
const Value* named(const Value& root, const std::string& name) {
    return findNode(root, [&](const Value& n) { return name == n["name"].GetString(); });
}
const Value* typed(const Value& root, const std::string& type) {
    return findNode(root, [&](const Value& n) { return type == n["type"].GetString(); });
}
std::string pictureOf(const Value& node) {
    return node.HasMember("picture") ? node["picture"].GetString() : "";
}
Point centreOf(const Value& node) {
    const auto& box = node["bbox"];
    return {(box[0].GetFloat() + box[2].GetFloat()) / 2,
            (box[1].GetFloat() + box[3].GetFloat()) / 2};
}
bool contains(const Value& node, Point p) {
    const auto& box = node["bbox"];
    return p.x >= box[0].GetFloat() && p.x <= box[2].GetFloat() && p.y >= box[1].GetFloat() &&
           p.y <= box[3].GetFloat();
}
bool shown(const Value* node) {
    return node && (*node)["visible"].GetBool();
}
// What the running scene shows: the type of its first child, or the transition's type while a
// transition runs.
std::string screenOf(const Value& dump) {
    const std::string root = dump["type"].GetString();
    if (root != "Scene" || dump["children"].Empty())
        return root;
    return dump["children"][0]["type"].GetString();
}

// The program headless on a 1280 × 720 frame at a fixed wall clock, driven a command at a time
// through its standard input; its standard error goes to a file.
class HomeScreens : public testing::Test {
protected:
    void SetUp() override { std::ofstream(dir / "lsan.supp") << "leak:libfontconfig\n"; }

    void start(std::vector<std::string> arguments = {}, std::vector<std::string> environment = {}) {
        test_program::ProgramProcess::Options options;
        options.arguments = {"--headless",        "--script",      "-",
                             "--clock-start",     "1700000000",    "--writable",
                             writable().string(), "--catalog-url", "http://127.0.0.1:9"};
        options.arguments.insert(options.arguments.end(), arguments.begin(), arguments.end());
        options.environment = {"LSAN_OPTIONS=suppressions=" + (dir / "lsan.supp").string()};
        options.environment.insert(options.environment.end(), environment.begin(),
                                   environment.end());
        options.errorFile = (dir / "errors.txt").string();
        program = std::make_unique<test_program::ProgramProcess>(HOLLOWSEEK_BINARY, options);
        ASSERT_TRUE(program->started());
    }
    // Quits the run; its exit status.
    int finish() {
        send("quit");
        program->closeInput();
        const int status = program->wait(30);
        program.reset();
        return status;
    }
    std::string errors() const { return engine::TempDir::read(dir / "errors.txt"); }

    void send(const std::string& line) { program->write(line + "\n"); }
    // A command that answers with one line of JSON ("dump", "settings").
    rapidjson::Document ask(const std::string& command) {
        send(command);
        rapidjson::Document document;
        document.Parse(program->nextLine(60).c_str());
        return document;
    }
    rapidjson::Document sceneDump() { return ask("dump"); }
    rapidjson::Document storedSettings() { return ask("settings"); }

    // Runs the program in small steps until the dump satisfies `done`; its last dump.
    rapidjson::Document waitFor(const std::function<bool(const Value&)>& done,
                                double seconds = 10) {
        rapidjson::Document dump = sceneDump();
        for (double t = 0; t < seconds && !(dump.IsObject() && done(dump)); t += 0.25) {
            send("wait 0.25");
            dump = sceneDump();
        }
        EXPECT_TRUE(dump.IsObject() && done(dump)) << "waited " << seconds << " s";
        return dump;
    }
    rapidjson::Document waitForScreen(const std::string& type, double seconds = 10) {
        return waitFor([&](const Value& d) { return screenOf(d) == type; }, seconds);
    }
    rapidjson::Document toMenu() { return waitForScreen("MenuScene", 12); }

    void tap(Point p) { send("tap " + std::to_string(p.x) + " " + std::to_string(p.y)); }
    // Taps the centre of the first node named `name` (inside the first node named `within`,
    // when given), as the running screen shows it now.
    void tapNamed(const std::string& name, const std::string& within = {}) {
        rapidjson::Document dump = sceneDump();
        const Value* root = !dump.IsObject() ? nullptr
                            : within.empty() ? &dump
                                             : named(dump, within);
        const Value* node = root ? named(*root, name) : nullptr;
        ASSERT_NE(node, nullptr) << within << "/" << name;
        tap(centreOf(*node));
    }
    void wait(double seconds) { send("wait " + std::to_string(seconds)); }

    // Menu → mode panel → the mode's level grid.
    void openGrid(const std::string& modeButton) {
        tapNamed("playButton");
        wait(0.5);
        tapNamed(modeButton);
        wait(0.5);
    }
    void playLevel(int level, const std::string& modeButton) {
        openGrid(modeButton);
        tapNamed("level-image-" + std::to_string(level));
        waitForScreen("PlayScene", 4);
    }

    // The settings store before the program starts, written through the engine's own store.
    void seedSettings(const std::function<void(engine::Settings&)>& write) const {
        fs::create_directories(writable());
        engine::Files::getInstance()->setWritablePath(writable().string() + "/");
        engine::Settings::getInstance()->reopen();
        write(*engine::Settings::getInstance());
        engine::Files::getInstance()->setWritablePath(dir.string() + "/");
        engine::Settings::getInstance()->reopen();
    }

    int settingInt(const rapidjson::Document& settings, const std::string& key, int fallback = -1) {
        return settings.HasMember(key.c_str()) ? settings[key.c_str()].GetInt() : fallback;
    }

    // Finds every object to find of the running play, panning the picture to reach those off
    // the tappable band, until the cleared dialog shows.
    void clearThePlay() {
        for (int step = 0; step < 60; ++step) {
            rapidjson::Document dump = sceneDump();
            if (shown(typed(dump, "ClearLevel")))
                return;
            const Value* picture = named(dump, "PanZoomLayer");
            const Value* strip = named(dump, "ObjectScroll");
            ASSERT_TRUE(picture && strip);
            std::vector<const Value*> targets;
            for (const Value& sprite : (*picture)["children"].GetArray()) {
                const std::string name = sprite["name"].GetString();
                if (!name.empty() && name != "tick" && named(*strip, name))
                    targets.push_back(&sprite);
            }
            if (targets.empty()) {
                wait(0.5);
                continue;
            }
            // A point on a target inside the band above the strip, on no later target.
            std::optional<Point> point;
            const Value* offBand = targets.front();
            for (size_t i = 0; i < targets.size() && !point; ++i) {
                const auto& box = (*targets[i])["bbox"];
                for (float y = box[1].GetFloat() + 4; y < box[3].GetFloat() && !point; y += 6) {
                    for (float x = box[0].GetFloat() + 4; x < box[2].GetFloat() && !point; x += 6) {
                        const Point p{x, y};
                        if (p.y < 150 || p.y > 790 || p.x < 10 || p.x > 1410)
                            continue;
                        bool covered = false;
                        for (size_t j = i + 1; j < targets.size(); ++j)
                            covered = covered || contains(*targets[j], p);
                        if (!covered)
                            point = p;
                    }
                }
            }
            if (point) {
                tap(*point);
                wait(0.1);
                continue;
            }
            // Bring the first target towards the middle of the band.
            const Point at = centreOf(*offBand);
            send("drag 710 450 " + std::to_string(710 + (710 - at.x) * 0.8f) + " " +
                 std::to_string(450 + (450 - at.y) * 0.8f) + " 0.3");
            wait(0.6);
        }
        FAIL() << "the play did not clear";
    }

    fs::path writable() const { return dir / "data"; }

    engine::TempDir temp{"hs-home"};
    const fs::path dir = temp.root();
    std::unique_ptr<test_program::ProgramProcess> program;
};

}  // namespace

TEST_F(HomeScreens, MusicOffSurvivesARestart) {
    start();
    toMenu();
    tapNamed("musicCheckBox");
    const Value* music = nullptr;
    rapidjson::Document dump = sceneDump();
    music = named(dump, "musicCheckBox");
    ASSERT_NE(music, nullptr);
    EXPECT_FALSE((*music)["selected"].GetBool());
    EXPECT_FALSE(storedSettings()["Music"].GetBool());
    EXPECT_EQ(finish(), 0) << errors();

    start();
    dump = toMenu();
    EXPECT_FALSE(named(dump, "musicCheckBox")->operator[]("selected").GetBool());
    EXPECT_TRUE(named(dump, "soundCheckBox")->operator[]("selected").GetBool());
    EXPECT_EQ(finish(), 0) << errors();
}

TEST_F(HomeScreens, TheMoreGamesSceneListsTheSeedCatalogInFileOrder) {
    start();
    toMenu();
    tapNamed("moreGamesButton");
    wait(0.1);
    EXPECT_EQ(screenOf(sceneDump()), "LuLoader") << "through the loader's own scene";
    rapidjson::Document dump = waitForScreen("GameCenterScene", 4);
    std::vector<std::pair<float, std::string>> titles;
    findNode(dump, [&](const Value& n) {
        if (n.HasMember("text"))
            titles.push_back({-centreOf(n).y, n["text"].GetString()});
        return false;
    });
    std::sort(titles.begin(), titles.end());
    std::vector<std::string> order;
    for (const auto& title : titles)
        order.push_back(title.second);
    EXPECT_EQ(order, (std::vector<std::string>{"Moonlit Manor", "Lantern Quest", "Witch's Wardrobe",
                                               "Pumpkin Pop", "Night Owl Words"}));
    EXPECT_EQ(finish(), 0) << errors();
}

TEST_F(HomeScreens, ARowOpensItsGameAndAnInstalledGameShowsThePlayButtonAndStarts) {
    // A catalog on the device, an installed game in a temporary XDG folder, and an opener that
    // records instead of opening.
    fs::create_directories(writable());
    std::ofstream(writable() / "manifest.js")
        << R"({"version":1,"frequency":86400,"games":{)"
        << R"("alpha":{"title":"Alpha","bundleId":"org.example.alpha","type":"t","weight":1},)"
        << R"("beta":{"title":"Beta","bundleId":"org.example.beta","type":"t","weight":0},)"
        << R"("gamma":{"title":"Gamma","bundleId":"org.example.gamma","type":"t","weight":2},)"
        << R"("delta":{"title":"Delta","bundleId":"org.example.delta","type":"t","weight":1,)"
        << R"("link":"https://example.com/delta"}}})";
    const fs::path bin = dir / "bin", apps = dir / "xdg" / "applications";
    fs::create_directories(bin);
    fs::create_directories(apps);
    const fs::path opened = dir / "opened.txt", started = dir / "started.txt";
    std::ofstream(bin / "xdg-open") << "#!/bin/sh\necho \"$1\" >> '" << opened.string() << "'\n";
    std::ofstream(bin / "start-gamma") << "#!/bin/sh\necho gamma >> '" << started.string() << "'\n";
    for (const char* script : {"xdg-open", "start-gamma"})
        fs::permissions(bin / script, fs::perms::owner_all);
    std::ofstream(apps / "org.example.gamma.desktop")
        << "[Desktop Entry]\nType=Application\nName=Gamma\nExec=" << (bin / "start-gamma").string()
        << "\n";

    start({}, {"XDG_DATA_HOME=" + (dir / "xdg").string(),
               "PATH=" + bin.string() + ":" + std::getenv("PATH")});
    toMenu();
    tapNamed("moreGamesButton");
    rapidjson::Document dump = waitForScreen("GameCenterScene", 4);
    wait(0.6);
    dump = sceneDump();

    struct Row {
        std::string title;
        const Value* button;
    };
    std::vector<std::pair<float, Row>> rows;
    const Value* list = named(dump, "scrollView");
    ASSERT_NE(list, nullptr);
    findNode(*list, [&](const Value& n) {
        if (n.HasMember("text")) {
            const float y = centreOf(n).y;
            const Value* button = findNode(*list, [&](const Value& b) {
                return std::string(b["type"].GetString()) == "Button" &&
                       std::abs(centreOf(b).y - y) < 2;
            });
            rows.push_back({-y, {n["text"].GetString(), button}});
        }
        return false;
    });
    std::sort(rows.begin(), rows.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    ASSERT_EQ(rows.size(), 3u) << "the zero-weight game is left out";
    EXPECT_EQ(rows[0].second.title, "Alpha");
    EXPECT_EQ(rows[1].second.title, "Gamma");
    EXPECT_EQ(rows[2].second.title, "Delta");
    EXPECT_FLOAT_EQ(rows[0].first - rows[1].first, rows[1].first - rows[2].first) << "no gap";
    ASSERT_TRUE(rows[0].second.button && rows[1].second.button && rows[2].second.button);
    EXPECT_EQ(pictureOf(*rows[0].second.button), "download-button");
    EXPECT_EQ(pictureOf(*rows[1].second.button), "play-button");

    tap(centreOf(*rows[1].second.button));
    tap(centreOf(*rows[0].second.button));
    tap(centreOf(*rows[2].second.button));
    wait(0.5);
    auto readAll = [](const fs::path& file) {
        std::ifstream in(file);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    // The launched programs run on their own: give them a few seconds of real time.
    for (int i = 0; i < 100 && (readAll(opened).empty() || readAll(started).empty()); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(readAll(started), "gamma\n");
    const std::string openedText = readAll(opened);
    EXPECT_NE(openedText.find("org.example.alpha"), std::string::npos) << openedText;
    EXPECT_NE(openedText.find("https://example.com/delta"), std::string::npos) << openedText;
    EXPECT_EQ(openedText.find("gamma"), std::string::npos) << openedText;

    tapNamed("backButton");
    toMenu();
    EXPECT_EQ(finish(), 0) << errors();
}

TEST_F(HomeScreens, WhileAPanelOrDialogIsShownTheMenuButtonsBelowDoNotReact) {
    start();
    rapidjson::Document dump = toMenu();
    const Point play = centreOf(*named(dump, "playButton"));
    const Point more = centreOf(*named(dump, "moreGamesButton"));
    const Point music = centreOf(*named(dump, "musicCheckBox"));
    auto nothingHappened = [&](const char* over) {
        wait(0.6);
        rapidjson::Document now = sceneDump();
        EXPECT_EQ(screenOf(now), "MenuScene") << over;
        EXPECT_TRUE((*named(now, "musicCheckBox"))["selected"].GetBool()) << over;
        EXPECT_FALSE(storedSettings().HasMember("Music")) << over;
        return now;
    };

    // The mode panel: the more-games button lies under the panel below its mode buttons, the
    // switches beside the panel.
    tapNamed("playButton");
    wait(0.5);
    tap(more);
    tap(music);
    dump = nothingHappened("the mode panel");
    EXPECT_FALSE(shown(named(dump, "resetDialog")));
    tapNamed("closeButton");
    wait(0.7);
    ASSERT_FALSE(shown(named(sceneDump(), "modeOption")));

    tapNamed("resetButton");
    wait(0.5);
    tap(play);
    tap(more);
    tap(music);
    dump = nothingHappened("the reset dialog");
    EXPECT_FALSE(shown(named(dump, "modeOption")));
    EXPECT_TRUE(shown(named(dump, "resetDialog")));
    EXPECT_EQ(finish(), 0) << errors();
}
