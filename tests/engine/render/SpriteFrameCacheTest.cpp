/*
 * Turns property-list text held in the test into value maps with PlistReader, loads those into a
 * SpriteFrameCache and checks which frames come out and with what geometry. Each cache is a local
 * object, so frames never carry over from one test to the next, and nothing is drawn: a texture
 * matters here only by its size and identity. Where a sheet or frame should be turned down, a
 * LogCapture opened before the load shows that the log names it. The last test exercises the
 * reader alone.
 */
#include "engine/render/SpriteFrameCache.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/PlistReader.h"

using namespace engine;

namespace {

// A texture with no picture behind it. It only hands a size to the base class, which lets the
// sheets load without a renderer.
struct SheetTexture : Texture {
    SheetTexture(int w, int h) : Texture(w, h) {}
};

Ptr<Texture> texture(int w, int h) {
    return Ptr<Texture>(new SheetTexture(w, h));
}

// Parses anew on each call and returns the map by value, so a test may alter its copy without
// changing what another test sees.
ValueMap sheet(const std::string& xml) {
    Value value = PlistReader::readDictionary(xml, "sheet.plist");
    EXPECT_FALSE(value.isNull());
    return value.asValueMap();
}

// Two usable frames and two that must be dropped. "outside" starts at y 200 on a texture 128 high,
// and would also end at x 300 on one 256 wide. "broken" has a single pair of numbers where a
// rectangle needs two. "tick" is rotated: upright it is 40 x 60, so on the texture it covers x 110
// to 170 and y 4 to 44.
const char* FORMAT_2 = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
    <key>frames</key>
    <dict>
        <key>play-button</key>
        <dict>
            <key>frame</key><string>{{2,4},{100,50}}</string>
            <key>offset</key><string>{0,0}</string>
            <key>rotated</key><false/>
            <key>sourceColorRect</key><string>{{0,0},{100,50}}</string>
            <key>sourceSize</key><string>{100,50}</string>
        </dict>
        <key>tick</key>
        <dict>
            <key>frame</key><string>{{110,4},{40,60}}</string>
            <key>offset</key><string>{-3,2.5}</string>
            <key>rotated</key><true/>
            <key>sourceColorRect</key><string>{{7,2},{40,60}}</string>
            <key>sourceSize</key><string>{60,70}</string>
        </dict>
        <key>outside</key>
        <dict>
            <key>frame</key><string>{{200,200},{100,100}}</string>
            <key>offset</key><string>{0,0}</string>
            <key>rotated</key><false/>
            <key>sourceSize</key><string>{100,100}</string>
        </dict>
        <key>broken</key>
        <dict>
            <key>frame</key><string>{{1,2}}</string>
        </dict>
    </dict>
    <key>metadata</key>
    <dict>
        <key>format</key><integer>2</integer>
        <key>size</key><string>{256,128}</string>
        <key>textureFileName</key><string>ui1.webp</string>
    </dict>
</dict>
</plist>)";

// The same kind of facts under different key names, with rectangle, offset and source size spelled
// spriteOffset, spriteSourceSize and textureRect. The rotated 30 x 20 frame covers 20 x 30 of the
// texture, x 10 to 30 and y 20 to 50, which fits the 64 x 64 texture used with it.
const char* FORMAT_3 = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0">
<dict>
    <key>frames</key>
    <dict>
        <key>star-1</key>
        <dict>
            <key>aliases</key><array/>
            <key>spriteOffset</key><string>{1,-1}</string>
            <key>spriteSize</key><string>{30,20}</string>
            <key>spriteSourceSize</key><string>{34,24}</string>
            <key>textureRect</key><string>{{10,20},{30,20}}</string>
            <key>textureRotated</key><true/>
        </dict>
    </dict>
    <key>metadata</key>
    <dict><key>format</key><integer>3</integer></dict>
</dict>
</plist>)";

TEST(SpriteFrameCache, ReadsFormatTwoWithRotatedAndTrimmedFrames) {
    LogCapture capture;
    Ptr<Texture> sheetTexture = texture(256, 128);
    SpriteFrameCache cache;
    // Succeeds although two of the four frames are dropped: a bad frame costs only itself, and the
    // result speaks for the sheet.
    ASSERT_TRUE(
        cache.addSpriteFramesWithDictionary(sheet(FORMAT_2), sheetTexture.get(), "ui1.plist"));

    SpriteFrame* play = cache.getSpriteFrameByName("play-button");
    ASSERT_TRUE(play);
    EXPECT_EQ(play->getTexture(), sheetTexture.get());
    EXPECT_EQ(play->getRectInPixels(), Rect(2, 4, 100, 50));
    EXPECT_FALSE(play->isRotated());
    EXPECT_EQ(play->getOriginalSizeInPixels(), Size(100, 50));

    SpriteFrame* tick = cache.getSpriteFrameByName("tick");
    ASSERT_TRUE(tick);
    EXPECT_TRUE(tick->isRotated());
    EXPECT_EQ(tick->getRectInPixels(), Rect(110, 4, 40, 60));  // upright size
    // The offset may be negative and fractional, so it has to survive parsing as a float and not
    // be rounded to whole pixels.
    EXPECT_EQ(tick->getOffsetInPixels(), Vec2(-3, 2.5f));
    EXPECT_EQ(tick->getOriginalSizeInPixels(), Size(60, 70));

    // Frames that make no sense are skipped, named in the log; the rest of the sheet stands.
    EXPECT_EQ(cache.getSpriteFrameByName("outside"), nullptr);
    EXPECT_EQ(cache.getSpriteFrameByName("broken"), nullptr);
    EXPECT_TRUE(capture.contains("\"outside\""));
    EXPECT_TRUE(capture.contains("\"broken\""));
}

TEST(SpriteFrameCache, ReadsFormatThreeKeys) {
    Ptr<Texture> sheetTexture = texture(64, 64);
    SpriteFrameCache cache;
    ASSERT_TRUE(
        cache.addSpriteFramesWithDictionary(sheet(FORMAT_3), sheetTexture.get(), "ui2.plist"));
    SpriteFrame* star = cache.getSpriteFrameByName("star-1");
    ASSERT_TRUE(star);
    EXPECT_TRUE(star->isRotated());
    // Width and height stay as written in the sheet even though the frame is rotated; the turn is
    // reported by isRotated() alone.
    EXPECT_EQ(star->getRectInPixels(), Rect(10, 20, 30, 20));
    EXPECT_EQ(star->getOffsetInPixels(), Vec2(1, -1));
    EXPECT_EQ(star->getOriginalSizeInPixels(), Size(34, 24));
}

TEST(SpriteFrameCache, RotatedFrameMustFitTurnedOnItsTexture) {
    // 40 x 60 upright covers 60 x 40 of the texture when rotated: fits 170 wide, not 160.
    LogCapture capture;
    SpriteFrameCache cache;
    Ptr<Texture> narrow = texture(160, 128), wide = texture(170, 128);
    // The turned frame ends at 110 + 60 = 170, past the 160 of this texture. Checking the upright
    // width instead would give 110 + 40 = 150 and wrongly let it in.
    cache.addSpriteFramesWithDictionary(sheet(FORMAT_2), narrow.get(), "a.plist");
    EXPECT_EQ(cache.getSpriteFrameByName("tick"), nullptr);
    // Here 170 equals the texture width, so a frame that ends exactly on the edge still counts as
    // inside. The earlier refusal must not stick to the name either, because the same cache is
    // asked again.
    cache.addSpriteFramesWithDictionary(sheet(FORMAT_2), wide.get(), "b.plist");
    EXPECT_NE(cache.getSpriteFrameByName("tick"), nullptr);
}

TEST(SpriteFrameCache, RemovalByNameFileTextureAndUse) {
    Ptr<Texture> first = texture(256, 128), second = texture(64, 64);
    SpriteFrameCache cache;
    cache.addSpriteFramesWithDictionary(sheet(FORMAT_2), first.get(), "ui1.plist");
    cache.addSpriteFramesWithDictionary(sheet(FORMAT_3), second.get(), "ui2.plist");

    // Takes out one frame of the sheet; "tick" from the same sheet shows that its neighbours stay.
    cache.removeSpriteFrameByName("play-button");
    EXPECT_EQ(cache.getSpriteFrameByName("play-button"), nullptr);
    EXPECT_NE(cache.getSpriteFrameByName("tick"), nullptr);

    // The file is identified by the name given when the sheet was added. One of its frames,
    // "play-button", is already gone by now, and the removal has to cope with that.
    cache.removeSpriteFramesFromFile("ui1.plist");
    EXPECT_EQ(cache.getSpriteFrameByName("tick"), nullptr);
    EXPECT_NE(cache.getSpriteFrameByName("star-1"), nullptr);

    // The Ptr is a second owner beside the cache, and this is what makes the frame count as used.
    // A raw pointer would not keep it.
    Ptr<SpriteFrame> held = cache.getSpriteFrameByName("star-1");
    cache.removeUnusedSpriteFrames();
    EXPECT_NE(cache.getSpriteFrameByName("star-1"), nullptr);  // still held outside
    held.reset();
    cache.removeUnusedSpriteFrames();
    EXPECT_EQ(cache.getSpriteFrameByName("star-1"), nullptr);

    // The sheet's only frame was just removed as unused, so adding the same file name again must
    // bring it back and not be skipped as already loaded.
    cache.addSpriteFramesWithDictionary(sheet(FORMAT_3), second.get(), "ui2.plist");
    // Matches frames by the texture they were added with, whatever file they came from.
    cache.removeSpriteFramesFromTexture(second.get());
    EXPECT_EQ(cache.getSpriteFrameByName("star-1"), nullptr);
}

TEST(SpriteFrameCache, RefusesSheetsItCannotUse) {
    LogCapture capture;
    Ptr<Texture> sheetTexture = texture(64, 64);
    SpriteFrameCache cache;
    EXPECT_FALSE(cache.addSpriteFramesWithDictionary(sheet(FORMAT_3), nullptr, "none.plist"));
    EXPECT_FALSE(
        cache.addSpriteFramesWithDictionary(ValueMap{}, sheetTexture.get(), "empty.plist"));
    ValueMap future = sheet(FORMAT_3);
    // Only the format number changes. The frames are still the valid ones of the format 3 sheet,
    // so the refusal can come from nothing else.
    future["metadata"].asValueMap()["format"] = 9;
    EXPECT_FALSE(cache.addSpriteFramesWithDictionary(future, sheetTexture.get(), "future.plist"));
    EXPECT_TRUE(capture.contains("future.plist"));
    EXPECT_FALSE(cache.addSpriteFramesWithFile("/no/such/sheet.plist", sheetTexture.get()));

    // Numbers that are no numbers, or a negative source size, leave the frame out.
    const char* oddFrames[][2] = {
        {"frame", "{{-nan,0},{8,8}}"}, {"frame", "{{0,0},{nan,8}}"}, {"offset", "{nan,0}"},
        {"sourceSize", "{-inf,8}"},    {"sourceSize", "{-8,8}"},
    };
    // Each row replaces or adds one key of an otherwise plain 8 x 8 frame at the origin, so the
    // value under test is the only odd one.
    for (const auto& [key, text] : oddFrames) {
        ValueMap frame{{"frame", Value("{{0,0},{8,8}}")}};
        frame[key] = Value(text);
        // There is no metadata here at all, and the sheet is still accepted: a missing format is
        // no error, unlike an unknown one.
        ValueMap odd{{"frames", Value(ValueMap{{"odd", Value(frame)}})}};
        // True even though the sheet's single frame is dropped. The cache is shared by all rows,
        // which works because no row may leave a frame named "odd" behind.
        EXPECT_TRUE(cache.addSpriteFramesWithDictionary(odd, sheetTexture.get(), "odd.plist"));
        EXPECT_FALSE(cache.getSpriteFrameByName("odd")) << key << " " << text;
    }
}

TEST(PlistReader, ReadsEveryKindAndRefusesMalformedText) {
    Value root = PlistReader::readDictionary(R"(<plist><dict>
        <key>n</key><integer>-7</integer><key>r</key><real>0.25</real>
        <key>t</key><true/><key>s</key><string>pfx/star.png</string>
        <key>list</key><array><integer>1</integer><dict/></array>
    </dict></plist>)",
                                             "kinds.plist");
    const ValueMap& map = root.asValueMap();
    EXPECT_EQ(map.at("n").asInt(), -7);
    EXPECT_DOUBLE_EQ(map.at("r").asDouble(), 0.25);
    EXPECT_TRUE(map.at("t").asBool());
    EXPECT_EQ(map.at("s").asString(), "pfx/star.png");
    // The empty dictionary counts as an element of its own beside the integer.
    EXPECT_EQ(map.at("list").asValueVector().size(), 2u);

    LogCapture capture;
    std::string deep = "<plist><dict><key>a</key>";
    // Every array opened here is closed below, so the text is well formed and only its depth of
    // 200 levels can be the reason for refusing it.
    for (int i = 0; i < 200; ++i)
        deep += "<array>";
    for (int i = 0; i < 200; ++i)
        deep += "</array>";
    deep += "</dict></plist>";
    // In order: no text, text cut off before its closing tags, a top level that is not a
    // dictionary, a key without a value, and an element of unknown kind.
    const char* bad[] = {"", "<plist><dict><key>a</key>", "<plist><array/></plist>",
                         "<plist><dict><key>a</key></dict></plist>",
                         "<plist><dict><key>a</key><widget/></dict></plist>"};
    for (const char* text : bad)
        EXPECT_TRUE(PlistReader::readDictionary(text, "bad.plist").isNull()) << text;
    EXPECT_TRUE(PlistReader::readDictionary(deep, "deep.plist").isNull());
    EXPECT_TRUE(capture.contains("deep.plist"));
}

}  // namespace
