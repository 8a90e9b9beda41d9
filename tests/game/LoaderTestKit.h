#pragma once

// What the loader's and the loading scene's tests share: a resource root with the loading
// screen's pictures and the start-up sheets, a headless start of the framework over it, and
// picture deliveries that the test times itself.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/storage/Files.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/testing/Harness.h"
#include "game/app/LuFramework.h"
#include "game/services/LuLoader.h"
#include "tests/game/GameTestResources.h"

namespace game_test {

// A sheet of two frames, "<sheet>-button" and "<sheet>-tick", over the 64 x 64 "<sheet>.webp".
inline std::string twoFrameSheet(const std::string& sheet) {
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0">
<dict>
    <key>frames</key>
    <dict>
        <key>)" +
           sheet + R"(-button</key>
        <dict>
            <key>frame</key><string>{{0,0},{40,20}}</string>
            <key>offset</key><string>{0,0}</string>
            <key>rotated</key><false/>
            <key>sourceSize</key><string>{40,20}</string>
        </dict>
        <key>)" +
           sheet + R"(-tick</key>
        <dict>
            <key>frame</key><string>{{0,24},{16,16}}</string>
            <key>offset</key><string>{0,0}</string>
            <key>rotated</key><false/>
            <key>sourceSize</key><string>{16,16}</string>
        </dict>
    </dict>
    <key>metadata</key>
    <dict>
        <key>format</key><integer>2</integer>
        <key>size</key><string>{64,64}</string>
        <key>textureFileName</key><string>)" +
           sheet + R"(.webp</string>
    </dict>
</dict>
</plist>)";
}

// Writes the loading screen's pictures, the two sheets and the main menu's background into
// `folder` of `resources`.
inline void writeStartupResources(const TestResources& resources, const std::string& folder) {
    resources.writePicture(folder + "/logo.png", 200, 100);
    resources.writePicture(folder + "/loadingbar-bg.png", 400, 30);
    resources.writePicture(folder + "/loadingbar.png", 390, 20);
    for (const char* sheet : {"ui1", "ui2"}) {
        resources.writePicture(folder + "/" + sheet + ".webp", 64, 64);
        resources.writeText(folder + "/" + sheet + ".plist", twoFrameSheet(sheet));
    }
    resources.writePicture(folder + "/background/main.jpg", 142, 90);
}

// Picture requests held until the test delivers them, as the texture cache would on the main
// thread: with the real texture, or with none for a picture that cannot be loaded.
class HeldDeliveries {
public:
    HeldDeliveries() {
        LuLoader::setImageLoader(
            [this](const std::string& image, engine::TextureCache::Completion completion) {
                _held.push_back({image, std::move(completion)});
            });
    }
    ~HeldDeliveries() { LuLoader::setImageLoader(nullptr); }

    std::vector<std::string> images() const {
        std::vector<std::string> names;
        for (const auto& request : _held)
            names.push_back(request.image);
        return names;
    }
    size_t size() const { return _held.size(); }

    // Delivers the request for `image` (all of them when empty).
    void deliver(const std::string& image = {}) {
        for (auto it = _held.begin(); it != _held.end();) {
            if (!image.empty() && it->image != image) {
                ++it;
                continue;
            }
            auto completion = std::move(it->completion);
            const std::string name = it->image;
            it = _held.erase(it);
            completion(engine::TextureCache::getInstance()->addImage(name));
        }
    }

private:
    struct Request {
        std::string image;
        engine::TextureCache::Completion completion;
    };
    std::vector<Request> _held;
};

// The framework started headless on a 1280 x 720 frame over a fresh resource root with the
// start-up resources in "720p".
class FrameworkFixture : public ::testing::Test {
protected:
    FrameworkFixture() {
        resources.addFolders({"720p"});
        writeStartupResources(resources, "720p");
        engine::Harness::Options options;
        options.resourceRoot = resources.root();
        harness.emplace(options);
        engine::Files::getInstance()->setSearchPaths({});
        prepareFrameworkStart();
        LuFramework::getInstance();
    }
    ~FrameworkFixture() override {
        LuFramework::destroyInstance();
        engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
        engine::TextureCache::getInstance()->removeAllTextures();
        engine::Files::getInstance()->setSearchPaths({});
    }

    double now() const { return engine::Clock::get().monotonicSeconds(); }
    // Frames until `done` holds; the number of frames run, or -1 after `limit` frames.
    template <typename Done>
    int framesUntil(Done done, int limit = 2000) {
        for (int frame = 1; frame <= limit; ++frame) {
            harness->runFrames(1);
            if (done())
                return frame;
        }
        return -1;
    }

    TestResources resources;
    std::optional<engine::Harness> harness;
};

}  // namespace game_test
