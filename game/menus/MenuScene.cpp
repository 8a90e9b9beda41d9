/*
 * Builds the main menu in init and wires its input in onEnter. The switches and the music share
 * two stored flags, both taken as on when nothing is stored. The members are raw pointers to
 * children that the scene graph owns, and one stays null when its widget could not be created, so
 * the wiring skips it. The pop-up is scheduled near the end of init, as that step needs the pop-up
 * built and the game data loaded.
 */
#include "game/menus/MenuScene.h"

#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/Sequence.h"
#include "engine/audio/Audio.h"
#include "engine/render/TextureCache.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/storage/Settings.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "game/ads/LuAdsManager.h"
#include "game/app/LuFramework.h"
#include "game/app/SceneChange.h"
#include "game/app/ScreenLayout.h"
#include "game/dialogs/Reset.h"
#include "game/level/GameData.h"
#include "game/menus/ModeOption.h"
#include "game/moregames/AdPopUp.h"
#include "game/play/PlayPictures.h"
#include "game/services/LuAudioManager.h"
#include "game/services/LuLoader.h"
#include "game/services/TapButton.h"

using engine::Button;
using engine::CheckBox;
using engine::Director;
using engine::Ptr;
using engine::Settings;
using engine::TextureResType;
using engine::Vec2;

namespace {

const char* const kMusicKey = "Music";
const char* const kSoundKey = "Sound";
const char* const kLastPopUpKey = "LAST_POP_UP_TIME";
const char* const kMenuMusic = "sound/background.mp3";
const char* const kBackground = "background/main.jpg";

// The pop-up shows at most once in this many seconds of wall-clock time.
constexpr double kPopUpInterval = 180;
// Counted from when the layer's actions start, the pop-up appears at 0.5 s and is hidden at 0.5 +
// 6.8 = 7.3 s, unless it is closed earlier.
constexpr float kPopUpDelay = 0.5f;
constexpr float kPopUpShownSeconds = 6.8f;
constexpr int kMoreGamesLoadSeconds = 1;
// The levels' pictures are asked for once the menu has come in and drawn, not before it.
constexpr float kFetchAheadDelay = SceneChange::kSeconds + 0.5f;

Ptr<CheckBox> _makeSwitch(const std::string& off, const std::string& on) {
    return CheckBox::create(off, off, on, TextureResType::PLIST);
}

}  // namespace

Ptr<engine::Scene> MenuScene::createScene() {
    auto scene = engine::Scene::create();
    if (auto layer = create())
        scene->addChild(layer);
    return scene;
}

Ptr<MenuScene> MenuScene::create() {
    return engine::TwoPhase::create<MenuScene>();
}

// The texture argument is ignored, so `decoded` runs whenever the cache calls back, whatever it
// hands over. An empty function is allowed, hence the test before the call.
void MenuScene::preloadBackground(std::function<void()> decoded) {
    engine::TextureCache::getInstance()->addImageAsync(
        kBackground, [decoded = std::move(decoded)](engine::Texture*) {
            if (decoded)
                decoded();
        });
}

bool MenuScene::init() {
    if (!engine::Layer::init())
        return false;
    // Comes before the children are built and before _schedulePopUp, which tests the same flag
    // again and shows nothing while it is unset.
    GameData* gameData = GameData::getInstance();
    if (!gameData->isLoadedFirstTime())
        gameData->initDataFirstTime();

    const engine::Size visible = Director::getInstance()->getVisibleSize();
    // Added first so that the later children are drawn over it. If the picture can't be made, the
    // menu is still built, just without a background.
    if (Ptr<engine::Sprite> background = engine::Sprite::create(kBackground)) {
        background->setPosition({visible.width / 2, visible.height / 2});
        addChild(background);
    }
    _addButtons();
    _addSwitches();
    // The panel and the dialog join after the buttons, and the pop-up after both, so that each
    // covers what was added before it.
    if (Ptr<ModeOption> modes = ModeOption::create()) {
        modes->setPosition({0, 0});
        modes->setName("modeOption");
        modeOption = modes.get();
        addChild(modes);
    }
    if (Ptr<Reset> reset = Reset::create()) {
        reset->setPosition({0, 0});
        reset->setName("resetDialog");
        resetDialog = reset.get();
        addChild(reset);
    }
    setName("MenuScene");
    _startMusic();

    if (Ptr<AdPopUp> popUp = AdPopUp::create()) {
        popUp->setPosition({0, 0});
        popUp->setName("adPopUp");
        adPopUp = popUp.get();
        addChild(popUp);
    }
    // Has to follow the assignment of adPopUp: with a null pointer it returns at once and nothing
    // is scheduled.
    _schedulePopUp();
    LuAdsManager::getInstance()->loadInterstitial();
    return true;
}

// Stacks three buttons downwards from the middle of the screen, spaced by the play button's
// height. With h = 100 and a gap of 20 their centres lie 50, 170 and 290 below the middle. If the
// play button is missing, h is 0 and the other two sit just one and two gaps below it.
void MenuScene::_addButtons() {
    const engine::Size visible = Director::getInstance()->getVisibleSize();
    const Vec2 centre{visible.width / 2, visible.height / 2};
    const float gap = layout::mainMenu::kButtonGap;

    Ptr<Button> play = Button::create("play-button", "", "", TextureResType::PLIST);
    const float h = play ? play->getContentSize().height : 0;
    const struct {
        Ptr<Button> button;
        const char* name;
        // Points at the member to fill, so the loop can set it and a button that could not be
        // created leaves its member null.
        Button** field;
        float y;
    } stack[] = {
        {play, "playButton", &playButton, centre.y - 0.5f * h},
        {Button::create("reset-button", "", "", TextureResType::PLIST), "resetButton", &resetButton,
         centre.y - 1.5f * h - gap},
        {Button::create("more-games-button", "", "", TextureResType::PLIST), "moreGamesButton",
         &moreGamesButton, centre.y - 2.5f * h - 2 * gap},
    };
    for (const auto& entry : stack) {
        if (!entry.button)
            continue;
        entry.button->setName(entry.name);
        entry.button->setPosition({centre.x, entry.y});
        *entry.field = entry.button.get();
        addChild(entry.button);
    }
}

// Places both switches from the top right corner by the music switch's size. For a switch of 60 by
// 60, an inset of 20 and a switch gap of 10, the centres lie 20 + 30 = 50 and 20 + 10 + 90 = 120
// below the top edge, which leaves 10 between the two.
void MenuScene::_addSwitches() {
    const engine::Size visible = Director::getInstance()->getVisibleSize();
    Settings* settings = Settings::getInstance();
    const float inset = layout::mainMenu::kSwitchInset;

    Ptr<CheckBox> music = _makeSwitch("music-button-disable", "music-button");
    if (!music)
        return;  // the sound switch is placed by the music switch's size
    const engine::Size size = music->getContentSize();
    music->setPosition(
        {visible.width - inset - size.width / 2, visible.height - inset - size.height / 2});
    music->setSelected(settings->getBoolForKey(kMusicKey, true));
    music->setName("musicCheckBox");
    musicCheckBox = music.get();
    addChild(music);

    if (Ptr<CheckBox> sound = _makeSwitch("sound-button-disable", "sound-button")) {
        sound->setPosition(
            {visible.width - inset - size.width / 2,
             visible.height - inset - layout::mainMenu::kSwitchGap - 1.5f * size.height});
        sound->setSelected(settings->getBoolForKey(kSoundKey, true));
        sound->setName("soundCheckBox");
        soundCheckBox = sound.get();
        addChild(sound);
    }
}

void MenuScene::_startMusic() {
    // The track always exists, paused or playing, so that switching music on can resume it;
    // a return to the menu leaves a playing track alone.
    engine::Audio* audio = engine::Audio::getInstance();
    if (!audio->isBackgroundMusicPlaying())
        audio->playBackgroundMusic(kMenuMusic, true);
    // Applies to a track just started and to one that was already playing, so the stored flag
    // decides in both cases.
    if (!Settings::getInstance()->getBoolForKey(kMusicKey, true))
        LuAudioManager::getInstance()->pauseBackgroundMusic();
}

// Shows the pop-up only if it has a picture, more than the interval has passed and the game data
// is loaded. With a stored time of 1000, a menu built at 1180 is still too early and one at 1181
// passes. With nothing stored the time counts as 0, so the interval is long over.
void MenuScene::_schedulePopUp() {
    if (!adPopUp)
        return;
    // Whole seconds kept as a double: a float of the Unix time is only good to 128 s, which
    // would let the pop-up come back well within its interval.
    const double last = Settings::getInstance()->getDoubleForKey(kLastPopUpKey, 0.0);
    const double now = LuFramework::getCurrentTimestamp();
    const bool gotAd = adPopUp->isGotAd();  // asked every time: it requests a missing picture
    if (!gotAd || now - last <= kPopUpInterval || !GameData::getInstance()->isLoadedFirstTime())
        return;
    // Copied into a local so that the actions hold the pop-up itself and not this layer. They run
    // on the layer that has the pop-up as its child.
    AdPopUp* popUp = adPopUp;
    runAction(engine::Sequence::create(
        engine::DelayTime::create(kPopUpDelay), engine::CallFunc::create([popUp, now] {
            popUp->show();
            // Stored when the pop-up really shows, so a menu left during the short delay does not
            // use up the interval. The value is the time read at scheduling, half a second
            // earlier.
            Settings::getInstance()->setDoubleForKey(kLastPopUpKey, now);
        }),
        engine::DelayTime::create(kPopUpShownSeconds),
        engine::CallFunc::create([popUp] { popUp->hide(); })));
}

void MenuScene::onEnter() {
    engine::Layer::onEnter();
    runAction(
        engine::Sequence::create(engine::DelayTime::create(kFetchAheadDelay),
                                 engine::CallFunc::create([] { PlayPictures::fetchAhead(); })));
    if (playButton)
        TapButton::answerTaps(*playButton, [this] {
            // The panel is looked up at the tap, so if it could not be built the button simply
            // opens nothing.
            if (modeOption)
                modeOption->show();
        });
    if (resetButton)
        TapButton::answerTaps(*resetButton, [this] {
            if (resetDialog)
                resetDialog->show();
        });
    if (moreGamesButton)
        TapButton::answerTaps(*moreGamesButton, [this] { _openMoreGames(); });
    if (soundCheckBox)
        soundCheckBox->addEventListener(
            [this](engine::Ref*, CheckBox::EventType) { _onSoundSwitch(); });
    if (musicCheckBox)
        musicCheckBox->addEventListener(
            [this](engine::Ref*, CheckBox::EventType) { _onMusicSwitch(); });
}

void MenuScene::_openMoreGames() {
    // The loader has no parent here, so it shows its own loading scene first.
    LuLoader::getInstance()->loadAssets({}, kMoreGamesLoadSeconds,
                                        [] { SceneChange::to(Screen::GameCenter); });
}

// Reached only through the listener that onEnter adds when the check box exists, so the pointer
// needs no test here. The same holds for _onMusicSwitch.
void MenuScene::_onSoundSwitch() {
    Settings::getInstance()->setBoolForKey(kSoundKey, soundCheckBox->isSelected());
    TapButton::playTapSound();  // after the store, so it sounds only when sound was switched on
}

// Stores the flag and then makes the running music follow it. Resuming relies on the track that
// _startMusic started, even if it was paused straight away.
void MenuScene::_onMusicSwitch() {
    const bool on = musicCheckBox->isSelected();
    Settings::getInstance()->setBoolForKey(kMusicKey, on);
    TapButton::playTapSound();
    if (on)
        LuAudioManager::getInstance()->resumeBackgroundMusic();
    else
        LuAudioManager::getInstance()->pauseBackgroundMusic();
}
