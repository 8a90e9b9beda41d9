/*
 * Builds the cleared dialog in one of two forms, settled once by the playing level, and runs its
 * stars and its ways out. The star count, set before the show, decides how many of the hidden star
 * sprites pop as the entrance begins. Below the last level the close button keeps the dialog up
 * under the loading screen while the next level's pictures load, then calls the play found among
 * its ancestors. On the last level the buttons change the screen instead.
 */
#include "game/dialogs/ClearLevel.h"

#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/Show.h"
#include "engine/scene/ParticleEmitter.h"
#include "engine/scene/Sprite.h"
#include "game/app/SceneChange.h"
#include "game/dialogs/LoadingScreen.h"
#include "game/dialogs/PlayControls.h"
#include "game/dialogs/PromotionPicture.h"
#include "game/level/GameData.h"
#include "game/level/LevelTables.h"
#include "game/play/PlayPictures.h"

using engine::Ptr;
using engine::Vec2;
namespace dialog = layout::dialog;
namespace clear = layout::clearLevel;

namespace {

constexpr float kNextLevelDelay = 1.5f;  // the loading screen's time before the next play
constexpr float kStarPopScale = 1.5f;
constexpr float kStarPopSeconds = 0.2f;
constexpr const char* kStarFrames[3] = {"star-1", "star-2", "star-3"};
constexpr const char* kStarNames[3] = {"star1", "star2", "star3"};

Vec2 _at(layout::Point point) {
    return {point.x, point.y};
}

}  // namespace

Ptr<ClearLevel> ClearLevel::create() {
    return engine::TwoPhase::create<ClearLevel>();
}

bool ClearLevel::buildContent() {
    lastLevel = GameData::getInstance()->getPlayingLevel() >= LevelTables::kLastLevel;

    // Drawn behind the panel's other children, whatever the order of adding.
    if (engine::Sprite* background = addSprite("popup-bg", {0, 0}))
        background->setLocalZOrder(-1);
    addSprite(lastLevel ? "clear-all-title" : "clear-title", dialog::kTitle);
    addSprite("clear-star-bg", clear::kStarBackground);

    // The menu's background starts loading before the hide, so the hide's 0.5 seconds already
    // count towards it; the change itself does not wait for it.
    auto toMainMenu = [this] {
        SceneChange::prepare(Screen::Menu);
        hideThen([] { SceneChange::to(Screen::Menu); });
    };
    if (lastLevel) {
        closeButton = addButton("close-button", "closeButton", dialog::kCloseButton, toMainMenu);
        addSprite("clear-all-desc", clear::kDescription);
        // At once, without hiding: the more-games centre grows in over the dialog.
        storeButton = addButton("to-store", "storeButton", dialog::kRightButton,
                                [] { SceneChange::to(Screen::GameCenter); });
        mainMenuButton =
            addButton("main-menu-button", "mainMenuButton", dialog::kLeftButton, toMainMenu);
    } else {
        closeButton = addButton("close-button", "closeButton", dialog::kCloseButton, [this] {
            PlayPictures::getInstance()->preload(GameData::getInstance()->getPlayingLevel() + 1);
            showLoading();
            runAction(engine::Sequence::create(
                engine::DelayTime::create(kNextLevelDelay), engine::CallFunc::create([this] {
                    // The pictures asked for at the tap have had 1.5 seconds by now; whenIn holds
                    // the next play back if they need longer. The Ptr keeps the dialog alive for
                    // that callback.
                    PlayPictures::getInstance()->whenIn(
                        [self = engine::Ptr<ClearLevel>(this)] { self->_playNextLevel(); });
                })));
        });
        PromotionPicture::add(getPanel(), _at(clear::kPictureFrame), 1.0f, dialog::kPictureScale);
    }

    for (int index = 0; index < 3; ++index) {
        starSprites[index] = addSprite(kStarFrames[index], clear::kStars[index]);
        if (starSprites[index]) {
            starSprites[index]->setName(kStarNames[index]);
            starSprites[index]->setVisible(false);
        }
    }
    _buildLoadingScreen();
    return true;
}

// A failed creation does not fail the dialog: loadingLayer stays null and showLoading does
// nothing.
void ClearLevel::_buildLoadingScreen() {
    Ptr<LoadingScreen> screen = LoadingScreen::create();
    if (!screen)
        return;
    screen->setPosition(0, 0);
    screen->setName("loadingLayer");
    loadingLayer = screen.get();
    loadingSprite = screen->getMark();
    addChild(screen, 1);  // on the dialog, not the panel: it covers the panel and the screen
}

int ClearLevel::setStar(float remainingTime) {
    const GameData* data = GameData::getInstance();
    // The higher bound is tested first and both are inclusive: with bounds of 60 and 30 seconds,
    // 60 gives 3, 59.9 gives 2 and 29.9 gives 1.
    star = remainingTime >= data->getThreeStarTime() ? 3
           : remainingTime >= data->getTwoStarTime() ? 2
                                                     : 1;
    return star;
}

void ClearLevel::showLoading() {
    if (loadingLayer)
        loadingLayer->setVisible(true);
}

void ClearLevel::onShowing() {
    // `star` is 0 until setStar has run, so a show before that pops none; a 2 pops indices 0 and
    // 1.
    for (int index = 0; index < star && index < 3; ++index)
        _popStar(index);
}

void ClearLevel::_popStar(int index) {
    engine::Sprite* sprite = starSprites[index];
    if (!sprite)
        return;
    const float delay = clear::kStarDelays[index];
    // A pop lasts 0.4 seconds, the gap between the delays: the first star appears at 0.3, peaks at
    // 0.5 and is back to size at 0.7, as the second appears.
    sprite->runAction(
        engine::Sequence::create(engine::DelayTime::create(delay), engine::Show::create(),
                                 engine::ScaleTo::create(kStarPopSeconds, kStarPopScale),
                                 engine::ScaleTo::create(kStarPopSeconds, 1.0f)));
    // A second action with the same delay, so the burst starts as the star appears. Both are
    // children of the panel, so the star's position serves as it is.
    sprite->runAction(engine::Sequence::create(
        engine::DelayTime::create(delay), engine::CallFunc::create([this, sprite] {
            if (Ptr<engine::ParticleEmitter> burst =
                    engine::ParticleEmitter::create("pfx/filledstar.plist")) {
                burst->setAutoRemoveOnFinish(true);
                burst->setPosition(sprite->getPosition());
                getPanel().addChild(burst);
            }
        })));
}

// Does nothing when no ancestor is a PlayControls, as when the dialog lost its parent during the
// wait.
void ClearLevel::_playNextLevel() {
    if (PlayControls* play = findHolder<PlayControls>())
        play->playNextLevel();
}
