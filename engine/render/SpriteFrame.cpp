/*
 * Builds sprite frames through factories that return null for a missing texture or a rectangle
 * without area. createWithTexture covers the whole picture with one upright, untrimmed frame and
 * goes through create as well.
 */
#include "engine/render/SpriteFrame.h"

namespace engine {

Ptr<SpriteFrame> SpriteFrame::create(Ptr<Texture> texture, Rect rect, bool rotated, Vec2 offset,
                                     Size originalSize) {
    if (!texture || rect.size.width <= 0 || rect.size.height <= 0)
        return nullptr;
    Ptr<SpriteFrame> frame(new SpriteFrame());
    frame->_texture = std::move(texture);
    frame->_rect = rect;
    frame->_rotated = rotated;
    frame->_offset = offset;
    frame->_originalSize =
        originalSize.width > 0 && originalSize.height > 0 ? originalSize : rect.size;
    return frame;
}

Ptr<SpriteFrame> SpriteFrame::createWithTexture(Ptr<Texture> texture) {
    if (!texture)
        return nullptr;
    // Measured first, because the move below empties the pointer.
    Size size(static_cast<float>(texture->getPixelsWide()),
              static_cast<float>(texture->getPixelsHigh()));
    return create(std::move(texture), Rect(Vec2::ZERO, size), false, Vec2::ZERO, size);
}

}  // namespace engine
