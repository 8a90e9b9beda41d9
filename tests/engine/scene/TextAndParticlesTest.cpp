/*
 * Labels and particle bursts are drawn into a picture and judged by its pixels, by node sizes and
 * by log lines. The usual path is to write the input under root, create the node, add it to a
 * scene, run that scene on the harness and read the picture with shot(). Input has to exist before
 * create, and the scene has to run before the picture is taken. An unusable font or description
 * must give a null pointer, while a missing particle picture must not.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "DrawingFixture.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/Label.h"
#include "engine/scene/ParticleEmitter.h"
#include "engine/scene/Scene.h"

using namespace engine;
using namespace engine::drawing_test;

namespace {

constexpr Color4B BLACK{0, 0, 0, 255}, WHITE{255, 255, 255, 255};

class TextAndParticles : public DrawingTest {
protected:
    // Parent folders come first because std::ofstream does not create them. The unnamed stream
    // closes at the end of its statement, so the text is written out before a test goes on to load
    // it.
    void writeText(const std::string& name, const std::string& text) {
        std::filesystem::create_directories(std::filesystem::path(root + name).parent_path());
        std::ofstream(root + name) << text;
    }
    Ptr<Scene> sceneOn(Color4B background) {
        Ptr<Scene> scene = Scene::create();
        scene->addChild(ColorLayer::create(background));
        return scene;
    }
    int countPixels(const Image& image, bool (*test)(Color4B)) {
        int count = 0;
        for (int y = 0; y < image.height; ++y) {
            for (int x = 0; x < image.width; ++x)
                count += test(pixelAt(image, x, y));
        }
        return count;
    }
};

TEST_F(TextAndParticles, SystemFontLabelDrawsItsTextInItsColour) {
    Ptr<Scene> scene = sceneOn(WHITE);
    Ptr<Label> label = Label::createWithSystemFont("Hi", "Roboto Regular", 28);
    ASSERT_TRUE(label);
    const Size shortSize = label->getContentSize();
    EXPECT_GT(shortSize.height, 20);
    label->setString("Please click");
    EXPECT_GT(label->getContentSize().width, shortSize.width * 2);
    EXPECT_EQ(label->getString(), "Please click");
    label->setColor({200, 0, 0});
    label->setPosition(100, 50);
    scene->addChild(label);
    harness->runScene(scene);
    Image image = shot();
    EXPECT_GT(countPixels(image, [](Color4B c) { return c.r > 180 && c.g < 60 && c.b < 60; }), 40);
    // Edges blended with the white background only get lighter: half coverage of (200, 0, 0) gives
    // about (227, 127, 127). A pixel dark in both red and green would therefore be text drawn in
    // another colour.
    EXPECT_EQ(countPixels(image, [](Color4B c) { return c.g < 100 && c.r < 100; }), 0);
}

TEST_F(TextAndParticles, BitmapFontLabelPlacesGlyphsFromItsPage) {
    // Glyph '1' is a 6 x 10 block, ':' a 2 x 10 one; both advance 8 pixels.
    Image page = solidImage(16, 16, {0, 0, 0, 0});
    paint(page, 0, 0, 6, 10, WHITE);
    paint(page, 8, 0, 2, 10, WHITE);
    writePicture("fonts/time_0.png", page);
    writeText("fonts/time.fnt",
              "info face=\"t\" size=10\ncommon lineHeight=12 base=10 scaleW=16 scaleH=16 "
              "pages=1\npage id=0 file=\"time_0.png\"\nchars count=2\n"
              "char id=49 x=0 y=0 width=6 height=10 xoffset=0 yoffset=2 xadvance=8 page=0\n"
              "char id=58 x=8 y=0 width=2 height=10 xoffset=0 yoffset=2 xadvance=8 page=0\n");
    Ptr<Scene> scene = sceneOn(BLACK);
    Ptr<Label> label = Label::createWithBMFont("fonts/time.fnt", "1:1");
    ASSERT_TRUE(label);
    // Three advances of 8 make the width 24, and the height is the lineHeight of 12, not the 10
    // rows of a glyph.
    EXPECT_EQ(label->getContentSize(), Size(24, 12));
    label->setAnchorPoint({0, 0});
    label->setPosition(100, 50);  // glyph tops 2 below the line top: rows 100-62+2 .. +10
    label->setColor({0, 255, 0});
    scene->addChild(label);
    harness->runScene(scene);
    Image image = shot();
    // Row 44 lies inside the glyph rows 40 to 49. From x = 100 the advances of 8 put '1' at
    // columns 100 to 105, ':' at 108 and 109 and the second '1' at 116 to 121, so 102, 108 and 118
    // are lit and 107 falls in a gap.
    const int row = 100 - 62 + 6;
    EXPECT_TRUE(near(pixelAt(image, 102, row), {0, 255, 0, 255}));
    EXPECT_TRUE(near(pixelAt(image, 107, row), BLACK));  // between '1' and ':'
    EXPECT_TRUE(near(pixelAt(image, 108, row), {0, 255, 0, 255}));
    EXPECT_TRUE(near(pixelAt(image, 118, row), {0, 255, 0, 255}));

    LogCapture capture;
    label->setString("1x");  // a character the font lacks is left out, and said so
    EXPECT_EQ(label->getContentSize(), Size(8, 12));
    EXPECT_TRUE(capture.contains("1x"));
    EXPECT_FALSE(Label::createWithBMFont("fonts/none.fnt", "1"));
    writeText("fonts/nopage.fnt",
              "common lineHeight=12\npage id=0 file=\"gone.png\"\n"
              "char id=49 x=0 y=0 width=6 height=10 page=0\n");
    EXPECT_FALSE(Label::createWithBMFont("fonts/nopage.fnt", "1"));
}

TEST_F(TextAndParticles, TrueTypeFileAndEmptyText) {
    Ptr<Label> label = Label::createWithTTF("", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                                            20, Size::ZERO, TextHAlignment::CENTER);
    ASSERT_TRUE(label);
    EXPECT_EQ(label->getContentSize(), Size::ZERO);
    label->setString("two\nlines");
    EXPECT_GT(label->getContentSize().height, 40);
    EXPECT_FALSE(Label::createWithTTF("x", "fonts/missing.ttf", 20));
}

// A text from outside may be endless: a label draws what fits its box, or without one the
// largest texture, so it still shows its beginning instead of nothing at all.
TEST_F(TextAndParticles, EndlessTextIsDrawnAsFarAsItFits) {
    std::string endless, manyLines;
    for (int i = 0; i < 12000; ++i) {
        endless += "Long title " + std::to_string(i % 10) + " ";
        manyLines += "Line " + std::to_string(i) + "\n";
    }
    const int maxSize = harness->director().getRenderer()->getMaxTextureSize();
    struct Case {
        const char* name;
        const std::string& text;
        Size box;
    } cases[] = {
        {"one endless line", endless, Size::ZERO},
        {"endless lines", manyLines, Size::ZERO},
        {"one endless line in a box", endless, Size(120, 0)},
        {"endless lines in a box", manyLines, Size(120, 60)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ptr<Scene> scene = sceneOn(BLACK);
        Ptr<Label> label = Label::createWithSystemFont(c.text, "Roboto Regular", 20, c.box);
        ASSERT_TRUE(label);
        EXPECT_EQ(label->getString(), c.text);
        const Size size = label->getContentSize();
        // A zero in the box means no limit on that side, so the texture limit applies: Size(120,
        // 0) allows a width of 120 and a height up to maxSize.
        EXPECT_LE(size.width, c.box.width > 0 ? c.box.width : maxSize);
        EXPECT_LE(size.height, c.box.height > 0 ? c.box.height : maxSize);
        // Anchored by its top left corner at the top of the stage, the label shows the beginning
        // of its text even when it is far taller than the picture.
        label->setAnchorPoint({0, 1});
        label->setPosition(0, 100);
        scene->addChild(label);
        harness->runScene(scene);
        const Image image = shot();
        EXPECT_GT(countPixels(image, [](Color4B c) { return c.r > 180; }), 30);
        if (c.box.width > 0) {  // nothing right of the box
            int outside = 0;
            for (int y = 0; y < image.height; ++y) {
                for (int x = 125; x < image.width; ++x)
                    outside += pixelAt(image, x, y).r > 60;
            }
            EXPECT_EQ(outside, 0);
        }
    }
}

// Zero speed, gravity and variances keep the particles on one spot, and equal start and finish
// values hold size and colour constant, so the pixels can be worked out. Eight particles over a
// life of 0.5 s give 16 a second. Tests alter copies of this text by searching for its exact tags,
// so a change of layout here can break them.
const char* PARTICLES = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
<key>maxParticles</key><integer>8</integer>
<key>duration</key><real>0.2</real>
<key>particleLifespan</key><real>0.5</real>
<key>particleLifespanVariance</key><real>0</real>
<key>angle</key><real>90</real><key>angleVariance</key><real>0</real>
<key>speed</key><real>0</real><key>speedVariance</key><real>0</real>
<key>gravityx</key><real>0</real><key>gravityy</key><real>0</real>
<key>startParticleSize</key><real>20</real><key>finishParticleSize</key><real>20</real>
<key>startColorRed</key><real>0.25</real><key>startColorGreen</key><real>0</real>
<key>startColorBlue</key><real>0</real><key>startColorAlpha</key><real>1</real>
<key>finishColorRed</key><real>0.25</real><key>finishColorGreen</key><real>0</real>
<key>finishColorBlue</key><real>0</real><key>finishColorAlpha</key><real>1</real>
<key>sourcePositionVariancex</key><real>0</real><key>sourcePositionVariancey</key><real>0</real>
<key>blendFuncSource</key><integer>770</integer><key>blendFuncDestination</key><integer>1</integer>
<key>textureFileName</key><string>spark.png</string>
<key>emitterType</key><real>0</real>
</dict></plist>)";

TEST_F(TextAndParticles, BurstBlendsAdditivelyAndRemovesItselfWhenFinished) {
    writePicture("pfx/spark.png", solidImage(4, 4, WHITE));
    writeText("pfx/burst.plist", PARTICLES);
    Ptr<Scene> scene = sceneOn(BLACK);
    Ptr<ParticleEmitter> burst = ParticleEmitter::create("pfx/burst.plist");
    ASSERT_TRUE(burst);
    EXPECT_EQ(burst->getBlendFunc(), BlendFunc::ADDITIVE);
    ASSERT_TRUE(burst->getTexture());
    burst->setAutoRemoveOnFinish(true);
    burst->setPosition(100, 50);
    scene->addChild(burst);
    harness->runScene(scene);
    // These frames must carry the clock past the 0.2 s of emission yet stay within the 0.5 s life
    // of the particles, since the checks below want an inactive emitter that still has some.
    harness->runFrames(14);  // 16 per second for 0.2 s: about three particles on one spot
    EXPECT_GE(burst->getParticleCount(), 2);
    EXPECT_LE(burst->getParticleCount(), 8);
    // A quarter red is about 64 of 255, so two particles added together give about 128 and pass
    // the bound of 120, while normal blending of opaque ones would stay at 64. At size 20 they
    // reach 10 pixels from row 50, which leaves row 20 black.
    Image image = shot();
    // Each adds a quarter red: overlapping ones add up, which normal blending would not.
    EXPECT_GE(pixelAt(image, 100, 50).r, 120);
    EXPECT_TRUE(near(pixelAt(image, 100, 20), BLACK));
    EXPECT_FALSE(burst->isActive());

    // This outlasts the 0.5 s life, so even the last particle born is gone and the emitter can
    // leave the scene.
    harness->runSeconds(0.6);
    EXPECT_EQ(burst->getParticleCount(), 0);
    EXPECT_EQ(burst->getParent(), nullptr);  // removed itself
}

TEST_F(TextAndParticles, StopAndResetAndRefusedDescriptions) {
    writeText("pfx/burst.plist", PARTICLES);
    Ptr<Scene> scene = sceneOn(BLACK);
    // Capturing starts before the first create and lasts to the end of the test, so it holds both
    // the texture warning and the later refusals.
    LogCapture capture;
    Ptr<ParticleEmitter> burst = ParticleEmitter::create("pfx/burst.plist");  // no texture file
    ASSERT_TRUE(burst);
    EXPECT_TRUE(capture.contains("plain squares"));
    scene->addChild(burst);
    harness->runScene(scene);
    burst->stopSystem();
    harness->runSeconds(1);
    EXPECT_EQ(burst->getParticleCount(), 0);
    EXPECT_EQ(burst->getParent(), scene.get());  // not told to remove itself
    burst->resetSystem();
    harness->runFrames(6);
    EXPECT_GT(burst->getParticleCount(), 0);

    EXPECT_FALSE(ParticleEmitter::create("pfx/none.plist"));
    std::string noCount = PARTICLES;
    noCount.replace(noCount.find("<integer>8</integer>"), 20, "<integer>0</integer>");
    writeText("pfx/empty.plist", noCount);
    EXPECT_FALSE(ParticleEmitter::create("pfx/empty.plist"));
    // A NaN duration or life would keep a self-removing burst on the stage for ever.
    for (const char* key : {"<key>duration</key>", "<key>particleLifespan</key>"}) {
        std::string endless = PARTICLES;
        // The closing tag in key keeps particleLifespan from matching particleLifespanVariance.
        // The search goes on to the next real tag, and the replacement swaps that tag and its
        // number, 9 characters for duration, leaving the closing tag in place.
        const size_t value = endless.find("<real>", endless.find(key));
        endless.replace(value, endless.find("</real>", value) - value, "<real>nan");
        writeText("pfx/endless.plist", endless);
        EXPECT_FALSE(ParticleEmitter::create("pfx/endless.plist")) << key;
    }
    EXPECT_TRUE(capture.contains("not a finite number"));
}

}  // namespace
