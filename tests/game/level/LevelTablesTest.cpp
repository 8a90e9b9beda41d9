/*
 * Checks the level tables as data: row counts, names, places, overlap, visibility on many screen
 * shapes and pictures that can be told apart. The tests walk the rows that
 * LevelTables::rowsForLevel returns and join them by name with the art list of the level design
 * tools, which supplies each picture's size. A row's x and y are the top-left corner of a square
 * picture, with y counted up from the bottom of the scene, so the picture spans x to x + size and
 * y - size to y. Row order matters too, because later rows cover earlier ones.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "game/app/ScreenLayout.h"
#include "game/app/ScreenProfile.h"
#include "game/level/LevelTables.h"
// The picture sizes the placement was made for.
#include "tools/leveldesign/LookAlikes.h"
#include "tools/leveldesign/ObjectArt.h"

namespace {

constexpr int kSceneWidth = 1420;
constexpr int kSceneHeight = 900;

// The name prefix marks decoration. EveryRowFollowsTheNameRules holds it equal to a false
// isObject, so the two ways of telling decoration apart cannot drift.
bool isBackground(const std::string& name) {
    return name.starts_with("Background");
}

// The side of a row's picture in its level's scene.
int sizeOf(int level, const ObjectInfo& row) {
    // A name without art gives -1, which the bounds test turns into a failure through its
    // ASSERT_GT.
    const assetgen::ObjectArt* art = assetgen::findObjectArt(row.name);
    return art ? assetgen::sizeInLevel(*art, level) : -1;
}

TEST(LevelTables, RowCountsPerLevel) {
    struct Case {
        int level, rows, findable;
    };
    const Case cases[] = {{1, 53, 47}, {2, 50, 43},  {3, 51, 47},  {4, 55, 49},
                          {5, 52, 43}, {6, 52, 46},  {7, 52, 44},  {8, 51, 42},
                          {9, 51, 46}, {10, 50, 40}, {11, 52, 40}, {12, 51, 45}};
    int total = 0, backgrounds = 0;
    for (const Case& c : cases) {
        const auto rows = LevelTables::rowsForLevel(c.level);
        EXPECT_EQ(int(rows.size()), c.rows) << "level " << c.level;
        EXPECT_EQ(
            std::count_if(rows.begin(), rows.end(), [](const ObjectInfo& r) { return r.isObject; }),
            c.findable)
            << "level " << c.level;
        // This tests the expected number, but with the equality above it sets a floor for the real
        // tables: levels 10 and 11 sit exactly on 40.
        EXPECT_GE(c.findable, 40);
        total += int(rows.size());
        backgrounds += int(std::count_if(rows.begin(), rows.end(),
                                         [](const ObjectInfo& r) { return isBackground(r.name); }));
    }
    EXPECT_EQ(total, 620);
    // Counted by name, yet it agrees with the flag: the findable column adds up to 532, and 620 -
    // 532 = 88.
    EXPECT_EQ(backgrounds, 88);
}

TEST(LevelTables, NumbersOutsideTheLevelsFallBackToLevelOne) {
    const auto levelOne = LevelTables::rowsForLevel(1);
    ASSERT_EQ(levelOne.size(), 53u);
    for (int level :
         {0, 13, -1, 100, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()}) {
        const auto rows = LevelTables::rowsForLevel(level);
        // Comparing addresses shows that the fallback hands out level one's own table and not a
        // copy. The two integer limits are there for a range check that does arithmetic on the
        // number and could overflow.
        EXPECT_EQ(rows.data(), levelOne.data()) << "level " << level;
        EXPECT_EQ(rows.size(), levelOne.size()) << "level " << level;
    }
    // Levels 2 and 12 are the nearest valid numbers to the fallback cases, so a range check that
    // is off by one at the top shows up here.
    EXPECT_NE(LevelTables::rowsForLevel(2).data(), levelOne.data());
    EXPECT_NE(LevelTables::rowsForLevel(12).data(), levelOne.data());
}

TEST(LevelTables, EveryRowFollowsTheNameRules) {
    for (int level = 1; level <= 12; ++level) {
        std::set<std::string> names;
        for (const ObjectInfo& row : LevelTables::rowsForLevel(level)) {
            const std::string name = row.name;
            // Names must be unique within a level because findRow stops at the first match.
            EXPECT_TRUE(names.insert(name).second) << "level " << level << " repeats " << name;
            EXPECT_EQ(row.isObject, !isBackground(name)) << name;
            std::string file = name;
            // Lower case with a dash for each space; dashes already in the name stay, so "The hand
            // of-fear" becomes "the-hand-of-fear". The cast matters because std::tolower is
            // undefined for negative char values.
            for (char& c : file)
                c = c == ' ' ? '-' : char(std::tolower(static_cast<unsigned char>(c)));
            // The single exception to the rule, tied to both the level and the name.
            if (level == 12 && name == "Can")
                file = "spitcan";
            EXPECT_EQ(row.filename, file) << "level " << level;
        }
    }
    // "Can" also appears in level 10, where the plain rule holds.
    const auto level10 = LevelTables::rowsForLevel(10);
    EXPECT_TRUE(std::any_of(level10.begin(), level10.end(), [](const ObjectInfo& r) {
        return std::string(r.name) == "Can" && std::string(r.filename) == "can";
    }));
}

// The pointer leads into the level's table and not into the view being looped over, so it stays
// valid after the return. Null means the level has no such row.
const ObjectInfo* findRow(int level, const std::string& name) {
    for (const ObjectInfo& row : LevelTables::rowsForLevel(level))
        if (row.name == name)
            return &row;
    return nullptr;
}

TEST(LevelTables, RowsWithKnownPlaces) {
    struct Case {
        int level;
        const char* name;
        float x, y;
        bool isObject;
        const char* filename;
    };
    const Case cases[] = {
        {1, "Eyeglasses", 486, 534, true, "eyeglasses"},
        {1, "Background balloon 2", 1145, 526, false, "background-balloon-2"},
        {1, "Holy grail", 378, 397, true, "holy-grail"},
        {1, "Skull", 616, 526, true, "skull"},
        {3, "Red candle", 95, 383, true, "red-candle"},
        {6, "Memo note", 1267, 476, true, "memo-note"},
        {9, "Grass", 887, 196, true, "grass"},
        {11, "Background 1", 482, 900, false, "background-1"},
        {12, "Can", 772, 507, true, "spitcan"},
        {9, "Background", -1, -1, false, "background"},
        {11, "Background", -1, -1, false, "background"},
        {1, "The hand of-fear", -1, -1, true, "the-hand-of-fear"},
    };
    for (const Case& c : cases) {
        const ObjectInfo* row = findRow(c.level, c.name);
        ASSERT_NE(row, nullptr) << c.name;
        // A negative x marks a case whose place is not pinned. It cannot clash with a real place,
        // since the smallest x in the tables is 95.
        if (c.x >= 0) {
            EXPECT_EQ(row->x, c.x) << c.name;
            EXPECT_EQ(row->y, c.y) << c.name;
        }
        EXPECT_EQ(row->isObject, c.isObject) << c.name;
        EXPECT_STREQ(row->filename, c.filename);
    }
    // The first and last rows pin the table's order, which decides what covers what: as the last
    // row, "Skull" can be covered by nothing.
    EXPECT_STREQ(LevelTables::rowsForLevel(1).back().name, "Skull");
    EXPECT_STREQ(LevelTables::rowsForLevel(1).front().name, "Eyeglasses");
}

TEST(LevelTables, PlacesAreWholeInBoundsAndKeepTheNamedExtremes) {
    struct Extreme {
        std::string where;
        float value;
    };
    // The starting values lie far outside the scene, so the first row replaces all four.
    Extreme minX{"", 1e9f}, maxX{"", -1e9f}, minY{"", 1e9f}, maxY{"", -1e9f};
    int atMinX = 0, atMaxX = 0, atMinY = 0, atMaxY = 0;
    for (int level = 1; level <= 12; ++level) {
        for (const ObjectInfo& row : LevelTables::rowsForLevel(level)) {
            const std::string where = std::to_string(level) + " " + row.name;
            // Whole numbers also keep coveredShare exact, because it cuts the places down to int.
            EXPECT_EQ(row.x, std::floor(row.x)) << where;
            EXPECT_EQ(row.y, std::floor(row.y)) << where;
            EXPECT_GE(row.x, 95) << where;
            EXPECT_LE(row.x, 1267) << where;
            EXPECT_GE(row.y, 196) << where;
            EXPECT_LE(row.y, 900) << where;
            const int size = sizeOf(level, row);
            // Fatal, since the bounds below mean nothing with a size of -1.
            ASSERT_GT(size, 0) << "no picture for " << where;
            EXPECT_LE(row.x + size, kSceneWidth) << where;
            EXPECT_GE(row.y - size, 0) << where;
            EXPECT_LE(row.y, kSceneHeight) << where;
            // The strict comparisons below keep the first row that reaches an extreme, so a tie
            // would go unnoticed there. These counters catch it: one row at each of the four
            // extremes makes 4, and a second row at x = 95 would make 5.
            atMinX += row.x == 95;
            atMaxX += row.x == 1267;
            atMinY += row.y == 196;
            atMaxY += row.y == 900;
            if (row.x < minX.value)
                minX = {where, row.x};
            if (row.x > maxX.value)
                maxX = {where, row.x};
            if (row.y < minY.value)
                minY = {where, row.y};
            if (row.y > maxY.value)
                maxY = {where, row.y};
        }
    }
    EXPECT_EQ(minX.where, "3 Red candle");
    EXPECT_EQ(maxX.where, "6 Memo note");
    EXPECT_EQ(minY.where, "9 Grass");
    EXPECT_EQ(maxY.where, "11 Background 1");
    EXPECT_EQ(atMinX + atMaxX + atMinY + atMaxY, 4) << "another row shares an extreme";
}

// Counted independently of the placement tool: one cell per design unit.
double coveredShare(int level, std::span<const ObjectInfo> rows, size_t index) {
    // The result is the share of this row's square that later rows hide, from 0 to 1. For a size
    // of 60 at (100, 400), a later row of the same size at (140, 400) hides columns 140 to 159,
    // which is 20 * 60 = 1200 of 3600 cells, or one third: just within the limit used below.
    const int left = int(rows[index].x), top = int(rows[index].y),
              size = sizeOf(level, rows[index]);
    // Marking cells, rather than adding up areas, counts a spot hidden by two later rows once.
    std::vector<bool> covered(size_t(size) * size, false);
    for (size_t k = index + 1; k < rows.size(); ++k) {
        const int l = int(rows[k].x), t = int(rows[k].y), s = sizeOf(level, rows[k]);
        // Both ranges are clipped to the square being measured, so a row that does not touch it
        // gives an empty loop and no index falls outside the vector.
        for (int yy = std::max(top - size, t - s); yy < std::min(top, t); ++yy)
            for (int xx = std::max(left, l); xx < std::min(left + size, l + s); ++xx)
                covered[size_t(yy - (top - size)) * size + (xx - left)] = true;
    }
    return double(std::count(covered.begin(), covered.end(), true)) / (double(size) * size);
}

TEST(LevelTables, LaterRowsLeaveTwoThirdsOfEveryFindableObjectInSight) {
    for (int level = 1; level <= 12; ++level) {
        const auto rows = LevelTables::rowsForLevel(level);
        for (size_t i = 0; i < rows.size(); ++i) {
            // Decoration may be hidden to any degree, but it still counts as cover when it comes
            // after a findable object.
            if (rows[i].isObject) {
                EXPECT_LE(coveredShare(level, rows, i), 1.0 / 3.0)
                    << "level " << level << " " << rows[i].name;
            }
        }
    }
}

// Screen shapes from square to the widest phones, in frame pixels; the 3:2 one is where the
// profile's two rules meet.
const engine::Size kScreenShapes[] = {{1000, 1000}, {1280, 1024}, {1024, 768},  {2048, 1536},
                                      {1440, 960},  {1500, 1000}, {1501, 1000}, {1280, 800},
                                      {1280, 720},  {1920, 1080}, {2340, 1080}, {2400, 1080},
                                      {2560, 1080}, {3440, 1440}, {4000, 1000}};

// The part of the 1420 x 900 picture that a screen shows at the start (scale 1, the picture
// centred), as (left, bottom) .. (right, top) with y up from the picture's bottom edge.
struct Shown {
    float left, bottom, right, top, width, height;
};

Shown shownOn(const engine::Size& frame) {
    // The picture is centred, so what does not fit is split evenly between opposite sides: a
    // design width of 1200 hides (1420 - 1200) / 2 = 110 units on the left and as many on the
    // right.
    const engine::Size design = ScreenProfile::designSizeFor(frame);
    const float left = (kSceneWidth - design.width) / 2,
                bottom = (kSceneHeight - design.height) / 2;
    return {left, bottom, left + design.width, bottom + design.height, design.width, design.height};
}

// The fixed rows of the tables that every screen does not show whole.
const std::set<std::string> kFixedOutsideTheSafeArea = {"3 Red candle", "6 Memo note", "9 Grass"};

TEST(LevelTables, EveryScreenShowsTheSafeAreaAndNoShapeShowsLess) {
    // Starts as the whole picture and shrinks to the part common to the listed shapes: the largest
    // left and bottom, the smallest right and top. Different shapes may set different edges, so no
    // single screen has to show exactly this area.
    float left = 0, bottom = 0, right = kSceneWidth, top = kSceneHeight;
    for (const engine::Size& frame : kScreenShapes) {
        const Shown shown = shownOn(frame);
        left = std::max(left, shown.left);
        bottom = std::max(bottom, shown.bottom);
        right = std::min(right, shown.right);
        top = std::min(top, shown.top);
    }
    EXPECT_EQ(left, 110);
    EXPECT_EQ(right, 1310);
    EXPECT_EQ(bottom, 50);
    EXPECT_EQ(top, 850);
    // Ties the layout constants to the measured area: 1310 - 110 = 1200 wide and 850 - 50 = 800
    // high. A change to the design size rules has to be matched there.
    EXPECT_EQ(layout::kSafeWidth, right - left);
    EXPECT_EQ(layout::kSafeHeight, top - bottom);
}

TEST(LevelTables, FindableObjectsLieWhollyInWhatEveryScreenShows) {
    // A set, because one row can be cut off on several shapes and should be reported once. "3 Red
    // candle", for example, starts at x = 95, left of the 110 where the narrowest view begins.
    std::set<std::string> outside;
    for (int level = 1; level <= LevelTables::kLastLevel; ++level)
        for (const ObjectInfo& row : LevelTables::rowsForLevel(level)) {
            if (!row.isObject)
                continue;
            const int size = sizeOf(level, row);
            for (const engine::Size& frame : kScreenShapes) {
                const Shown shown = shownOn(frame);
                if (row.x < shown.left || row.x + size > shown.right ||
                    row.y - size < shown.bottom || row.y > shown.top)
                    outside.insert(std::to_string(level) + " " + row.name);
            }
        }
    // Only rows whose places the tables fix may reach past it (their extremes are the tables').
    for (const std::string& where : outside)
        EXPECT_TRUE(kFixedOutsideTheSafeArea.count(where)) << where << " is cut off on a screen";
}

TEST(LevelTables, EveryFindableCentreIsInSightAndClearOfTheHudAtTheStartOnEveryScreen) {
    std::set<std::string> unfair;
    for (int level = 1; level <= LevelTables::kLastLevel; ++level)
        for (const ObjectInfo& row : LevelTables::rowsForLevel(level)) {
            if (!row.isObject)
                continue;
            // Only the centre is judged in this test, so an object whose edge is cut off or under
            // the HUD can still pass.
            const float half = sizeOf(level, row) / 2.0f;
            for (const engine::Size& frame : kScreenShapes) {
                const Shown shown = shownOn(frame);
                // The centre in screen points, from the screen's bottom-left corner.
                const float x = row.x + half - shown.left, y = row.y - half - shown.bottom;
                bool fair = x >= 0 && x <= shown.width && y >= 0 && y <= shown.height;
                for (const layout::Area& hud : layout::play::kHudAreas) {
                    // HUD centres are given from the middle of the screen in x and from its bottom
                    // edge in y, so only x needs the shift by half the width.
                    const float hx = shown.width / 2 + hud.centre.x, hy = hud.centre.y;
                    // The borders belong to the area: a centre exactly on the edge of a HUD part
                    // counts as covered.
                    fair = fair && !(std::abs(x - hx) <= hud.width / 2 &&
                                     std::abs(y - hy) <= hud.height / 2);
                }
                if (!fair)
                    unfair.insert(std::to_string(level) + " " + row.name);
            }
        }
    // Level 9's "Grass" keeps the place its picture fixes, under the strip on wide screens.
    EXPECT_EQ(unfair, (std::set<std::string>{"9 Grass"}));
}

}  // namespace

namespace {

// What the player sees of an object: the look-alike class of its emoji or its drawn shape.
std::string lookOf(const assetgen::ObjectArt& art) {
    return assetgen::lookAlikeClass(art);
}

TEST(LookAlikes, ThingsWithOneOutlineShareAClass) {
    using assetgen::lookAlikeClassOf;
    EXPECT_EQ(lookAlikeClassOf("💿"), lookAlikeClassOf("📀"));
    EXPECT_EQ(lookAlikeClassOf("🍎"), lookAlikeClassOf("🍏"));
    // The escaped bytes are U+FE0F in UTF-8, an invisible mark that asks for the emoji form. It
    // must not change the class, or one picture would count as two.
    EXPECT_EQ(lookAlikeClassOf("🗝\xef\xb8\x8f"), lookAlikeClassOf("🔑")) << "variation selector";
    EXPECT_NE(lookAlikeClassOf("💿"), lookAlikeClassOf("🥏"));
    EXPECT_NE(lookAlikeClassOf("🍎"), lookAlikeClassOf("🕯"));
    EXPECT_EQ(lookAlikeClassOf("🖊"), lookAlikeClassOf("🖋")) << "one pen and another";
    EXPECT_EQ(lookAlikeClassOf("🕯"), lookAlikeClassOf("🔥")) << "a flame reads as a candle";
    EXPECT_EQ(lookAlikeClassOf("🥕"), lookAlikeClassOf("🍠")) << "an orange root";
    const assetgen::ObjectArt drawnCandle{
        "", "", assetgen::FallbackShape::Candle, {200, 30, 35}, 70, assetgen::Place::Surface};
    EXPECT_NE(assetgen::lookAlikeClass(drawnCandle), lookAlikeClassOf("🕯"))
        << "a red candle is told from a white one by its colour";
    // The candle's own class comes first and the flame class second, and the vector comparison
    // fixes that order. The relation is wider than lookAlikeClass, which keeps the two apart.
    EXPECT_EQ(assetgen::classesTakenFor(drawnCandle),
              (std::vector<std::string>{"drawn candle", lookAlikeClassOf("🕯")}))
        << "but no flame may stand among the props where it is to be found";
    const assetgen::ObjectArt pumpkin{
        "", "", assetgen::FallbackShape::Pumpkin, {235, 125, 30}, 60, assetgen::Place::Floor};
    const assetgen::ObjectArt ball{
        "", "", assetgen::FallbackShape::Circle, {235, 125, 30}, 60, assetgen::Place::Floor};
    const assetgen::ObjectArt cap{
        "", "", assetgen::FallbackShape::Circle, {215, 175, 60}, 50, assetgen::Place::Surface};
    // The pumpkin and the ball agree in colour, size and place, so only the shape can separate
    // them. The ball and the cap differ in all three and still share a class.
    EXPECT_NE(assetgen::lookAlikeClass(pumpkin), assetgen::lookAlikeClass(ball));
    EXPECT_EQ(assetgen::lookAlikeClass(ball), assetgen::lookAlikeClass(cap))
        << "one drawn shape in two colours is one outline";
}

TEST(LevelTables, EveryObjectHasOnePictureThatNoOtherObjectOfItsLevelShares) {
    for (const assetgen::ObjectArt& art : assetgen::allObjectArt()) {
        const std::string emoji = art.emoji;
        // Each entry has either an emoji or a drawn shape, never both and never neither.
        EXPECT_EQ(emoji.empty(), art.shape != assetgen::FallbackShape::None) << art.name;
        if (!emoji.empty()) {
            // One code point: a lead byte of a four-byte (or shorter) sequence and nothing more.
            const unsigned char lead = emoji[0];
            // The lead byte of a UTF-8 sequence tells its length. An emoji of four bytes followed
            // by a three-byte variation selector has size 7 against an expected 4, and fails.
            const size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
            EXPECT_EQ(emoji.size(), length) << art.name;
        }
        EXPECT_GE(art.size, 45) << art.name;
        EXPECT_LE(art.size, 140) << art.name;
    }
    for (int level = 1; level <= 12; ++level) {
        std::map<std::string, std::string> findableLooks;
        for (const ObjectInfo& row : LevelTables::rowsForLevel(level)) {
            const assetgen::ObjectArt* art = assetgen::findObjectArt(row.name);
            ASSERT_NE(art, nullptr) << row.name;
            if (row.isObject) {
                // emplace leaves an existing entry alone, so on a clash the iterator points to the
                // earlier row and the message can name both.
                const auto [it, fresh] = findableLooks.emplace(lookOf(*art), row.name);
                EXPECT_TRUE(fresh)
                    << "level " << level << ": " << row.name << " looks like " << it->second;
            }
        }
        // A second pass, because decoration can stand before the findable object it resembles. Two
        // decorations may look alike, as they are compared with findable objects only. The null
        // check of the first pass covers the dereference here.
        for (const ObjectInfo& row : LevelTables::rowsForLevel(level))
            if (!row.isObject) {
                const auto it = findableLooks.find(lookOf(*assetgen::findObjectArt(row.name)));
                EXPECT_TRUE(it == findableLooks.end()) << "level " << level << ": decoration "
                                                       << row.name << " looks like " << it->second;
            }
    }
}

}  // namespace
