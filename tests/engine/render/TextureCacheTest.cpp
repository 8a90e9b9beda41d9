/*
 * Checks how the shared TextureCache loads pictures, directly and in the background, and when it
 * lets go of them. The fixture writes a good and a broken file into the harness's writable folder
 * and makes that the search path, so short names resolve there. Background requests only deliver
 * while frames run, so those tests keep turning frames until the callbacks arrive. The last test
 * replaces the director itself, and from then on drives the new one by hand.
 */
#include "engine/render/TextureCache.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/render/sdl/PngWriter.h"
#include "engine/render/sdl/RendererBackends.h"
#include "engine/runtime/Director.h"
#include "engine/storage/Files.h"
#include "engine/runtime/View.h"
#include "engine/testing/Harness.h"

using namespace engine;

namespace {

class TextureCacheTest : public ::testing::Test {
protected:
    // The picture services are installed before any test asks for a decode. The good file is 8 x 4
    // so that its width can be told from its height.
    void SetUp() override {
        RendererBackends::installPictureAndTextServices();
        Image image;
        image.width = 8, image.height = 4;
        image.rgba.assign(8 * 4 * 4, 200);
        const std::string root = harness.writablePath();
        ASSERT_TRUE(PngWriter::write(image, root + "good.png"));
        std::ofstream(root + "broken.png") << "not a picture at all";
        Files::getInstance()->setSearchPaths({root});
    }
    Harness harness;
};

TEST_F(TextureCacheTest, AsyncCompletionsRunOnTheMainThreadWithNullForABrokenFile) {
    TextureCache* cache = TextureCache::getInstance();
    const auto mainThread = std::this_thread::get_id();
    // Raw pointers are enough because nothing is removed from the cache during this test.
    std::vector<std::pair<std::string, Texture*>> delivered;
    bool offMainThread = false;
    // Builds a callback that files its result under a label. It refers to locals of the test, so
    // all four must have run before the test returns.
    auto record = [&](const char* name) {
        return [&, name](Texture* texture) {
            // Gathers over all calls, so one delivery on a wrong thread is enough to fail the
            // test.
            offMainThread |= std::this_thread::get_id() != mainThread;
            delivered.emplace_back(name, texture);
        };
    };
    cache->addImageAsync("good.png", record("good"));
    cache->addImageAsync("good.png", record("good again"));  // shares the decode
    cache->addImageAsync("broken.png", record("broken"));
    cache->addImageAsync("missing.png", record("missing"));
    EXPECT_TRUE(delivered.empty());  // never inside the request
    // Bounded, so a lost callback ends in a failed assertion and not a hang. The short sleep gives
    // the decoding threads time between frames.
    for (int frame = 0; frame < 600 && delivered.size() < 4; ++frame) {
        harness.runFrames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(delivered.size(), 4u);
    EXPECT_FALSE(offMainThread);
    // Decodes may finish in any order, so results are looked up by label and not by position.
    std::map<std::string, Texture*> byName(delivered.begin(), delivered.end());
    ASSERT_TRUE(byName["good"]);
    EXPECT_EQ(byName["good"], byName["good again"]);
    EXPECT_EQ(byName["good"]->getPixelsWide(), 8);
    EXPECT_EQ(byName["broken"], nullptr);
    EXPECT_EQ(byName["missing"], nullptr);
    EXPECT_TRUE(harness.logs().contains("broken.png"));

    // The full path works as a key here, while the next test finds the same picture by its short
    // name.
    const std::string fullPath = Files::getInstance()->fullPathForFilename("good.png");
    EXPECT_EQ(cache->getTextureForKey(fullPath), byName["good"]);
    EXPECT_EQ(cache->addImage("good.png"), byName["good"]);  // from the cache

    // A cached picture is delivered through the task queue as well.
    Texture* again = nullptr;
    cache->addImageAsync("good.png", [&](Texture* texture) { again = texture; });
    EXPECT_EQ(again, nullptr);
    // One frame is enough this time, since there is no decode to wait for.
    harness.runFrames(1);
    EXPECT_EQ(again, byName["good"]);
}

TEST_F(TextureCacheTest, RemoveUnusedKeepsOnlyTexturesHeldOutside) {
    TextureCache* cache = TextureCache::getInstance();
    // The Ptr owns the texture beside the cache, so the first cleanup must keep it and the second,
    // after the reset, must drop it.
    Ptr<Texture> held = cache->addImage("good.png");
    ASSERT_TRUE(held);
    EXPECT_FALSE(cache->addImage("broken.png"));
    cache->removeUnusedTextures();
    EXPECT_EQ(cache->getTextureForKey("good.png"), held.get());
    held.reset();
    cache->removeUnusedTextures();
    EXPECT_EQ(cache->getTextureForKey("good.png"), nullptr);
}

TEST_F(TextureCacheTest, AnotherRendererStartsAFreshCache) {
    TextureCache* cache = TextureCache::getInstance();
    Texture* first = cache->addImage("good.png");
    ASSERT_TRUE(first);
    harness.director().setRenderer(
        RendererBackends::create({RendererBackends::Kind::SOFTWARE}, 64, 64).renderer);
    // The same name must be decoded again for the new renderer. The first pointer is only compared
    // afterwards, never followed, as its texture may be gone.
    Texture* second = cache->addImage("good.png");
    ASSERT_TRUE(second);
    EXPECT_NE(first, second);
}

}  // namespace

TEST_F(TextureCacheTest, DecodesStillRunningWhenTheDirectorEndsAreDropped) {
    // Big enough that the workers are still decoding when the director goes.
    Image big;
    big.width = big.height = 1024;
    // Four megabytes of pixels for each of the four pictures.
    big.rgba.assign(1024 * 1024 * 4, 90);
    const std::string root = harness.writablePath();
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(PngWriter::write(big, root + "big" + std::to_string(i) + ".png"));

    int delivered = 0;
    for (int i = 0; i < 4; ++i)
        TextureCache::getInstance()->addImageAsync("big" + std::to_string(i) + ".png",
                                                   [&](Texture*) { ++delivered; });
    // No frame has run since the requests, so none of the callbacks has had a chance to be
    // delivered.
    Director::destroyInstance();  // its scheduler with it: a late result must not reach it
    std::this_thread::sleep_for(std::chrono::milliseconds(300));

    // The next director's frames run nothing of the old requests; new ones work as before.
    Director::getInstance()->setView(HeadlessView::create({200, 100}));
    Texture* fresh = nullptr;
    TextureCache::getInstance()->addImageAsync("big0.png", [&](Texture* t) { fresh = t; });
    for (int frame = 0; frame < 600 && !fresh; ++frame) {
        // Runs the new director directly, because the one the harness began with has been
        // destroyed.
        Director::getInstance()->mainLoop();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_NE(fresh, nullptr);
    // Checked last, so it covers both the wait without a director and the frames of the new one.
    EXPECT_EQ(delivered, 0);
}
