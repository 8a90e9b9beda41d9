/*
 * Puts a PromotionPicture into a bare running scene and checks its nodes, their places and the
 * moment a touch opens the game. The scene starts empty, so the child counts in the tests are
 * exactly what PromotionPicture::add put there. Touches go in through the harness and launches are
 * read back from opened; the expected address is looked up in the games manifest by way of the
 * picture shown, so no particular game is assumed.
 */
#include "game/dialogs/PromotionPicture.h"

#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "game/level/GameData.h"
#include "tests/game/dialogs/DialogFixture.h"

using engine::Vec2;

namespace {

class PromotionPictureTest : public dialog_test::DialogFixture {
protected:
    PromotionPicture addToScene(Vec2 at, float frameScale, float pictureScale,
                                PromotionPicture::Opens opens) {
        auto scene = engine::Scene::create();
        harness.runScene(scene);
        // A plain pointer that owns nothing: it is good only while the harness keeps this scene
        // running.
        holder = scene.get();
        return PromotionPicture::add(*scene, at, frameScale, pictureScale, opens);
    }
    std::string expectedAddress(const engine::Button& picture) const {
        // The picture's resource name leads to the game's id, and the id to its manifest entry,
        // where "link" wins over "bundleId".
        const std::string id =
            GameData::getInstance()->getGameId(picture.getNormalPicture().getName());
        const auto& game = (*LuGamesManager::getInstance()->getManifest())["games"][id.c_str()];
        return game.HasMember("link") ? game["link"].GetString() : game["bundleId"].GetString();
    }

    engine::Node* holder = nullptr;
};

}  // namespace

TEST_F(PromotionPictureTest, ThePictureSitsInItsFrameWithTheBadgeOnItsCornerAndOpensItsGame) {
    const Vec2 at{300, 200};
    const PromotionPicture added = addToScene(at, 1.0f, 0.6f, PromotionPicture::Opens::onClick);
    ASSERT_NE(added.frame, nullptr);
    ASSERT_NE(added.picture, nullptr);
    EXPECT_EQ(added.frame->getResourceName(), "ad-bg");
    EXPECT_EQ(added.frame->getPosition(), at);
    EXPECT_EQ(added.picture->getPosition(), at);
    EXPECT_FLOAT_EQ(added.picture->getScale(), 0.6f);
    EXPECT_EQ(added.picture->getPressedPicture().getName(),
              added.picture->getNormalPicture().getName());
    ASSERT_EQ(holder->getChildrenCount(), 3u) << "frame, picture, badge, in that order";
    auto* badge = dynamic_cast<engine::Sprite*>(holder->getChildren()[2].get());
    ASSERT_NE(badge, nullptr);
    EXPECT_EQ(badge->getResourceName(), "google-store");
    const engine::Rect pictureBox = added.picture->getBoundingBox();
    const engine::Rect badgeBox = badge->getBoundingBox();
    // Measured between bounding boxes, so the inset of 5 counts from the edges of the picture as
    // scaled to 0.6.
    EXPECT_NEAR(badgeBox.getMinX(), pictureBox.getMinX() + 5, 0.01);
    EXPECT_NEAR(badgeBox.getMinY(), pictureBox.getMinY() + 5, 0.01);

    harness.touchDown(1, at);
    EXPECT_TRUE(opened.empty()) << "a panel's picture opens on the completed tap";
    harness.touchUp(1, at);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_NE(opened[0].back().find(expectedAddress(*added.picture)), std::string::npos);
    EXPECT_EQ(tapSounds(), 0) << "the picture plays no tap sound";
}

TEST_F(PromotionPictureTest, ThePopUpsPictureOpensAtTheTouchDown) {
    const PromotionPicture added =
        addToScene({300, 200}, 1.6f, 1.0f, PromotionPicture::Opens::onPress);
    ASSERT_NE(added.picture, nullptr);
    EXPECT_FLOAT_EQ(added.frame->getScale(), 1.6f);
    harness.touchDown(1, {300, 200});
    EXPECT_EQ(opened.size(), 1u);
    // The release completes a tap, which must not open the game a second time.
    harness.touchUp(1, {300, 200});
    EXPECT_EQ(opened.size(), 1u);
}

TEST_F(PromotionPictureTest, WithoutAPictureOnTheDeviceTheFrameStaysEmpty) {
    // Must come before the add, which then finds no game left to promote.
    installEveryGame();
    const PromotionPicture added =
        addToScene({300, 200}, 1.0f, 0.6f, PromotionPicture::Opens::onClick);
    EXPECT_NE(added.frame, nullptr);
    EXPECT_EQ(added.picture, nullptr);
    EXPECT_EQ(holder->getChildrenCount(), 1u) << "only the frame";
    harness.tap({300, 200});
    EXPECT_TRUE(opened.empty());
}
