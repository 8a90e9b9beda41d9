#pragma once

#include <string>

#include "engine/render/SpriteFrame.h"
#include "engine/scene/Sprite.h"

namespace engine {

class Node;
class Renderer;

// Where a widget's picture comes from: a picture file, or a frame of the sprite-frame cache.
enum class TextureResType { LOCAL, PLIST };

// One picture that a widget draws as part of itself (a button's normal image, a check box's
// mark). It is not a node of the scene graph, so a widget's children stay the game's own; it
// takes the widget's displayed colour and opacity when drawn.
class WidgetPicture {
public:
    WidgetPicture();

    // An empty name clears the picture. A file or frame that cannot be found is logged and
    // leaves the picture empty.
    bool load(const std::string& name, TextureResType type);
    void clear();
    bool isLoaded() const { return _sprite->getSpriteFrame() != nullptr; }
    // The file or frame name given, empty when nothing is loaded.
    const std::string& getName() const { return _name; }
    TextureResType getType() const { return _type; }
    Size getSize() const { return _sprite->getContentSize(); }  // in points
    SpriteFrame* getSpriteFrame() const { return _sprite->getSpriteFrame(); }
    // Shows another frame (a cut of the loaded one) while keeping the name.
    void showFrame(SpriteFrame* frame);

    // Draws the picture centred on `centre` of the owner's content, scaled about it.
    void draw(Renderer& renderer, const AffineTransform& ownerToWorld, const Node& owner,
              Vec2 centre, float scale = 1) const;

private:
    Ptr<Sprite> _sprite;
    std::string _name;
    TextureResType _type = TextureResType::LOCAL;
};

}  // namespace engine
