#pragma once

// A play of a level on the generated 720p art, headless: the interface sheets loaded as the
// loading scene would, the progress store fresh, and helpers that find the play's parts and
// touch its objects.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "engine/audio/RecordingAudioBackend.h"
#include "engine/platform/Plugins.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/storage/Files.h"
#include "engine/storage/Settings.h"
#include "engine/testing/Harness.h"
#include "engine/testing/RecordingAdsPlugin.h"
#include "game/ads/LuAdsManager.h"
#include "game/level/GameData.h"
#include "game/moregames/LuGamesManager.h"
#include "game/play/Ingame.h"
#include "game/play/ObjectScroll.h"
#include "game/play/PanZoomLayer.h"
#include "game/play/PlayScene.h"
#include "game/testing/PlaySetup.h"

namespace play_test {

class PlayFixture : public ::testing::Test, protected PlaySetup {
protected:
    static constexpr float kLowestReach = 125;   // the strip's list ends at 120
    static constexpr float kHighestReach = 797;  // the screen at 800
    PlayFixture() { EXPECT_TRUE(sheets.loaded()); }

    // Starts a play of `level` in `mode`; `playedBefore` skips the first-play tutorial.
    PlayScene* startPlay(int level = 1, int mode = IMAGE_MODE, bool playedBefore = true) {
        choosePlay(level, mode, playedBefore);
        startFrame = harness.director().getTotalFrames();
        harness.runScene(PlayScene::createScene());
        sprites.clear();
        for (const auto& name : namesToFind())
            sprites[name] = dynamic_cast<engine::Sprite*>(picture()->getChildByName(name));
        return play();
    }

    // Plays the next scene in (the shrink-grow transition included) and returns its play.
    PlayScene* afterTransition() {
        harness.runSeconds(0.6);
        harness.runFrames(1);
        return play();
    }

    // The first child of the play of type T (its dialogs), or null.
    template <typename T>
    T* child() const {
        for (const auto& node : play()->getChildren())
            if (auto* found = dynamic_cast<T*>(node.get()))
                return found;
        return nullptr;
    }
    // Taps the button called `name` somewhere below `root`.
    void tapButton(engine::Node* root, const std::string& name) {
        engine::Node* button = engine::Harness::findNode(root, name);
        ASSERT_NE(button, nullptr) << name;
        harness.tap(button->getParent()->convertToWorldSpace(button->getPosition()));
    }

    // Starts a play whose frames take a microsecond each until findAllInALastFrameOf: the
    // clock, a float at 180, does not move for them.
    PlayScene* startPlayWithTheClockHeld(int level = 1) {
        harness.director().setAnimationInterval(1e-6);
        return startPlay(level);
    }
    // Finds every object to find, the last one in a frame of `lastFrame` seconds, so that the
    // clock of a play started with startPlayWithTheClockHeld reads exactly 180 - lastFrame
    // when the last object is found.
    void findAllInALastFrameOf(double lastFrame) {
        const std::vector<std::string> names = namesTopMostFirst();
        for (size_t i = 0; i + 1 < names.size(); ++i)
            tapObject(names[i]);
        harness.touchDown(0, pointOn(names.back()));
        harness.director().setAnimationInterval(lastFrame);
        harness.touchUp(0, pointOn(names.back()));
        harness.director().setAnimationInterval(1.0 / 60);
    }

    // The seconds taken off the clock beyond the frames run since the play started.
    float penaltySeconds() const {
        const unsigned frames = harness.director().getTotalFrames() - startFrame;
        return 180.0f - play()->getRemainingTime() - frames / 60.0f;
    }
    // Runs frames until just after a wrong-tap check, so the taps that follow share a window.
    void startFreshTapWindow() { harness.runSeconds(1.0); }

    PlayScene* play() const { return game_test::layerOf<PlayScene>(harness.runningScene()); }
    PanZoomLayer* picture() const {
        return dynamic_cast<PanZoomLayer*>(play()->getChildByName("PanZoomLayer"));
    }
    ObjectScroll* strip() const {
        return dynamic_cast<ObjectScroll*>(play()->getChildByName("ObjectScroll"));
    }
    Ingame* hud() const { return dynamic_cast<Ingame*>(play()->getChildByName("InGame")); }
    // A HUD label by its name: "TimeLabel", "HintLabel", "PenaltyLabel".
    engine::Label* hudLabel(const std::string& name) const {
        return dynamic_cast<engine::Label*>(hud()->getChildByName(name));
    }

    // The sprite of an object to find by its name, in the picture (also once it is found and
    // renamed "tick").
    engine::Sprite* objectSprite(const std::string& name) const { return sprites.at(name); }
    std::vector<std::string> namesToFind() const {
        std::vector<std::string> names;
        for (const auto& object : GameData::getInstance()->getHiddenObjects())
            names.push_back(object->getName());
        return names;
    }
    // The objects to find, top-most (latest drawn) first: tapping them in this order finds
    // each one even where they overlap.
    std::vector<std::string> namesTopMostFirst() const {
        const std::vector<std::string> toFind = namesToFind();
        std::vector<std::string> names;
        const auto& children = picture()->getChildren();
        for (auto it = children.rbegin(); it != children.rend(); ++it) {
            if (std::find(toFind.begin(), toFind.end(), (*it)->getName()) != toFind.end())
                names.push_back((*it)->getName());
        }
        return names;
    }
    // A screen point on the object's box, as near its centre as the play lets a finger reach:
    // above the strip and below the screen's top edge.
    engine::Vec2 pointOn(const std::string& name) const {
        const engine::Rect box = objectSprite(name)->getBoundingBox();
        const engine::Vec2 bottom = picture()->convertToWorldSpace({box.getMidX(), box.getMinY()});
        const engine::Vec2 top = picture()->convertToWorldSpace({box.getMidX(), box.getMaxY()});
        const float y = std::clamp((bottom.y + top.y) / 2, std::max(bottom.y, kLowestReach),
                                   std::min(top.y, kHighestReach));
        return {bottom.x, y};
    }
    void tapObject(const std::string& name) { harness.tap(pointOn(name)); }
    void findAll() {
        for (const auto& name : namesTopMostFirst())
            tapObject(name);
    }

    // An empty point of the picture, clear of the strip and the HUD, on no object to find.
    engine::Vec2 emptyPoint() const {
        for (float y = 300; y < 780; y += 7) {
            for (float x = 100; x < 1300; x += 7) {
                const engine::Vec2 local = picture()->convertToNodeSpace({x, y});
                bool onObject = false;
                for (const auto& name : namesToFind())
                    onObject =
                        onObject || objectSprite(name)->getBoundingBox().containsPoint(local);
                if (!onObject)
                    return {x, y};
            }
        }
        ADD_FAILURE() << "no empty point on the picture";
        return {};
    }

    // How often the effect `path` was started.
    int effectsPlayed(const std::string& path) const {
        int count = 0;
        for (const auto& call : harness.audio().getCalls())
            count += call.operation == "playEffect" && call.name == path;
        return count;
    }
    // Whether the effect `path` is playing (started and not stopped).
    bool isPlaying(const std::string& path) const {
        for (const auto& [id, effect] : harness.audio().getEffects()) {
            if (effect.name == path)
                return true;
        }
        return false;
    }

    unsigned startFrame = 0;
    std::map<std::string, engine::Sprite*> sprites;  // the objects to find of the current play
};

}  // namespace play_test
