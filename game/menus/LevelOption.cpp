/*
 * Builds the level panel once and refills its grid from the saved progress at each show, so new
 * unlocks and stars appear. A tap on an open level ends in a chain that stores the level, starts
 * loading its pictures, shows the overlay, waits, and changes the scene once the pictures are in.
 * The scale that fits the panel to the screen is worked out during the build, before the title and
 * grid that depend on it.
 */
#include "game/menus/LevelOption.h"

#include <algorithm>
#include <string>

#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/Sequence.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "game/app/SceneChange.h"
#include "game/dialogs/LoadingScreen.h"
#include "game/level/GameData.h"
#include "game/level/LevelTables.h"
#include "game/play/PlayPictures.h"
#include "game/services/TapButton.h"

using engine::Ptr;
using engine::Vec2;
namespace levelSelect = layout::levelSelect;

namespace {

constexpr int kColumns = 4;
// Counts only among the panel's children; the overlay's 1 is compared with the panel itself, so
// the overlay still covers the grid.
constexpr int kLevelsZOrder = 9;  // the grid over the panel's picture
constexpr int kBackButtonZOrder = 1;
constexpr int kOverlayZOrder = 1;  // the loading overlay over the panel
constexpr int kStarsZOrder = 1;    // the stars over the level's frame

// Column and row of a level in the grid, or false for a number outside it.
bool _cell(int level, int& column, int& row) {
    if (level < 1 || level > LevelTables::kLastLevel)
        return false;
    // Levels run along the rows from 0: level 7 is column 2, row 1, and level 12 is column 3, row
    // 2.
    column = (level - 1) % kColumns;
    row = (level - 1) / kColumns;
    return true;
}

}  // namespace

Ptr<LevelOption> LevelOption::create() {
    return engine::TwoPhase::create<LevelOption>();
}

Vec2 LevelOption::levelPosition(int level) {
    int column = 0, row = 0;
    return _cell(level, column, row)
               ? Vec2(levelSelect::kColumns[column], levelSelect::kLevelRows[row])
               : Vec2(0, 0);
}

Vec2 LevelOption::starPosition(int level) {
    int column = 0, row = 0;
    return _cell(level, column, row)
               ? Vec2(levelSelect::kColumns[column], levelSelect::kStarRows[row])
               : Vec2(0, 0);
}

bool LevelOption::buildContent() {
    Ptr<engine::Node> levels = engine::Node::create();
    // Passes the node's opacity on to the thumbnails, locks and stars.
    levels->setCascadeOpacityEnabled(true);
    levelsNode = levels.get();
    getPanel().addChild(levels, kLevelsZOrder);

    if (engine::Sprite* picture = addSprite("level-mode-bg", {0, 0})) {
        // Without the picture the scale stays 1. The grid's node is scaled as a whole, so level
        // positions are given unscaled.
        fitScale = _fitScale(picture->getContentSize().width);
        picture->setScale(fitScale);
        levelsNode->setScale(fitScale);
    }

    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    // Panel coordinates start at the screen's centre, so the left edge is minus half the width and
    // the top is half the height. The button does not take the fit scale, as it belongs to the
    // screen's corner.
    backButton = addButton("back-button", "backButton",
                           {levelSelect::kBackButtonInset.x - visible.width / 2,
                            visible.height / 2 - levelSelect::kBackButtonInset.y},
                           [this] { hide(); });
    if (backButton) {
        // Anchored by its top-left corner, so the insets measure the gaps to the screen's edges.
        backButton->setAnchorPoint({0, 1});
        backButton->setLocalZOrder(kBackButtonZOrder);
    }
    _buildLoadingOverlay();
    return true;
}

// The switches of the menu below stand in its top-right corner, as wide as the music switch, and
// the back button mirrors them in the top-left one.
float LevelOption::_fitScale(float panelWidth) {
    Ptr<engine::Sprite> corner = engine::Sprite::createWithSpriteFrameName("music-button");
    if (!corner || panelWidth <= 0)
        return 1;
    const float visibleWidth = engine::Director::getInstance()->getVisibleSize().width;
    const float cornerWidth = layout::mainMenu::kSwitchInset + corner->getContentSize().width +
                              levelSelect::kCornerClearance;
    // A corner is kept free on both sides because the panel is centred. With 1200 visible, corners
    // of 150 and a panel of 1000 the scale is (1200 - 300) / 1000 = 0.9; the cap of 1 keeps wide
    // screens from enlarging the picture.
    return std::min(1.0f, (visibleWidth - 2 * cornerWidth) / panelWidth);
}

void LevelOption::_buildLoadingOverlay() {
    // One promoted game per panel, that is per main menu.
    Ptr<LoadingScreen> overlay = LoadingScreen::create();
    if (!overlay)
        return;
    overlay->setName("loadingOverlay");
    // These are bare pointers; the overlay lives on as a child of this dialog. Without an overlay
    // both stay null and levels can still be played.
    loadingOverlay = overlay.get();
    loadingSprite = overlay->getMark();
    addChild(overlay, kOverlayZOrder);
}

void LevelOption::show() {
    loadLevels();
    Dialog::show();
}

void LevelOption::loadLevels() {
    // Empties the grid first, or each show would stack another set of buttons on the last. The
    // node comes from the build, which must have run.
    levelsNode->removeAllChildrenWithCleanup(true);
    GameData* gameData = GameData::getInstance();
    const int opened = std::max(gameData->getOpenedLevel(), 1);  // level 1 is always open
    // The argument is ignored.
    loadTitle(0);
    for (int level = 1; level <= LevelTables::kLastLevel; ++level) {
        if (level <= opened) {
            _addOpenLevel(level);
        } else if (Ptr<engine::Sprite> lock =
                       engine::Sprite::createWithSpriteFrameName("lock-level")) {
            lock->setPosition(levelPosition(level));
            levelsNode->addChild(lock);
        }
    }
}

void LevelOption::_addOpenLevel(int level) {
    const std::string name = "level-image-" + std::to_string(level);
    if (Ptr<engine::Button> button =
            engine::Button::create(name, name, "", engine::TextureResType::PLIST)) {
        TapButton::answerTaps(*button, [this, level] { leave([this, level] { _play(level); }); });
        button->setName(name);
        button->setPosition(levelPosition(level));
        levelsNode->addChild(button);
    }
    const int stars = GameData::getInstance()->getStarFromLevel(level);
    if (stars > 0) {
        if (Ptr<engine::Sprite> star =
                engine::Sprite::createWithSpriteFrameName(std::to_string(stars) + "-star")) {
            // Stars have their own row heights but share the level's column. Two stars use the
            // sprite "2-star"; with none, no sprite is added.
            star->setPosition(starPosition(level));
            levelsNode->addChild(star, kStarsZOrder);
        }
    }
    // Added after the button at the same order, so the frame is drawn over the thumbnail, while
    // the stars' higher order keeps them above the frame.
    if (Ptr<engine::Sprite> frame = engine::Sprite::createWithSpriteFrameName("level-frame")) {
        frame->setPosition(levelPosition(level));
        levelsNode->addChild(frame);
    }
}

void LevelOption::loadTitle(int) {
    // The title hangs on the panel, not the grid, so it survives each refill and must be added
    // only once.
    if (getPanel().getChildByName("Title"))
        return;
    if (Ptr<engine::Sprite> sprite = engine::Sprite::createWithSpriteFrameName("select-level")) {
        sprite->setName("Title");
        // Scaled in place as well as in size, to keep its spot on the shrunken picture.
        sprite->setPosition(Vec2(levelSelect::kTitle.x, levelSelect::kTitle.y) * fitScale);
        sprite->setScale(fitScale);
        title = sprite.get();
        getPanel().addChild(sprite);
    }
}

void LevelOption::showLoading() {
    if (loadingOverlay)
        loadingOverlay->setVisible(true);
}

void LevelOption::_play(int level) {
    GameData::getInstance()->setPlayingLevel(level);
    // Loading starts before the wait, so the two overlap; the wait is the least time before the
    // scene changes, and slow pictures can only lengthen it.
    PlayPictures::getInstance()->preload(level);
    runAction(engine::Sequence::create(
        engine::CallFunc::create([this] { showLoading(); }),
        engine::DelayTime::create(levelSelect::kWaitBeforePlay),
        // A page may still be fetching the level's pictures: the loading screen stays till then.
        engine::CallFunc::create([] {
            // Captures nothing, so it does not depend on this panel when the pictures arrive
            // later.
            PlayPictures::getInstance()->whenIn([] { SceneChange::to(Screen::Play); });
        })));
}
