/*
 * Draws a ProgressBar into a recorder and checks that the percent decides how much of its picture
 * shows, counted from the left. The bars stand in no scene: drawnBounds visits them directly and
 * moves the measured box into the bar's own space. It also leaves the number of quads in
 * quadCount, which holds for the latest call only.
 */
#include "engine/ui/ProgressBar.h"

#include <gtest/gtest.h>

#include <cmath>

#include "WidgetFixtures.h"

using namespace engine;
using namespace engine::testing_widgets;

namespace {

class UiProgressBar : public testing::Test {
protected:
    // The bar's drawn quads, measured in its own space (bottom-left at the origin).
    Rect drawnBounds(ProgressBar& bar) {
        QuadRecorder recorder;
        bar.visit(recorder, AffineTransform::IDENTITY);
        quadCount = recorder.quads.size();
        const Rect box = recorder.bounds();
        // Visiting with the identity puts the anchor point on the origin. A 200 x 20 bar anchored
        // at its middle would start at (-100, -10), and adding (100, 10) brings that to (0, 0).
        // With no quads the box means nothing, so quadCount has to be looked at first.
        const Vec2 corner = bar.getAnchorPointInPoints();
        return {box.origin + corner, box.size};
    }

    Harness harness;
    size_t quadCount = 0;
};

}  // namespace

TEST_F(UiProgressBar, FillsFromTheLeftByPercentClamped) {
    auto bar = ProgressBar::create(writePicture(harness, "loadingbar.png", 200, 20));
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->getContentSize(), Size(200, 20));
    EXPECT_EQ(bar->getPercent(), 0);
    drawnBounds(*bar);
    EXPECT_EQ(quadCount, 0u);  // empty at 0 %

    // 12.5 % of 200 is 25. NaN compares false with both limits, so it gets a case of its own.
    const struct {
        float percent, shown, width;
    } cases[] = {{25, 25, 50}, {50, 50, 100}, {100, 100, 200},   {150, 100, 200},
                 {-5, 0, 0},   {NAN, 0, 0},   {12.5f, 12.5f, 25}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.percent);
        bar->setPercent(c.percent);
        EXPECT_EQ(bar->getPercent(), c.shown);
        const Rect drawn = drawnBounds(*bar);
        if (c.width == 0) {
            EXPECT_EQ(quadCount, 0u);
            continue;
        }
        EXPECT_EQ(quadCount, 1u);
        EXPECT_NEAR(drawn.getMinX(), 0, 0.01);  // always from the left edge
        EXPECT_NEAR(drawn.size.width, c.width, 0.01);
        EXPECT_NEAR(drawn.size.height, 20, 0.01);
    }
}

TEST_F(UiProgressBar, CutsTheTextureRectangleRatherThanSqueezingIt) {
    auto bar = ProgressBar::create(writePicture(harness, "loadingbar.png", 200, 20), 25);
    ASSERT_TRUE(bar);
    QuadRecorder recorder;
    bar->visit(recorder, AffineTransform::IDENTITY);
    ASSERT_EQ(recorder.quads.size(), 1u);
    // The picture fills its texture, so a quarter of it ends at u 0.25; a squeezed picture would
    // still reach 1.
    float maxU = 0;
    for (const Vertex& v : recorder.quads[0])
        maxU = std::max(maxU, v.texCoord.x);
    EXPECT_NEAR(maxU, 0.25f, 1e-4);
}

TEST_F(UiProgressBar, ATrimmedOrRotatedFrameIsCutWhereThePictureIs) {
    // The frame's offset goes from centre to centre: the kept part's middle is at 40 + 160 / 2 =
    // 120, the whole picture's at 100, which gives 20. Percent runs over the full 200, so 10 %
    // ends at 20, short of the first kept pixel at 40.
    Texture* texture =
        TextureCache::getInstance()->addImage(writePicture(harness, "sheet.png", 64, 256));
    ASSERT_TRUE(texture);
    // A 200 x 20 picture whose left 40 pixels were trimmed away: 160 x 20 at the sheet's
    // top-left, stored turned clockwise (20 wide, 160 high in the sheet).
    SpriteFrameCache::getInstance()->addSpriteFrame(
        SpriteFrame::create(texture, {0, 0, 160, 20}, true, {20, 0}, {200, 20}), "bar");
    auto bar = ProgressBar::create("bar", 10, TextureResType::PLIST);
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->getContentSize(), Size(200, 20));
    drawnBounds(*bar);
    EXPECT_EQ(quadCount, 0u);  // 10 % lies in the trimmed part

    bar->setPercent(50);  // the fill line at 100: 60 of the 160 pixels, from x 40
    Rect drawn = drawnBounds(*bar);
    EXPECT_NEAR(drawn.getMinX(), 40, 0.01);
    EXPECT_NEAR(drawn.size.width, 60, 0.01);
    bar->setPercent(100);
    drawn = drawnBounds(*bar);
    EXPECT_NEAR(drawn.getMinX(), 40, 0.01);
    EXPECT_NEAR(drawn.size.width, 160, 0.01);
}

TEST_F(UiProgressBar, AMissingPictureIsLoggedAndGivesNoBar) {
    EXPECT_FALSE(ProgressBar::create("nowhere/loadingbar.png"));
    EXPECT_TRUE(harness.logs().contains("loadingbar.png"));
}
