#include "game/play/ZoomArt.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/render/sdl/PngWriter.h"
#include "engine/testing/TempDir.h"
#include "game/app/LuFramework.h"
#include "game/level/LevelTables.h"
#include "game/play/PlayPictures.h"
#include "tests/game/play/PlayFixture.h"

using engine::Rect;
using engine::Vec2;

namespace {

TEST(ZoomArtFolders, EachProfileHasTheNextOneUpAndTheFinestNone) {
    EXPECT_EQ(ZoomArt::finerFolder("480p"), "720p");
    EXPECT_EQ(ZoomArt::finerFolder("720p"), "1080p");
    EXPECT_EQ(ZoomArt::finerFolder("1080p"), "2k");
    EXPECT_EQ(ZoomArt::finerFolder("2k"), "");
    EXPECT_EQ(ZoomArt::finerFolder(""), "");
}

// A play of level 1 at 720p whose resources also hold a "1080p" profile of level 1: the object
// pictures copied from the 720p art, and a background half as large again.
class ZoomArtTest : public play_test::PlayFixture {
protected:
    void SetUp() override {
        namespace fs = std::filesystem;
        engine::Files* files = engine::Files::getInstance();
        const fs::path finer = fs::path(dir.path()) / "1080p";
        fs::create_directories(finer / "background");
        fs::create_directories(finer / "object" / "1");
        engine::Image background;
        background.width = 2130;
        background.height = 1350;
        background.rgba.assign(static_cast<size_t>(background.width) * background.height * 4, 200);
        ASSERT_TRUE(
            engine::PngWriter::write(background, (finer / "background" / "1.jpg").string()));
        for (const ObjectInfo& row : LevelTables::rowsForLevel(1)) {
            const std::string path = PlayPictures::objectPath(1, row.filename);
            fs::copy_file(files->fullPathForFilename(path), finer / path);
        }
        searchPaths = files->getSearchPaths();
        auto paths = searchPaths;
        paths.push_back(dir.path());
        files->setSearchPaths(paths);
        folder = LuFramework::getInstance()->resolutionFolder;
        LuFramework::getInstance()->resolutionFolder = "720p";
        startPlay();
        for (const auto& child : picture()->getChildren()) {
            if (auto* sprite = dynamic_cast<engine::Sprite*>(child.get()))
                before.push_back({sprite, sprite->getTexture(), sprite->getBoundingBox()});
        }
    }

    void TearDown() override {
        engine::Files::getInstance()->setSearchPaths(searchPaths);
        LuFramework::getInstance()->resolutionFolder = folder;
    }

    engine::Texture* finerTexture(const std::string& path) const {
        return engine::TextureCache::getInstance()->getTextureForKey("1080p/" + path);
    }
    // Zoomed in about the screen's centre, and time for the pictures to come.
    void zoomTo(float scale) {
        harness.pinch(centre, 200, 200 * scale / picture()->getScale(), 0.25);
        harness.runSeconds(1.0);
    }

    struct Shown {
        engine::Sprite* sprite;
        engine::Texture* texture;
        Rect box;
    };
    engine::TempDir dir{"hs-zoom-art"};
    std::vector<std::string> searchPaths;  // as they were
    std::string folder;                    // the profile folder as it was
    std::vector<Shown> before;             // the background and every object, as the play starts
    const Vec2 centre{710, 450};
};

TEST_F(ZoomArtTest, ZoomedInEveryPictureIsTheFinerOneInTheSamePlaceAndSize) {
    ASSERT_EQ(before.size(), LevelTables::rowsForLevel(1).size() + 1);
    zoomTo(1.25f);  // not yet past the threshold
    EXPECT_FALSE(picture()->getZoomArt()->isSharp());
    for (const Shown& shown : before)
        EXPECT_EQ(shown.sprite->getTexture(), shown.texture);

    zoomTo(2.0f);
    EXPECT_TRUE(picture()->getZoomArt()->isSharp());
    engine::Texture* background = finerTexture(PlayPictures::backgroundPath(1));
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(background->getPixelsWide(), 2130);
    EXPECT_EQ(before.front().sprite->getTexture(), background);
    for (const Shown& shown : before) {
        EXPECT_NE(shown.sprite->getTexture(), shown.texture) << shown.sprite->getName();
        EXPECT_EQ(shown.sprite->getBoundingBox(), shown.box) << shown.sprite->getName();
    }

    // The taps find as they did.
    const std::string name = namesTopMostFirst().front();
    tapObject(name);
    EXPECT_EQ(objectSprite(name)->getName(), "tick");
    EXPECT_FALSE(objectSprite(name)->isVisible());
}

TEST_F(ZoomArtTest, ZoomedOutTheProfilesOwnPicturesComeBackAndTheFinerOnesGo) {
    zoomTo(2.5f);
    zoomTo(1.2f);  // between the two thresholds: still sharp
    EXPECT_TRUE(picture()->getZoomArt()->isSharp());
    EXPECT_NE(before.front().sprite->getTexture(), before.front().texture);

    zoomTo(1.0f);
    EXPECT_FALSE(picture()->getZoomArt()->isSharp());
    for (const Shown& shown : before) {
        EXPECT_EQ(shown.sprite->getTexture(), shown.texture) << shown.sprite->getName();
        EXPECT_EQ(shown.sprite->getBoundingBox(), shown.box) << shown.sprite->getName();
    }
    EXPECT_EQ(finerTexture(PlayPictures::backgroundPath(1)), nullptr);

    zoomTo(2.0f);  // and in again
    EXPECT_EQ(before.front().sprite->getTexture(), finerTexture(PlayPictures::backgroundPath(1)));
}

// The hint zooms back out by its action: the pictures follow it.
TEST_F(ZoomArtTest, TheHintsZoomOutBringsTheOwnPicturesBack) {
    zoomTo(2.0f);
    picture()->setDefaultScale();
    harness.runSeconds(0.6);
    EXPECT_FALSE(picture()->getZoomArt()->isSharp());
    EXPECT_EQ(before.front().sprite->getTexture(), before.front().texture);
}

// A play that leaves while the finer pictures are still on their way: they come to nothing
// (no gone sprite is touched, which the sanitizers watch), and nothing but the cache holds
// them, so its purge lets them go.
TEST_F(ZoomArtTest, APlayThatEndsWhilePicturesAreOnTheirWayLeavesNothingBehind) {
    harness.pinch(centre, 200, 400, 0.25);
    harness.runScene(engine::Scene::create());
    harness.runSeconds(1.0);
    engine::TextureCache::getInstance()->removeUnusedTextures();
    EXPECT_EQ(finerTexture(PlayPictures::backgroundPath(1)), nullptr);
    for (const ObjectInfo& row : LevelTables::rowsForLevel(1))
        EXPECT_EQ(finerTexture(PlayPictures::objectPath(1, row.filename)), nullptr) << row.name;
}

}  // namespace
