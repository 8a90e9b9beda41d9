#pragma once

// What the dialogs' tests share: the play's fixture (the headless harness over the generated 720p
// art with the two interface sheets loaded), the games manager on its seed catalog (no server
// asked, pictures on the device), the opener of store pages recorded, and ways to touch a
// dialog's parts as a player would.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/platform/Plugins.h"
#include "engine/platform/ProcessLauncher.h"
#include "engine/runtime/Application.h"
#include "engine/scene/TransitionScene.h"
#include "engine/storage/Settings.h"
#include "engine/testing/FakeNativeUtils.h"
#include "engine/ui/Button.h"
#include "game/moregames/LuGamesManager.h"
#include "tests/game/play/PlayFixture.h"

namespace dialog_test {

class DialogFixture : public play_test::PlayFixture {
protected:
    void SetUp() override {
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
    // The running scene's only layer if it is a T (looked for in the incoming scene while a
    // transition runs), else null.
    template <typename T>
    T* shownLayer() const {
        engine::Scene* scene = harness.runningScene();
        if (auto* transition = dynamic_cast<engine::TransitionScene*>(scene))
            scene = transition->getInScene();
        return game_test::layerOf<T>(scene);
    }
    engine::TransitionScene* transition() const {
        return dynamic_cast<engine::TransitionScene*>(harness.runningScene());
    }
    // Frames for `seconds`, counting the scene changes that begin in them.
    int transitionsWithin(double seconds) {
        int begun = 0;
        engine::Scene* last = harness.runningScene();
        for (int frame = 0; frame < static_cast<int>(seconds * 60 + 0.5); ++frame) {
            harness.runFrames(1);
            if (harness.runningScene() != last && transition())
                ++begun;
            last = harness.runningScene();
        }
        return begun;
    }
    // Frames until a scene change begins; the seconds that took, or -1 after `limit` seconds.
    double secondsUntilTransition(double limit) {
        for (int frame = 1; frame <= static_cast<int>(limit * 60 + 0.5); ++frame) {
            harness.runFrames(1);
            if (transition())
                return frame / 60.0;
        }
        return -1;
    }
    // The first node of type T below `root`, depth first.
    template <typename T>
    static T* findBelow(engine::Node* root) {
        for (const auto& child : root->getChildren()) {
            if (auto* found = dynamic_cast<T*>(child.get()))
                return found;
            if (auto* found = findBelow<T>(child.get()))
                return found;
        }
        return nullptr;
    }
    // The frame or node names of a node's children, in draw order.
    static std::vector<std::string> contentOf(const engine::Node& node) {
        std::vector<std::string> names;
        for (const auto& child : node.getChildren()) {
            auto* sprite = dynamic_cast<engine::Sprite*>(child.get());
            names.push_back(sprite && child->getName().empty() ? sprite->getResourceName()
                                                               : child->getName());
        }
        return names;
    }

    // Every listed game counts as installed: no game is promoted.
    static void installEveryGame() {
        auto nativeUtils = engine::makeRef<engine::FakeNativeUtils>();
        std::set<std::string> all;
        for (const auto& game :
             (*LuGamesManager::getInstance()->getManifest())["games"].GetObject())
            all.insert(game.value["bundleId"].GetString());
        nativeUtils->setInstalled(all);
        engine::Plugins::getInstance()->registerPlugin("NativeUtils", nativeUtils);
    }
    int tapSounds() const {
        int count = 0;
        for (const auto& call : harness.audio().getCalls())
            count += call.operation == "playEffect" && call.name == "sound/tap_button.mp3";
        return count;
    }

    engine::Application application;  // the opener of store pages
    std::vector<std::vector<std::string>> opened;
};

}  // namespace dialog_test
