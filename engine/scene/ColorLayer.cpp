/*
 * Draws a node's content rectangle in one flat colour, as two triangles. The creators lead to the
 * three-argument initWithColor, which splits the colour: red, green and blue become the node
 * colour and alpha its opacity. draw() joins them again from the displayed values, so a cascading
 * parent can tint or fade the layer too.
 */
#include "engine/scene/ColorLayer.h"

#include "engine/render/Renderer.h"
#include "engine/runtime/Director.h"

namespace engine {

Ptr<ColorLayer> ColorLayer::create() {
    return create(Color4B{0, 0, 0, 0});
}

Ptr<ColorLayer> ColorLayer::create(const Color4B& color) {
    Ptr<ColorLayer> layer(new ColorLayer());
    return layer->initWithColor(color) ? layer : nullptr;
}

Ptr<ColorLayer> ColorLayer::create(const Color4B& color, float width, float height) {
    Ptr<ColorLayer> layer(new ColorLayer());
    return layer->initWithColor(color, width, height) ? layer : nullptr;
}

bool ColorLayer::init() {
    return initWithColor(Color4B{0, 0, 0, 0});
}

bool ColorLayer::initWithColor(const Color4B& color) {
    Size win = Director::getInstance()->getWinSize();
    return initWithColor(color, win.width, win.height);
}

bool ColorLayer::initWithColor(const Color4B& color, float width, float height) {
    if (!Layer::init())
        return false;
    // Must follow Layer::init(), which sets the full-screen size that the given one replaces.
    setColor({color.r, color.g, color.b});
    setOpacity(color.a);
    setContentSize({width, height});
    return true;
}

void ColorLayer::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    const uint8_t alpha = getDisplayedOpacity();
    if (alpha == 0)
        return;
    const Color3B rgb = getDisplayedColor();
    const Color4B color{rgb.r, rgb.g, rgb.b, alpha};
    const Size& size = getContentSize();
    const Vertex vertices[4] = {
        {nodeToWorld.apply(Vec2(0, 0)), {0, 1}, color},
        {nodeToWorld.apply(Vec2(size.width, 0)), {1, 1}, color},
        {nodeToWorld.apply(Vec2(0, size.height)), {0, 0}, color},
        {nodeToWorld.apply(Vec2(size.width, size.height)), {1, 0}, color},
    };
    // Both triangles share the edge between corners 1 and 2, the bottom-right and the top-left.
    static constexpr uint16_t indices[6] = {0, 1, 2, 2, 1, 3};
    // No texture is passed: the vertex colours alone fill the shape.
    renderer.drawTriangles(nullptr, vertices, 4, indices, 6, BlendMode::NORMAL);
}

}  // namespace engine
