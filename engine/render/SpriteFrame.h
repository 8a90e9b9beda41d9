#pragma once

#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"
#include "engine/render/Texture.h"

namespace engine {

// A picture cut from a texture, as sprite sheets describe it. All values are texture pixels.
// The rectangle's origin is its top-left corner in the texture (y down) and its size is the
// picture's upright size: a rotated frame is stored turned 90° clockwise, so it covers
// height x width pixels of the texture. A trimmed frame is smaller than its original size;
// the offset (y up) moves its centre from the centre of the original picture.
class SpriteFrame : public Ref {
public:
    static Ptr<SpriteFrame> create(Ptr<Texture> texture, Rect rect, bool rotated, Vec2 offset,
                                   Size originalSize);
    static Ptr<SpriteFrame> createWithTexture(Ptr<Texture> texture);  // the whole texture

    Texture* getTexture() const { return _texture.get(); }
    const Rect& getRectInPixels() const { return _rect; }
    bool isRotated() const { return _rotated; }
    Vec2 getOffsetInPixels() const { return _offset; }
    Size getOriginalSizeInPixels() const { return _originalSize; }

private:
    SpriteFrame() = default;

    Ptr<Texture> _texture;
    Rect _rect;
    bool _rotated = false;
    Vec2 _offset;
    Size _originalSize;
};

}  // namespace engine
