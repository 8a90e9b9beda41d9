/*
 * Builds a hidden, opaque black layer the size of the visible area, with a promoted game at its
 * centre and, if its sprite loads, a mark in the corner. Only a failed layer setup makes creation
 * fail.
 */
#include "game/dialogs/LoadingScreen.h"

#include "engine/runtime/Director.h"
#include "engine/scene/Sprite.h"
#include "game/app/ScreenLayout.h"
#include "game/dialogs/PromotionPicture.h"

namespace screen = layout::loadingScreen;

engine::Ptr<LoadingScreen> LoadingScreen::create() {
    return engine::TwoPhase::create<LoadingScreen>();
}

bool LoadingScreen::init() {
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    if (!initWithColor({0, 0, 0, 255}, visible.width, visible.height))
        return false;
    setVisible(false);

    PromotionPicture::add(*this, {visible.width / 2, visible.height / 2}, screen::kFrameScale,
                          1.0f);
    if (engine::Ptr<engine::Sprite> loading =
            engine::Sprite::createWithSpriteFrameName("loading")) {
        // Anchored by its bottom-right corner, so the insets are the gaps to the screen's edges
        // whatever the sprite's size.
        loading->setAnchorPoint({1, 0});
        loading->setPosition({visible.width - screen::kMarkInset.x, screen::kMarkInset.y});
        mark = loading.get();
        addChild(loading);
    }
    return true;
}
