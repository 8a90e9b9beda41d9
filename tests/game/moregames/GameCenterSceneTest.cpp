/*
 * Drives the game center scene as a player would and checks what it shows. A test first writes a
 * catalog, and icons where it needs them, into the writable folder and then opens the scene, which
 * is built from what lies there. The rows are rebuilt from the children of the scroll view, paired
 * by their height in the list, and taps go through the harness at world positions. Pages that a
 * tap opens end up in a process launcher instead of a browser.
 */
#include "game/moregames/GameCenterScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>

#include "engine/platform/Plugins.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/testing/FakeNativeUtils.h"
#include "engine/ui/ScrollView.h"
#include "game/moregames/LuDownloadManager.h"
#include "tests/game/menus/HomeFixture.h"

using engine::Vec2;

namespace {

// A catalog in the writable folder, so the games manager loads it instead of the seed.
class GameCenterSceneTest : public home_test::HomeFixture {
protected:
    // The games text goes in as it stands, so callers join entries with commas, and an empty text
    // gives a catalog without games. The stream is a temporary, closed at the end of the
    // statement, so the file is complete before a scene reads it.
    void writeCatalog(const std::string& games) const {
        std::ofstream(harness.writablePath() + "manifest.js")
            << R"({"version":1,"frequency":86400,"games":{)" << games << "}}";
    }
    // `extra` follows the weight directly, so it has to bring its own leading comma.
    static std::string game(const std::string& id, int weight, const std::string& extra = "") {
        return "\"" + id + "\":{\"title\":\"Title " + id + "\",\"bundleId\":\"org.example." + id +
               "\",\"type\":\"t\",\"weight\":" + std::to_string(weight) + extra + "}";
    }
    // An icon on the device for `id`, in the reader's place.
    void putIcon(const std::string& id) const {
        std::filesystem::create_directories(harness.writablePath() + "manifest");
        std::filesystem::copy_file(std::string(HS_ASSETS_DIR) + "/720p/object/3/flower.webp",
                                   harness.writablePath() + "manifest/" + id + "-icon.webp");
    }

    GameCenterScene* open() {
        harness.runScene(GameCenterScene::createScene());
        return running<GameCenterScene>();
    }

    // `icon` stays false, `button` empty and `buttonNode` null when nothing stands at the label's
    // height. The button belongs to the scene, so a row must not be used after the scene has gone.
    struct Row {
        std::string title;
        float y;
        bool icon;
        std::string button;  // its frame
        engine::Button* buttonNode;
    };
    // The rows from the top of the list down, read from what the scroll view holds.
    std::vector<Row> rows() const {
        std::vector<Row> found;
        engine::Node* inner = running<GameCenterScene>()->getScrollView()->getInnerContainer();
        for (const auto& child : inner->getChildren()) {
            if (auto* label = dynamic_cast<engine::Label*>(child.get()))
                found.push_back({label->getString(), label->getPosition().y, false, "", nullptr});
        }
        for (Row& row : found) {
            for (const auto& child : inner->getChildren()) {
                // The comparison is exact: it relies on the scene giving all nodes of a row the
                // same y, and a node moved by a fraction would drop out of its row.
                if (child->getPosition().y != row.y)
                    continue;
                auto* sprite = dynamic_cast<engine::Sprite*>(child.get());
                if (sprite && sprite->getResourceName().find("-icon.webp") != std::string::npos)
                    row.icon = true;
                if (auto* button = dynamic_cast<engine::Button*>(child.get())) {
                    row.button = button->getNormalPicture().getName();
                    row.buttonNode = button;
                }
            }
        }
        std::sort(found.begin(), found.end(), [](const Row& a, const Row& b) { return a.y > b.y; });
        return found;
    }
    float rowHeight() const {
        return engine::Sprite::createWithSpriteFrameName("more-game-bg")->getContentSize().height;
    }
    // The row must have a button, as the pointer is not checked. Its position is relative to its
    // parent, hence the conversion through the parent to the world position a tap needs.
    void clickRow(const Row& row) {
        engine::Button* button = row.buttonNode;
        harness.tap(button->getParent()->convertToWorldSpace(button->getPosition()));
    }
};

}  // namespace

TEST_F(GameCenterSceneTest, RowsFollowTheCatalogTopDownAndAZeroWeightLeavesNoGap) {
    // Seven entries give five rows: "beta" weighs nothing and "bad/id" has a slash in its id.
    // "delta" weighs most and still comes third, so the order is the catalog's and not the
    // weight's.
    writeCatalog(game("alpha", 2) + "," + game("beta", 0) + "," + game("gamma", 1) + "," +
                 game("delta", 5) + "," + R"("bad/id":{"title":"X","bundleId":"x","type":"t"})" +
                 "," + game("epsilon", 1) + "," + game("zeta", 1));
    putIcon("gamma");
    ASSERT_NE(open(), nullptr);

    const std::vector<Row> list = rows();
    ASSERT_EQ(list.size(), 5u);
    const int step = static_cast<int>(rowHeight() + 35);
    const char* titles[] = {"Title alpha", "Title gamma", "Title delta", "Title epsilon",
                            "Title zeta"};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(list[i].title, titles[i]);
        // From the top, i = 0 gives 100 + 4 * step and i = 4 gives 100.
        EXPECT_FLOAT_EQ(list[i].y, 100 + (4 - i) * step) << "the last game 100 above the bottom";
    }
    engine::ScrollView* view = running<GameCenterScene>()->getScrollView();
    // A list shorter than the view would not show how the inner height is worked out, so the test
    // stops here if five rows no longer overflow it.
    ASSERT_GT(100.0f + 5 * step - 80, view->getContentSize().height) << "a list that scrolls";
    EXPECT_FLOAT_EQ(view->getInnerContainerSize().height, 100 + 5 * step - 80);

    EXPECT_TRUE(list[1].icon);
    EXPECT_FALSE(list[0].icon);
    const auto& downloads = LuDownloadManager::getInstance()->getDownloadList();
    EXPECT_TRUE(downloads.HasMember("alpha:icon")) << "a missing icon is requested";
    EXPECT_FALSE(downloads.HasMember("gamma:icon"));
}

TEST_F(GameCenterSceneTest, AnInstalledGameStartsAndAnyOtherOpensItsLinkOrStorePage) {
    writeCatalog(game("alpha", 1) + "," + game("beta", 1, R"(,"link":"https://example.com/b")") +
                 "," + game("gamma", 1));
    auto nativeUtils = engine::Ptr<engine::FakeNativeUtils>(new engine::FakeNativeUtils());
    nativeUtils->setInstalled({"org.example.gamma"});
    // Registered before open(), because the choice between the play and download buttons is
    // already made in the rows read right after it.
    engine::Plugins::getInstance()->registerPlugin("NativeUtils", nativeUtils);
    open();

    const std::vector<Row> list = rows();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].button, "download-button");
    EXPECT_EQ(list[1].button, "download-button");
    EXPECT_EQ(list[2].button, "play-button");

    clickRow(list[2]);
    EXPECT_EQ(nativeUtils->getStarted(), (std::vector<std::string>{"org.example.gamma"}));
    EXPECT_TRUE(launched.empty());
    // Clicked from the bottom up, so launched[0] belongs to "beta" and launched[1] to "alpha".
    clickRow(list[1]);
    clickRow(list[0]);
    ASSERT_EQ(launched.size(), 2u);
    EXPECT_EQ(launched[0].back(), "https://example.com/b");
    EXPECT_NE(launched[1].back().find("org.example.alpha"), std::string::npos)
        << launched[1].back();
    // The plugin registry is shared by the whole process, so the fake is taken out again for the
    // tests that follow.
    engine::Plugins::getInstance()->unregisterPlugin("NativeUtils");
}

TEST_F(GameCenterSceneTest, WithoutGamesTheListIsEmptyAndTheBackButtonLeadsHome) {
    writeCatalog("");
    open();
    EXPECT_TRUE(rows().empty());

    // Slid off the button: the tap sound, and no way home.
    const Vec2 back = centreOf("backButton");
    harness.touchDown(1, back);
    harness.touchMove(1, {back.x + 300, back.y - 300});
    harness.touchUp(1, {back.x + 300, back.y - 300});
    EXPECT_EQ(callsOf("playEffect", "sound/tap_button.mp3"), 1);
    harness.runSeconds(1);
    EXPECT_NE(running<GameCenterScene>(), nullptr);

    tapNode("backButton");
    EXPECT_TRUE(runUntil<MenuScene>(1));
}

// "Get" on a machine where no page opens tells the player so, for a while, over the list.
TEST_F(GameCenterSceneTest, APageThatCannotBeOpenedIsToldOnScreen) {
    writeCatalog(game("alpha", 1));
    // The launcher holds a reference to `opens`, so changing it later changes what the next click
    // meets.
    bool opens = true;
    engine::ProcessLauncher::setLauncher([&](const std::vector<std::string>&) { return opens; });
    open();
    auto told = [&] {
        int count = 0;
        std::function<void(engine::Node*)> walk = [&](engine::Node* node) {
            if (auto* label = dynamic_cast<engine::Label*>(node))
                count += label->getString() == "The store page could not be opened";
            for (const auto& child : node->getChildren())
                walk(child.get());
        };
        walk(harness.runningScene());
        return count;
    };
    const std::vector<Row> list = rows();
    ASSERT_EQ(list.size(), 1u);
    clickRow(list[0]);
    EXPECT_EQ(told(), 0) << "the page opened";

    opens = false;
    clickRow(list[0]);
    EXPECT_EQ(told(), 1);
    harness.runSeconds(1.6);
    EXPECT_EQ(told(), 0) << "it goes by itself";
}

// However long a title, it ends before its row's button, cut there with an ellipsis.
TEST_F(GameCenterSceneTest, ATitleEndsBeforeItsButton) {
    std::string title;
    // Twenty pieces of 13 or 14 characters make a title of 270.
    for (int i = 0; i < 20; ++i)
        title += "Long title " + std::to_string(i) + " ";
    writeCatalog(R"("long":{"title":")" + title + R"(","bundleId":"org.example.long","type":"t",)" +
                 R"("weight":1},)" + game("short", 1));
    ASSERT_NE(open(), nullptr);
    engine::Node* inner = running<GameCenterScene>()->getScrollView()->getInnerContainer();
    std::vector<const engine::Label*> labels;
    const engine::Button* button = nullptr;
    for (const auto& child : inner->getChildren()) {
        if (auto* label = dynamic_cast<const engine::Label*>(child.get()))
            labels.push_back(label);
        if (auto* found = dynamic_cast<const engine::Button*>(child.get()))
            button = found;
    }
    ASSERT_EQ(labels.size(), 2u);
    ASSERT_NE(button, nullptr);
    // A button's position is its centre and a label's x its left edge, so both edges are worked
    // out from the widths. One button serves for both labels, which relies on the buttons standing
    // in one column.
    const float buttonLeft = button->getPosition().x - button->getContentSize().width / 2;
    for (const engine::Label* label : labels) {
        EXPECT_LE(label->getPosition().x + label->getContentSize().width, buttonLeft)
            << label->getString();
        // Guards against a title that fits merely because it was shrunk or emptied.
        EXPECT_GT(label->getContentSize().height, 30) << label->getString();
    }
}
