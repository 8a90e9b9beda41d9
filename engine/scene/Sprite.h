#pragma once

#include <string>

#include "engine/render/BlendFunc.h"
#include "engine/render/SpriteFrame.h"
#include "engine/scene/Node.h"

namespace engine {

// A picture: a whole texture or a sprite frame. Its content size is the picture's original
// pixel size divided by the director's content scale factor. The node colour tints it by
// multiplication (black shows a silhouette); the displayed opacity fades it.
class Sprite : public Node {
public:
    static Ptr<Sprite> create();  // shows nothing until it gets a frame
    // Through the texture cache and the file search paths. Null (logged) when it cannot load.
    static Ptr<Sprite> create(const std::string& file);
    static Ptr<Sprite> createWithTexture(Texture* texture);
    static Ptr<Sprite> createWithSpriteFrame(SpriteFrame* frame);
    // From the sprite-frame cache; null (logged) when no frame has that name.
    static Ptr<Sprite> createWithSpriteFrameName(const std::string& name);

    void setSpriteFrame(SpriteFrame* frame);  // keeps position, anchor and colour
    bool setSpriteFrame(const std::string& frameName);
    SpriteFrame* getSpriteFrame() const { return _frame.get(); }
    void setTexture(Texture* texture);  // the whole texture
    bool setTexture(const std::string& file);
    // The whole of `texture` drawn over the sprite's content size, which stays as it is: a finer
    // (or coarser) picture of the same thing in place of the one shown. Null is ignored.
    void setTextureKeepingSize(Texture* texture);
    Texture* getTexture() const { return _frame ? _frame->getTexture() : nullptr; }
    // What the picture came from: the frame name or the file name given (empty otherwise).
    const std::string& getResourceName() const { return _resourceName; }

    void setBlendFunc(const BlendFunc& blend) { _blend = blend; }
    const BlendFunc& getBlendFunc() const { return _blend; }

    void setFlippedX(bool flipped) { _flippedX = flipped; }  // mirrored left to right
    void setFlippedY(bool flipped) { _flippedY = flipped; }  // mirrored top to bottom

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

protected:
    Sprite();

private:
    Ptr<SpriteFrame> _frame;
    std::string _resourceName;
    BlendFunc _blend;
    bool _flippedX = false, _flippedY = false;
    // The picture's pixels per point across and down; zero: the director's content scale.
    Vec2 _pixelsPerPoint;
};

}  // namespace engine
