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

#include "engine/render/sdl/SdlImageDecoder.h"
#include "engine/testing/TempDir.h"
#include "game/app/ScreenLayout.h"
#include "game/level/GameData.h"
#include "game/level/LevelTables.h"
#include "tests/desktop/ScriptedProgram.h"

namespace {

using namespace scripted_program;

// Adds the walk through the menus to the scripted-program fixture. The helpers build on one
// another and each leaves the program on a known screen: toMenu ends on the menu, openGrid needs
// the menu in front and ends on a level grid, and playLevel goes on from there into the play.
// Calling them from another screen means tapping buttons that are not there.
class HomeScreens : public ScriptedProgramTest {
protected:
    // The dump is returned so that a test can read the menu from it without asking again. Pointers
    // found in it stay valid only while that document lives and is not reassigned.
    rapidjson::Document toMenu() { return waitPastLoading("MenuScene"); }
    // A return home after a play may bring the pop-up up; it leaves by itself within 7.3 s.
    void waitOutThePopUp() {
        // The condition is also met before a pop-up has opened, so callers first let 0.6 s pass on
        // the menu. The limit of 8 s leaves 0.7 s over the longest stay.
        waitFor([](const Value& d) { return !shown(named(d, "adPopUp")); }, 8);
    }

    // Menu → mode panel → the mode's level grid.
    void openGrid(const std::string& modeButton) {
        // The order matters: the mode buttons stand on the panel that the play button opens. Each
        // half second gives the panel or the grid time to come up before the next tap.
        tapNamed("playButton");
        wait(0.5);
        tapNamed(modeButton);
        wait(0.5);
    }
    // The level must already be open in that mode, because a locked level has no "level-image-N"
    // node to tap. Returns once the play scene is up, or when the 4 s for it run out.
    void playLevel(int level, const std::string& modeButton) {
        openGrid(modeButton);
        tapNamed("level-image-" + std::to_string(level));
        waitForScreen("PlayScene", 4);
    }
};

}  // namespace

// Two runs share one writable folder, so what the second run shows can only have come from the
// first run's stored settings. The sound switch is checked too, to prove that turning music off
// did not turn off both.
TEST_F(HomeScreens, MusicOffSurvivesARestart) {
    start();
    toMenu();
    tapNamed("musicCheckBox");
    const Value* music = nullptr;
    // Kept in a variable because `music` points into it; a temporary dump would be gone by the
    // next statement.
    rapidjson::Document dump = sceneDump();
    music = named(dump, "musicCheckBox");
    ASSERT_NE(music, nullptr);
    EXPECT_FALSE((*music)["selected"].GetBool());
    EXPECT_FALSE(storedSettings()["Music"].GetBool());
    EXPECT_EQ(finish(), 0) << errors();

    // The first run has to be finished before this one starts, as both use the same folder.
    // Reassigning `dump` below also ends the life of the node `music` points to.
    start();
    dump = toMenu();
    EXPECT_FALSE(named(dump, "musicCheckBox")->operator[]("selected").GetBool());
    EXPECT_TRUE(named(dump, "soundCheckBox")->operator[]("selected").GetBool());
    EXPECT_EQ(finish(), 0) << errors();
}

// Reads the order from where the titles stand on the screen, not from the order of nodes in the
// dump, which need not agree.
TEST_F(HomeScreens, TheMoreGamesSceneListsTheSeedCatalogInFileOrder) {
    start();
    toMenu();
    tapNamed("moreGamesButton");
    wait(0.1);
    // Looked at after just 0.1 s, while the scene in between is still up; a longer wait would find
    // the catalog scene already there.
    EXPECT_EQ(screenOf(sceneDump()), "LuLoader") << "through the loader's own scene";
    rapidjson::Document dump = waitForScreen("GameCenterScene", 4);
    std::vector<std::pair<float, std::string>> titles;
    // Used as a walk over the whole tree: the callback returns false at every node, so the search
    // never stops early and its result is not needed.
    findNode(dump, [&](const Value& n) {
        // Height grows upwards, so the negated height sorts from top to bottom: titles at 600 and
        // 500 become -600 and -500, and the upper one comes first.
        if (n.HasMember("text"))
            titles.push_back({-centreOf(n).y, n["text"].GetString()});
        return false;
    });
    std::sort(titles.begin(), titles.end());
    std::vector<std::string> order;
    for (const auto& title : titles)
        order.push_back(title.second);
    // The whole list is compared, so a missing title, an extra one or any other text node on the
    // scene fails the test as well.
    EXPECT_EQ(order, (std::vector<std::string>{"Moonlit Manor", "Lantern Quest", "Witch's Wardrobe",
                                               "Pumpkin Pop", "Night Owl Words"}));
    EXPECT_EQ(finish(), 0) << errors();
}

TEST_F(HomeScreens, ARowOpensItsGameAndAnInstalledGameShowsThePlayButtonAndStarts) {
    // A catalog on the device, an installed game in a temporary XDG folder, and an opener that
    // records instead of opening.
    fs::create_directories(writable());
    // Written before the start so that the program finds it in its writable folder. The weights 1,
    // 0, 2, 1 tell two rules apart: beta is dropped for its zero, while gamma's 2 does not lift it
    // above alpha, since the rows keep file order.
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
    // The scripts append with ">>", so several launches leave several lines and a second start of
    // the same game would show.
    std::ofstream(bin / "xdg-open") << "#!/bin/sh\necho \"$1\" >> '" << opened.string() << "'\n";
    std::ofstream(bin / "start-gamma") << "#!/bin/sh\necho gamma >> '" << started.string() << "'\n";
    // A newly written file is not executable, and without this permission neither script could be
    // run.
    for (const char* script : {"xdg-open", "start-gamma"})
        fs::permissions(bin / script, fs::perms::owner_all);
    // The file's name is gamma's bundle id with ".desktop" added, and its Exec line points at the
    // recording script.
    std::ofstream(apps / "org.example.gamma.desktop")
        << "[Desktop Entry]\nType=Application\nName=Gamma\nCategories=Game;\nExec="
        << (bin / "start-gamma").string() << "\n";

    // The test's folder goes in front of the real PATH, so its "xdg-open" is found before one
    // installed on the machine, while the shell tools stay reachable.
    start({}, {"XDG_DATA_HOME=" + (dir / "xdg").string(),
               "PATH=" + bin.string() + ":" + std::getenv("PATH")});
    toMenu();
    tapNamed("moreGamesButton");
    rapidjson::Document dump = waitForScreen("GameCenterScene", 4);
    // The rows are measured in a second dump, 0.6 s after the scene came up, because the taps
    // below rely on these positions.
    wait(0.6);
    dump = sceneDump();

    // The button points into `dump`, so `dump` must not be reassigned until the last tap is done.
    struct Row {
        std::string title;
        const Value* button;
    };
    std::vector<std::pair<float, Row>> rows;
    const Value* list = named(dump, "scrollView");
    ASSERT_NE(list, nullptr);
    // For each title a second search finds the button on the same row, meaning one whose centre is
    // less than 2 points higher or lower: a title at 400 matches a button at 401 but not one at
    // 480. A row without a button gets a null pointer, caught below before use.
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
    // Compares heights alone, because Row has no ordering of its own that a plain sort of the
    // pairs could use.
    std::sort(rows.begin(), rows.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    // Has to be an assertion that stops the test, since the lines below index three rows.
    ASSERT_EQ(rows.size(), 3u) << "the zero-weight game is left out";
    EXPECT_EQ(rows[0].second.title, "Alpha");
    EXPECT_EQ(rows[1].second.title, "Gamma");
    EXPECT_EQ(rows[2].second.title, "Delta");
    // Equal steps show that no empty place was left for beta. Rows at 600, 480 and 360 give -120
    // twice; a hole before Delta would put it at 240 and give -120 and -240.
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
    auto lines = [&](const fs::path& file) {
        // Counts line ends, so a line counts once it is complete. A file that does not exist yet
        // reads as empty and gives 0.
        const std::string text = readAll(file);
        return std::count(text.begin(), text.end(), '\n');
    };
    // Waits at most 200 times 50 ms, 10 s in all, and stops as soon as two openings and one start
    // are recorded. Running out of time is no failure here; the checks below report what is
    // missing.
    for (int i = 0; i < 200 && (lines(opened) < 2 || lines(started) < 1); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // Compared whole, so a game started twice fails too.
    EXPECT_EQ(readAll(started), "gamma\n");
    const std::string openedText = readAll(opened);
    EXPECT_NE(openedText.find("org.example.alpha"), std::string::npos) << openedText;
    EXPECT_NE(openedText.find("https://example.com/delta"), std::string::npos) << openedText;
    EXPECT_EQ(openedText.find("gamma"), std::string::npos) << openedText;

    tapNamed("backButton");
    toMenu();
    EXPECT_EQ(finish(), 0) << errors();
}

// Taps the places where the menu's buttons stand, not the buttons by name, because the question is
// what a touch there does while something lies over them.
TEST_F(HomeScreens, WhileAPanelOrDialogIsShownTheMenuButtonsBelowDoNotReact) {
    start();
    rapidjson::Document dump = toMenu();
    // The centres are taken while the bare menu is shown and kept as plain points, so they outlast
    // the later reassignments of `dump`.
    const Point play = centreOf(*named(dump, "playButton"));
    const Point more = centreOf(*named(dump, "moreGamesButton"));
    const Point music = centreOf(*named(dump, "musicCheckBox"));
    // Looks for a trace of each button: a changed scene for more games, a flipped switch or a
    // stored value for music. It returns the dump so that the caller can check the dialog or panel
    // that concerns its own case.
    auto nothingHappened = [&](const char* over) {
        wait(0.6);
        rapidjson::Document now = sceneDump();
        EXPECT_EQ(screenOf(now), "MenuScene") << over;
        EXPECT_TRUE((*named(now, "musicCheckBox"))["selected"].GetBool()) << over;
        // The key is missing until the switch is first used, so its mere presence would show that
        // a tap got through, even if a second one had switched music back on.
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
    // Stops the test if the panel is still up, since it would then cover the reset button and
    // spoil the second half.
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
TEST_F(HomeScreens, AFreshInstallGoesThroughTheMenusToATutorialAndTheSecondPlayHasNone) {
    start();
    // Taken straight after the start, before toMenu waits the loading scene out.
    rapidjson::Document dump = sceneDump();
    EXPECT_EQ(screenOf(dump), "LoadingScene");
    dump = toMenu();
    EXPECT_FALSE(storedSettings().HasMember("IS_LOADED_FIRST_TIME"));

    openGrid("image-mode-button");
    dump = sceneDump();
    EXPECT_TRUE(shown(named(dump, "levelOption")));
    tapNamed("level-image-1");
    // A short wait on purpose: the overlay is up only between the tap and the play scene.
    wait(0.2);
    EXPECT_TRUE(shown(named(sceneDump(), "loadingOverlay")));
    dump = waitForScreen("PlayScene", 4);
    EXPECT_TRUE(shown(typed(dump, "Tutorial"))) << "the first play teaches the gestures";
    EXPECT_TRUE(storedSettings()["IS_LOADED_FIRST_TIME"].GetBool());
    EXPECT_EQ(finish(), 0) << errors();

    start();
    toMenu();
    // The first run already counted a play, so this menu may bring the pop-up, which would swallow
    // the tap on the play button. It gets 0.6 s to open and is then waited out.
    wait(0.6);
    waitOutThePopUp();
    playLevel(1, "image-mode-button");
    wait(0.6);
    EXPECT_FALSE(shown(typed(sceneDump(), "Tutorial")));
    EXPECT_EQ(finish(), 0) << errors();
}

TEST_F(HomeScreens, ClearingLevelOneInImageModeUnlocksLevelTwoThereOnly) {
    // With the flag set, no tutorial stands in the way of clearing the level.
    seedSettings([](engine::Settings& s) { s.setBoolForKey("IS_LOADED_FIRST_TIME", true); });
    start({"--level", "1", "--mode", "image"});
    waitPastLoading("PlayScene");
    wait(0.6);
    clearThePlay();
    rapidjson::Document settings = storedSettings();
    EXPECT_EQ(settingInt(settings, "IMAGE_MODE_OPENED_LEVEL"), 2);
    // The number of stars depends on how the play went, so it is not fixed here; the grid is later
    // held against this stored number.
    const int stars = settingInt(settings, "IMAGE_MODE_LEVEL_1_STAR");
    EXPECT_GE(stars, 1);
    EXPECT_EQ(settingInt(settings, "RANDOM_MODE_OPENED_LEVEL", 0), 0);
    EXPECT_EQ(settingInt(settings, "SILHOUETTE_MODE_OPENED_LEVEL", 0), 0);
    EXPECT_EQ(finish(), 0) << errors();

    start();
    toMenu();
    wait(0.6);
    waitOutThePopUp();
    openGrid("image-mode-button");
    rapidjson::Document dump = sceneDump();
    const Value* grid = named(dump, "levelOption");
    ASSERT_NE(grid, nullptr);
    // Level 2 can be picked and level 3 cannot: one clear opens exactly one more level.
    EXPECT_NE(named(*grid, "level-image-2"), nullptr);
    EXPECT_EQ(named(*grid, "level-image-3"), nullptr);
    const Value* starPicture = findNode(*grid, [](const Value& n) {
        return pictureOf(n).ends_with("-star") && n["visible"].GetBool();
    });
    ASSERT_NE(starPicture, nullptr);
    EXPECT_EQ(pictureOf(*starPicture), std::to_string(stars) + "-star");
    const Point starAt = centreOf(*starPicture);
    // Level one stands in the first column and the first row, so the star picture must be there,
    // within one point.
    EXPECT_NEAR(starAt.x, kCentre.x + layout::levelSelect::kColumns[0], 1);
    EXPECT_NEAR(starAt.y, kCentre.y + layout::levelSelect::kStarRows[0], 1);

    for (const char* other : {"random-mode-button", "silhouette-mode-button"}) {
        // Goes back from the grid to the mode panel, where the other mode's button is.
        tapNamed("backButton");
        wait(0.6);
        tapNamed(other);
        wait(0.5);
        dump = sceneDump();
        grid = named(dump, "levelOption");
        EXPECT_EQ(named(*grid, "level-image-2"), nullptr) << other;
        // A locked level has no name to search for, so the padlock is found by place: second
        // column, first row.
        const Point level2{kCentre.x + layout::levelSelect::kColumns[1],
                           kCentre.y + layout::levelSelect::kLevelRows[0]};
        EXPECT_NE(findNode(*grid,
                           [&](const Value& n) {
                               return pictureOf(n) == "lock-level" && contains(n, level2);
                           }),
                  nullptr)
            << other << ": level 2 shows its padlock";
    }
    EXPECT_EQ(finish(), 0) << errors();
}

TEST_F(HomeScreens, ResetWipesEveryProgressKeyAndBringsTheTutorialBackWhileNoKeepsThem) {
    seedSettings([](engine::Settings& s) {
        s.setBoolForKey("IS_LOADED_FIRST_TIME", true);
        for (int mode : {RANDOM_MODE, IMAGE_MODE, SILHOUETTE_MODE}) {
            s.setIntegerForKey(GameData::openedLevelKey(mode), 5);
            // The stars run through 2, 3, 1 as the level goes up, so every level has a value other
            // than 0 that the reset must clear. Level 2 gets 3 and level 12 gets 1, the values
            // checked below.
            for (int level = 1; level <= LevelTables::kLastLevel; ++level)
                s.setIntegerForKey(GameData::starKey(mode, level), level % 3 + 1);
        }
        s.setDoubleForKey("LAST_POP_UP_TIME", 1700000000);  // no pop-up over the test
    });
    start();
    toMenu();
    // Joins two stored values into one text, 5 for the opened level and 1 for level 12's stars, to
    // prove that the seeded progress was really loaded before anything is reset.
    const std::string before = [&] {
        rapidjson::Document s = storedSettings();
        return std::to_string(settingInt(s, "IMAGE_MODE_OPENED_LEVEL")) +
               std::to_string(settingInt(s, "SILHOUETTE_MODE_LEVEL_12_STAR"));
    }();
    EXPECT_EQ(before, "51");

    tapNamed("resetButton");
    wait(0.5);
    EXPECT_TRUE(shown(named(sceneDump(), "resetDialog")));
    tapNamed("noButton", "resetDialog");
    wait(0.6);
    rapidjson::Document settings = storedSettings();
    EXPECT_FALSE(shown(named(sceneDump(), "resetDialog")));
    EXPECT_EQ(settingInt(settings, "RANDOM_MODE_OPENED_LEVEL"), 5);
    EXPECT_EQ(settingInt(settings, "IMAGE_MODE_LEVEL_2_STAR"), 3);
    EXPECT_TRUE(settings["IS_LOADED_FIRST_TIME"].GetBool());

    tapNamed("resetButton");
    wait(0.5);
    // The menu and the dialog both have a "resetButton"; the second argument picks the one inside
    // the dialog, which confirms.
    tapNamed("resetButton", "resetDialog");
    wait(0.6);
    settings = storedSettings();
    // Counts the keys that still exist, apart from their values: the reset writes zeros and does
    // not remove the entries.
    int progressKeys = 0;
    for (int mode : {RANDOM_MODE, IMAGE_MODE, SILHOUETTE_MODE}) {
        progressKeys += settings.HasMember(GameData::openedLevelKey(mode).c_str());
        EXPECT_EQ(settingInt(settings, GameData::openedLevelKey(mode)), 0);
        for (int level = 1; level <= LevelTables::kLastLevel; ++level) {
            progressKeys += settings.HasMember(GameData::starKey(mode, level).c_str());
            EXPECT_EQ(settingInt(settings, GameData::starKey(mode, level)), 0);
        }
    }
    // Three modes with one opened-level key and twelve star keys each: 3 * (1 + 12) = 39.
    EXPECT_EQ(progressKeys, 39);
    // The flag may be gone or stored as false; either brings the tutorial back.
    EXPECT_FALSE(settings.HasMember("IS_LOADED_FIRST_TIME") &&
                 settings["IS_LOADED_FIRST_TIME"].GetBool());

    playLevel(1, "image-mode-button");
    wait(0.6);
    EXPECT_TRUE(shown(typed(sceneDump(), "Tutorial"))) << "taught again after the reset";
    EXPECT_EQ(finish(), 0) << errors();
}

// Follows one run through the pop-up's rules: none before a play, one on the return home, none on
// a return soon after, and one again when enough time has passed on the program's clock.
TEST_F(HomeScreens, ThePopUpComesAfterAPlayAndNotAgainWithinItsInterval) {
    start();
    toMenu();
    wait(1);
    EXPECT_FALSE(shown(named(sceneDump(), "adPopUp"))) << "not on the first menu";

    // A play (its tutorial dismissed), then home through the options dialog.
    playLevel(1, "image-mode-button");
    wait(0.6);
    tap({kCentre.x, kCentre.y});
    wait(0.8);
    tapNamed("PauseButton");
    wait(0.5);
    tapNamed("mainMenuButton");
    toMenu();
    wait(0.6);
    rapidjson::Document dump = sceneDump();
    EXPECT_TRUE(shown(named(dump, "adPopUp")));
    // Counted as shown from the moment it opened, in whole seconds of the wall clock.
    const double shownAt = storedSettings()["LAST_POP_UP_TIME"].GetDouble();
    EXPECT_GT(shownAt, 1700000000);
    EXPECT_LT(shownAt, 1700000000 + 60);
    // Shown, it keeps the menu's buttons from the touch.
    tapNamed("playButton");
    wait(0.5);
    EXPECT_FALSE(shown(named(sceneDump(), "modeOption")));
    // With the 0.6 s and 0.5 s above this makes at least 8.1 s on the menu, more than the 7.3 s
    // the pop-up stays.
    wait(7);
    EXPECT_FALSE(shown(named(sceneDump(), "adPopUp")));

    // Home again within the interval, then after it.
    auto homeAgain = [&] {
        // A trip to another scene and back makes the menu come up anew without a further play. The
        // 0.7 s gives a pop-up time to open before the look.
        tapNamed("moreGamesButton");
        waitForScreen("GameCenterScene", 4);
        wait(0.6);
        tapNamed("backButton");
        toMenu();
        wait(0.7);
        return shown(named(sceneDump(), "adPopUp"));
    };
    EXPECT_FALSE(homeAgain());
    // Moves the program's clock on instead of waiting three minutes. It comes after the first
    // trip, which had to fall within the interval.
    send("clock +181");
    EXPECT_TRUE(homeAgain());
    EXPECT_EQ(finish(), 0) << errors();
}

namespace {

// A box holds left, bottom, right and top. The comparisons are strict, so boxes that merely touch
// do not overlap: one ending at x = 10 and one starting there give 10 < 10, which is false.
bool overlap(const Value& a, const Value& b) {
    const auto &p = a["bbox"], &q = b["bbox"];
    return p[0].GetFloat() < q[2].GetFloat() && q[0].GetFloat() < p[2].GetFloat() &&
           p[1].GetFloat() < q[3].GetFloat() && q[1].GetFloat() < p[3].GetFloat();
}

// Whether the panel's painted wood (its frame but the clear margin of 6 points round it) covers
// `covered` whole.
bool coversWhole(const Value& panel, const Value& covered) {
    constexpr float kMargin = 6;
    // A panel from x = 100 to 500 hides a button only if it lies between 106 and 494, because the
    // outer 6 points let the menu show through.
    const auto &p = panel["bbox"], &q = covered["bbox"];
    return p[0].GetFloat() + kMargin <= q[0].GetFloat() &&
           q[2].GetFloat() <= p[2].GetFloat() - kMargin &&
           p[1].GetFloat() + kMargin <= q[1].GetFloat() && q[3].GetFloat() <= p[3].GetFloat();
}

// The first visible node with that picture, or null if there is none; the pointer lives as long as
// the dump it was found in.
const Value* shownPicture(const Value& root, const std::string& picture) {
    return findNode(root, [&](const Value& n) { return shown(&n) && pictureOf(n) == picture; });
}

}  // namespace

// On every screen shape the level panel leaves the menu's switches and its own back button in
// the top corners clear, and so does the mode panel, which hides the menu's buttons whole.
TEST_F(HomeScreens, ThePanelsLeaveTheCornerButtonsClearOnEveryScreenShape) {
    // Each shape gets a run of its own, finished at the end of the pass. The trace names the shape
    // in a failure message.
    for (const char* frame : {"1280x720", "1080x720", "1024x768"}) {
        SCOPED_TRACE(frame);
        start({"--frame-size", frame});
        toMenu();
        tapNamed("playButton");
        wait(0.5);
        rapidjson::Document dump = sceneDump();
        const Value* sound = named(dump, "soundCheckBox");
        const Value* music = named(dump, "musicCheckBox");
        const Value* modePanel = shownPicture(dump, "game-mode-bg");
        ASSERT_TRUE(sound && music && modePanel);
        EXPECT_FALSE(overlap(*modePanel, *sound) || overlap(*modePanel, *music));
        for (const char* button : {"playButton", "resetButton", "moreGamesButton"})
            EXPECT_TRUE(coversWhole(*modePanel, *named(dump, button))) << button;

        tapNamed("image-mode-button");
        wait(0.5);
        // From here on the pointers taken from the earlier dump are no longer valid, so the corner
        // switches are looked up again by name.
        dump = sceneDump();
        const Value* levelPanel = shownPicture(dump, "level-mode-bg");
        // Searched for inside the level grid, since other screens use the name "backButton" too.
        const Value* back = named(*named(dump, "levelOption"), "backButton");
        ASSERT_TRUE(levelPanel && back);
        for (const char* corner : {"soundCheckBox", "musicCheckBox"})
            EXPECT_FALSE(overlap(*levelPanel, *named(dump, corner))) << corner;
        EXPECT_FALSE(overlap(*levelPanel, *back)) << "the back button";
        EXPECT_EQ(finish(), 0) << errors();
    }
}

// The title painted on the menu's background hides wholly behind the mode panel: no letter
// shows beside it.
TEST_F(HomeScreens, TheMenuTitleHidesWhollyBehindTheModePanel) {
    start();
    toMenu();
    tapNamed("playButton");
    wait(0.5);
    rapidjson::Document dump = sceneDump();
    const Value* panel = shownPicture(dump, "game-mode-bg");
    ASSERT_NE(panel, nullptr);
    const fs::path shot = dir / "mode.png";
    send("shot " + shot.string());
    sceneDump();  // the shot is written by the time the next answer comes
    engine::Image image;
    std::string error;
    const std::string bytes = engine::TempDir::read(shot);
    ASSERT_TRUE(engine::SdlImageDecoder().decode(std::vector<uint8_t>(bytes.begin(), bytes.end()),
                                                 image, error))
        << error;

    // The frame is 1280 x 720 under a 1420 x 800 design.
    const float scale = image.width / 1420.0f;
    auto column = [&](float designX) { return static_cast<int>(designX * scale); };
    // The design counts height from the bottom and the picture counts rows from the top, hence the
    // flip: 800 becomes row 0 and 700 becomes row 90.
    auto row = [&](float designY) { return static_cast<int>((800 - designY) * scale); };
    const auto& box = (*panel)["bbox"];
    // The title is centred, so its first letter shows on the left as its last on the right; the
    // panel's close button stands on the right corner.
    const float left = box[0].GetFloat(), top = box[3].GetFloat();
    int lettersBeside = 0;
    // Scans a strip just left of the panel, from its top edge 150 points down and from 60 to 5
    // points beside it. The last 5 points are left out to keep clear of the panel's own edge.
    for (int y = row(top); y < row(top - 150); ++y) {
        for (int x = column(left - 60); x < column(left - 5); ++x) {
            // Four bytes for each pixel, row after row. A pixel counts when red is above 80 and
            // above 1.6 times blue: red 120 with blue 60 counts (limit 96), red 120 with blue 90
            // does not (limit 144).
            const uint8_t* p = &image.rgba[(static_cast<size_t>(y) * image.width + x) * 4];
            // The title's yellow-to-orange fill, dimmed with the screen: red well above blue.
            lettersBeside += p[0] > 80 && p[0] > 1.6 * p[2];
        }
    }
    // The strip has roughly 6600 pixels, so a few stray warm ones in the background are allowed,
    // while a visible piece of a letter would go over the limit.
    EXPECT_LT(lettersBeside, 20);
    EXPECT_EQ(finish(), 0) << errors();
}
