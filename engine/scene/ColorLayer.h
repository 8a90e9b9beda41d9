#pragma once

#include "engine/scene/Layer.h"

namespace engine {

// A layer drawn as a solid rectangle of its colour. The colour's alpha is the layer's own
// opacity (setOpacity changes it), so a dimming layer fades by fading its opacity.
class ColorLayer : public Layer {
public:
    static Ptr<ColorLayer> create();                      // transparent black, full screen
    static Ptr<ColorLayer> create(const Color4B& color);  // full screen
    static Ptr<ColorLayer> create(const Color4B& color, float width, float height);

    bool init() override;
    virtual bool initWithColor(const Color4B& color);  // full screen
    virtual bool initWithColor(const Color4B& color, float width, float height);

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

protected:
    ColorLayer() = default;
};

}  // namespace engine
