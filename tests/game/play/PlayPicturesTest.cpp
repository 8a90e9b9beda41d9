/*
 * Checks that a level's pictures are decoded ahead of its play and that a play built early ends
 * the preload. Progress is measured from outside, by counting how many of the level's paths the
 * shared texture cache holds. One test goes through the cleared dialog and its loading screen, the
 * other calls preload directly. Both compare counts taken before and after frames are run, since
 * the decodes arrive as frames pass.
 */
#include "game/play/PlayPictures.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "game/dialogs/ClearLevel.h"
#include "game/level/LevelTables.h"
#include "tests/game/play/PlayFixture.h"

namespace {

class PlayPicturesTest : public play_test::PlayFixture {
protected:
    // Every picture a play of `level` may draw.
    static std::vector<std::string> picturesOf(int level) {
        std::vector<std::string> paths = {PlayPictures::backgroundPath(level)};
        // A row that is not an object still has a picture to draw but gets no thumbnail.
        for (const ObjectInfo& row : LevelTables::rowsForLevel(level)) {
            paths.push_back(PlayPictures::objectPath(level, row.filename));
            if (row.isObject)
                paths.push_back(PlayPictures::thumbnailPath(level, row.filename));
        }
        return paths;
    }
    static size_t cachedOf(const std::vector<std::string>& paths) {
        return std::count_if(paths.begin(), paths.end(), [](const std::string& path) {
            return engine::TextureCache::getInstance()->getTextureForKey(path) != nullptr;
        });
    }
};

}  // namespace

TEST_F(PlayPicturesTest, TheNextLevelsPicturesArriveAFewAFrameBehindTheLoadingScreen) {
    PlayScene* cleared = startPlay(1);
    findAll();
    harness.runSeconds(2.5);
    ASSERT_TRUE(child<ClearLevel>()->isShown());
    const std::vector<std::string> next = picturesOf(2);
    ASSERT_EQ(cachedOf(next), 0u);

    tapButton(child<ClearLevel>(), "closeButton");
    size_t cached = cachedOf(next);
    int frames = 0;
    // The 90 frames, a second and a half, bound the wait, so a stalled preload fails the checks
    // below instead of hanging the test.
    while (cached < next.size() && play() == cleared && frames < 90) {
        harness.runFrames(1);
        const size_t now = cachedOf(next);
        // A headless frame waits for the decodes asked for before it: a few, never the level.
        EXPECT_LE(now - cached, static_cast<size_t>(engine::TextureCache::workerCount()));
        cached = now;
        ++frames;
    }
    EXPECT_EQ(cached, next.size()) << "all decoded before the next play is built";
    EXPECT_EQ(play(), cleared) << "the loading screen still shows";
    EXPECT_FALSE(PlayPictures::getInstance()->isPreloading());

    harness.runSeconds(1.5);
    ASSERT_NE(afterTransition(), cleared);
    EXPECT_EQ(GameData::getInstance()->getPlayingLevel(), 2);
    EXPECT_LT(cachedOf(next), next.size()) << "the thumbnails no draw used are let go";
}

TEST_F(PlayPicturesTest, APlayBuiltBeforeItsPreloadEndsStopsIt) {
    PlayPictures::getInstance()->preload(3);
    EXPECT_TRUE(PlayPictures::getInstance()->isPreloading());
    harness.runFrames(1);
    startPlay(3);
    EXPECT_FALSE(PlayPictures::getInstance()->isPreloading());
    // Counted after the build, so that pictures the build loaded itself do not use up the few
    // allowed below.
    const size_t afterBuild = cachedOf(picturesOf(3));
    harness.runFrames(3);  // the decodes that were on their way arrive, and ask for no more
    // The counts are unsigned: a drop in the cache would wrap to a huge difference and fail here
    // too.
    EXPECT_LE(cachedOf(picturesOf(3)) - afterBuild,
              static_cast<size_t>(engine::TextureCache::workerCount()));
    EXPECT_FALSE(PlayPictures::getInstance()->isPreloading());
}
