/*
 * Wraps a sprite kept outside the scene graph: load() or showFrame() gives it a frame, and draw()
 * places it within the owner's content.
 */
#include "engine/ui/WidgetPicture.h"

namespace engine {

WidgetPicture::WidgetPicture() : _sprite(Sprite::create()) {}

bool WidgetPicture::load(const std::string& name, TextureResType type) {
    // Clearing first means a failed load does not leave the old picture or name behind.
    clear();
    if (name.empty())
        return true;
    const bool loaded =
        type == TextureResType::PLIST ? _sprite->setSpriteFrame(name) : _sprite->setTexture(name);
    if (!loaded)
        return false;  // the sprite or the texture cache has logged why
    _name = name;
    _type = type;
    return true;
}

void WidgetPicture::clear() {
    // The missing frame is what isLoaded() tests, so draw() then does nothing.
    _sprite->setSpriteFrame(nullptr);
    _name.clear();
    _type = TextureResType::LOCAL;
}

void WidgetPicture::showFrame(SpriteFrame* frame) {
    _sprite->setSpriteFrame(frame);
}

void WidgetPicture::draw(Renderer& renderer, const AffineTransform& ownerToWorld, const Node& owner,
                         Vec2 centre, float scale) const {
    if (!isLoaded())
        return;
    // Example: a 40 by 20 picture at scale 2 centred on (50, 50) gets its corner at (10, 30).
    const Size size = getSize();
    // Picture space to the owner's: put the picture's centre on `centre`, scaled about it.
    const AffineTransform place{scale,
                                0,
                                0,
                                scale,
                                centre.x - size.width * 0.5f * scale,
                                centre.y - size.height * 0.5f * scale};
    _sprite->setOpacity(owner.getDisplayedOpacity());
    _sprite->setColor(owner.getDisplayedColor());
    _sprite->draw(renderer, ownerToWorld.concat(place));
}

}  // namespace engine
