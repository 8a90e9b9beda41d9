#pragma once

#include "game/app/ScreenProfile.h"

// Where the screens place their frames, in design points. The screens, the art generator and
// the art's layout test all read these, so a layout is written once.
//
// Panel positions are relative to the panel's centre (the screen centre at rest); play-screen
// positions are relative to the bottom centre of the screen (x from half the visible width,
// y from the bottom edge).
namespace layout {

struct Point {
    float x, y;
};

// A rectangle by its centre and size.
struct Area {
    Point centre;
    float width, height;
};

// The part of the screen that every profile shows. 3:2 is where the profile's two rules meet:
// every wider shape is 800 high and wider than 1200, every narrower one 1200 wide and higher
// than 800, so the 3:2 design size is the smallest in both directions.
inline constexpr float kSafeWidth = ScreenProfile::designSizeFor({3, 2}).width;
inline constexpr float kSafeHeight = ScreenProfile::designSizeFor({3, 2}).height;

// The dialog pattern's entrance and exit.
namespace dialog {
inline constexpr float kDim = 127;               // the screen's dimming while shown
inline constexpr float kEnterRise = 200;         // the panel rises from this far below
inline constexpr float kLeaveRise = 100;         // and leaves this far upwards
inline constexpr float kEnterSeconds = 0.3f;
inline constexpr float kLeaveSeconds = 0.5f;
inline constexpr float kPanelBorder = 24;        // the painted border of "popup-bg"
inline constexpr Point kTitle{0, 290};
inline constexpr Point kCloseButton{300, 262};
inline constexpr Point kLeftButton{-95, -230};   // main menu
inline constexpr Point kRightButton{95, -230};   // replay, or the store on the last level
inline constexpr Point kPictureFrame{0, 25};     // time-out and options
inline constexpr float kPictureScale = 0.6f;     // the promotion picture on a panel
inline constexpr Point kBadgeInset{5, 5};        // store badge from the picture's corner
}  // namespace dialog

namespace clearLevel {
inline constexpr Point kStarBackground{0, 150};
inline constexpr Point kDescription{0, -90};     // last level
inline constexpr Point kPictureFrame{0, -115};   // levels 1-11
inline constexpr Point kStars[3] = {{0, 163}, {-136, 130}, {135, 130}};
inline constexpr float kStarDelays[3] = {0.3f, 0.7f, 1.1f};
}  // namespace clearLevel

// The black loading screens of the cleared dialog and the level panel; the pop-up over the main
// menu frames its picture the same way.
namespace loadingScreen {
inline constexpr float kFrameScale = 1.6f;       // "ad-bg" at the screen centre
inline constexpr Point kMarkInset{20, 20};       // "loading", bottom-right corner from the edges
}  // namespace loadingScreen

namespace reset {
inline constexpr Point kResetButton{-105, -230};
inline constexpr Point kNoButton{105, -230};
inline constexpr Point kFirstLine{0, 80};
inline constexpr Point kSecondLine{0, -80};
}  // namespace reset

namespace tutorial {
inline constexpr Point kZoomText{0, 220};
inline constexpr Point kZoomArrowUp{0, 80};
inline constexpr Point kZoomArrowDown{0, -80};
inline constexpr Point kSlideText{0, -340};
inline constexpr Point kSlideArrowLeft{-400, -340};
inline constexpr Point kSlideArrowRight{400, -340};
inline constexpr float kBob = 10;                // each arrow moves this far outwards and back
inline constexpr float kBobSeconds = 0.5f;       // per move
}  // namespace tutorial

// The play screen: x from the screen's centre line, y from its bottom edge.
namespace play {
inline constexpr float kListWidth = 810, kListHeight = 120;
inline constexpr float kListY = 60;
inline constexpr float kItemSpacing = 16;
inline constexpr Point kHintButton{-540, 58};
inline constexpr Point kPauseButton{543, 58};
inline constexpr Point kLeftArrow{-435, 60};
inline constexpr Point kRightArrow{435, 60};
inline constexpr Point kTimeLabel{0, 135};
inline constexpr Point kHintLabel{-495, 85};
inline constexpr Point kPenaltyLabel{0, 180};
inline constexpr float kPenaltyRise = 30;

// Every level's picture, centred on the screen at the start of a play (scale 1).
inline constexpr float kPictureWidth = 1420, kPictureHeight = 900;

// What the HUD keeps covered for the whole play: the strip's backing ("ingame-bg", standing on
// the bottom edge), the clock, the hint button with its count and the pause button. The art
// draws those frames at these sizes; no findable object has its centre under any of them.
inline constexpr Area kStripArea{{0, 65}, 960, 130};
inline constexpr Area kClockArea{kTimeLabel, 200, 84};
inline constexpr Area kHintButtonArea{kHintButton, 104, 104};
inline constexpr Area kHintCountArea{kHintLabel, 44, 48};
inline constexpr Area kPauseButtonArea{kPauseButton, 96, 96};
inline constexpr Area kHudAreas[] = {kStripArea, kClockArea, kHintButtonArea, kHintCountArea,
                                     kPauseButtonArea};
}  // namespace play

namespace modeSelect {
inline constexpr Point kRandomMode{0, 168};
inline constexpr Point kImageMode{0, -16};
inline constexpr Point kSilhouetteMode{0, -202};
}  // namespace modeSelect

namespace levelSelect {
inline constexpr Point kTitle{0, 343};
inline constexpr float kColumns[4] = {-407, -137, 133, 404};
inline constexpr float kLevelRows[3] = {138, -48, -241};
inline constexpr float kStarRows[3] = {68, -130, -315};
inline constexpr Point kBackButtonInset{10, 10};  // top-left corner from the screen's
inline constexpr float kWaitBeforePlay = 1.5f;
inline constexpr float kCornerClearance = 10;     // between the panel and a corner's buttons
}  // namespace levelSelect

namespace mainMenu {
inline constexpr float kButtonGap = 20;           // between the stacked buttons
inline constexpr float kSwitchInset = 10;         // music switch from the top-right corner
inline constexpr float kSwitchGap = 5;            // sound switch under it
}  // namespace mainMenu

// The more-games list: x from the screen's centre line.
namespace moreGames {
inline constexpr float kTopDecorationY = 50;      // from the top edge
inline constexpr float kBottomDecorationY = 50;   // from the bottom edge
inline constexpr float kListMargin = 180;         // the list is the screen's height less this
inline constexpr Point kBackButtonInset{10, 10};  // top-left corner from the screen's
inline constexpr float kFirstRowY = 100;
inline constexpr float kRowGap = 35;
inline constexpr float kContainerTrim = 80;       // the container ends this far below the next y
inline constexpr float kIconX = -440;
inline constexpr float kIconSize = 96;
inline constexpr float kTitleX = -350;
inline constexpr float kTitleFontSize = 38;
inline constexpr float kTitleButtonGap = 20;     // between a title's end and its row's button
inline constexpr float kButtonX = 380;
}  // namespace moreGames

}  // namespace layout
