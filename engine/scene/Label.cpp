/*
 * Lays out and draws text in one of two ways: from the page pictures of a bitmap font, one quad a
 * glyph, or as one texture painted from lines that the installed text rasterizer renders. A create
 * call checks the font, sets the fields that layout reads and then the string, whose change
 * triggers the layout. Layout works in pixels and divides by the director's content scale factor,
 * so the results are in design points. Drawing reuses the last layout but reads colour and opacity
 * afresh, so a new tint needs no new layout.
 */
#include "engine/scene/Label.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/core/Log.h"
#include "engine/core/Utf8.h"
#include "engine/render/TextRasterizer.h"
#include "engine/render/TextureCache.h"
#include "engine/runtime/Director.h"
#include "engine/storage/Files.h"

namespace engine {

namespace {

// The result has at least one line, even for empty text, and a trailing newline adds an empty one:
// "a\n" gives "a" and "". Splitting by bytes is sound in UTF-8, where a newline byte is not part
// of a longer character.
std::vector<std::string> _splitLines(const std::string& text) {
    std::vector<std::string> lines(1);
    for (char c : text) {
        if (c == '\n')
            lines.emplace_back();
        else
            lines.back() += c;
    }
    return lines;
}

float _alignedStart(TextHAlignment alignment, float lineWidth, float boxWidth) {
    switch (alignment) {
        case TextHAlignment::LEFT:
            return 0;
        case TextHAlignment::CENTER:
            // Floored to a whole pixel: a line of 50 in a box of 101 starts at 25, not 25.5. A
            // line wider than its box gets a negative start.
            return std::floor((boxWidth - lineWidth) * 0.5f);
        case TextHAlignment::RIGHT:
            return boxWidth - lineWidth;
    }
    return 0;
}

// Parsed fonts by full path: a label's text changes often, its font file never.
std::map<std::string, Ptr<BitmapFont>>& _bitmapFonts() {
    static std::map<std::string, Ptr<BitmapFont>> fonts;
    return fonts;
}

}  // namespace

Label::Label() {
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
}

Ptr<Label> Label::createWithBMFont(const std::string& fntFile, const std::string& text,
                                   TextHAlignment alignment) {
    Ptr<Label> label(new Label());
    if (!label->_loadBitmapFont(fntFile))
        return nullptr;
    // The alignment goes in before the string, because setString lays the text out at once.
    label->_alignment = alignment;
    label->setString(text);
    return label;
}

Ptr<Label> Label::createWithTTF(const std::string& text, const std::string& fontFile,
                                float fontSize, const Size& dimensions, TextHAlignment alignment) {
    TextRasterizer* rasterizer = TextRasterizer::get();
    if (!rasterizer) {
        log("label: no text rasterizer is installed");
        return nullptr;
    }
    const std::string path = Files::getInstance()->fullPathForFilename(fontFile);
    TextRasterizer::LineMetrics metrics;
    // The metrics at size 12 are thrown away; the call only proves that the rasterizer can read
    // the file. Layout asks again at its real pixel size.
    if (path.empty() || fontSize <= 0 || !rasterizer->lineMetrics(path, 12, metrics)) {
        log("label: no usable font file %s", fontFile.c_str());
        return nullptr;
    }
    Ptr<Label> label(new Label());
    label->_fontPath = path;
    label->_fontSize = fontSize;
    label->_dimensions = dimensions;
    label->_alignment = alignment;
    label->setString(text);
    return label;
}

Ptr<Label> Label::createWithSystemFont(const std::string& text, const std::string& family,
                                       float fontSize, const Size& dimensions,
                                       TextHAlignment alignment) {
    TextRasterizer* rasterizer = TextRasterizer::get();
    if (!rasterizer) {
        log("label: no text rasterizer is installed");
        return nullptr;
    }
    const std::string path = rasterizer->resolveSystemFont(family);
    if (path.empty())
        return nullptr;
    return createWithTTF(text, path, fontSize, dimensions, alignment);
}

bool Label::_loadBitmapFont(const std::string& fntFile) {
    Files* files = Files::getInstance();
    const std::string path = files->fullPathForFilename(fntFile);
    if (path.empty()) {
        log("label: no font file %s", fntFile.c_str());
        return false;
    }
    // Indexing puts a null entry in the map for a new path. A failed parse erases it again, so the
    // next label retries the file, and the reference must not be used after that erase.
    Ptr<BitmapFont>& font = _bitmapFonts()[path];
    if (!font)
        font = BitmapFont::parse(files->getStringFromFile(path), fntFile);
    if (!font) {
        _bitmapFonts().erase(path);
        return false;
    }
    // Page pictures are looked up beside the font file: "fonts/a.fnt" gives "fonts/". A path
    // without a slash gives an empty folder, since npos + 1 wraps to 0.
    const std::string folder = path.substr(0, path.find_last_of('/') + 1);
    for (const std::string& page : font->getPageFiles()) {
        Texture* texture = TextureCache::getInstance()->addImage(folder + page);
        if (!texture) {
            log("label: font %s misses its page %s", fntFile.c_str(), page.c_str());
            return false;
        }
        // Pages keep the order of getPageFiles(), because a glyph's page number indexes this
        // vector.
        _pages.emplace_back(texture);
    }
    _bitmapFont = font;
    return true;
}

void Label::setString(const std::string& text) {
    if (text == _text)
        return;  // the play's clock sets its text every frame; the layout only changes with it
    _text = text;
    _layout();
}

void Label::_layout() {
    const float scale = Director::getInstance()->getContentScaleFactor();
    const std::vector<std::string> lines = _splitLines(_text);
    if (_bitmapFont)
        _layoutBitmap(lines, scale);
    else
        _layoutTrueType(lines, scale);
}

// Works in two passes, since a line can only be aligned once the widest one is known. The first
// measures each line, the second places its glyphs; both must move the pen by the same steps or
// the alignment drifts.
void Label::_layoutBitmap(const std::vector<std::string>& lines, float scale) {
    _quads.clear();
    const BitmapFont& font = *_bitmapFont;
    std::vector<std::vector<uint32_t>> points;
    std::vector<float> widths;
    for (const std::string& line : lines) {
        points.push_back(utf8::codePoints(line));
        float pen = 0, right = 0;
        uint32_t previous = 0;
        for (uint32_t point : points.back()) {
            const BitmapFont::Glyph* glyph = font.getGlyph(point);
            if (!glyph)
                continue;
            pen += font.getKerning(previous, point);
            // A glyph may reach past its advance: with offset 1, width 12 and advance 10 the pen
            // stops at 10 but the picture ends at 13, so the line counts as 13 wide.
            right = std::max(right, pen + glyph->xOffset + glyph->rect.size.width);
            pen += glyph->xAdvance;
            previous = point;
        }
        widths.push_back(std::max(pen, right));
    }
    // Empty text still has one line here, so its size is forced to zero instead of one line
    // height.
    const float textWidth = _text.empty() ? 0 : *std::max_element(widths.begin(), widths.end());
    const float textHeight = _text.empty() ? 0 : font.getLineHeight() * lines.size();
    bool missing = false;
    for (size_t i = 0; i < points.size(); ++i) {
        float pen = _alignedStart(_alignment, widths[i], textWidth);
        const float lineTop = font.getLineHeight() * i;
        uint32_t previous = 0;
        for (uint32_t point : points[i]) {
            const BitmapFont::Glyph* glyph = font.getGlyph(point);
            if (!glyph) {
                missing = true;
                // Skipped before previous changes, so the glyphs on either side of a missing one
                // are kerned as neighbours, as in the measuring pass.
                continue;
            }
            pen += font.getKerning(previous, point);
            previous = point;
            const Texture* page = _pages[glyph->page].get();
            const float pw = static_cast<float>(page->getPixelsWide());
            const float ph = static_cast<float>(page->getPixelsHigh());
            const Rect& r = glyph->rect;
            const float left = pen + glyph->xOffset;
            // The font measures down from the top, the node up from the bottom. With a text height
            // of 40, a line top of 20, an offset of 4 and a glyph height of 12, the bottom is 40 -
            // 36 = 4.
            const float bottom = textHeight - (lineTop + glyph->yOffset + r.size.height);
            _quads.push_back(Quad{
                Rect(left / scale, bottom / scale, r.size.width / scale, r.size.height / scale),
                {r.origin.x / pw, r.origin.y / ph},
                {r.getMaxX() / pw, r.getMaxY() / ph},
                glyph->page});
            pen += glyph->xAdvance;
        }
    }
    // Logged once per layout, however many characters are missing.
    if (missing)
        log("label: the font lacks some characters of \"%s\"; they are left out", _text.c_str());
    setContentSize(Size(textWidth / scale, textHeight / scale));
}

void Label::_layoutTrueType(const std::vector<std::string>& lines, float scale) {
    // Dropped first, so that the early return below leaves no old text to draw.
    _textTexture.reset();
    TextRasterizer* rasterizer = TextRasterizer::get();
    Renderer* renderer = Director::getInstance()->getRenderer();
    const int pixelSize = std::max(1, static_cast<int>(std::lround(_fontSize * scale)));
    // Only what fits the box is drawn, and never more than the largest texture: a text from
    // outside may be as long as it likes.
    const int maxSize = renderer ? renderer->getMaxTextureSize() : Renderer::kCommonMaxTextureSize;
    // A dimension of 0 means no box on that side, and only the texture limit applies. A width of
    // 100 at scale 1.5 gives 150 pixels.
    const int boxWidth =
        _dimensions.width > 0 ? static_cast<int>(std::lround(_dimensions.width * scale)) : 0;
    const int boxHeight =
        _dimensions.height > 0 ? static_cast<int>(std::lround(_dimensions.height * scale)) : 0;
    const int maxWidth = std::max(1, std::min(boxWidth > 0 ? boxWidth : maxSize, maxSize));
    const int maxHeight = std::max(1, std::min(boxHeight > 0 ? boxHeight : maxSize, maxSize));
    TextRasterizer::LineMetrics metrics;
    std::vector<Image> rendered;
    bool ok = rasterizer && rasterizer->lineMetrics(_fontPath, pixelSize, metrics);
    int width = 0, height = 0;
    for (size_t i = 0; ok && i < lines.size(); ++i) {
        const int top = static_cast<int>(i) * metrics.height;
        // The first line is rendered even in a box lower than itself. With a height limit of 50
        // and lines of 20, the tops 0, 20 and 40 are rendered and 60 stops the loop; the third
        // line is cut at 50 when copied.
        if (i > 0 && top >= maxHeight)
            break;  // this line and the ones below lie outside
        rendered.emplace_back();
        ok = rasterizer->renderLine(_fontPath, pixelSize, lines[i], maxWidth, rendered.back());
        width = std::max(width, rendered.back().width);
        height = top + rendered.back().height;
    }
    if (!ok || _text.empty()) {
        setContentSize(_dimensions);
        return;
    }
    Image text;
    // With a box the image takes the box's width, so lines align within the box; without one they
    // align to the widest line.
    text.width = std::max(std::min(boxWidth > 0 ? boxWidth : width, maxWidth), 1);
    text.height = std::max(std::min(height, maxHeight), 1);
    text.rgba.assign(static_cast<size_t>(text.width) * text.height * 4, 0);
    for (size_t i = 0; i < rendered.size(); ++i) {
        const Image& line = rendered[i];
        const int x0 = static_cast<int>(_alignedStart(_alignment, line.width, text.width));
        const int y0 = static_cast<int>(i) * metrics.height;
        for (int y = 0; y < line.height && y0 + y < text.height; ++y) {
            for (int x = 0; x < line.width; ++x) {
                // A centred or right-aligned line wider than the image starts left of it, so both
                // edges are checked for each pixel.
                if (x0 + x < 0 || x0 + x >= text.width)
                    continue;
                const uint8_t* from = &line.rgba[(static_cast<size_t>(y) * line.width + x) * 4];
                uint8_t* to = &text.rgba[((static_cast<size_t>(y0 + y)) * text.width + x0 + x) * 4];
                // The pixels are white and carry the glyph shape in alpha only; the label's colour
                // arrives with the vertices in draw().
                to[0] = to[1] = to[2] = 255;
                // Where the images of neighbouring lines overlap, the larger alpha stays, so a
                // lower line's transparent pixels do not erase the line above.
                to[3] = std::max(to[3], from[3]);
            }
        }
    }
    // Without a renderer there is no texture, but the size below is still set, so node layout
    // works the same.
    if (renderer)
        _textTexture = renderer->createTexture(text);
    const Size textSize(text.width / scale, text.height / scale);
    const Size content(_dimensions.width > 0 ? _dimensions.width : textSize.width,
                       _dimensions.height > 0 ? _dimensions.height : textSize.height);
    // Text sits at the top of its box: in a box 100 high, text 30 high starts at y = 70.
    _textRect = Rect(0, content.height - textSize.height, textSize.width, textSize.height);
    setContentSize(content);
}

void Label::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    const uint8_t opacity = getDisplayedOpacity();
    if (opacity == 0)
        return;
    const Color3B tint = getDisplayedColor();
    const Color4B color{tint.r, tint.g, tint.b, opacity};
    // Corners go top-left, top-right, bottom-left, bottom-right. Texture v grows downwards while
    // node y grows upwards, so uv0 belongs to the rectangle's largest y.
    auto drawRect = [&](const Texture* texture, const Rect& r, Vec2 uv0, Vec2 uv1) {
        const Vertex vertices[4] = {
            {nodeToWorld.apply(Vec2(r.getMinX(), r.getMaxY())), uv0, color},
            {nodeToWorld.apply(Vec2(r.getMaxX(), r.getMaxY())), {uv1.x, uv0.y}, color},
            {nodeToWorld.apply(Vec2(r.getMinX(), r.getMinY())), {uv0.x, uv1.y}, color},
            {nodeToWorld.apply(Vec2(r.getMaxX(), r.getMinY())), uv1, color},
        };
        renderer.drawQuad(texture, vertices, BlendMode::NORMAL);
    };
    if (_textTexture)
        drawRect(_textTexture.get(), _textRect, {0, 0}, {1, 1});
    for (const Quad& quad : _quads)
        drawRect(_pages[quad.page].get(), quad.rect, quad.uvTopLeft, quad.uvBottomRight);
}

}  // namespace engine
