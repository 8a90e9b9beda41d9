#pragma once

// What the dialogs' tests share: the headless harness over the generated 720p art with the two
// interface sheets loaded, the games manager on its seed catalog (no server asked, pictures on
// the device), and ways to reach a dialog's parts as a player would.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/RecordingAudioBackend.h"
#include "engine/platform/ProcessLauncher.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Director.h"
#include "engine/storage/Files.h"
#include "engine/storage/Settings.h"
#include "engine/testing/Harness.h"
#include "engine/ui/Button.h"
#include "game/moregames/LuGamesManager.h"

namespace dialog_test {

class DialogFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Files::getInstance()->setSearchPaths({"720p"});
        for (const char* sheet : {"ui1", "ui2"}) {
            engine::Texture* texture =
                engine::TextureCache::getInstance()->addImage(std::string(sheet) + ".webp");
            ASSERT_NE(texture, nullptr);
            engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(
                std::string(sheet) + ".plist", texture);
        }
        engine::Settings::getInstance()->setDoubleForKey(
            "LuGamesManager.lastCheckedUpdate",
            static_cast<double>(harness.clock().wallTime().seconds));
        LuGamesManager::getInstance();
        engine::ProcessLauncher::setLauncher([this](const std::vector<std::string>& argv) {
            opened.push_back(argv);
            return true;
        });
    }
    void TearDown() override { engine::ProcessLauncher::setLauncher(nullptr); }

    engine::Vec2 centre() const {
        const engine::Size visible = harness.director().getVisibleSize();
        return {visible.width / 2, visible.height / 2};
    }
    // The world point at the middle of a node.
    static engine::Vec2 middleOf(const engine::Node& node) {
        const engine::Rect box = node.getWorldBoundingBox();
        return {box.getMidX(), box.getMidY()};
    }
    void tapNode(const engine::Node& node) { harness.tap(middleOf(node)); }
    int tapSounds() const {
        int count = 0;
        for (const auto& call : harness.audio().getCalls())
            count += call.operation == "playEffect" && call.name == "sound/tap_button.mp3";
        return count;
    }

    engine::Harness harness{[] {
        engine::Harness::Options options;
        options.resourceRoot = HS_ASSETS_DIR;
        return options;
    }()};
    engine::Application application;  // the opener of store pages
    std::vector<std::vector<std::string>> opened;
};

}  // namespace dialog_test
