/*
 * Checks the JSON dump of a scene tree: which picture, text or state each kind of node reports,
 * and that odd bytes in a name cannot break the output. The first test builds a scene from one
 * small picture written to the harness's folder, and the second dumps single nodes. Both parse the
 * result again instead of comparing raw text.
 */
#include "engine/automation/SceneDump.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/render/sdl/PngWriter.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/testing/Harness.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/ProgressBar.h"

using namespace engine;

TEST(SceneDump, NamesWhatEachNodeShows) {
    Harness harness;
    Image image;
    image.width = 20, image.height = 10;
    // Four bytes for each of the 200 pixels, all 255, make an opaque white picture.
    image.rgba.assign(20 * 10 * 4, 255);
    const std::string file = harness.writablePath() + "picture.png";
    ASSERT_TRUE(PngWriter::write(image, file));
    // The frame has to be in the cache under this name before the sprite and the check box below
    // look it up.
    SpriteFrameCache::getInstance()->addSpriteFrame(
        SpriteFrame::createWithTexture(TextureCache::getInstance()->addImage(file)), "star-1");

    auto scene = Scene::create();
    scene->addChild(Sprite::createWithSpriteFrameName("star-1"));
    auto button = Button::create(file, "", "no-such-file.png");  // no disabled picture, logged
    ASSERT_TRUE(button);
    button->setEnabled(false);
    scene->addChild(button);
    auto label = Label::createWithSystemFont("Level 3", "Roboto Regular", 20);
    ASSERT_TRUE(label);
    scene->addChild(label);
    // PLIST makes the three names refer to cached sprite frames, not to files as in the button
    // above.
    auto box = CheckBox::create("star-1", "star-1", "star-1", TextureResType::PLIST);
    box->setSelected(true);
    scene->addChild(box);
    scene->addChild(ProgressBar::create(file, 40));

    rapidjson::Document dump;
    dump.Parse(engine::SceneDump::toJson(*scene).c_str());
    ASSERT_FALSE(dump.HasParseError());
    const auto& children = dump["children"];
    // The children share one z order and are dumped in the order they were added, so the indexes
    // below follow the calls above.
    ASSERT_EQ(children.Size(), 5u);
    EXPECT_STREQ(children[0]["picture"].GetString(), "star-1");
    // Disabled, without a disabled picture, it shows its normal one.
    EXPECT_STREQ(children[1]["type"].GetString(), "Button");
    EXPECT_STREQ(children[1]["picture"].GetString(), file.c_str());
    EXPECT_FALSE(children[1]["enabled"].GetBool());
    EXPECT_STREQ(children[2]["text"].GetString(), "Level 3");
    // A label has text but no picture, and the member is left out altogether instead of being
    // empty.
    EXPECT_FALSE(children[2].HasMember("picture"));
    EXPECT_TRUE(children[3]["selected"].GetBool());
    EXPECT_EQ(children[4]["percent"].GetDouble(), 40);
    EXPECT_STREQ(children[4]["picture"].GetString(), file.c_str());
    EXPECT_FALSE(dump.HasMember("picture"));  // the scene shows nothing itself
}

TEST(SceneDump, StaysValidJsonWhateverBytesANameHolds) {
    Harness harness;
    // Each byte that belongs to no valid sequence turns into its own U+FFFD, written EF BF BD. The
    // cut sequence E2 82 therefore gives two replacements, and the three surrogate bytes give
    // three.
    struct Case {
        std::string name;
        std::string shown;
    } cases[] = {
        {"caf\xC3\xA9 \xF0\x9F\x8E\x83", "caf\xC3\xA9 \xF0\x9F\x8E\x83"},  // kept as it is
        {"bad\xFF", "bad\xEF\xBF\xBD"},
        {"cut\xE2\x82", "cut\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"overlong\xC0\xAF", "overlong\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"surrogate\xED\xA0\x80", "surrogate\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
    };
    for (const Case& c : cases) {
        auto node = Node::create();
        node->setName(c.name);
        rapidjson::Document dump;
        // Without this flag rapidjson would let malformed UTF-8 in strings through, and the parse
        // would prove nothing about the encoding.
        dump.Parse<rapidjson::kParseValidateEncodingFlag>(engine::SceneDump::toJson(*node).c_str());
        ASSERT_FALSE(dump.HasParseError()) << c.shown;
        EXPECT_EQ(std::string(dump["name"].GetString()), c.shown);
    }
}
