#pragma once

// A play of a level on the generated 720p art, headless: the interface sheets loaded as the
// loading scene would, the progress store fresh, and helpers that find the play's parts and
// touch its objects.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/RecordingAudioBackend.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/storage/Files.h"
#include "engine/storage/Settings.h"
#include "engine/testing/Harness.h"
#include "game/level/GameData.h"
#include "game/play/Ingame.h"
#include "game/play/ObjectScroll.h"
#include "game/play/PanZoomLayer.h"
#include "game/play/PlayScene.h"

namespace play_test {

class PlayFixture : public ::testing::Test {
protected:
    PlayFixture() {
        engine::Files::getInstance()->setSearchPaths({"720p"});
        for (const char* sheet : {"ui1", "ui2"}) {
            engine::Texture* texture =
                engine::TextureCache::getInstance()->addImage(std::string(sheet) + ".webp");
            EXPECT_NE(texture, nullptr) << sheet;
            engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(
                std::string(sheet) + ".plist", texture);
        }
    }
    ~PlayFixture() override {
        engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
        engine::TextureCache::getInstance()->removeAllTextures();
        engine::Files::getInstance()->setSearchPaths({});
    }

    // Starts a play of `level` in `mode`; `playedBefore` skips the first-play tutorial.
    PlayScene* startPlay(int level = 1, int mode = IMAGE_MODE, bool playedBefore = true) {
        GameData* data = GameData::getInstance();
        data->setPlayingLevel(level);
        data->setPlayingMode(mode);
        if (playedBefore)
            data->setLoaded();
        harness.runScene(PlayScene::createScene());
        return play();
    }

    PlayScene* play() const {
        engine::Scene* scene = harness.runningScene();
        return scene && scene->getChildrenCount() == 1
                   ? dynamic_cast<PlayScene*>(scene->getChildren().front().get())
                   : nullptr;
    }
    PanZoomLayer* picture() const {
        return dynamic_cast<PanZoomLayer*>(play()->getChildByName("PanZoomLayer"));
    }
    ObjectScroll* strip() const {
        return dynamic_cast<ObjectScroll*>(play()->getChildByName("ObjectScroll"));
    }
    Ingame* hud() const { return dynamic_cast<Ingame*>(play()->getChildByName("InGame")); }

    // The sprite of an object to find by its name, in the picture.
    engine::Sprite* objectSprite(const std::string& name) const {
        return dynamic_cast<engine::Sprite*>(picture()->getChildByName(name));
    }
    std::vector<std::string> namesToFind() const {
        std::vector<std::string> names;
        for (const auto& object : GameData::getInstance()->getHiddenObjects())
            names.push_back(object->getName());
        return names;
    }
    // A screen point on the object that no later (top-most) object to find covers, or the
    // centre of its box when every point is covered.
    engine::Vec2 pointOn(const std::string& name) const {
        const engine::Rect box = objectSprite(name)->getBoundingBox();
        return picture()->convertToWorldSpace({box.getMidX(), box.getMidY()});
    }
    void tapObject(const std::string& name) { harness.tap(pointOn(name)); }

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

    engine::Harness harness{[] {
        engine::Harness::Options options;
        options.resourceRoot = HS_ASSETS_DIR;
        return options;
    }()};
};

}  // namespace play_test
