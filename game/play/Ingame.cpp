/*
 * Lays the play controls over the scene and turns taps and keys into calls on the play scene, the
 * picture or the object strip. init() builds the controls and keeps bare pointers to those that
 * change later; a control that could not be created leaves its pointer null, which the update
 * methods check. The play scene is searched for at each use, not stored. The count of hints left
 * lives here: it is read once from GameData, and a used hint lowers it before the label, button
 * and starburst follow.
 */
#include "game/play/Ingame.h"

#include <cstdio>

#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/FadeIn.h"
#include "engine/actions/FadeOut.h"
#include "engine/actions/Hide.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/Show.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerKeyboard.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/ParticleEmitter.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "game/app/LuFramework.h"
#include "game/app/ScreenLayout.h"
#include "game/dialogs/Options.h"
#include "game/level/GameData.h"
#include "game/play/ObjectScroll.h"
#include "game/play/PanZoomLayer.h"
#include "game/play/PlayScene.h"
#include "game/services/LuAudioManager.h"
#include "game/services/TapButton.h"

namespace {

constexpr float kHintFadeSeconds = 0.3f;
constexpr float kPenaltyRiseSeconds = 0.5f;
// The wait between asking the picture for its default scale and showing the starburst.
constexpr float kZoomOutSeconds = 0.5f;

// Layout points count x from the middle of the visible width and y from the bottom: on a width of
// 800, x = -100 lands at 300.
engine::Vec2 _fromBottomCentre(const layout::Point& point) {
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    return {visible.width / 2 + point.x, point.y};
}

}  // namespace

engine::Ptr<Ingame> Ingame::create() {
    return engine::TwoPhase::create<Ingame>();
}

bool Ingame::init() {
    if (!engine::Layer::init())
        return false;
    GameData* data = GameData::getInstance();
    // A copy that _useHint() counts down; GameData's own number is not written here.
    numberOfHint = data->getNumberOfHint();
    using engine::TextureResType;

    if (auto button = engine::Button::create("hint-button", "", "hint-button-disable",
                                             TextureResType::PLIST)) {
        button->setPosition(_fromBottomCentre(layout::play::kHintButton));
        button->setName("HintButton");
        button->addTouchEventListener(
            [this](engine::Ref*, engine::Widget::TouchEventType type) { _onHintTouch(type); });
        addChild(button);
        hintButton = button.get();
    }
    if (auto button = TapButton::create("pause-button", [this] { _pause(); })) {
        button->setPosition(_fromBottomCentre(layout::play::kPauseButton));
        button->setName("PauseButton");
        addChild(button);
        pauseButton = button.get();
    }
    // The arrows are drawn as controls, so they act as ones: a tap turns the strip a page and
    // is never a missed tap on the picture behind.
    if (auto arrow = TapButton::create("scroll-direction", [this] { _scrollStrip(-1); })) {
        arrow->setPosition(_fromBottomCentre(layout::play::kLeftArrow));
        arrow->setName("LeftArrow");
        addChild(arrow);
    }
    if (auto arrow = TapButton::create("scroll-direction", [this] { _scrollStrip(1); })) {
        arrow->setPosition(_fromBottomCentre(layout::play::kRightArrow));
        arrow->setRotationSkewY(180);  // mirrored: it points the other way
        arrow->setName("RightArrow");
        addChild(arrow);
    }
    if (auto label = engine::Label::createWithBMFont(
            "fonts/time.fnt", convertTextTime(static_cast<int>(data->getPlayTime())))) {
        label->setPosition(_fromBottomCentre(layout::play::kTimeLabel));
        label->setName("TimeLabel");
        addChild(label);
        timeLabel = label.get();
    }
    if (auto label =
            engine::Label::createWithBMFont("fonts/hint.fnt", std::to_string(numberOfHint))) {
        label->setPosition(_fromBottomCentre(layout::play::kHintLabel));
        label->setName("HintLabel");
        addChild(label);
        hintLabel = label.get();
    }
    // The fraction is cut off, so a penalty of 5 seconds reads "-5", and so would 5.5.
    std::string penalty = "-";
    penalty += std::to_string(static_cast<int>(data->getMinusTimePerWrongClick()));
    if (auto label = engine::Label::createWithBMFont("fonts/time.fnt", penalty)) {
        label->setPosition(_fromBottomCentre(layout::play::kPenaltyLabel));
        label->setName("PenaltyLabel");
        // Stays hidden until showReduceTimeLabel() plays its rise.
        label->setVisible(false);
        addChild(label);
        minusTimeLabel = label.get();
    }
    if (auto dialog = Options::create()) {
        dialog->setPosition(0, 0);
        addChild(dialog);
        options = dialog.get();
    }
    _listenForPauseKeys();
    return true;
}

// On a desktop, P and Space are the pause button: they pause a play whose clock runs, where the
// button would take the tap, and do nothing while a dialog or the tutorial holds the clock.
void Ingame::_listenForPauseKeys() {
    auto listener = engine::EventListenerKeyboard::create();
    listener->onKeyPressed = [this](engine::EventKeyboard::KeyCode key, engine::Event*) {
        using KeyCode = engine::EventKeyboard::KeyCode;
        if (key != KeyCode::KEY_P && key != KeyCode::KEY_SPACE)
            return;
        // Found when the key is pressed, since the layer has no parent yet while init() runs.
        PlayScene* scene = _playScene();
        if (!scene || !scene->isUpdateScheduled())
            return;
        // A key press does not pass through a TapButton, so the sound is asked for here.
        TapButton::playTapSound();
        scene->pauseGame();
    };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(
        listener, this);
}

std::string Ingame::convertTextTime(int seconds) {
    // 3725 seconds are 62 minutes and 5 seconds; the second remainder turns 62 into 2, giving
    // "02:05". Both numbers stay within two digits and a sign, so the buffer is large enough.
    const int minutes = (seconds / 60) % 60;
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d", minutes, seconds % 60);
    return text;
}

void Ingame::updateTimeLabel(float secondsLeft) {
    // Cuts off the fraction: 59.9 seconds left show as "00:59".
    if (timeLabel)
        timeLabel->setString(convertTextTime(static_cast<int>(secondsLeft)));
}

void Ingame::reduceHintLabel(int hintsLeft) {
    if (!hintLabel)
        return;
    engine::Label* label = hintLabel;
    // The text changes between the two fades, while the old number is invisible. The lambda holds
    // its own copy of hintsLeft, as it runs after this method has returned.
    label->runAction(engine::Sequence::create(engine::FadeOut::create(kHintFadeSeconds),
                                              engine::CallFunc::create([label, hintsLeft] {
                                                  label->setString(std::to_string(hintsLeft));
                                              }),
                                              engine::FadeIn::create(kHintFadeSeconds)));
}

void Ingame::setHintButtonDisable() {
    // Gives the button's three states the same picture. This changes the look only; what stops
    // further hints is the count tested in _onHintTouch().
    if (hintButton)
        hintButton->loadTextures("hint-button-disable", "hint-button-disable",
                                 "hint-button-disable", engine::TextureResType::PLIST);
}

void Ingame::showReduceTimeLabel() {
    if (!minusTimeLabel)
        return;
    engine::Label* label = minusTimeLabel;
    const engine::Vec2 rise(0, layout::play::kPenaltyRise);
    label->runAction(engine::Sequence::create(engine::Show::create(),
                                              engine::MoveBy::create(kPenaltyRiseSeconds, rise),
                                              engine::CallFunc::create([label, rise] {
                                                  label->setVisible(false);
                                                  // Takes back exactly the distance risen, so the next
                                                  // penalty starts from the same place.
                                                  label->setPosition(label->getPosition() - rise);
                                              })));
}

void Ingame::showOptions() {
    if (options)
        options->show();
}

void Ingame::_onHintTouch(engine::Widget::TouchEventType phase) {
    // Its own sound, and none at all once the hints are used up.
    using Type = engine::Widget::TouchEventType;
    // The sound comes at touch-down, but the hint is spent only when the touch ends on the button;
    // a touch that is cancelled costs nothing.
    if (phase == Type::BEGAN) {
        if (numberOfHint >= 1)
            LuAudioManager::getInstance()->playEffect("sound/hint.mp3");
    } else if (phase == Type::ENDED) {
        if (numberOfHint >= 1)
            _useHint();
    }
}

void Ingame::_useHint() {
    // Spent before looking for an object to reveal. With one hint left, this call brings the label
    // to "0" and switches the button to its disabled look.
    --numberOfHint;
    reduceHintLabel(numberOfHint);
    if (numberOfHint <= 0)
        setHintButtonDisable();

    PlayScene* scene = _playScene();
    // The lookup goes by node name, and the cast gives null if a node of another type bears it.
    auto* picture =
        scene ? dynamic_cast<PanZoomLayer*>(scene->getChildByName("PanZoomLayer")) : nullptr;
    engine::Sprite* object = picture ? picture->getHintObjectSprite() : nullptr;
    if (!object)
        return;  // the hint is used up all the same
    const engine::Size size = object->getContentSize();
    // The sprite's anchor is its top-left corner: this is its centre, in the picture's
    // unscaled coordinates, which are the screen's once the picture is back at scale 1.
    const engine::Vec2 centre(object->getPositionX() + size.width * 0.5f,
                              object->getPositionY() - size.height * 0.5f);
    // Captures the centre by value because it may run half a second from now. The burst is added
    // to the scene, not to the picture, hence the need for screen coordinates.
    auto reveal = [scene, centre] {
        if (auto burst = engine::ParticleEmitter::create("pfx/starburst.plist")) {
            burst->setAutoRemoveOnFinish(true);
            burst->setPosition(centre);
            scene->addChild(burst);
        }
    };
    // While the picture is enlarged the computed centre does not match the screen, so the burst
    // waits for the zoom-out. At scale 1 or below it appears at once.
    if (picture->getScale() > 1.0f) {
        picture->setDefaultScale();
        runAction(engine::Sequence::create(engine::DelayTime::create(kZoomOutSeconds),
                                           engine::CallFunc::create(reveal)));
    } else {
        reveal();
    }
}

// Minus one is the left arrow's page, plus one the right arrow's. Without a strip in the scene the
// tap does nothing.
void Ingame::_scrollStrip(int pages) {
    PlayScene* scene = _playScene();
    if (auto* strip =
            scene ? dynamic_cast<ObjectScroll*>(scene->getChildByName("ObjectScroll")) : nullptr)
        strip->scrollPages(pages);
}

void Ingame::_pause() {
    if (PlayScene* scene = _playScene())
        scene->pauseGame();
}

// Climbs from the parent upwards, so the layer need not be a direct child of the play scene. Null
// when the layer is not under one, which the callers check.
PlayScene* Ingame::_playScene() const {
    for (engine::Node* node = getParent(); node; node = node->getParent()) {
        if (auto* scene = dynamic_cast<PlayScene*>(node))
            return scene;
    }
    return nullptr;
}
