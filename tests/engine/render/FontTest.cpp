/*
 * Checks the text side of rendering in two halves: a rasterizer that turns a line of text into an
 * RGBA image, and a parser for textual bitmap font descriptions. The rasterizer tests first
 * resolve a family name to a font file path, then pass that path to the drawing and measuring
 * calls. The parser tests feed in literal descriptions and look up glyphs, pages and kernings in
 * the result. Where a fallback or bad input should leave a trace, a log capture is created before
 * the call and searched afterwards. The rasterizer tests depend on Roboto being installed.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/render/BitmapFont.h"
#include "engine/render/sdl/SdlTextRasterizer.h"

using namespace engine;

namespace {

TEST(SystemFont, RobotoRegularResolvesToDebiansRoboto) {
    SdlTextRasterizer fonts;
    const std::string path = fonts.resolveSystemFont("Roboto Regular");
    EXPECT_NE(path.find("Roboto-Regular.ttf"), std::string::npos) << path;
    EXPECT_NE(fonts.resolveSystemFont("Roboto").find("Roboto"), std::string::npos);
}

TEST(SystemFont, UnknownFamilyFallsBackToTheDefaultWithALogLine) {
    LogCapture capture;
    SdlTextRasterizer fonts;
    EXPECT_FALSE(fonts.resolveSystemFont("No Such Family Anywhere").empty());
    EXPECT_TRUE(capture.contains("No Such Family Anywhere"));
}

TEST(TextRasterizing, DrawsWhiteCoverageOfTheText) {
    SdlTextRasterizer fonts;
    const std::string path = fonts.resolveSystemFont("Roboto Regular");
    Image wide, narrow;
    // The 4096 limit is far wider than either text, so the widths compared below come from the
    // text and not from a cut.
    ASSERT_TRUE(fonts.renderLine(path, 28, "Please click BACK", 4096, wide));
    ASSERT_TRUE(fonts.renderLine(path, 28, "Pl", 4096, narrow));
    EXPECT_GT(wide.width, narrow.width);
    EXPECT_GT(wide.height, 20);
    int covered = 0;
    // Pixels are four bytes with alpha last, hence the step of 4 and the offset of 3. Only nearly
    // opaque pixels have their colour checked.
    for (size_t i = 0; i < wide.rgba.size(); i += 4) {
        if (wide.rgba[i + 3] > 200) {
            ++covered;
            EXPECT_EQ(wide.rgba[i], 255);  // labels colour it through the vertex colour
        }
    }
    EXPECT_GT(covered, 100);
    TextRasterizer::LineMetrics metrics;
    ASSERT_TRUE(fonts.lineMetrics(path, 28, metrics));
    EXPECT_GE(metrics.height, 28);
}

TEST(TextRasterizing, EmptyLineAndMissingFont) {
    LogCapture capture;
    SdlTextRasterizer fonts;
    Image image;
    EXPECT_TRUE(fonts.renderLine(fonts.resolveSystemFont("Roboto"), 20, "", 4096, image));
    EXPECT_EQ(image.width, 0);
    EXPECT_GT(image.height, 0);  // an empty line still takes a line's height
    // The path skips the family lookup, so no fallback font steps in and the call itself has to
    // fail.
    EXPECT_FALSE(fonts.renderLine("/no/such/font.ttf", 20, "x", 4096, image));
    EXPECT_TRUE(capture.contains("/no/such/font.ttf"));
}

// However long the line, no more than the width is drawn, and the cut ends in an ellipsis.
TEST(TextRasterizing, DrawsOnlyWhatFitsTheWidth) {
    SdlTextRasterizer fonts;
    const std::string path = fonts.resolveSystemFont("Roboto Regular");
    std::string endless;
    // Each piece is 13 characters, so the line comes to 2.6 million.
    for (int i = 0; i < 200000; ++i)
        endless += "Long title " + std::to_string(i % 10) + " ";
    Image whole, cut, none;
    ASSERT_TRUE(fonts.renderLine(path, 28, "Long title 1 Long", 4096, whole));
    ASSERT_TRUE(fonts.renderLine(path, 28, endless, 300, cut));
    // A limit of zero still succeeds, giving an image with no width but a line's height.
    ASSERT_TRUE(fonts.renderLine(path, 28, endless, 0, none));
    EXPECT_LE(cut.width, 300);
    EXPECT_GT(cut.width, 250);  // as much as fits
    EXPECT_EQ(none.width, 0);
    EXPECT_GT(none.height, 0);
    // It is a beginning of the line with an ellipsis after it.
    int matched = -1;
    // Searches for the cut by drawing ever longer beginnings with an ellipsis and comparing the
    // pixels. Trailing spaces are dropped first, so lengths 10 and 11 both draw "Long title" and a
    // match there is reported as 10. A result above 10 therefore means at least the first digit
    // was kept.
    for (int length = 1; length < 60 && matched < 0; ++length) {
        std::string start = endless.substr(0, length);
        while (start.back() == ' ')
            start.pop_back();
        Image candidate;
        ASSERT_TRUE(fonts.renderLine(path, 28, start + "\u2026", 4096, candidate));
        if (candidate.width == cut.width && candidate.rgba == cut.rgba)
            matched = length;
    }
    EXPECT_GT(matched, 10);
    // A line that fits is drawn whole.
    Image again;
    // The limit equals the line's own width, so this pins the boundary: an exact fit is not cut.
    ASSERT_TRUE(fonts.renderLine(path, 28, "Long title 1 Long", whole.width, again));
    EXPECT_EQ(again.width, whole.width);
    EXPECT_EQ(again.rgba, whole.rgba);
}

// The ids are character codes: 48 is '0', 58 is ':' and 233 lies outside ASCII.
const char* FONT = R"(info face="Time Font" size=32 bold=0 italic=0 charset="" unicode=1
common lineHeight=40 base=32 scaleW=128 scaleH=64 pages=2 packed=0
page id=0 file="time_0.png"
page id=1 file="time_1.png"
chars count=3
char id=48 x=0 y=0 width=20 height=30 xoffset=1 yoffset=4 xadvance=22 page=0 chnl=15
char id=58 x=20 y=0 width=8 height=30 xoffset=0 yoffset=4 xadvance=10 page=1 chnl=15
char id=233 x=30 y=2 width=18 height=33 xoffset=2 yoffset=1 xadvance=21 page=0 chnl=15
kernings count=1
kerning first=48 second=58 amount=-2
)";

TEST(BitmapFontFile, ReadsPagesGlyphsAndKernings) {
    Ptr<BitmapFont> font = BitmapFont::parse(FONT, "time.fnt");
    ASSERT_TRUE(font);
    EXPECT_EQ(font->getLineHeight(), 40);
    EXPECT_EQ(font->getBase(), 32);
    EXPECT_EQ(font->getPageFiles(), (std::vector<std::string>{"time_0.png", "time_1.png"}));
    const BitmapFont::Glyph* colon = font->getGlyph(':');
    ASSERT_TRUE(colon);
    EXPECT_EQ(colon->rect, Rect(20, 0, 8, 30));
    EXPECT_EQ(colon->page, 1);
    EXPECT_EQ(colon->xAdvance, 10);
    ASSERT_TRUE(font->getGlyph(233));
    EXPECT_EQ(font->getGlyph(233)->yOffset, 1);
    EXPECT_EQ(font->getKerning('0', ':'), -2);
    // Kerning belongs to an ordered pair, so the reverse of a listed pair gives 0.
    EXPECT_EQ(font->getKerning(':', '0'), 0);
    EXPECT_EQ(font->getGlyph('A'), nullptr);
}

TEST(BitmapFontFile, RefusesWhatIsNotABitmapFont) {
    LogCapture capture;
    // Among the later cases, a glyph names page 3 when only page 0 exists, a lone page has id 900,
    // and a page id or the line height is not a number.
    const char* cases[] = {
        "",
        "just some text\nwith lines\n",
        "common lineHeight=40 base=32\nchar id=48 x=0 y=0 width=2 height=2 page=0\n",  // no page
        "common lineHeight=40\npage id=0 file=\"a.png\"\nchar id=48 width=2 height=2 page=3\n",
        "common lineHeight=40\npage id=900 file=\"a.png\"\n",
        "common lineHeight=40\npage id=nan file=\"a.png\"\nchar id=48 width=2 height=2\n",
        "common lineHeight=nan\npage id=0 file=\"a.png\"\nchar id=48 width=2 height=2\n",
    };
    for (const char* text : cases)
        EXPECT_FALSE(BitmapFont::parse(text, "bad.fnt")) << text;
    EXPECT_TRUE(capture.contains("bad.fnt"));
}

TEST(BitmapFontFile, GlyphsWithNumbersThatAreNoNumbersAreSkipped) {
    LogCapture capture;
    // Glyph 48 is well formed, so the font still loads while the bad entries around it are
    // dropped.
    auto font = BitmapFont::parse(
        "common lineHeight=40 base=32\npage id=0 file=\"a.png\"\n"
        "char id=48 x=0 y=0 width=2 height=2 xadvance=3 page=0\n"
        "char id=-nan x=0 y=0 width=2 height=2 page=0\n"
        "char id=49 x=nan y=0 width=2 height=2 page=0\n"
        "char id=50 x=0 y=0 width=2 height=2 page=1e30\n"
        "char id=51 x=0 y=0 width=inf height=2 page=0\n"
        "kerning first=48 second=48 amount=nan\n",
        "odd.fnt");
    ASSERT_TRUE(font);
    EXPECT_TRUE(font->getGlyph('0'));
    // This is code 0, not the digit: the glyph whose id is not a number must not end up stored
    // under zero.
    EXPECT_FALSE(font->getGlyph(0));
    for (char skipped : {'1', '2', '3'})
        EXPECT_FALSE(font->getGlyph(skipped)) << skipped;
    EXPECT_EQ(font->getKerning('0', '0'), 0);
    EXPECT_TRUE(capture.contains("odd.fnt"));
}

}  // namespace
