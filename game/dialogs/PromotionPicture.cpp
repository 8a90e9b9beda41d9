/*
 * Adds a frame, a picture button and a store badge to the caller's node, in that drawing order,
 * and returns bare pointers to the first two. Each part may be missing: without a picture there is
 * no badge either, and the frame stands alone.
 */
#include "game/dialogs/PromotionPicture.h"

#include "engine/scene/Sprite.h"
#include "engine/storage/Files.h"
#include "engine/ui/Button.h"
#include "game/app/ScreenLayout.h"
#include "game/level/GameData.h"

using engine::Ptr;
using engine::Vec2;
using engine::Widget;

namespace {

void _placeBadge(engine::Node& parent, const engine::Button& picture) {
    Ptr<engine::Sprite> badge = engine::Sprite::createWithSpriteFrameName("google-store");
    if (!badge)
        return;
    // Half the picture's size as shown, since the content size is unscaled. A 400 x 200 picture at
    // scale 0.5 centred on (0, 0) has its bottom-left corner at (-100, -50); a 60 x 20 badge then
    // centres on (-70, -40) plus the inset.
    const engine::Size shown = picture.getContentSize() * (0.5f * picture.getScale());
    const engine::Size half = badge->getContentSize() * 0.5f;
    badge->setPosition(picture.getPosition() - Vec2(shown.width, shown.height) +
                       Vec2(half.width, half.height) +
                       Vec2(layout::dialog::kBadgeInset.x, layout::dialog::kBadgeInset.y));
    parent.addChild(badge);
}

}  // namespace

PromotionPicture PromotionPicture::add(engine::Node& parent, Vec2 position, float frameScale,
                                       float pictureScale, Opens opens) {
    PromotionPicture added;
    if (Ptr<engine::Sprite> frame = engine::Sprite::createWithSpriteFrameName("ad-bg")) {
        frame->setPosition(position);
        frame->setScale(frameScale);
        added.frame = frame.get();
        parent.addChild(frame);
    }

    // One draw: the game opened is the game whose picture is shown.
    const std::string path = GameData::getInstance()->getAdPopUp();
    if (path.empty() || !engine::Files::getInstance()->isFileExist(path))
        return added;
    Ptr<engine::Button> picture = engine::Button::create(path, path);
    if (!picture)
        return added;
    // Looked up now and captured by value, so a later draw cannot change what this button opens.
    const std::string id = GameData::getInstance()->getGameId(path);
    auto open = [id] { GameData::getInstance()->visitGame(id); };
    if (opens == Opens::onClick)
        picture->addClickEventListener([open](engine::Ref*) { open(); });
    else
        picture->addTouchEventListener([open](engine::Ref*, Widget::TouchEventType type) {
            // The listener gets every touch phase; without this test one press would open the game
            // repeatedly.
            if (type == Widget::TouchEventType::BEGAN)
                open();
        });
    picture->setName("promotionPicture");
    picture->setPosition(position);
    picture->setScale(pictureScale);
    added.picture = picture.get();
    parent.addChild(picture);
    _placeBadge(parent, *picture);
    return added;
}
