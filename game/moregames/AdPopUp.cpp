/*
 * Covers the screen with a black layer whose picture and close button hang from one holder node,
 * content. init leaves it hidden; show and hide then switch the layer's visibility, the touch
 * listener and the holder's opacity together. The listener is made in onEnter, so both test for
 * it, and onEnter takes its enabled state from the current visibility.
 */
#include "game/moregames/AdPopUp.h"

#include "engine/events/EventDispatcher.h"
#include "engine/runtime/Director.h"
#include "game/app/ScreenLayout.h"
#include "game/dialogs/PromotionPicture.h"
#include "game/level/GameData.h"
#include "game/services/TapButton.h"

using engine::Button;
using engine::Director;
using engine::Ptr;
using engine::Vec2;

Ptr<AdPopUp> AdPopUp::create() {
    return engine::TwoPhase::create<AdPopUp>();
}

bool AdPopUp::init() {
    const engine::Size visible = Director::getInstance()->getVisibleSize();
    if (!initWithColor({0, 0, 0, 255}, visible.width, visible.height))
        return false;

    // The holder's origin is the screen's centre, so positions inside it are relative to that
    // point. Cascading lets the one opacity set on it reach its children.
    auto holder = engine::Node::create();
    holder->setPosition({visible.width / 2, visible.height / 2});
    holder->setCascadeOpacityEnabled(true);
    content = holder.get();
    addChild(holder);

    // The frame is what the close button is placed by; without it the pop-up has no shape.
    const PromotionPicture promotion =
        PromotionPicture::add(*content, Vec2::ZERO, layout::loadingScreen::kFrameScale, 1.0f,
                              PromotionPicture::Opens::onPress);
    adButton = promotion.picture;
    const engine::Size frameSize =
        promotion.frame ? promotion.frame->getContentSize() : engine::Size();

    if (Ptr<Button> close =
            Button::create("ad-close-button", "", "", engine::TextureResType::PLIST)) {
        // Half the frame's size as drawn: a 400 by 600 frame at a scale of 0.5 gives the corner
        // (100, 150).
        const engine::Size corner = frameSize * (0.5f * layout::loadingScreen::kFrameScale);
        close->setPosition({corner.width, corner.height});  // the scaled frame's top right
        close->setMinimumTouchSize({TapButton::kMinimumTouchSize, TapButton::kMinimumTouchSize});
        close->addClickEventListener([this](engine::Ref*) { hide(); });
        content->addChild(close);
    }

    content->setOpacity(0);
    setVisible(false);
    return true;
}

void AdPopUp::onEnter() {
    engine::ColorLayer::onEnter();
    auto* dispatcher = Director::getInstance()->getEventDispatcher();
    // A new listener at every entry, as the old one may have gone with a clean-up; it is
    // enabled exactly while the pop-up is shown.
    if (touchListener)
        dispatcher->removeEventListener(touchListener.get());
    touchListener = engine::EventListenerTouchOneByOne::create();
    touchListener->setSwallowTouches(true);
    touchListener->onTouchBegan = [](engine::Touch*, engine::Event*) { return true; };
    touchListener->setEnabled(isVisible());
    dispatcher->addEventListenerWithSceneGraphPriority(touchListener, this);
}

bool AdPopUp::isGotAd() {
    if (adButton)
        return true;
    // adButton is set only in init, so a picture that arrives after this request serves a pop-up
    // created later, not this one.
    GameData::getInstance()->getAdPopUp();  // requests the drawn game's missing pictures
    return false;
}

void AdPopUp::show() {
    // Ends any action still running on the holder, which could otherwise change the opacity set
    // below.
    content->stopAllActions();
    setVisible(true);
    if (touchListener)
        touchListener->setEnabled(true);
    content->setOpacity(255);
}

// Reached from the close button and from the menu's timed sequence, so it may run on a pop-up
// already hidden; it then sets the same state again.
void AdPopUp::hide() {
    content->stopAllActions();
    setVisible(false);
    if (touchListener)
        touchListener->setEnabled(false);
    content->setOpacity(0);
}
