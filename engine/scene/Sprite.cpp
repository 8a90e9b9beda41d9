/*
 * Turns a texture or a sprite frame into one tinted quad. Each way of choosing a picture ends in
 * setSpriteFrame(SpriteFrame*), which stores the frame, forgets the old picture's name and density
 * and derives the content size; a whole texture is first wrapped in a frame of its own. Overloads
 * taking a name or file record it only afterwards, because that call clears it. Drawing converts
 * pixels to points, applies flips and sends the transformed corners to the renderer.
 */
#include "engine/scene/Sprite.h"

#include <utility>

#include "engine/core/Log.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/runtime/Director.h"

namespace engine {

Sprite::Sprite() {
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
}

Ptr<Sprite> Sprite::create() {
    return Ptr<Sprite>(new Sprite());
}

Ptr<Sprite> Sprite::create(const std::string& file) {
    Ptr<Sprite> sprite(new Sprite());
    return sprite->setTexture(file) ? sprite : nullptr;
}

Ptr<Sprite> Sprite::createWithTexture(Texture* texture) {
    if (!texture)
        return nullptr;
    Ptr<Sprite> sprite(new Sprite());
    sprite->setTexture(texture);
    return sprite;
}

Ptr<Sprite> Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    if (!frame)
        return nullptr;
    Ptr<Sprite> sprite(new Sprite());
    sprite->setSpriteFrame(frame);
    return sprite;
}

Ptr<Sprite> Sprite::createWithSpriteFrameName(const std::string& name) {
    Ptr<Sprite> sprite(new Sprite());
    return sprite->setSpriteFrame(name) ? sprite : nullptr;
}

// Null is allowed: the content size becomes zero and draw() shows nothing. Zeroing the density
// returns draw() to the director's scale, at which a picture 200 pixels wide is 100 points wide if
// the scale is 2.
void Sprite::setSpriteFrame(SpriteFrame* frame) {
    _frame = frame;
    _resourceName.clear();
    _pixelsPerPoint = Vec2::ZERO;
    const float scale = Director::getInstance()->getContentScaleFactor();
    setContentSize(frame ? frame->getOriginalSizeInPixels() / scale : Size::ZERO);
}

bool Sprite::setSpriteFrame(const std::string& frameName) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName);
    // An unknown name leaves the current picture in place.
    if (!frame) {
        log("sprite: no sprite frame named \"%s\"", frameName.c_str());
        return false;
    }
    setSpriteFrame(frame);
    _resourceName = frameName;
    return true;
}

void Sprite::setTexture(Texture* texture) {
    // The temporary pointer keeps the new frame alive until the call has stored it in _frame.
    setSpriteFrame(texture ? SpriteFrame::createWithTexture(texture).get() : nullptr);
}

void Sprite::setTextureKeepingSize(Texture* texture) {
    // A copy, not a reference, since setTexture() below overwrites the content size. Empty sizes
    // are refused because the densities are divided by them.
    const Size content = getContentSize();
    if (!texture || content.width <= 0 || content.height <= 0)
        return;
    const std::string resource = _resourceName;
    setTexture(texture);
    _resourceName = resource;
    setContentSize(content);
    // Set after setTexture(), which zeroes it. A 200x100 pixel texture over 50x50 points gives 4
    // across and 2 down.
    _pixelsPerPoint = {texture->getPixelsWide() / content.width,
                       texture->getPixelsHigh() / content.height};
}

bool Sprite::setTexture(const std::string& file) {
    Texture* texture = TextureCache::getInstance()->addImage(file);
    if (!texture)
        return false;  // the cache has said why
    setTexture(texture);
    _resourceName = file;
    return true;
}

void Sprite::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    const uint8_t opacity = getDisplayedOpacity();
    if (!_frame || opacity == 0)
        return;
    const Texture* texture = _frame->getTexture();
    const float scale = Director::getInstance()->getContentScaleFactor();
    const float scaleX = _pixelsPerPoint.x > 0 ? _pixelsPerPoint.x : scale;
    const float scaleY = _pixelsPerPoint.y > 0 ? _pixelsPerPoint.y : scale;
    const Rect& rect = _frame->getRectInPixels();
    const Size original = _frame->getOriginalSizeInPixels();
    const Vec2 offset = _frame->getOffsetInPixels();

    // The trimmed picture inside the original one, in points (y up).
    float left = ((original.width - rect.size.width) * 0.5f + offset.x) / scaleX;
    // A 60x40 rect from a 100x100 original, offset (5, -10), at scale 2 gives left 12.5, bottom
    // 10, right 42.5, top 30.
    float bottom = ((original.height - rect.size.height) * 0.5f + offset.y) / scaleY;
    float right = left + rect.size.width / scaleX;
    float top = bottom + rect.size.height / scaleY;
    // Flips mirror about the whole content, so trimmed margins change sides too. With width 50,
    // edges 12.5 and 42.5 become 37.5 and 7.5: left now exceeds right, which mirrors the picture
    // while its texture coordinates stay.
    const Size& content = getContentSize();
    if (_flippedX)
        std::tie(left, right) = std::make_pair(content.width - left, content.width - right);
    if (_flippedY)
        std::tie(bottom, top) = std::make_pair(content.height - bottom, content.height - top);

    // Texture coordinates of the upright corners top-left, top-right, bottom-left,
    // bottom-right. A rotated frame lies turned clockwise: its top-left is the region's
    // top-right corner.
    const float tw = static_cast<float>(texture->getPixelsWide());
    const float th = static_cast<float>(texture->getPixelsHigh());
    const float x = rect.origin.x, y = rect.origin.y, w = rect.size.width, h = rect.size.height;
    Vec2 uv[4];
    // The rect's size is the upright one, so a turned 60x40 picture covers 40 across and 60 down
    // in the texture.
    if (_frame->isRotated()) {
        uv[0] = {(x + h) / tw, y / th};
        uv[1] = {(x + h) / tw, (y + w) / th};
        uv[2] = {x / tw, y / th};
        uv[3] = {x / tw, (y + w) / th};
    } else {
        uv[0] = {x / tw, y / th};
        uv[1] = {(x + w) / tw, y / th};
        uv[2] = {x / tw, (y + h) / th};
        uv[3] = {(x + w) / tw, (y + h) / th};
    }
    const Color3B tint = getDisplayedColor();
    const Color4B color{tint.r, tint.g, tint.b, opacity};
    const Vertex vertices[4] = {
        {nodeToWorld.apply(Vec2(left, top)), uv[0], color},
        {nodeToWorld.apply(Vec2(right, top)), uv[1], color},
        {nodeToWorld.apply(Vec2(left, bottom)), uv[2], color},
        {nodeToWorld.apply(Vec2(right, bottom)), uv[3], color},
    };
    renderer.drawQuad(texture, vertices, _blend.mode);
}

}  // namespace engine
