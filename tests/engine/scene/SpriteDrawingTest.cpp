#include <gtest/gtest.h>

#include "DrawingFixture.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TransitionShrinkGrow.h"
#include "engine/storage/Files.h"

using namespace engine;
using namespace engine::drawing_test;

namespace {

constexpr Color4B RED{255, 0, 0, 255}, GREEN{0, 255, 0, 255}, BLUE{0, 0, 255, 255};
constexpr Color4B WHITE{255, 255, 255, 255}, BLACK{0, 0, 0, 255}, GREY{100, 100, 100, 255};

// 20 x 20: red, blue / green, white quadrants (top row first).
Image quadrants() {
    // White fills the picture first and is left over in the bottom-right quadrant. Four different
    // colours let each mirroring be told from the others and from a half turn.
    Image image = solidImage(20, 20, WHITE);
    paint(image, 0, 0, 10, 10, RED);
    paint(image, 10, 0, 10, 10, BLUE);
    paint(image, 0, 10, 10, 10, GREEN);
    return image;
}

// The background is the first child, so sprites added later with the same z-order are drawn over
// it.
Ptr<Scene> sceneOn(Color4B background) {
    Ptr<Scene> scene = Scene::create();
    scene->addChild(ColorLayer::create(background));
    return scene;
}

using SpriteDrawing = DrawingTest;

TEST_F(SpriteDrawing, TintMultipliesAndBlackTintShowsASilhouette) {
    Image picture = solidImage(20, 20, {200, 100, 50, 255});
    paint(picture, 0, 0, 20, 4, {0, 0, 0, 0});  // a transparent band on top
    writePicture("thumb.png", picture);
    writePicture("white.png", solidImage(20, 20, WHITE));
    Ptr<Scene> scene = sceneOn(GREY);
    Ptr<Sprite> tinted = Sprite::create("white.png");
    Ptr<Sprite> silhouette = Sprite::create("thumb.png");
    Ptr<Sprite> restored = Sprite::create("thumb.png");
    ASSERT_TRUE(tinted && silhouette && restored);
    // A white picture times the tint is the tint itself, so the pixel should read back as exactly
    // this colour.
    tinted->setColor({0, 128, 255});
    tinted->setPosition(30, 50);
    // Black multiplies the colour channels to zero but leaves alpha alone, which is why the
    // transparent band does not turn black. The tint belongs to the sprite: the other one made
    // from this picture is unaffected.
    silhouette->setColor(Color3B::BLACK);
    silhouette->setPosition(80, 50);
    restored->setColor(Color3B::BLACK);
    restored->setColor(Color3B::WHITE);  // undoes the silhouette, as a found thumbnail does
    restored->setPosition(130, 50);
    for (auto& sprite : {tinted, silhouette, restored})
        scene->addChild(sprite);
    harness->runScene(scene);

    Image image = shot();
    EXPECT_TRUE(near(pixelAt(image, 30, 50), {0, 128, 255, 255}));
    // The picture covers rows 40 to 59 and its transparent band rows 40 to 43, so row 55 lies in
    // the solid part and row 41 in the band.
    EXPECT_TRUE(near(pixelAt(image, 80, 55), BLACK));
    EXPECT_TRUE(near(pixelAt(image, 80, 41), GREY));  // the transparent band stays see-through
    EXPECT_TRUE(near(pixelAt(image, 130, 55), {200, 100, 50, 255}));
}

TEST_F(SpriteDrawing, MirroringBySkewAndFlip) {
    writePicture("arrow.png", quadrants());
    struct Case {
        const char* what;
        float skewX, skewY;
        bool flipX, flipY;
        Color4B topLeft, topRight, bottomLeft;
    } cases[] = {
        {"as drawn", 0, 0, false, false, RED, BLUE, GREEN},
        {"y skew 180: left to right", 0, 180, false, false, BLUE, RED, WHITE},
        {"x skew 180: top to bottom", 180, 0, false, false, GREEN, WHITE, RED},
        {"flip x", 0, 0, true, false, BLUE, RED, WHITE},
        {"flip y", 0, 0, false, true, GREEN, WHITE, RED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Builds a new harness for each case so that no earlier scene remains on stage. The
        // written picture survives, because the folder belongs to the fixture and not to the
        // harness.
        start({200, 100}, {200, 100});
        Ptr<Scene> scene = sceneOn(BLACK);
        Ptr<Sprite> sprite = Sprite::create("arrow.png");
        ASSERT_TRUE(sprite);
        sprite->setPosition(100, 50);
        sprite->setRotationSkewX(c.skewX);
        sprite->setRotationSkewY(c.skewY);
        sprite->setFlippedX(c.flipX);
        sprite->setFlippedY(c.flipY);
        scene->addChild(sprite);
        harness->runScene(scene);
        Image image = shot();
        // The samples are 5 pixels from the centre each way, the middle of a 10-pixel quadrant.
        EXPECT_TRUE(near(pixelAt(image, 95, 45), c.topLeft));
        EXPECT_TRUE(near(pixelAt(image, 105, 45), c.topRight));
        EXPECT_TRUE(near(pixelAt(image, 95, 55), c.bottomLeft));
    }
}

TEST_F(SpriteDrawing, CascadingOpacityFadesAPanelsChildrenOnlyWhereSwitchedOn) {
    writePicture("white.png", solidImage(20, 20, WHITE));
    Ptr<Scene> scene = sceneOn(BLACK);
    Ptr<Node> panel = Node::create(), plain = Node::create(), inner = Node::create();
    panel->setCascadeOpacityEnabled(true);
    // The inner node must cascade too; otherwise the fading would stop at it and the nested sprite
    // would show at full strength.
    inner->setCascadeOpacityEnabled(true);
    panel->setOpacity(128);
    plain->setOpacity(128);
    inner->setOpacity(128);
    Ptr<Sprite> direct = Sprite::create("white.png"), nested = Sprite::create("white.png"),
                apart = Sprite::create("white.png");
    direct->setPosition(30, 50);
    nested->setPosition(80, 50);
    apart->setPosition(150, 50);
    panel->addChild(direct);
    panel->addChild(inner);
    inner->addChild(nested);
    plain->addChild(apart);
    scene->addChild(panel);
    scene->addChild(plain);
    harness->runScene(scene);
    Image image = shot();
    // White over black turns opacity directly into a grey level. For the nested sprite that is 128
    // * 128 / 255, about 64.
    EXPECT_TRUE(near(pixelAt(image, 30, 50), {128, 128, 128, 255}));
    EXPECT_TRUE(near(pixelAt(image, 80, 50), {64, 64, 64, 255}));  // 128 of 128
    EXPECT_TRUE(near(pixelAt(image, 150, 50), WHITE));             // no cascade: its own 255
}

TEST_F(SpriteDrawing, ShowAllLetterboxesAFourByThreeDesign) {
    // A 400 x 300 design in a 320 x 160 frame: scaled by 160 / 300 into 213 x 160, centred.
    start({320, 160}, {400, 300});
    writePicture("white.png", solidImage(20, 20, WHITE));
    Ptr<Scene> scene = sceneOn(RED);
    Ptr<Sprite> corner = Sprite::create("white.png");
    corner->setAnchorPoint({0, 0});
    corner->setPosition(-50, -50);  // hangs over the design's bottom-left corner
    // At 80 x 80 the sprite covers -50 to 30 on both axes, so 30 * 160 / 300 = 16 pixels of it
    // show each way: columns 53 to 69, just right of the left bar, and the bottom 16 rows.
    corner->setScale(4);
    scene->addChild(corner);
    harness->runScene(scene);
    Image image = shot();
    // The image covers the whole frame with its bars, so the samples below are frame positions and
    // not design points.
    ASSERT_EQ(image.width, 320);
    EXPECT_TRUE(near(pixelAt(image, 40, 80), BLACK));   // left bar: nothing spills onto it
    EXPECT_TRUE(near(pixelAt(image, 290, 80), BLACK));  // right bar
    EXPECT_TRUE(near(pixelAt(image, 160, 80), RED));
    EXPECT_TRUE(near(pixelAt(image, 60, 155), WHITE));  // the sprite's part inside the design
}

TEST_F(SpriteDrawing, PictureFromATwoPixelsPerPointFolderHasHalfItsPixelSize) {
    writePicture("2k/badge.png", solidImage(40, 40, GREEN));
    // Lets the plain name badge.png find the file in the 2k folder.
    Files::getInstance()->setSearchPaths({"2k"});
    harness->director().setContentScaleFactor(2.0f);
    Ptr<Scene> scene = sceneOn(BLACK);
    Ptr<Sprite> badge = Sprite::create("badge.png");
    ASSERT_TRUE(badge);
    // 40 pixels at two per point make 20 points. Placed at (100, 50) the badge therefore covers
    // columns 90 to 109 and rows 40 to 59, with 108 inside and 112 and row 37 outside.
    EXPECT_EQ(badge->getContentSize(), Size(20, 20));
    badge->setPosition(100, 50);
    scene->addChild(badge);
    harness->runScene(scene);
    Image image = shot();
    EXPECT_TRUE(near(pixelAt(image, 108, 50), GREEN));
    EXPECT_TRUE(near(pixelAt(image, 112, 50), BLACK));
    EXPECT_TRUE(near(pixelAt(image, 100, 37), BLACK));
}

TEST_F(SpriteDrawing, RotatedTrimmedFrameIsDrawnUprightInItsPlace) {
    // The upright picture is 30 x 20, trimmed out of a 40 x 30 original with its centre moved
    // (3, 2) right and up; the sheet stores it turned clockwise at (10, 5).
    Image upright = solidImage(30, 20, WHITE);
    paint(upright, 0, 0, 15, 10, RED);
    paint(upright, 15, 0, 15, 10, BLUE);
    paint(upright, 0, 10, 15, 10, GREEN);
    Image sheet = solidImage(64, 64, {0, 0, 0, 0});
    // Turning clockwise sends upright column u to sheet row 5 + u, and upright row v to sheet
    // column 29 - v. The upright top-left pixel thus lands at (29, 5), the top right of the stored
    // 20 x 30 area.
    for (int v = 0; v < 20; ++v) {
        for (int u = 0; u < 30; ++u)
            paint(sheet, 10 + 19 - v, 5 + u, 1, 1, pixelAt(upright, u, v));
    }
    writePicture("sheet.png", sheet);
    Texture* texture = TextureCache::getInstance()->addImage("sheet.png");
    ASSERT_TRUE(texture);
    // The rectangle gives the upright size, 30 x 20, although the sheet holds the picture as 20 x
    // 30; the true flag says it is turned.
    SpriteFrameCache::getInstance()->addSpriteFrame(
        SpriteFrame::create(texture, Rect(10, 5, 30, 20), true, Vec2(3, 2), Size(40, 30)), "obj");

    Ptr<Scene> scene = sceneOn(BLACK);
    Ptr<Sprite> sprite = Sprite::createWithSpriteFrameName("obj");
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->getContentSize(), Size(40, 30));
    // The original's centre is at (100, 50), so the trimmed picture's is at (103, 52); half of 30
    // x 20 either way gives the spans.
    sprite->setPosition(100, 50);  // bottom-left at (80, 35): the picture spans 88..118, 42..62
    scene->addChild(sprite);
    harness->runScene(scene);
    Image image = shot();
    // Heights are written as 100 minus a design y. 58 is in the upper half, above 52, and 92 is
    // left of the middle at 103, so this is the red quadrant.
    EXPECT_TRUE(near(pixelAt(image, 92, 100 - 58), RED));
    EXPECT_TRUE(near(pixelAt(image, 114, 100 - 58), BLUE));
    EXPECT_TRUE(near(pixelAt(image, 92, 100 - 46), GREEN));
    EXPECT_TRUE(near(pixelAt(image, 114, 100 - 46), WHITE));
    EXPECT_TRUE(near(pixelAt(image, 85, 50), BLACK));  // the trimmed margin
    EXPECT_TRUE(near(pixelAt(image, 100, 100 - 40), BLACK));
}

TEST_F(SpriteDrawing, SetSpriteFrameReplacesThePictureAndSize) {
    writePicture("a.png", solidImage(20, 20, RED));
    writePicture("b.png", solidImage(40, 10, BLUE));
    Ptr<Sprite> sprite = Sprite::create("a.png");
    ASSERT_TRUE(sprite);
    // A frame made from a texture alone covers all of it, hence the 40 x 10 size below.
    SpriteFrameCache::getInstance()->addSpriteFrame(
        SpriteFrame::createWithTexture(TextureCache::getInstance()->addImage("b.png")), "tick");
    EXPECT_TRUE(sprite->setSpriteFrame("tick"));
    EXPECT_EQ(sprite->getContentSize(), Size(40, 10));
    EXPECT_EQ(sprite->getResourceName(), "tick");
    EXPECT_FALSE(sprite->setSpriteFrame("no-such-frame"));
    EXPECT_EQ(sprite->getContentSize(), Size(40, 10));  // a missing frame changes nothing
    // Creation from an unknown file or frame name gives a null pointer and not an empty sprite, so
    // callers have to check.
    EXPECT_FALSE(Sprite::create("missing.png"));
    EXPECT_FALSE(Sprite::createWithSpriteFrameName("no-such-frame"));
}

// A finer picture of the same thing takes the coarse one's place and size: a 20 x 20 point
// sprite shows a 60 x 40 pixel picture squeezed into its 20 x 20 points, quadrants in place.
TEST_F(SpriteDrawing, AFinerTextureKeepsTheSpritesSizeAndPlace) {
    writePicture("coarse.png", solidImage(20, 20, GREY));
    Image fine = solidImage(60, 40, WHITE);
    paint(fine, 0, 0, 30, 20, RED);
    paint(fine, 30, 0, 30, 20, BLUE);
    paint(fine, 0, 20, 30, 20, GREEN);
    writePicture("fine.png", fine);
    Ptr<Scene> scene = sceneOn(BLACK);
    Ptr<Sprite> sprite = Sprite::create("coarse.png");
    ASSERT_TRUE(sprite);
    sprite->setAnchorPoint({0, 1});
    sprite->setPosition(40, 60);
    scene->addChild(sprite);
    sprite->setTextureKeepingSize(TextureCache::getInstance()->addImage("fine.png"));
    EXPECT_EQ(sprite->getContentSize(), Size(20, 20));
    EXPECT_EQ(sprite->getBoundingBox(), Rect(40, 40, 20, 20));
    EXPECT_EQ(sprite->getResourceName(), "coarse.png");
    sprite->setTextureKeepingSize(nullptr);  // changes nothing
    harness->runScene(scene);

    Image image = shot();
    // Screen rows count down from the top of a 200 x 100 view.
    EXPECT_TRUE(near(pixelAt(image, 45, 45), RED));
    EXPECT_TRUE(near(pixelAt(image, 55, 45), BLUE));
    EXPECT_TRUE(near(pixelAt(image, 45, 55), GREEN));
    EXPECT_TRUE(near(pixelAt(image, 55, 55), WHITE));
    EXPECT_TRUE(near(pixelAt(image, 62, 45), BLACK));  // nothing beyond its 20 points
    EXPECT_TRUE(near(pixelAt(image, 45, 62), BLACK));
}

TEST_F(SpriteDrawing, ShrinkGrowTransitionShowsTheOldSceneShrinkingUnderTheNewGrowing) {
    harness->runScene(sceneOn(RED));
    harness->director().replaceScene(TransitionShrinkGrow::create(0.5f, sceneOn(BLUE)));
    // Eight of thirty frames leave the old scene at roughly 0.73 and the new one at 0.27. In a
    // frame 200 wide, the old spans about columns 27 to 173 and the new about 73 to 127.
    harness->runFrames(8);  // about a quarter of the way
    Image middle = shot();
    EXPECT_TRUE(near(pixelAt(middle, 100, 50), BLUE));  // the new scene, small, in the middle
    EXPECT_TRUE(near(pixelAt(middle, 50, 50), RED));    // the old one around it
    EXPECT_TRUE(near(pixelAt(middle, 8, 50), BLACK));   // the old one has shrunk off the edge
    // Longer than the time that is left, so the transition has surely ended and the new scene must
    // reach into the corner.
    harness->runSeconds(0.5);
    Image done = shot();
    EXPECT_TRUE(near(pixelAt(done, 2, 2), BLUE));
    EXPECT_TRUE(near(pixelAt(done, 100, 50), BLUE));
}

// A play's picture is taller than the screen: what lies beyond the screen's top and bottom edges
// stays hidden while the scene shrinks away, and so does the incoming scene's while it grows.
TEST_F(SpriteDrawing, AShrinkingOrGrowingSceneShowsOnlyWhatItShowsOnScreen) {
    auto tallerThanTheScreen = [](Color4B color) {
        Ptr<Scene> scene = Scene::create();
        Ptr<ColorLayer> layer = ColorLayer::create(color, 200, 140);
        layer->setPosition(0, -20);
        scene->addChild(layer);
        return scene;
    };
    harness->runScene(tallerThanTheScreen(RED));
    harness->director().replaceScene(TransitionShrinkGrow::create(0.5f, tallerThanTheScreen(BLUE)));
    harness->runFrames(8);  // the old scene at about three quarters, the new at a quarter
    Image middle = shot();
    EXPECT_TRUE(near(pixelAt(middle, 100, 5), BLACK)) << "above the old scene's shrunk screen";
    EXPECT_TRUE(near(pixelAt(middle, 100, 95), BLACK)) << "below it";
    EXPECT_TRUE(near(pixelAt(middle, 100, 20), RED));
    EXPECT_TRUE(near(pixelAt(middle, 100, 36), RED)) << "just above the new scene's shrunk screen";
    EXPECT_TRUE(near(pixelAt(middle, 100, 50), BLUE));
}

}  // namespace
