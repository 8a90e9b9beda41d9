/*
 * Checks where objects may stand in a level's picture: which spots a player can fairly see at the
 * start, which supports a thing can rest on, and whether the placer keeps these rules for the
 * levels. The early tests pin the geometry with hand-picked positions, and the placer tests then
 * apply the same helpers to generated rows. Two vertical directions are in use: StartView and
 * PlacedRow count y upwards and give an object's top edge, while the supports count downwards, so
 * a row's y is turned into 900 - y before it is looked up.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/leveldesign/ScenePlan.h"
#include "tools/leveldesign/StartView.h"
#include "tools/placement/LevelScenes.h"
#include "tools/placement/ScenePlacer.h"

namespace {

using placement::PictureBox;
using placement::PlacedRow;
using placement::StartView;

TEST(StartView, TheSafeAreaAndTheStripAsEveryScreenShapeSeesThem) {
    // The sides are 1200 apart, which is what a 4:3 screen shows of a picture 900 rows high (900 x
    // 4 / 3). The bottom and top leave out 50 rows each, those a wide screen cuts off.
    const PictureBox safe = StartView::safeArea();
    EXPECT_EQ(safe.left, 110);
    EXPECT_EQ(safe.right, 1310);
    EXPECT_EQ(safe.bottom, 50);
    EXPECT_EQ(safe.top, 850);
    // The strip stands on the screen's bottom edge: the picture's row 0 on a 4:3 screen, row 50
    // on a wide one.
    const PictureBox strip = StartView::hudAreas().front();
    // The test takes the first entry of hudAreas() for the strip, so the strip has to stay first
    // in that list.
    EXPECT_EQ(strip.left, 230);
    EXPECT_EQ(strip.right, 1190);
    EXPECT_EQ(strip.bottom, 0);
    EXPECT_EQ(strip.top, 180);
}

TEST(StartView, AFindableObjectIsFairOnlyWhollyInSightAndMostlyClearOfTheHud) {
    struct Case {
        float x, y, size;
        bool fair;
        const char* why;
    };
    // x is the left edge and y the top edge, counted upwards. At y 215 an object of size 60 covers
    // rows 155 to 215: its centre at 185 clears the strip's top at 180, but 25 of 60 rows are
    // hidden and it fails. At y 225 only 15 are hidden, a quarter, and it passes.
    const Case cases[] = {
        {300, 700, 60, true, "inside, far from the HUD"},
        {100, 700, 60, false, "its left edge is cut off on 4:3 screens"},
        {1260, 700, 60, false, "its right edge is cut off on 4:3 screens"},
        {300, 860, 60, false, "its top is cut off on wide screens"},
        {300, 105, 60, false, "its bottom is cut off on wide screens"},
        {700, 200, 60, false, "its centre is under the strip"},
        {500, 215, 60, false, "its centre is clear but 25 of its 60 rows lie under the strip"},
        {500, 225, 60, true, "15 of its 60 rows under the strip"},
        {140, 130, 60, false, "its centre is under the hint button"},
        {140, 200, 60, false, "a third of it lies under the hint button and its count"},
        {1230, 150, 60, false, "its centre is under the pause button"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StartView::fair(c.x, c.y, c.size), c.fair) << c.why;
}

TEST(StartView, AFindableObjectIsClearOfTheStripWithAtMostItsFootUnderTheStripsTop) {
    struct Case {
        float x, y, size;
        bool clear;
        const char* why;
    };
    // A stricter rule than fair(). At y 234 the object reaches down to row 174, so 6 of its 60
    // rows, a tenth, lie under the strip's top at 180 and are allowed; one row lower is refused. A
    // spot that is not fair is never clear, even far from the strip.
    const Case cases[] = {
        {500, 300, 60, true, "well above the strip"},
        {500, 234, 60, true, "6 of its 60 rows (its foot) under the strip's top"},
        {500, 233, 60, false, "7 of its 60 rows under the strip's top"},
        {500, 225, 60, false, "fair, but 15 of its 60 rows under the strip"},
        {150, 240, 60, true, "beside the strip, above the hint button"},
        {100, 700, 60, false, "not fair: cut off on 4:3 screens"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StartView::clearOfStrip(c.x, c.y, c.size), c.clear) << c.why;
}

TEST(StartViewRule, OnlyFreeFindableRowsMustBeFair) {
    // The last two values are isObject and fixed. The pumpkin is under the strip but is not to be
    // found, the candle starts at 95, left of the limit of 110, but is fixed, and the crow ends at
    // 1266 + 80 = 1346, past 1310, with neither excuse.
    const PlacedRow fairRow{"Key", 300, 700, 60, true, false};
    const PlacedRow decorationUnderTheStrip{"Background pumpkin", 700, 200, 110, false, false};
    const PlacedRow fixedOffTheEdge{"Red candle", 95, 383, 70, true, true};
    const PlacedRow freeOffTheEdge{"Crow", 1266, 896, 80, true, false};

    std::string failure;
    EXPECT_TRUE(
        placement::startViewHolds({fairRow, decorationUnderTheStrip, fixedOffTheEdge}, &failure));
    // A fixed row out of fair sight does not fail the rule, but it is still reported by name here.
    EXPECT_EQ(placement::unfairFixedRows({fairRow, fixedOffTheEdge}),
              std::vector<std::string>{"Red candle"});
    EXPECT_FALSE(placement::startViewHolds({fairRow, freeOffTheEdge}, &failure));
    // On failure the string receives the name of the row that broke the rule.
    EXPECT_EQ(failure, "Crow");
}

TEST(ScenePlan, ThingsRestOnTheSupportsOfTheirKind) {
    using assetgen::Place;
    using assetgen::SupportType;
    // Level 1's fireplace has its mantel 320 above the floor line at 650, from x 835 to 1265;
    // the library's bookcase has its top board 408 above the floor from x 45 to 305.
    const std::vector<assetgen::Support> supports = assetgen::supportsFor(1);
    // y counts downwards here: the mantel is at 650 - 320 = 330 and the bookcase board at 650 -
    // 408 = 242. Taking off the size gives the top edge of a picture standing on that line, and
    // footInset then lowers it a little, so its bottom edge goes past the line by that amount.
    const float size = 60, onTheMantel = 330 - size + assetgen::footInset(size);
    const float onTheBookcase = 242 - size + assetgen::footInset(size);
    struct Case {
        Place place;
        float left, top;
        bool rests;
        SupportType type;
        bool shelf;
        const char* why;
    };
    // Height alone does not decide: the cup and the broom have the same position on the mantel,
    // but only the Surface thing rests there. The type and shelf values are not compared in rows
    // where nothing should rest.
    const Case cases[] = {
        {Place::Surface, 1000, onTheMantel, true, SupportType::Ledge, false, "a cup on the mantel"},
        {Place::Surface, 1000, onTheMantel - 20, false, SupportType::Ledge, false,
         "a cup in the air above the mantel"},
        {Place::Surface, 120, onTheBookcase, true, SupportType::Ledge, true,
         "a cup on the bookcase's shelf"},
        {Place::Floor, 1000, onTheMantel, false, SupportType::Ground, false,
         "a broom on the mantel"},
        {Place::Floor, 680, 660, true, SupportType::Ground, false, "a broom on the floor"},
        {Place::Sky, 680, 660, false, SupportType::Air, false, "a bat on the floor"},
        {Place::Sky, 680, 120, true, SupportType::Air, false, "a bat under the ceiling"},
        {Place::Wall, 680, 200, true, SupportType::Hook, false, "a picture on the wall"},
    };
    for (const Case& c : cases) {
        const assetgen::Support* s =
            assetgen::restingSupport(supports, c.place, c.left, c.top, size);
        ASSERT_EQ(s != nullptr, c.rests) << c.why;
        if (s) {
            EXPECT_EQ(s->type, c.type) << c.why;
            EXPECT_EQ(s->shelf, c.shelf) << c.why;
        }
    }
}

// A scene puts a thing where it belongs there: the library has the feather on a top, not in
// the air, and leaves the crow's own kind of place to the rooms that do not move it.
TEST(ScenePlan, AScenePutsAThingWhereItBelongsThere) {
    const assetgen::ObjectArt* feather = assetgen::findObjectArt("Feather");
    ASSERT_NE(feather, nullptr);
    // The art's own place is the default. Level 1 overrides it for the feather, while the bat has
    // no override there and keeps Sky.
    EXPECT_EQ(feather->place, assetgen::Place::Sky);
    EXPECT_EQ(assetgen::placeIn(1, *feather), assetgen::Place::Surface);
    const assetgen::ObjectArt* bat = assetgen::findObjectArt("Bat");
    ASSERT_NE(bat, nullptr);
    EXPECT_EQ(assetgen::placeIn(1, *bat), assetgen::Place::Sky);
}

TEST(ScenePlacer, EveryLevelIsPlacedOnItsSupportsByTheRulesAndTheSameEachTime) {
    for (const placement::LevelScene& scene : placement::levelScenes()) {
        // The seed depends only on the level, so each level has its own layout and a failure can
        // be repeated.
        placement::ScenePlacer placer(7919u * unsigned(scene.level));
        const auto rows = placer.place(scene, placement::fixedPlaces());
        ASSERT_TRUE(rows) << "level " << scene.level;
        std::string failure;
        EXPECT_TRUE(placement::coverageHolds(*rows, &failure)) << scene.level << " " << failure;
        EXPECT_TRUE(placement::startViewHolds(*rows, &failure)) << scene.level << " " << failure;
        const std::vector<assetgen::Support> supports = assetgen::supportsFor(scene.level);
        int findable = 0, onShelves = 0;
        for (const PlacedRow& row : *rows) {
            // Counts fixed objects too, as it comes before the skip below. The shelf count further
            // down covers free objects only.
            findable += row.isObject;
            if (row.fixed)
                continue;
            const assetgen::ObjectArt* art = assetgen::findObjectArt(row.name);
            ASSERT_NE(art, nullptr) << row.name;
            // Turns the row's upward y into the downward top edge the supports use: a row at y 240
            // is looked up at 660. placeIn is asked first, so a thing the scene moves is judged by
            // its place in this level.
            const assetgen::Support* support =
                assetgen::restingSupport(supports, assetgen::placeIn(scene.level, *art),
                                         float(row.x), float(900 - row.y), float(row.size));
            EXPECT_NE(support, nullptr)
                << "level " << scene.level << " " << row.name << " rests on nothing";
            // The null check is needed because the failed expectation above does not end the test.
            onShelves += row.isObject && support && support->shelf;
        }
        // The wall's shelves are one place among the scene's set pieces, not where it keeps
        // its objects.
        EXPECT_LE(onShelves * 3, findable) << "level " << scene.level;
        // A fresh placer with the same seed is used, because the first one has already been run.
        // The rows are compared by index, so their order has to repeat as well.
        placement::ScenePlacer again(7919u * unsigned(scene.level));
        const auto second = again.place(scene, placement::fixedPlaces());
        ASSERT_TRUE(second);
        for (size_t i = 0; i < rows->size(); ++i) {
            EXPECT_EQ((*rows)[i].x, (*second)[i].x) << (*rows)[i].name;
            EXPECT_EQ((*rows)[i].y, (*second)[i].y) << (*rows)[i].name;
        }
    }
}

// Where the scene has room (the kitchen does), no findable object covers another beyond its
// transparent corners: what hides an object is scenery or a prop.
TEST(ScenePlacer, FindableObjectsKeepApartWhereTheSceneHasRoom) {
    const placement::LevelScene& scene = placement::levelScenes()[1];
    // Scenes are picked by index, so this guards against a reordered list: the seed below and the
    // claim about room hold for level 2.
    ASSERT_EQ(scene.level, 2);
    placement::ScenePlacer placer(7919u * 2);
    const auto rows = placer.place(scene, placement::fixedPlaces());
    ASSERT_TRUE(rows);
    for (size_t i = 0; i < rows->size(); ++i)
        for (size_t k = i + 1; k < rows->size(); ++k) {
            const PlacedRow& a = (*rows)[i];
            const PlacedRow& b = (*rows)[k];
            if (!a.isObject || !b.isObject)
                continue;
            // Width and height of the area two pictures share. Since y is the top edge counted
            // upwards, the bottom edge is y - size. Either value is negative when the pictures are
            // apart.
            const int w = std::min(a.x + a.size, b.x + b.size) - std::max(a.x, b.x);
            const int h = std::min(a.y, b.y) - std::max(a.y - a.size, b.y - b.size);
            const int smaller = std::min(a.size, b.size);
            // The shared area may be at most a sixth of the smaller picture. For two of size 60
            // that is 600: an overlap of 10 x 60 passes and 11 x 60 fails. Each side is raised to
            // zero separately, as two negative values would multiply to a positive area.
            EXPECT_LE(std::max(0, w) * std::max(0, h) * 6, smaller * smaller)
                << a.name << " and " << b.name;
        }
}

// Where the scene has room (the garden does), the placer keeps every free findable row clear of
// the strip when asked to, and still apart from the others.
TEST(ScenePlacer, KeepsFindableObjectsClearOfTheStripWhereTheSceneHasRoom) {
    const placement::LevelScene& scene = placement::levelScenes()[6];
    ASSERT_EQ(scene.level, 7);
    // The second argument asks the placer to keep free findable objects clear of the strip. The
    // plain placer above is only held to the looser startViewHolds.
    placement::ScenePlacer placer(7919u * 7, true);
    const auto rows = placer.place(scene, placement::fixedPlaces());
    ASSERT_TRUE(rows);
    // Guards against buying a clear strip by pushing objects over each other.
    EXPECT_EQ(placer.overlapping(), 0);
    for (const PlacedRow& row : *rows) {
        // Fixed rows cannot be moved and scenery need not be found, so neither is held to the
        // strip rule.
        if (row.isObject && !row.fixed) {
            EXPECT_TRUE(StartView::clearOfStrip(float(row.x), float(row.y), float(row.size)))
                << row.name;
        }
    }
}

}  // namespace
