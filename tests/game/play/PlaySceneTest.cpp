#include "game/play/PlayScene.h"

#include <gtest/gtest.h>

#include "tests/game/play/PlayFixture.h"

namespace {

class PlaySceneTest : public play_test::PlayFixture {};

}  // namespace

TEST_F(PlaySceneTest, BuildsThePictureTheStripAndTheHudInThatOrder) {
    PlayScene* scene = startPlay(3);
    ASSERT_NE(scene, nullptr);
    const auto& children = scene->getChildren();
    ASSERT_GE(children.size(), 3u);
    EXPECT_EQ(children[0]->getName(), "PanZoomLayer");
    EXPECT_EQ(children[1]->getName(), "ObjectScroll");
    EXPECT_EQ(children[2]->getName(), "InGame");
    EXPECT_EQ(namesToFind().size(), 10u);
    for (const auto& name : namesToFind())
        EXPECT_NE(objectSprite(name), nullptr) << name;
    EXPECT_EQ(strip()->getRemainingSprite(), 10);
    EXPECT_FLOAT_EQ(picture()->getScale(), 1.0f);
}
