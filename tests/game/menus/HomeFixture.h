#pragma once

// The home screens on the generated 720p art, headless: the interface sheets loaded, the seed
// catalog in place with its pictures (no server is asked), every launched program recorded
// instead of started, and helpers that find the menu's parts.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/RecordingAudioBackend.h"
#include "engine/platform/ProcessLauncher.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Scene.h"
#include "engine/storage/Settings.h"
#include "engine/testing/Harness.h"
#include "engine/ui/Button.h"
#include "game/level/GameData.h"
#include "game/menus/LevelOption.h"
#include "game/menus/MenuScene.h"
#include "game/menus/ModeOption.h"
#include "game/moregames/LuGamesManager.h"
#include "game/testing/GeneratedArt.h"

namespace home_test {

class HomeFixture : public ::testing::Test {
protected:
    HomeFixture() {
        EXPECT_TRUE(sheets.loaded());
        LuGamesManager::setCatalogBaseUrl("http://127.0.0.1:9");
        game_test::markCatalogChecked(harness);
        engine::ProcessLauncher::setLauncher([this](const std::vector<std::string>& argv) {
            launched.push_back(argv);
            return true;
        });
    }
    ~HomeFixture() override {
        engine::ProcessLauncher::setLauncher(nullptr);
        // The downloads (the icons asked for) must end before the director's scheduler goes,
        // since their results are posted to it.
        LuGamesManager::destroyInstance();
    }

    // The layer of type T that the running scene holds, or null.
    template <typename T>
    T* running() const {
        return game_test::layerOf<T>(harness.runningScene());
    }

    MenuScene* startMenu() {
        harness.runScene(MenuScene::createScene());
        return running<MenuScene>();
    }
    // Runs frames until the running scene holds a T (transitions included); false after
    // `seconds`.
    template <typename T>
    bool runUntil(double seconds) {
        for (double t = 0; t < seconds; t += 1.0 / 60) {
            if (running<T>())
                return true;
            harness.runFrames(1);
        }
        return running<T>() != nullptr;
    }

    engine::Node* node(const std::string& path) const { return harness.findNode(path); }
    engine::Vec2 centreOf(const std::string& path) const {
        engine::Node* found = node(path);
        EXPECT_NE(found, nullptr) << path;
        if (!found)
            return {};
        const engine::Rect box = found->getBoundingBox();
        return found->getParent()->convertToWorldSpace({box.getMidX(), box.getMidY()});
    }
    void tapNode(const std::string& path) { harness.tap(centreOf(path)); }

    ModeOption* modeOption() const { return dynamic_cast<ModeOption*>(node("modeOption")); }
    LevelOption* levelOption() const {
        return dynamic_cast<LevelOption*>(node("modeOption/levelOption"));
    }

    int callsOf(const std::string& operation, const std::string& name) const {
        int count = 0;
        for (const auto& call : harness.audio().getCalls())
            count += call.operation == operation && call.name == name;
        return count;
    }

    // The game was played before and the pop-up has just been shown, so no menu shows it now.
    void playedBefore() const {
        GameData::getInstance()->setLoaded();
        engine::Settings::getInstance()->setDoubleForKey(
            "LAST_POP_UP_TIME", static_cast<double>(harness.clock().wallTime().seconds));
    }

    // Sets the progress of a mode: the opened level and the stars of some levels.
    static void setProgress(int mode, int opened, std::vector<std::pair<int, int>> stars) {
        engine::Settings* settings = engine::Settings::getInstance();
        settings->setIntegerForKey(GameData::openedLevelKey(mode), opened);
        for (const auto& [level, count] : stars)
            settings->setIntegerForKey(GameData::starKey(mode, level), count);
    }

    engine::Harness harness{game_test::generatedArtOptions()};
    game_test::GeneratedSheets sheets;
    engine::Application application;  // the opener of links and store pages
    std::vector<std::vector<std::string>> launched;
};

}  // namespace home_test
