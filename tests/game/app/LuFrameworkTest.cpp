/*
 * Starts the framework headless on chosen frame sizes and resource folders, and checks the screen
 * profile, the services it brings up, its clocks, the back key and the sprite factory.
 * FrameworkStart is the shared base: it builds the folders, then the harness over them, then the
 * framework, and takes the framework down before the other two. The back key tests replace the
 * process exit with a recorder and step the virtual clock around the one second window. Framework,
 * clock, exit handler, search paths and frame cache are process-wide, so whoever changes one puts
 * it back.
 */
#include "game/app/LuFramework.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/View.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/storage/Files.h"
#include "engine/testing/Harness.h"
#include "game/moregames/LuDownloadManager.h"
#include "game/moregames/LuGamesManager.h"
#include "game/services/LuLoader.h"
#include "tests/game/GameTestResources.h"

using engine::EventKeyboard;
using engine::Harness;
using engine::Size;
using game_test::TestResources;

namespace {

const std::vector<std::string> kAllFolders = {"2k", "1080p", "720p", "480p"};

// A headless start of the framework on a given frame, over a resource root holding `folders`.
class FrameworkStart {
public:
    // The order matters: the folders must exist before the framework chooses among them, and the
    // search paths must be set before it appends its own folder to them.
    FrameworkStart(const Size& frame, const std::vector<std::string>& folders,
                   const std::vector<std::string>& searchPaths = {}) {
        resources.addFolders(folders);
        Harness::Options options;
        options.frameSize = frame;
        options.resourceRoot = resources.root();
        harness.emplace(options);
        engine::Files::getInstance()->setSearchPaths(searchPaths);
        game_test::prepareFrameworkStart();
        framework = LuFramework::getInstance();
    }
    // The framework goes first, while the harness it runs on is still alive. The members follow in
    // reverse order, so the harness is gone before its resource folder is.
    ~FrameworkStart() {
        LuFramework::destroyInstance();
        // The installed handler may capture a test fixture, so it must not outlive the test.
        LuFramework::setProcessExit(nullptr);
        engine::Files::getInstance()->setSearchPaths({});
    }

    TestResources resources;
    // Optional because its options need the resource root, which is ready only inside the
    // constructor body.
    std::optional<Harness> harness;
    LuFramework* framework = nullptr;
};

// One row of the profile table: the frame and the folders on disk go in, the other three fields
// are what must come out.
struct ProfileCase {
    Size frame;
    std::vector<std::string> folders;
    Size design;
    const char* folder;
    float contentScale;
};

}  // namespace

TEST(LuFrameworkProfile, FrameSizePicksDesignSizeFolderAndContentScale) {
    // The rows follow one pattern. Wider than 3:2, the design is 800 high and at most 1420 wide;
    // otherwise it is 1200 wide and at most 900 high. Frame width over design width then picks the
    // folder: from 1.8 "2k", from 1.3 "1080p", up to 0.7 "480p", else "720p". For 1920 x 1080, 800
    // * 16 / 9 = 1422 is cut to 1420, and 1920 / 1420 = 1.35 gives "1080p".
    const std::vector<ProfileCase> cases = {
        // The worked examples, with every folder among the resources.
        {{1280, 720}, kAllFolders, {1420, 800}, "720p", 1.0f},
        {{1920, 1080}, kAllFolders, {1420, 800}, "1080p", 1.5f},
        {{2560, 1440}, kAllFolders, {1420, 800}, "2k", 2.0f},
        {{2560, 1600}, kAllFolders, {1280, 800}, "2k", 2.0f},
        {{1024, 768}, kAllFolders, {1200, 900}, "720p", 1.0f},
        {{2048, 1536}, kAllFolders, {1200, 900}, "1080p", 1.5f},
        {{800, 480}, kAllFolders, {800.0f * 5 / 3, 800}, "480p", 2.0f / 3.0f},
        {{1440, 960}, kAllFolders, {1200, 800}, "720p", 1.0f},  // exactly 3:2 is not wide
        // Sizes that come out exactly at the caps keep them.
        {{1420, 800}, kAllFolders, {1420, 800}, "720p", 1.0f},
        {{1200, 900}, kAllFolders, {1200, 900}, "720p", 1.0f},
        // Ratios exactly at the bounds ask for the folder of the bound, just past them do not.
        {{2160, 1620}, kAllFolders, {1200, 900}, "2k", 2.0f},                  // 1.8
        {{2556, 1440}, kAllFolders, {1420, 800}, "2k", 2.0f},                  // 1.8, wide
        {{2159, 1620}, kAllFolders, {1200, 900}, "1080p", 1.5f},               // 1.799
        {{1560, 1200}, kAllFolders, {1200, 900}, "1080p", 1.5f},               // 1.3
        {{1846, 1000}, kAllFolders, {1420, 800}, "1080p", 1.5f},               // 1.3, wide
        {{1559, 1200}, kAllFolders, {1200, 900}, "720p", 1.0f},                // 1.299
        {{840, 630}, kAllFolders, {1200, 900}, "480p", 2.0f / 3},              // 0.7
        {{980, 560}, kAllFolders, {1400, 800}, "480p", 2.0f / 3},              // 0.7, wide
        {{841, 630}, kAllFolders, {1200, 630 * 1200 / 841.0f}, "720p", 1.0f},  // 0.701
        // A wanted folder that is missing gives way: "2k" to "1080p" to "720p", "480p" to "720p".
        {{2560, 1440}, {"1080p", "720p", "480p"}, {1420, 800}, "1080p", 1.5f},
        {{2560, 1440}, {"720p", "480p"}, {1420, 800}, "720p", 1.0f},
        {{1920, 1080}, {"2k", "720p"}, {1420, 800}, "720p", 1.0f},
        {{800, 480}, {"2k", "1080p", "720p"}, {800.0f * 5 / 3, 800}, "720p", 1.0f},
        {{1280, 720}, {}, {1420, 800}, "720p", 1.0f},  // "720p" itself is never looked for
    };
    for (const ProfileCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.frame.width << "x" << c.frame.height << " with "
                                        << c.folders.size() << " folders");
        // Each row needs its own start, because the profile is chosen when the framework is made.
        // The destructor at the end of the round lets the next row choose again.
        FrameworkStart start(c.frame, c.folders);
        engine::Director* director = engine::Director::getInstance();
        const Size design = director->getView()->getDesignResolutionSize();
        // A tolerance, since some of the sizes come from a division: 1200 * 630 / 841 is about
        // 898.93.
        EXPECT_NEAR(design.width, c.design.width, 0.01);
        EXPECT_NEAR(design.height, c.design.height, 0.01);
        EXPECT_EQ(director->getView()->getResolutionPolicy(), engine::ResolutionPolicy::SHOW_ALL);
        EXPECT_EQ(start.framework->resolutionFolder, c.folder);
        EXPECT_FLOAT_EQ(director->getContentScaleFactor(), c.contentScale);
    }
}

TEST(LuFrameworkProfile, FolderIsAppendedToTheSearchPathsAndPicturesResolveThroughIt) {
    // "extra" stands for a path set by someone else: it must survive the start and stay in front
    // of the chosen folder.
    FrameworkStart start({1920, 1080}, kAllFolders, {"extra"});
    EXPECT_EQ(engine::Files::getInstance()->getSearchPaths(),
              (std::vector<std::string>{"extra", "1080p"}));
    // The file is written only into "1080p" and asked for by its bare name, so it can be found
    // only through the appended folder.
    start.resources.writeText("1080p/ui1.plist", "sheet");
    EXPECT_EQ(engine::Files::getInstance()->fullPathForFilename("ui1.plist"),
              start.resources.path("1080p/ui1.plist"));
}

TEST(LuFrameworkProfile, ImageExtensionsAreWebpWhateverTheProfile) {
    for (const Size& frame : {Size(800, 480), Size(1280, 720), Size(2560, 1440)}) {
        FrameworkStart start(frame, kAllFolders);
        EXPECT_EQ(LuFramework::getImageExt(), ".webp");
        EXPECT_EQ(LuFramework::getBackgroundExt(), ".webp");
    }
}

TEST(LuFrameworkStart, BringsUpTheLoaderAndAGamesManagerThatFetchesFromTheChosenFolder) {
    // Set before the start that brings the games manager up. The loopback host keeps any fetch on
    // this machine.
    LuGamesManager::setCatalogBaseUrl("http://127.0.0.1:9");
    FrameworkStart start({1920, 1080}, kAllFolders);
    ASSERT_EQ(start.framework->resolutionFolder, "1080p");
    EXPECT_NE(LuLoader::getInstance()->getLoadingBar(), nullptr);
    LuGamesManager::getInstance()->downloadManifestImages("a");
    const rapidjson::Document& list = LuDownloadManager::getInstance()->getDownloadList();
    // Has to be an ASSERT: rapidjson does not allow reading a member that is absent, as the next
    // line would.
    ASSERT_TRUE(list.HasMember("a:icon"));
    EXPECT_STREQ(list["a:icon"]["srcUrl"].GetString(),
                 "http://127.0.0.1:9/data/android/manifest/1080p/a-icon.webp");
    // The base URL is static and would otherwise carry over into later tests.
    LuGamesManager::setCatalogBaseUrl("");
}

TEST(LuFrameworkStart, SeedsTheRandomGeneratorWithTheWallClockSeconds) {
    FrameworkStart start({1280, 720}, kAllFolders);
    // Must be the first draw after the start. Seeding again with the same second restarts the
    // sequence, so the two first draws agree only if the framework used that seed.
    const long drawn = lrand48();
    srand48(1'700'000'000);  // the harness's virtual wall clock
    EXPECT_EQ(drawn, lrand48());
}

TEST(LuFrameworkClocks, ReadTheEngineClock) {
    struct ClockCase {
        engine::WallTime now;
        float runningTime;
        int32_t timestamp;
        int32_t currentTime;
    };
    // 1 700 000 000 000 ms wraps in 32 bits to -807 049 216; the fraction is truncated towards
    // zero, which for a negative sum rounds it up. A sum past the top wraps as well.
    const std::vector<ClockCase> cases = {
        {{1'700'000'000, 250'000}, 1'700'000'000.25f, 1'700'000'000, -807'049'216 + 250},
        {{1'700'000'000, 999'900}, 1'700'000'001.0f, 1'700'000'000, -807'049'216 + 1000},
        {{1'000, 123'456}, 1000.123456f, 1'000, 1'000'123},
        {{2'147'483, 648'000}, 2'147'483.648f, 2'147'483, INT32_MIN},
    };
    // In the last row 2 147 483 s and 648 ms make 2 147 483 648 ms, one more than a signed 32-bit
    // number holds, so the reading lands on INT32_MIN. In the third, 1 000 123.456 ms loses its
    // fraction and gives 1 000 123.
    for (const ClockCase& c : cases) {
        SCOPED_TRACE(c.now.seconds);
        auto clock = std::make_shared<engine::VirtualClock>(c.now);
        // The test keeps its own pointer to the installed clock, so advancing it below moves the
        // time that the framework reads.
        engine::Clock::install(clock);
        EXPECT_FLOAT_EQ(LuFramework::getRunningTime(), c.runningTime);
        EXPECT_EQ(LuFramework::getCurrentTimestamp(), c.timestamp);
        EXPECT_EQ(LuFramework::getCurrentTime(), c.currentTime);
        const int32_t before = LuFramework::getCurrentTime();
        clock->advance(1.5);
        // Unsigned subtraction wraps by definition, while a signed one could overflow when the two
        // readings lie on either side of the 32-bit limit. Converted back, the result is the true
        // distance of 1500 ms.
        const auto difference = static_cast<int32_t>(
            static_cast<uint32_t>(LuFramework::getCurrentTime()) - static_cast<uint32_t>(before));
        EXPECT_EQ(difference, 1500) << "differences keep their meaning across a wrap";
    }
    // Keeps the last row's clock from staying installed for later tests.
    engine::Clock::install(nullptr);
}

// --- the back key ---

class LuFrameworkBackKey : public ::testing::Test {
protected:
    void SetUp() override {
        // Without this, the second press would end the test process itself instead of leaving a
        // status to check.
        LuFramework::setProcessExit([this](int status) { exitStatus = status; });
        // The toast is added to the running scene, so there has to be one before the first press.
        harness().runScene(engine::Scene::create());
    }

    Harness& harness() { return *start.harness; }
    double now() const { return engine::Clock::get().monotonicSeconds(); }
    // Steps whole frames until the virtual clock reaches t. The small tolerance absorbs the
    // rounding of summed frame times, which could otherwise cost one frame more, and the limit of
    // 600 frames turns a stopped clock into a failure instead of an endless loop.
    void runUntil(double t) {
        for (int frame = 0; frame < 600 && now() < t - 1e-9; ++frame)
            harness().runFrames(1);
        ASSERT_GE(now(), t - 1e-9) << "the clock stopped";
    }
    // A toast is recognised as a colour layer directly below the running scene. The pointers do
    // not own it, so they are good only until the toast removes itself or its scene goes.
    std::vector<engine::ColorLayer*> toasts() {
        std::vector<engine::ColorLayer*> found;
        for (const auto& child : harness().runningScene()->getChildren())
            if (auto* layer = dynamic_cast<engine::ColorLayer*>(child.get()))
                found.push_back(layer);
        return found;
    }

    FrameworkStart start{{1280, 720}, kAllFolders};
    // Empty means that no exit was asked for. It is not the same as holding 0, which is a status
    // and makes the optional true.
    std::optional<int> exitStatus;
};

TEST_F(LuFrameworkBackKey, SecondPressWithinASecondEndsTheEngineAndExitsWithZero) {
    harness().pressKey();
    const double first = now();
    EXPECT_TRUE(LuFramework::isExitToastShowing());
    runUntil(first + 0.9);
    EXPECT_FALSE(exitStatus);
    harness().pressKey();
    // Checked without running another frame: the exit must happen during the press itself.
    EXPECT_EQ(exitStatus, 0);
    EXPECT_TRUE(harness().director().isEndRequested());
}

TEST_F(LuFrameworkBackKey, PressesMoreThanASecondApartShowTwoToastsAndDoNotExit) {
    harness().pressKey();
    const double first = now();
    // Between the two limits: the one second window has closed, but the toast needs about half a
    // second more to fade out, so the next press finds it still in the scene.
    runUntil(first + 1.1);
    EXPECT_FALSE(LuFramework::isExitToastShowing());
    harness().pressKey();
    EXPECT_FALSE(exitStatus);
    EXPECT_FALSE(harness().director().isEndRequested());
    EXPECT_TRUE(LuFramework::isExitToastShowing());
    EXPECT_EQ(toasts().size(), 2u) << "the first is still fading out";
}

TEST_F(LuFrameworkBackKey, AFrameworkMadeAgainAnswersTheKeyOnce) {
    // If the first framework left its key listener behind, a single press would be answered twice,
    // and the second answer would count as the confirming press and exit.
    LuFramework::destroyInstance();
    LuFramework::getInstance();
    harness().pressKey();
    EXPECT_FALSE(exitStatus) << "one press, one toast";
    EXPECT_EQ(toasts().size(), 1u);
    EXPECT_TRUE(LuFramework::isExitToastShowing());
}

TEST_F(LuFrameworkBackKey, ToastRisesHoldsForASecondThenFadesAndRemovesItself) {
    harness().pressKey(EventKeyboard::KeyCode::KEY_ENTER);
    EXPECT_FALSE(LuFramework::isExitToastShowing()) << "only the back key";
    EXPECT_TRUE(toasts().empty());

    harness().pressKey();
    const double pressed = now();
    ASSERT_EQ(toasts().size(), 1u);
    engine::ColorLayer* toast = toasts().front();
    const Size visible = harness().director().getVisibleSize();
    // With the 1420 wide design of this frame, 0.6 makes a toast 852 wide.
    EXPECT_FLOAT_EQ(toast->getContentSize().width, visible.width * 0.6f);
    EXPECT_FLOAT_EQ(toast->getContentSize().height, 68);
    EXPECT_EQ(toast->getColor(), engine::Color3B(255, 255, 255));
    EXPECT_FALSE(toast->isIgnoreAnchorPointForPosition());
    // The middle is compared, not the edges, because the toast is still growing at this point and
    // its edges move with its scale.
    const engine::Rect box = toast->getBoundingBox();
    EXPECT_NEAR(box.getMidX(), visible.width / 2, 0.01);
    EXPECT_NEAR(box.getMidY(), visible.height / 2, 0.01);
    EXPECT_LT(toast->getScale(), 0.7f) << "grows from 0.5";
    EXPECT_TRUE(toast->isCascadeOpacityEnabled());

    ASSERT_EQ(toast->getChildrenCount(), 1u);
    auto* label = dynamic_cast<engine::Label*>(toast->getChildren().front().get());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), "Please click BACK again to exit.");
    EXPECT_EQ(label->getColor(), engine::Color3B(0, 0, 0));
    // 34 is half the toast's height of 68, which puts the text in the middle.
    EXPECT_EQ(label->getPosition(), engine::Vec2(toast->getContentSize().width / 2, 34));

    // By now the growing is over, so scale and opacity have their resting values; 191 is about
    // three quarters of the full 255.
    runUntil(pressed + 0.3);
    EXPECT_FLOAT_EQ(toast->getScale(), 1.0f);
    EXPECT_EQ(toast->getOpacity(), 191);
    EXPECT_EQ(label->getDisplayedOpacity(), 191) << "the label fades with the layer";

    runUntil(pressed + 0.95);
    EXPECT_TRUE(LuFramework::isExitToastShowing());
    // The exit window and the toast end separately: the flag drops at one second, while the layer
    // stays in the scene for its fade until about 1.5 seconds.
    runUntil(pressed + 1.05);
    EXPECT_FALSE(LuFramework::isExitToastShowing());
    ASSERT_EQ(toasts().size(), 1u);

    runUntil(pressed + 1.45);
    EXPECT_EQ(toasts().size(), 1u) << "still fading";
    EXPECT_LT(toast->getOpacity(), 191);
    // The toast has removed itself after this step, so the pointer taken above must not be used
    // any more.
    runUntil(pressed + 1.55);
    EXPECT_TRUE(toasts().empty());
    EXPECT_FALSE(exitStatus);
}

// The scene that shows the toast may leave within its second (the loader's own screen, a play
// starting): the exit window still closes a second after the press, and opens again at the next.
TEST_F(LuFrameworkBackKey, TheExitWindowClosesAfterASecondWhenTheToastLeavesWithItsScene) {
    harness().pressKey();
    // The toast goes away with the old scene, so a window closed by the toast's own actions would
    // stay open for ever, and the next press would exit.
    harness().director().replaceScene(engine::Scene::create());
    harness().runSeconds(1.1);
    EXPECT_FALSE(LuFramework::isExitToastShowing());
    harness().pressKey();
    EXPECT_FALSE(exitStatus) << "a press after the second shows the toast again";
    EXPECT_EQ(toasts().size(), 1u);

    harness().director().replaceScene(engine::Scene::create());
    // Half a second is inside the window opened by the last press, and the scene has changed
    // again: losing the toast must not close the window early either.
    harness().runSeconds(0.5);
    harness().pressKey();
    EXPECT_EQ(exitStatus, 0) << "a second press within the second still exits";
}

// --- the sprite factory ---

class LuFrameworkSprites : public ::testing::Test {
protected:
    // The pictures are written after the start, into the folder it chose. Their widths all differ,
    // so the width of a sprite tells which file it came from.
    void SetUp() override {
        ASSERT_TRUE(start.resources.writePicture("720p/only-jpg.jpg", 8, 6));
        ASSERT_TRUE(start.resources.writePicture("720p/both.png", 10, 4));
        ASSERT_TRUE(start.resources.writePicture("720p/both.webp", 12, 4));
        ASSERT_TRUE(start.resources.writePicture("720p/.png", 3, 3));
        ASSERT_TRUE(start.resources.writePicture("720p/sheet.png", 64, 64));
    }

    FrameworkStart start{{1280, 720}, kAllFolders};
};

TEST_F(LuFrameworkSprites, FallsBackOverWebpPngJpgOfTheSameStem) {
    struct SpriteCase {
        const char* name;
        const char* file;  // empty: no sprite
        float width;
    };
    // For "only-jpg.png" the asked extension gives no match and neither does ".webp", which leaves
    // ".jpg". For "both.jpg" two files would do, and the width of 12 shows that the ".webp" one
    // won over the 10 wide ".png".
    const std::vector<SpriteCase> cases = {
        {"only-jpg.png", "only-jpg.jpg", 8},
        {"only-jpg.webp", "only-jpg.jpg", 8},
        {"both.jpg", "both.webp", 12},  // ".webp" comes first
        {"missing.png", "", 0},
        {"both", ".png", 3},  // no '.': the stem is empty, so the bare names are tried
    };
    for (const SpriteCase& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Ptr<engine::Sprite> sprite = LuFramework::createSprite(c.name);
        if (!*c.file) {
            EXPECT_EQ(sprite, nullptr);
            continue;
        }
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(sprite->getResourceName(), c.file);
        EXPECT_FLOAT_EQ(sprite->getContentSize().width, c.width);
    }
}

// A frame and two files compete for the same name here. The files are 4 high and the frame 30, so
// the height decides which was used.
TEST_F(LuFrameworkSprites, PrefersAFrameOfExactlyThatName) {
    engine::Texture* texture = engine::TextureCache::getInstance()->addImage("sheet.png");
    ASSERT_NE(texture, nullptr);
    engine::SpriteFrameCache::getInstance()->addSpriteFrame(
        engine::SpriteFrame::create(texture, {0, 0, 20, 30}, false, {}, {20, 30}), "both.png");
    engine::Ptr<engine::Sprite> sprite = LuFramework::createSprite("both.png");
    ASSERT_NE(sprite, nullptr);
    EXPECT_FLOAT_EQ(sprite->getContentSize().height, 30);
    // The frame cache is shared, and a leftover "both.png" frame would hide the files from later
    // tests.
    engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
}
