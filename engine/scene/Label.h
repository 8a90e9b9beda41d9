#pragma once

#include <string>
#include <vector>

#include "engine/render/BitmapFont.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"

namespace engine {

enum class TextHAlignment { LEFT, CENTER, RIGHT };

// A line or lines of text ('\n' breaks lines): a bitmap font (".fnt" with page pictures), a
// TrueType file, or a system font by family name. The node colour colours the text and the
// displayed opacity fades it. Content size follows the text in design points.
class Label : public Node {
public:
    // Null (logged) when the font file or one of its pages cannot be loaded.
    static Ptr<Label> createWithBMFont(const std::string& fntFile, const std::string& text,
                                       TextHAlignment alignment = TextHAlignment::LEFT);
    // `fontSize` in design points. A non-zero `dimensions` fixes the content size; the text is
    // aligned inside it and starts at its top. Only what fits is drawn (a line too long for
    // the box's width, or without one the largest texture, ends in an ellipsis), so the cost
    // of a label is bounded by its box however long its text.
    static Ptr<Label> createWithTTF(const std::string& text, const std::string& fontFile,
                                    float fontSize, const Size& dimensions = Size::ZERO,
                                    TextHAlignment alignment = TextHAlignment::LEFT);
    // A family such as "Roboto Regular", found through the system's font configuration.
    static Ptr<Label> createWithSystemFont(const std::string& text, const std::string& family,
                                           float fontSize, const Size& dimensions = Size::ZERO,
                                           TextHAlignment alignment = TextHAlignment::LEFT);

    void setString(const std::string& text);
    const std::string& getString() const { return _text; }

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

protected:
    Label();

private:
    struct Quad {
        Rect rect;  // node space, points
        Vec2 uvTopLeft, uvBottomRight;
        int page;
    };

    bool _loadBitmapFont(const std::string& fntFile);
    void _layout();
    void _layoutBitmap(const std::vector<std::string>& lines, float scale);
    void _layoutTrueType(const std::vector<std::string>& lines, float scale);

    std::string _text;
    TextHAlignment _alignment = TextHAlignment::LEFT;
    Size _dimensions;

    // Bitmap fonts: glyph quads over the page textures.
    Ptr<BitmapFont> _bitmapFont;
    std::vector<Ptr<Texture>> _pages;
    std::vector<Quad> _quads;

    // TrueType: the whole text rendered into one texture.
    std::string _fontPath;
    float _fontSize = 0;
    Ptr<Texture> _textTexture;
    Rect _textRect;  // where the texture lies in node space
};

}  // namespace engine
