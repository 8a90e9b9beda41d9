// Checks over the generated resource root: what the game loads is there, at the profile's
// pixel density, and fits where the game puts it.
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <unzip.h>
#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/render/sdl/SdlImageDecoder.h"
#include "game/app/ScreenLayout.h"
#include "game/level/LevelTables.h"

namespace fs = std::filesystem;

namespace {

// Reads the generated pictures, sprite sheets, fonts, sounds and seed archives straight from disk
// and compares them with the game's own tables and layout constants, without running the game.
// Small readers turn a file into plain values, and the fixture finds which profile folders are
// present. All fixture tests but the title-card one loop over those folders, turning design points
// into pixels with px() or pixels back into points by dividing by the scale. A reader that meets
// an unreadable picture or font returns zeros or nothing rather than stopping, so tests guard
// against empty values before trusting an upper bound. Particle and sound files lie outside the
// profile folders and are checked once.
const std::string kRoot = HS_ASSETS_DIR;

// The scale is pixels per design point, with "720p" as the 1:1 profile. A button 300 points wide
// is 600 pixels in "2k", 450 in "1080p" and 200 in "480p".
struct ProfileFolder {
    std::string name;
    double scale;
};

// The profile folders present (the test build makes only some of them).
std::vector<ProfileFolder> presentProfiles() {
    std::vector<ProfileFolder> out;
    for (ProfileFolder p : {ProfileFolder{"2k", 2.0}, ProfileFolder{"1080p", 1.5},
                            ProfileFolder{"720p", 1.0}, ProfileFolder{"480p", 2.0 / 3.0}}) {
        // A folder that is absent is skipped without a failure, so the tests cover just what was
        // built. The fixture's SetUp rejects the case where none is found.
        if (fs::is_directory(kRoot + "/" + p.name)) {
            out.push_back(p);
        }
    }
    return out;
}

// The zero defaults double as the "could not be read" answer. An upper bound on a size therefore
// needs a check for more than zero beside it, or an unreadable picture would pass.
struct PixelSize {
    int w = 0, h = 0;
};

// Decodes a picture for real, with the game's own decoder, and reports its size (0 x 0 when it
// cannot be read).
PixelSize pictureSizeInMemory(const std::string& data) {
    static engine::SdlImageDecoder decoder;
    engine::Image image;
    std::string error;
    // The decoder takes a byte vector, so the string is copied into one. Its error text is dropped
    // here: callers learn of the failure from the 0 x 0 size alone.
    if (!decoder.decode(std::vector<uint8_t>(data.begin(), data.end()), image, error)) {
        return {};
    }
    return {image.width, image.height};
}

PixelSize pictureSize(const std::string& path) {
    // A file that cannot be opened gives an empty string here, with no failure of its own. The
    // decoder is then handed no bytes.
    std::ifstream in(path, std::ios::binary);
    return pictureSizeInMemory(std::string(std::istreambuf_iterator<char>(in), {}));
}

// Rounds to the nearest pixel, halves up, for the positive sizes used here, and gives at least 1.
// For example 1420 points at 2/3 is 946.67, plus 0.5 is 947.17, cut to 947. Expected sizes must go
// through this one function, because cutting without the 0.5 would give 946.
int px(double points, double scale) {
    return std::max(1, static_cast<int>(points * scale + 0.5));
}

// A rectangle in pixels of the sheet's picture, not in design points. Code that compares it with a
// layout position has to divide by the profile's scale first.
struct Frame {
    int x, y, w, h;
};

// Frames of a sheet plist by name, and the sheet's declared size and texture name.
struct Sheet {
    std::map<std::string, Frame> frames;
    int width = 0, height = 0;
    std::string texture;
};

// True when both numbers were read. On a mismatch the outputs may keep their old values, which
// readSheet relies on: it ignores the result, and a sheet size left at 0 x 0 then disagrees with
// the real picture.
bool parsePair(const std::string& s, int& a, int& b) {
    return std::sscanf(s.c_str(), "{%d,%d}", &a, &b) == 2;
}

// Walks the property list by hand. A plist dict is a flat run of siblings, key, value, key, value,
// so a value is found by stepping from its key to the next element. Keys that are not asked for
// are passed over.
Sheet readSheet(const std::string& path) {
    Sheet sheet;
    pugi::xml_document doc;
    // The failure is recorded but does not end the test, as a fatal assertion cannot be used in a
    // function that returns a value. The caller gets an empty sheet and fails again on the first
    // frame it looks for.
    if (!doc.load_file(path.c_str())) {
        ADD_FAILURE() << "cannot parse " << path;
        return sheet;
    }
    pugi::xml_node top = doc.child("plist").child("dict");
    for (pugi::xml_node key = top.child("key"); key; key = key.next_sibling("key")) {
        // With pugixml's default parsing, whitespace between elements and comments leave no nodes,
        // so the plain next sibling is the value element whatever its tag. Parsing with flags that
        // keep whitespace would break this step.
        pugi::xml_node value = key.next_sibling();
        if (std::string(key.text().get()) == "frames") {
            for (pugi::xml_node k = value.child("key"); k; k = k.next_sibling("key")) {
                pugi::xml_node d = k.next_sibling("dict");
                // Zeroed, so an entry without a readable "frame" value is still listed but has no
                // width or height. The sheet test then rejects it, since it asks for both to be
                // above zero.
                Frame f{};
                for (pugi::xml_node fk = d.child("key"); fk; fk = fk.next_sibling("key")) {
                    if (std::string(fk.text().get()) == "frame") {
                        // The text "{{10,20},{300,80}}" gives x 10, y 20, w 300 and h 80.
                        std::sscanf(fk.next_sibling().text().get(), "{{%d,%d},{%d,%d}}", &f.x, &f.y,
                                    &f.w, &f.h);
                    }
                }
                // A name repeated within one sheet overwrites the earlier frame, so counting a
                // name in a sheet gives 0 or 1. The count of 2 that the sheet test looks out for
                // means the name is in both sheets.
                sheet.frames[k.text().get()] = f;
            }
        } else if (std::string(key.text().get()) == "metadata") {
            for (pugi::xml_node mk = value.child("key"); mk; mk = mk.next_sibling("key")) {
                std::string name = mk.text().get();
                if (name == "size") {
                    parsePair(mk.next_sibling().text().get(), sheet.width, sheet.height);
                } else if (name == "textureFileName") {
                    sheet.texture = mk.next_sibling().text().get();
                }
            }
        }
    }
    return sheet;
}

// Every frame name the game's screens ask the sprite-frame cache for.
std::vector<std::string> framesTheGameNames() {
    // This list is kept by hand; nothing derives it from the screens. A frame that a screen starts
    // to use has to be added here, or its absence from the sheets goes unnoticed by the sheet
    // test.
    std::vector<std::string> names = {
        // play screen
        "ingame-bg", "object-border", "object-border-silhouette", "tick", "hint-button",
        "hint-button-disable", "pause-button", "scroll-direction",
        // dialogs
        "popup-bg", "clear-title", "clear-all-title", "clear-star-bg", "close-button",
        "clear-all-desc", "to-store", "main-menu-button", "ad-bg", "google-store", "star-1",
        "star-2", "star-3", "loading", "timeout-title", "replay-button", "options-title",
        "reset-title", "reset-desc", "reset-desc-2", "popup-reset-button", "no-button",
        // tutorial
        "tut-zoom-desc", "tut-zoom-direction", "tut-slide-desc", "tut-slide-direction",
        // menus
        "play-button", "reset-button", "more-games-button", "music-button", "music-button-disable",
        "sound-button", "sound-button-disable", "game-mode-bg", "random-mode-button",
        "image-mode-button", "silhouette-mode-button", "level-mode-bg", "back-button",
        "select-level", "lock-level", "level-frame", "1-star", "2-star", "3-star",
        // more games and the pop-up
        "more-game-up", "more-game-down", "more-game-bg", "download-button", "ad-close-button"};
    for (int i = 1; i <= 12; ++i) {
        names.push_back("level-image-" + std::to_string(i));
    }
    return names;
}

// A missing file reads as an empty string without a failure, so callers assert on the size or on
// text they expect to find in it.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class GeneratedAssets : public ::testing::Test {
protected:
    void SetUp() override {
        profiles = presentProfiles();
        // A fatal failure in SetUp keeps the test body from running. Without it, the loops over an
        // empty profile list would do nothing and the tests would pass.
        ASSERT_FALSE(profiles.empty()) << "no profile folder under " << kRoot;
    }
    std::vector<ProfileFolder> profiles;
};

TEST_F(GeneratedAssets, EveryNamedFileExistsWhereItBelongs) {
    // These files do not depend on pixel density, so they lie directly under the root and are
    // checked once, not per profile.
    std::vector<std::string> atRoot = {"fonts/eurofurence.ttf", "pfx/twinkle.plist",
                                       "pfx/starburst.plist", "pfx/filledstar.plist"};
    for (const char* s :
         {"tap_button", "hint", "earn_item", "danger", "clearlevel", "gameover", "background"}) {
        atRoot.push_back(std::string("sound/") + s + ".mp3");
    }
    for (const std::string& f : atRoot) {
        EXPECT_TRUE(fs::is_regular_file(kRoot + "/" + f)) << f;
    }
    std::vector<std::string> perProfile = {
        "ui1.webp",          "ui1.plist",           "ui2.webp",
        "ui2.plist",         "background/main.jpg", "logo.png",
        "loadingbar-bg.png", "loadingbar.png",      "fonts/time.fnt",
        "fonts/hint.fnt",    "manifest.zip"};
    for (int level = 1; level <= 12; ++level) {
        perProfile.push_back("background/" + std::to_string(level) + ".jpg");
        // Object file names come from the game's own level tables. A row added there needs both a
        // picture and a "thumb-" picture in each profile folder present.
        for (const ObjectInfo& row : LevelTables::rowsForLevel(level)) {
            std::string dir = "object/" + std::to_string(level) + "/";
            perProfile.push_back(dir + row.filename + ".webp");
            perProfile.push_back(dir + "thumb-" + row.filename + ".webp");
        }
    }
    for (const ProfileFolder& p : profiles) {
        for (const std::string& f : perProfile) {
            EXPECT_TRUE(fs::is_regular_file(kRoot + "/" + p.name + "/" + f)) << p.name << "/" << f;
        }
    }
}

TEST_F(GeneratedAssets, PictureSizesFollowTheProfileScale) {
    for (const ProfileFolder& p : profiles) {
        std::string dir = kRoot + "/" + p.name + "/";
        for (std::string bg :
             {std::string("main"), std::string("1"), std::string("7"), std::string("12")}) {
            PixelSize s = pictureSize(dir + "background/" + bg + ".jpg");
            // At scale 1.5 the 1420 x 900 point scene must be 2130 x 1350 pixels. A picture that
            // cannot be decoded reports 0 x 0 and fails here too.
            EXPECT_EQ(s.w, px(1420, p.scale)) << p.name << " background " << bg;
            EXPECT_EQ(s.h, px(900, p.scale)) << p.name << " background " << bg;
        }
        // The loading bar fills its background's groove at every scale.
        PixelSize bar = pictureSize(dir + "loadingbar.png"),
                  groove = pictureSize(dir + "loadingbar-bg.png");
        // Needed because an unreadable bar would be 0 x 0 and so pass both "smaller than the
        // groove" checks that follow.
        EXPECT_GT(bar.w, 0);
        EXPECT_LT(bar.w, groove.w);
        EXPECT_LT(bar.h, groove.h);
        EXPECT_EQ(pictureSize(dir + "logo.png").w, px(660, p.scale));
        // A frame's pixel size follows the scale too.
        Sheet ui1 = readSheet(dir + "ui1.plist");
        // The lookup on the next line uses operator[], which would insert a zero frame for a
        // missing name. Asserting first makes the failure say that the frame is absent rather than
        // that its size is wrong.
        ASSERT_TRUE(ui1.frames.count("play-button"));
        EXPECT_EQ(ui1.frames["play-button"].w, px(300, p.scale));
    }
}

TEST_F(GeneratedAssets, EveryFrameTheGameNamesIsInOneSheetInsideItsPicture) {
    for (const ProfileFolder& p : profiles) {
        std::string dir = kRoot + "/" + p.name + "/";
        Sheet sheets[2] = {readSheet(dir + "ui1.plist"), readSheet(dir + "ui2.plist")};
        for (int i = 0; i < 2; ++i) {
            std::string texture = "ui" + std::to_string(i + 1) + ".webp";
            EXPECT_EQ(sheets[i].texture, texture);
            PixelSize real = pictureSize(dir + texture);
            // The size declared in the plist has to match the decoded picture, since the frame
            // rectangles are laid out against it. A stale plist beside a newly packed picture is
            // caught here.
            EXPECT_EQ(real.w, sheets[i].width) << p.name << " " << texture;
            EXPECT_EQ(real.h, sheets[i].height) << p.name << " " << texture;
            // The limit is 4096 pixels a side for "2k" and "1080p", and 2048 for "720p" and
            // "480p". Comparing with 1.01 rather than 1 keeps the 1:1 profile on the lower side
            // despite floating-point scales.
            int limit = p.scale > 1.01 ? 4096 : 2048;
            EXPECT_LE(std::max(real.w, real.h), limit) << p.name << " " << texture;
            for (const auto& [name, f] : sheets[i].frames) {
                // The frame's far edges may touch the picture's edge but not pass it: in a picture
                // 2048 wide, x 1748 with w 300 ends at 2048 and is accepted.
                EXPECT_TRUE(f.x >= 0 && f.y >= 0 && f.w > 0 && f.h > 0 && f.x + f.w <= real.w &&
                            f.y + f.h <= real.h)
                    << name << " lies outside " << texture;
            }
        }
        for (const std::string& name : framesTheGameNames()) {
            int found =
                static_cast<int>(sheets[0].frames.count(name) + sheets[1].frames.count(name));
            // 0 means no sheet has the frame. 2 means both have it, which leaves open which
            // picture a lookup by name alone would give.
            EXPECT_EQ(found, 1) << p.name << ": frame \"" << name << "\"";
        }
    }
}

// A frame (or a plain area of the given size) centred at a point, in design points.
struct Placed {
    const char* frame;  // empty: a plain area
    double x, y;
    // Used when no frame is named. For a named frame these stay 0 and the size is read from the
    // profile's sheet when the box is worked out.
    double w = 0, h = 0;
};

// Edges in design points with y growing upwards, so top is the larger y. This is the opposite of
// pixel rows in a picture, which count downwards.
struct Box {
    double left, right, bottom, top;
};

// Placements of the screens' frames and the areas they must stay inside or clear of; positions
// are those the screens use, relative to the panel's centre (dialogs, menus, rows) or to the
// bottom centre of the screen (the play strip).
struct LayoutCase {
    const char* what;
    Placed element;
    Placed area;
    bool inside;    // true: within the area less the margin; false: clear of it
    // In design points, and taken into account just for `inside` cases; a "clear of it" case
    // ignores it.
    double margin;  // e.g. a panel's painted border
};

// A frame placed where a screen puts it.
Placed at(const char* frame, layout::Point point) {
    // Leaves w and h at 0, because a frame's size depends on the profile and is not known until
    // its sheet has been read.
    return {frame, point.x, point.y};
}

// The list is in design points and holds no pixel sizes, so the same cases serve each profile. The
// element and the area of one case must share an origin: a panel's centre, or the bottom centre of
// the play screen. Mixing the two would compare unrelated coordinates.
std::vector<LayoutCase> layoutCases() {
    using namespace layout;
    // The part of the screen that every profile shows, centred on the origin (panels) or
    // standing on the bottom edge (the play screen).
    const Placed screen{"", 0, 0, kSafeWidth, kSafeHeight};
    // Centred half its height up, so its bottom edge is at y 0 and its top at kSafeHeight,
    // matching play positions that are measured from the bottom edge.
    const Placed playScreen{"", 0, kSafeHeight / 2, kSafeWidth, kSafeHeight};
    const Placed dialog{"popup-bg", 0, 0};
    const double panelBorder = dialog::kPanelBorder;
    const Placed starBackground = at("clear-star-bg", clearLevel::kStarBackground);
    const Placed list{"", 0, play::kListY, play::kListWidth, play::kListHeight};
    const Placed strip = at("ingame-bg", play::kStripArea.centre);
    const Placed row{"more-game-bg", 0, 0};
    // The tutorial's arrows at the outer end of their bob.
    const Point zoomUp{tutorial::kZoomArrowUp.x, tutorial::kZoomArrowUp.y + tutorial::kBob};
    // The down arrow bobs towards smaller y, so the offset is subtracted here, while the up arrow
    // adds it. Testing the resting position would miss an overlap or an overrun that appears
    // during the movement.
    const Point zoomDown{tutorial::kZoomArrowDown.x, tutorial::kZoomArrowDown.y - tutorial::kBob};
    const Point slideRight{tutorial::kSlideArrowRight.x + tutorial::kBob,
                           tutorial::kSlideArrowRight.y};
    std::vector<LayoutCase> cases = {
        {"dialog title on screen", at("clear-title", dialog::kTitle), screen, true, 0},
        {"level-12 description", at("clear-all-desc", clearLevel::kDescription), dialog, true,
         panelBorder},
        {"star background", starBackground, dialog, true, panelBorder},
        {"star 1 on its background", at("star-1", clearLevel::kStars[0]), starBackground, true, 0},
        {"star 2 on its background", at("star-2", clearLevel::kStars[1]), starBackground, true, 0},
        {"star 3 on its background", at("star-3", clearLevel::kStars[2]), starBackground, true, 0},
        {"cleared picture frame", at("ad-bg", clearLevel::kPictureFrame), dialog, true,
         panelBorder},
        {"cleared picture frame below the stars", at("ad-bg", clearLevel::kPictureFrame),
         starBackground, false, 0},
        {"time-out picture frame", at("ad-bg", dialog::kPictureFrame), dialog, true, panelBorder},
        {"time-out picture frame above the buttons", at("ad-bg", dialog::kPictureFrame),
         at("replay-button", dialog::kRightButton), false, 0},
        {"main-menu button", at("main-menu-button", dialog::kLeftButton), dialog, true,
         panelBorder},
        {"replay button", at("replay-button", dialog::kRightButton), dialog, true, panelBorder},
        {"store button", at("to-store", dialog::kRightButton), dialog, true, panelBorder},
        {"bottom buttons apart", at("main-menu-button", dialog::kLeftButton),
         at("replay-button", dialog::kRightButton), false, 0},
        {"level-12 description above its buttons", at("clear-all-desc", clearLevel::kDescription),
         at("to-store", dialog::kRightButton), false, 0},
        {"reset confirm button", at("popup-reset-button", reset::kResetButton), dialog, true,
         panelBorder},
        {"reset cancel button", at("no-button", reset::kNoButton), dialog, true, panelBorder},
        {"reset buttons apart", at("popup-reset-button", reset::kResetButton),
         at("no-button", reset::kNoButton), false, 0},
        {"reset question", at("reset-desc", reset::kFirstLine), dialog, true, panelBorder},
        {"reset warning", at("reset-desc-2", reset::kSecondLine), dialog, true, panelBorder},
        {"reset lines apart", at("reset-desc", reset::kFirstLine),
         at("reset-desc-2", reset::kSecondLine), false, 0},
        {"random mode",
         at("random-mode-button", modeSelect::kRandomMode),
         {"game-mode-bg", 0, 0},
         true,
         panelBorder},
        {"image mode",
         at("image-mode-button", modeSelect::kImageMode),
         {"game-mode-bg", 0, 0},
         true,
         panelBorder},
        {"silhouette mode",
         at("silhouette-mode-button", modeSelect::kSilhouetteMode),
         {"game-mode-bg", 0, 0},
         true,
         panelBorder},
        {"mode buttons apart", at("random-mode-button", modeSelect::kRandomMode),
         at("image-mode-button", modeSelect::kImageMode), false, 0},
        {"level panel on screen", {"level-mode-bg", 0, 0}, screen, true, 0},
        {"level title on screen", at("select-level", levelSelect::kTitle), screen, true, 0},
        {"thumbnail in its frame", {"level-image-1", 0, 0}, {"level-frame", 0, 0}, true, 0},
        {"padlock as large as a frame", {"lock-level", 0, 0}, {"level-frame", 0, 0}, true, 0},
        {"more-games row on screen", row, screen, true, 0},
        {"download button in its row", {"download-button", moreGames::kButtonX, 0}, row, true, 0},
        {"play button in its row", {"play-button", moreGames::kButtonX, 0}, row, true, 0},
        {"game icon in its row",
         {"", moreGames::kIconX, 0, moreGames::kIconSize, moreGames::kIconSize},
         row,
         true,
         0},
        {"thumbnail frame in the list", {"object-border", 0, play::kListY}, list, true, 0},
        {"left list arrow beside the list", at("scroll-direction", play::kLeftArrow), list, false,
         0},
        {"right list arrow beside the list", at("scroll-direction", play::kRightArrow), list, false,
         0},
        {"strip under the arrows", at("scroll-direction", play::kRightArrow), strip, true, 0},
        {"hint button on screen", at("hint-button", play::kHintButton), playScreen, true, 0},
        {"pause button on screen", at("pause-button", play::kPauseButton), playScreen, true, 0},
        {"hint button beside the strip", at("hint-button", play::kHintButton), strip, false, 0},
        {"pause button beside the strip", at("pause-button", play::kPauseButton), strip, false, 0},
        {"zoom arrow clear of its text", at("tut-zoom-direction", zoomUp),
         at("tut-zoom-desc", tutorial::kZoomText), false, 0},
        {"zoom arrows apart", at("tut-zoom-direction", zoomUp), at("tut-zoom-direction", zoomDown),
         false, 0},
        {"slide arrow clear of its text", at("tut-slide-direction", slideRight),
         at("tut-slide-desc", tutorial::kSlideText), false, 0},
        {"slide arrow on screen", at("tut-slide-direction", slideRight), screen, true, 0},
        {"slide text on screen", at("tut-slide-desc", tutorial::kSlideText), screen, true, 0},
    };
    // The level grid: frames and star rows inside the panel, rows clear of each other.
    for (int r = 0; r < 3; ++r) {
        // Each of the three rows uses a pair of heights, one for the level frames and one for the
        // stars, and the index r ties the two together. Both arrays therefore need at least three
        // entries.
        for (double x : levelSelect::kColumns) {
            cases.push_back({"level frame in the panel",
                             {"level-frame", x, levelSelect::kLevelRows[r]},
                             {"level-mode-bg", 0, 0},
                             true,
                             panelBorder});
            // The margin is 0 here, unlike for the frames: the stars have to stay within the
            // panel's outer edge but may reach over its painted border.
            cases.push_back({"level stars in the panel",
                             {"3-star", x, levelSelect::kStarRows[r]},
                             {"level-mode-bg", 0, 0},
                             true,
                             0});
        }
        // The last row has none below it. One column is enough, as the row heights are the same
        // across columns. Both elements share the same x, so being clear of each other has to come
        // from vertical distance.
        if (r < 2) {
            cases.push_back(
                {"level stars above the next row",
                 {"3-star", levelSelect::kColumns[0], levelSelect::kStarRows[r]},
                 {"level-frame", levelSelect::kColumns[0], levelSelect::kLevelRows[r + 1]},
                 false,
                 0});
        }
    }
    return cases;
}

TEST_F(GeneratedAssets, FramesFitWhereTheScreensPlaceThem) {
    for (const ProfileFolder& p : profiles) {
        std::string dir = kRoot + "/" + p.name + "/";
        Sheet ui1 = readSheet(dir + "ui1.plist"), ui2 = readSheet(dir + "ui2.plist");
        // Works out an element's edges from its centre and its size, and returns false when
        // neither sheet has the frame. Inside the lambda, the parameter `at` hides the function of
        // that name.
        auto box = [&](const Placed& at, Box& out) {
            double w = at.w, h = at.h;
            if (*at.frame != '\0') {
                // Falls back to the second sheet without checking it; the find that follows
                // decides whether the frame exists at all.
                const Sheet& sheet = ui1.frames.count(at.frame) ? ui1 : ui2;
                auto f = sheet.frames.find(at.frame);
                if (f == sheet.frames.end()) {
                    return false;
                }
                // Turns sheet pixels back into design points: 450 pixels at scale 1.5 are 300
                // points. The positions in the cases are in points, so comparing raw pixels would
                // hold just at scale 1.
                w = f->second.w / p.scale;
                h = f->second.h / p.scale;
            }
            out = {at.x - w / 2, at.x + w / 2, at.y - h / 2, at.y + h / 2};
            return true;
        };
        // In design points, so it grows as the profile shrinks: 0.5 at "2k", 1 at "720p" and 1.5
        // at "480p". Frame sizes are whole pixels, so an exact comparison could fail on rounding
        // alone.
        const double slack = 1.0 / p.scale;  // one pixel of rounding
        for (const LayoutCase& c : layoutCases()) {
            Box e{}, a{};
            // Stops the test when a frame is missing. Its box would otherwise stay all zeros, a
            // point at the origin that lies inside nearly any panel.
            ASSERT_TRUE(box(c.element, e) && box(c.area, a)) << c.what;
            // With an area from -300 to 300, a margin of 20 and scale 1, the left edge may lie at
            // -281 or further right: -300 + 20 - 1. The other three sides work the same way.
            bool inside =
                e.left >= a.left + c.margin - slack && e.right <= a.right - c.margin + slack &&
                e.bottom >= a.bottom + c.margin - slack && e.top <= a.top - c.margin + slack;
            // Separation on one side is enough: two rectangles are apart as soon as one ends
            // before the other begins along either axis. The slack allows an overlap of up to one
            // pixel.
            bool clear = e.right <= a.left + slack || e.left >= a.right - slack ||
                         e.top <= a.bottom + slack || e.bottom >= a.top - slack;
            EXPECT_TRUE(c.inside ? inside : clear)
                << p.name << ": " << c.what << " (" << c.element.frame << " at " << c.element.x
                << ", " << c.element.y << ")";
        }
    }
}

TEST_F(GeneratedAssets, ObjectPicturesLieInsideTheirBackgroundAndThumbnailsFitTheirFrame) {
    for (const ProfileFolder& p : profiles) {
        std::string dir = kRoot + "/" + p.name + "/";
        Sheet ui2 = readSheet(dir + "ui2.plist");
        ASSERT_TRUE(ui2.frames.count("object-border"));
        Frame border = ui2.frames["object-border"];
        int sceneW = px(1420, p.scale), sceneH = px(900, p.scale);
        for (int level = 1; level <= 12; ++level) {
            for (const ObjectInfo& row : LevelTables::rowsForLevel(level)) {
                std::string base = dir + "object/" + std::to_string(level) + "/";
                PixelSize s = pictureSize(base + row.filename + ".webp");
                // An unreadable picture has size 0 and would pass the two edge checks below, so it
                // is ruled out first.
                ASSERT_GT(s.w, 0) << base << row.filename;
                // Top-left corner at (x, y) with y up: the picture spans y - height .. y.
                double left = row.x * p.scale, top = (900 - row.y) * p.scale;
                // The edges are compared in pixels counted from the scene's top left. With row.y
                // 850 at scale 2 the top is (900 - 850) * 2 = 100, and a picture 200 high ends at
                // 300 of 1800. The extra pixel allows for rounding, since positions stay
                // fractional while picture sizes are whole.
                EXPECT_LE(left + s.w, sceneW + 1) << "level " << level << " " << row.name;
                EXPECT_LE(top + s.h, sceneH + 1) << "level " << level << " " << row.name;
                // The limit is 44 design points, so it asks for 88 pixels at "2k" and 66 at
                // "1080p".
                EXPECT_GE(s.w / p.scale, 44)
                    << "level " << level << " " << row.name << " is too small to tap";
                PixelSize t = pictureSize(base + "thumb-" + row.filename + ".webp");
                ASSERT_GT(t.w, 0) << base << "thumb-" << row.filename;
                // For a border frame of 100 x 100 pixels, both sides of the thumbnail may be at
                // most 85, which leaves room for the frame around it, and the longer side must be
                // at least 50. Thumbnail and frame come from the same profile, so no scale is
                // needed.
                EXPECT_LE(t.w, border.w * 0.85) << row.name;
                EXPECT_LE(t.h, border.h * 0.85) << row.name;
                EXPECT_GE(std::max(t.w, t.h), border.w * 0.5)
                    << row.name << "'s thumbnail is too small to read";
            }
        }
    }
}

// The characters a bitmap font defines, from its "char id=" lines.
std::set<char> fontCharacters(const std::string& fnt) {
    std::set<char> out;
    for (size_t at = fnt.find("char id="); at != std::string::npos;
         at = fnt.find("char id=", at + 1)) {
        // atoi stops at the first character that is not a digit, so "char id=48 x=..." gives 48,
        // the character '0'. The "chars count=" line of the format does not contain the searched
        // text and is not mistaken for a character.
        out.insert(static_cast<char>(std::atoi(fnt.c_str() + at + std::strlen("char id="))));
    }
    return out;
}

// The width of a line in a bitmap font (the advances of all but the last character, then its
// width) and the font's line height, in pixels.
std::pair<int, int> lineSize(const std::string& fnt, const std::string& line) {
    std::map<char, std::pair<int, int>> chars;  // width, advance
    for (size_t at = fnt.find("char id="); at != std::string::npos;
         at = fnt.find("char id=", at + 1)) {
        int id = 0, width = 0, advance = 0;
        std::sscanf(fnt.c_str() + at, "char id=%d", &id);
        // Searching from this character's own position finds its own width and advance, as they
        // follow the id on the same line. Searching from the start of the text would return the
        // first character's values each time.
        std::sscanf(fnt.c_str() + fnt.find("width=", at), "width=%d", &width);
        std::sscanf(fnt.c_str() + fnt.find("xadvance=", at), "xadvance=%d", &advance);
        chars[static_cast<char>(id)] = {width, advance};
    }
    int width = 0;
    for (size_t i = 0; i + 1 < line.size(); ++i) {
        // A character the font does not define is added to the map with zeros and contributes no
        // width. That the needed characters exist is checked by the test of what the fonts hold.
        width += chars[line[i]].second;
    }
    // The last character counts by its drawn width, as the space after it is not visible. With
    // digits advancing 20 and 18 wide, and a colon advancing 10, "03:00" measures 20 + 20 + 10 +
    // 20 + 18 = 88. The line must not be empty.
    width += chars[line.back()].first;
    int lineHeight = 0;
    std::sscanf(fnt.c_str() + fnt.find("lineHeight="), "lineHeight=%d", &lineHeight);
    return {width, lineHeight};
}

TEST_F(GeneratedAssets, TheClockAndTheHintCountFitTheAreasTheLevelsKeepClear) {
    struct Case {
        const char* font;
        const char* line;
        layout::Area area;
    };
    const Case cases[] = {{"time", "03:00", layout::play::kClockArea},
                          {"hint", "2", layout::play::kHintCountArea}};
    for (const ProfileFolder& p : profiles) {
        for (const Case& c : cases) {
            const auto [width, height] =
                lineSize(readFile(kRoot + "/" + p.name + "/fonts/" + c.font + ".fnt"), c.line);
            // The area's limit is rounded by the same px() as the pictures, so a font made at the
            // profile's scale is held to a whole-pixel bound.
            EXPECT_LE(width, px(c.area.width, p.scale)) << p.name << " " << c.font;
            EXPECT_LE(height, px(c.area.height, p.scale)) << p.name << " " << c.font;
        }
    }
}

TEST_F(GeneratedAssets, BitmapFontsHoldExactlyWhatTheirLabelsPrint) {
    // The clock prints "03:00" and the penalty "-5"; the hint counter prints its count.
    const std::map<std::string, std::string> printed = {{"time", "0123456789:-"},
                                                        {"hint", "0123456789"}};
    for (const ProfileFolder& p : profiles) {
        for (const auto& [font, characters] : printed) {
            std::string path = kRoot + "/" + p.name + "/fonts/" + font + ".fnt";
            std::string text = readFile(path);
            int scaleW = 0, scaleH = 0;
            size_t common = text.find("scaleW=");
            ASSERT_NE(common, std::string::npos) << path;
            // One scan reads both numbers, so scaleH must follow scaleW directly in the font's
            // text, as it does in the usual "common" line. The result of 2 confirms that both were
            // found.
            ASSERT_EQ(std::sscanf(text.c_str() + common, "scaleW=%d scaleH=%d", &scaleW, &scaleH),
                      2);
            size_t page = text.find("page id=0 file=\"");
            ASSERT_NE(page, std::string::npos) << path;
            size_t start = page + std::strlen("page id=0 file=\"");
            // Takes the text up to the closing quote: file="time.png" gives time.png. The name is
            // relative to the fonts folder, which is why the folder is put in front of it below.
            std::string pageFile = text.substr(start, text.find('"', start) - start);
            PixelSize s = pictureSize(kRoot + "/" + p.name + "/fonts/" + pageFile);
            EXPECT_EQ(s.w, scaleW) << path;
            EXPECT_EQ(s.h, scaleH) << path;
            // The sets must be equal, so a character too many fails just as a missing one does. A
            // label that starts to print something new needs the table above changed together with
            // the generated font.
            EXPECT_EQ(fontCharacters(text), std::set<char>(characters.begin(), characters.end()))
                << path;
        }
    }
}

TEST(GeneratedParticles, DescriptionsAreGravityModeWithTheirTexture) {
    for (std::string name : {"twinkle", "starburst", "filledstar"}) {
        std::string path = kRoot + "/pfx/" + name + ".plist";
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_file(path.c_str())) << path;
        std::map<std::string, std::string> values;
        pugi::xml_node dict = doc.child("plist").child("dict");
        for (pugi::xml_node k = dict.child("key"); k; k = k.next_sibling("key")) {
            // Values are kept as text whatever their element type, and they are compared or
            // converted where they are used.
            values[k.text().get()] = k.next_sibling().text().get();
        }
        for (const char* key :
             {"maxParticles", "duration", "particleLifespan", "angle", "speed", "startParticleSize",
              "finishParticleSize", "startColorAlpha", "finishColorAlpha", "gravityy",
              "sourcePositionVariancex", "blendFuncSource", "blendFuncDestination"}) {
            EXPECT_TRUE(values.count(key)) << path << " lacks " << key;
        }
        // A text comparison: "0.0" would fail. A missing key also fails, because operator[] then
        // gives an empty string.
        EXPECT_EQ(values["emitterType"], "0");
        // A finite run, so the effect can remove itself when done.
        EXPECT_GT(std::stod(values["duration"]), 0);
        EXPECT_GT(pictureSize(kRoot + "/pfx/" + values["textureFileName"]).w, 0) << path;
    }
}

TEST(GeneratedSounds, AreMp3AndTheMenuMusicLastsLongEnough) {
    for (const char* s :
         {"tap_button", "hint", "earn_item", "danger", "clearlevel", "gameover", "background"}) {
        std::string data = readFile(kRoot + "/sound/" + s + ".mp3");
        // Besides ruling out a stub file, this guarantees that the bytes read below exist.
        ASSERT_GT(data.size(), 500u) << s;
        bool id3 = data.compare(0, 3, "ID3") == 0;
        // An MPEG audio frame begins with eleven set bits: a full 0xFF byte and the top three bits
        // of the next, so 0xFB passes as 0xFB & 0xE0 is 0xE0. The casts matter because plain char
        // may be signed, and 0xFF would then read as -1.
        bool sync = static_cast<unsigned char>(data[0]) == 0xFF &&
                    (static_cast<unsigned char>(data[1]) & 0xE0) == 0xE0;
        EXPECT_TRUE(id3 || sync) << s << " is not MP3";
    }
    // Constant 112 kbit/s: the size gives the length.
    double seconds = readFile(kRoot + "/sound/background.mp3").size() * 8.0 / 112000.0;
    // At 112000 bits a second, 20 seconds take 280000 bytes, and the half-second limit for the tap
    // sound is 7000 bytes. A change of the encoder's bit rate has to be carried into both
    // formulas.
    EXPECT_GE(seconds, 20.0);
    EXPECT_LT(readFile(kRoot + "/sound/tap_button.mp3").size() * 8.0 / 112000.0, 0.5);
}

// The entries of a zip archive in archive order, with their contents.
std::vector<std::pair<std::string, std::string>> zipEntries(const std::string& path) {
    std::vector<std::pair<std::string, std::string>> entries;
    unzFile zip = unzOpen(path.c_str());
    if (!zip) {
        ADD_FAILURE() << "cannot open " << path;
        return entries;
    }
    // Follows the order of the archive's central directory, which the catalog test depends on when
    // it compares positions. The walk ends at the first status other than UNZ_OK, the normal end
    // of the list included.
    for (int r = unzGoToFirstFile(zip); r == UNZ_OK; r = unzGoToNextFile(zip)) {
        // Minizip ends the name with a zero when it is shorter than the buffer, so names of up to
        // 511 bytes can be read here.
        char name[512];
        unz_file_info info;
        if (unzGetCurrentFileInfo(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0) !=
                UNZ_OK ||
            unzOpenCurrentFile(zip) != UNZ_OK) {
            ADD_FAILURE() << "cannot read an entry of " << path;
            // Leaves the loop instead of returning, so the archive is still closed and the entries
            // read so far are handed back.
            break;
        }
        // Sized from the entry's declared length, so one read must return exactly that many bytes;
        // a short or failed read is reported. A folder entry has length 0 and comes back with
        // empty contents.
        std::string data(info.uncompressed_size, '\0');
        EXPECT_EQ(unzReadCurrentFile(zip, data.data(), static_cast<unsigned>(data.size())),
                  static_cast<int>(data.size()));
        unzCloseCurrentFile(zip);
        entries.emplace_back(name, std::move(data));
    }
    unzClose(zip);
    return entries;
}

// Each profile folder carries its own seed archive (found through the search path like the
// sheets), with pictures at the profile's scale, as the catalog server's sets are.
TEST_F(GeneratedAssets, EachProfileSeedsTheDemoCatalogWithPicturesAtItsScale) {
    for (const ProfileFolder& p : profiles) {
        std::string dir = kRoot + "/" + p.name + "/";
        auto entries = zipEntries(dir + "manifest.zip");
        // Gives an entry's index in archive order, or the number of entries when the name is not
        // there. That is why "less than count" means "present" in the checks below, and why an
        // index must pass that check before it is used.
        auto position = [&](const std::string& n) {
            return std::find_if(entries.begin(), entries.end(),
                                [&](const auto& e) { return e.first == n; }) -
                   entries.begin();
        };
        const long count = static_cast<long>(entries.size());
        ASSERT_LT(position("manifest.js"), count) << p.name;
        // The trailing slash is part of the name in the archive, so this finds the folder's own
        // entry and not a file inside it.
        long folder = position("manifest/");
        ASSERT_LT(folder, count) << p.name << ": no folder entry for manifest/";

        rapidjson::Document doc;
        doc.Parse(entries[position("manifest.js")].second.c_str());
        ASSERT_FALSE(doc.HasParseError());
        ASSERT_TRUE(doc.HasMember("games") && doc["games"].IsObject());
        const auto& games = doc["games"];
        EXPECT_GE(games.MemberCount(), 4u);
        EXPECT_LE(games.MemberCount(), 5u);

        // The feature picture sits in "ad-bg" at the dialogs' scale 0.6 and fills most of it.
        Sheet ui1 = readSheet(dir + "ui1.plist");
        ASSERT_TRUE(ui1.frames.count("ad-bg"));
        const Frame frame = ui1.frames["ad-bg"];
        int withLink = 0;
        for (auto it = games.MemberBegin(); it != games.MemberEnd(); ++it) {
            std::string id = it->name.GetString();
            const auto& g = it->value;
            for (const char* key : {"title", "bundleId", "type"}) {
                EXPECT_TRUE(g.HasMember(key) && g[key].IsString()) << id << " lacks " << key;
            }
            EXPECT_TRUE(g.HasMember("weight") && g["weight"].IsInt() && g["weight"].GetInt() > 0)
                << id;
            withLink += g.HasMember("link") ? 1 : 0;
            long icon = position("manifest/" + id + "-icon.webp");
            long feature = position("manifest/" + id + "-feature.webp");
            ASSERT_TRUE(icon < count && feature < count) << p.name << ": pictures of " << id;
            EXPECT_GT(std::min(icon, feature), folder) << "the folder entry comes before its files";
            PixelSize i = pictureSizeInMemory(entries[icon].second);
            EXPECT_EQ(i.w, px(96, p.scale)) << p.name << " " << id;
            PixelSize f = pictureSizeInMemory(entries[feature].second);
            EXPECT_EQ(f.w, px(620, p.scale)) << p.name << " " << id;
            EXPECT_EQ(f.h, px(380, p.scale)) << p.name << " " << id;
            // At scale 1 the picture is 620 wide and is shown at 620 * 0.6 = 372. The frame must
            // be at least that wide, and at most 372 / 0.85, about 437, or the picture would fill
            // too little of it.
            EXPECT_LE(f.w * 0.6, frame.w) << p.name << " " << id;
            EXPECT_LE(f.h * 0.6, frame.h) << p.name << " " << id;
            EXPECT_GE(f.w * 0.6, frame.w * 0.85) << p.name << " " << id;
        }
        // Exactly one of the games has a "link" member, so the seed catalog exercises both an
        // entry with a link and entries without one.
        EXPECT_EQ(withLink, 1);
    }
}

}  // namespace

namespace {

// A picture as a coarse grid of mean colours (31 x 19 cells), for telling pictures apart.
std::vector<float> colourGrid(const std::string& data) {
    // The 31 x 19 shape matches a feature picture at scale 1: 620 x 380 pixels make cells of 20 x
    // 20. Pictures of another size are divided into the same number of cells, so their grids can
    // be compared value by value.
    constexpr int kColumns = 31, kRows = 19;
    static engine::SdlImageDecoder decoder;
    engine::Image image;
    std::string error;
    std::vector<float> grid(kColumns * kRows * 3, 0.0f);
    if (!decoder.decode(std::vector<uint8_t>(data.begin(), data.end()), image, error))
        return {};
    std::vector<int> counts(kColumns * kRows, 0);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            // Multiplying before dividing spreads the pixels over the cells without running past
            // the end. In a 1420 x 900 picture the last pixel gives row 899 * 19 / 900 = 18 and
            // column 1419 * 31 / 1420 = 30, hence cell 18 * 31 + 30 = 588, the last of 589.
            const int cell = (y * kRows / image.height) * kColumns + x * kColumns / image.width;
            for (int channel = 0; channel < 3; ++channel)
                grid[cell * 3 + channel] += image.rgba[(y * image.width + x) * 4 + channel];
            // Cells can differ in their number of pixels when the picture's size is not a multiple
            // of the grid, so each keeps its own count for the mean.
            ++counts[cell];
        }
    // Three neighbouring values belong to one cell, so i / 3 finds its count. The floor of 1
    // avoids dividing by zero when a picture is smaller than the grid and some cells receive no
    // pixel.
    for (size_t i = 0; i < grid.size(); ++i)
        grid[i] /= std::max(1, counts[i / 3]);
    return grid;
}

std::string readWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

// A seed game's title card is a picture of its own: none is a level of this game with a title
// over it (a player took one for level 4), measured as the mean colour difference over a coarse
// grid (a level under a title differs by about 15 of 255; a card of its own by 30 or more).
TEST_F(GeneratedAssets, TheSeedGamesTitleCardsAreNoneOfTheLevelPictures) {
    constexpr float kLeastDifference = 25;
    // One profile is enough, as the grid has the same cells at any scale. The test does not look
    // at the list of profiles found, so it needs the "720p" folder to have been generated.
    const std::string dir = kRoot + "/720p/";
    std::vector<std::vector<float>> levels;
    for (int level = 1; level <= 12; ++level)
        levels.push_back(
            colourGrid(readWhole(dir + "background/" + std::to_string(level) + ".jpg")));
    int cards = 0;
    for (const auto& [name, data] : zipEntries(dir + "manifest.zip")) {
        if (name.find("-feature.webp") == std::string::npos)
            continue;
        // Counted so that the test cannot pass by finding no cards; the count is checked at the
        // end against the catalog's least number of games.
        ++cards;
        const std::vector<float> card = colourGrid(data);
        ASSERT_FALSE(card.empty()) << name;
        for (size_t level = 0; level < levels.size(); ++level) {
            // A level picture that could not be decoded has an empty grid and is caught here,
            // before the loop below would read beyond its end.
            ASSERT_EQ(levels[level].size(), card.size()) << "level " << level + 1;
            float difference = 0;
            for (size_t i = 0; i < card.size(); ++i)
                difference += std::abs(card[i] - levels[level][i]);
            // The sum covers 31 * 19 * 3 = 1767 values, and dividing by that number gives a mean
            // on the 0 to 255 scale of a colour channel. The vector index starts at 0, hence level
            // + 1 in the message.
            EXPECT_GT(difference / static_cast<float>(card.size()), kLeastDifference)
                << name << " looks like level " << level + 1;
        }
    }
    EXPECT_GE(cards, 4);
}
