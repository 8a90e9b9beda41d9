#include "game/moregames/AdPopUp.h"

#include "engine/events/EventDispatcher.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Sprite.h"
#include "game/level/GameData.h"
#include "game/moregames/LuGamesManager.h"

using engine::Button;
using engine::Director;
using engine::Ptr;
using engine::Sprite;
using engine::Vec2;

namespace {
constexpr float kFrameScale = 1.6f;
constexpr Vec2 kBadgeMargin{5, 5};
}  // namespace

Ptr<AdPopUp> AdPopUp::create() {
    Ptr<AdPopUp> popUp(new AdPopUp());
    return popUp->init() ? popUp : nullptr;
}

bool AdPopUp::init() {
    const engine::Size visible = Director::getInstance()->getVisibleSize();
    if (!initWithColor({0, 0, 0, 255}, visible.width, visible.height))
        return false;

    auto holder = engine::Node::create();
    holder->setPosition({visible.width / 2, visible.height / 2});
    holder->setCascadeOpacityEnabled(true);
    content = holder.get();
    addChild(holder);

    // The frame is what the close button is placed by; without it the pop-up has no shape.
    Ptr<Sprite> frame = Sprite::createWithSpriteFrameName("ad-bg");
    engine::Size frameSize;
    if (frame) {
        frame->setScale(kFrameScale);
        frameSize = frame->getContentSize();
        content->addChild(frame);
    }

    const std::string path = GameData::getInstance()->getAdPopUp();
    if (!path.empty()) {
        if (Ptr<Button> button = Button::create(path, path)) {
            button->addTouchEventListener(
                [path](engine::Ref*, engine::Widget::TouchEventType type) {
                    if (type == engine::Widget::TouchEventType::BEGAN)
                        LuGamesManager::getInstance()->visitGame(
                            GameData::getInstance()->getGameId(path));
                });
            adButton = button.get();
            content->addChild(button);

            if (Ptr<Sprite> badge = Sprite::createWithSpriteFrameName("google-store")) {
                const engine::Size buttonSize = adButton->getContentSize();
                const engine::Size badgeSize = badge->getContentSize();
                badge->setPosition(Vec2(-buttonSize.width / 2 + badgeSize.width / 2,
                                        -buttonSize.height / 2 + badgeSize.height / 2) +
                                   kBadgeMargin);
                content->addChild(badge);
            }
        }
    }

    if (Ptr<Button> close =
            Button::create("ad-close-button", "", "", engine::TextureResType::PLIST)) {
        close->setPosition(
            {frameSize.width * 0.5f * kFrameScale, frameSize.height * 0.5f * kFrameScale});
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
    GameData::getInstance()->getAdPopUp();  // requests the drawn game's missing pictures
    return false;
}

void AdPopUp::show() {
    content->stopAllActions();
    setVisible(true);
    if (touchListener)
        touchListener->setEnabled(true);
    content->setOpacity(255);
}

void AdPopUp::hide() {
    content->stopAllActions();
    setVisible(false);
    if (touchListener)
        touchListener->setEnabled(false);
    content->setOpacity(0);
}
