/*
 * Checks how a button answers touches and which picture it draws. The fixture runs a scene through
 * a harness that feeds in simulated touches, and its listeners note the phases and clicks the
 * button reports, along with the touches that get past it to a layer behind. Tests compare these
 * records after a tap or a drag, and clear them where an earlier step would blur the result. What
 * is drawn is measured apart from that, by visiting the button with a renderer that keeps its
 * quads.
 */
#include "engine/ui/Button.h"

#include <gtest/gtest.h>

#include "WidgetFixtures.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/ui/ScrollView.h"

using namespace engine;
using namespace engine::testing_widgets;
using Phase = Widget::TouchEventType;

namespace {

// A 100 x 40 button centred at (700, 400) in a layer, over a full-screen listener that counts
// the touches that reach it.
class UiButton : public testing::Test {
protected:
    void SetUp() override {
        normalFile = writePicture(harness, "normal.png", 100, 40);
        // A different size from the other two, so that the size drawn tells which picture is in
        // use.
        pressedFile = writePicture(harness, "pressed.png", 120, 50);
        disabledFile = writePicture(harness, "disabled.png", 100, 40);

        scene = Scene::create();
        auto behind = Layer::create();
        scene->addChild(behind);
        auto listener = EventListenerTouchOneByOne::create();
        listener->onTouchBegan = [this](Touch*, Event*) {
            ++touchesBehind;
            return true;
        };
        // Tied to the layer added first, which lies below the button's layer, so the button is
        // offered a touch before this listener is.
        harness.director().getEventDispatcher()->addEventListenerWithSceneGraphPriority(
            listener, behind.get());

        layer = Layer::create();
        scene->addChild(layer);
        button = Button::create(normalFile);
        ASSERT_TRUE(button);
        button->setPosition(700, 400);
        listen(*button);
        layer->addChild(button);
        harness.runScene(scene);
    }

    // Reports into the shared phases, clicks and counters, so a test can attach a second button
    // and use the same checks.
    void listen(Button& target) {
        target.addTouchEventListener([this](Ref*, Phase phase) { phases.push_back(phase); });
        target.addClickEventListener([this](Ref*) { ++clicks; });
    }

    // The quads the button draws now, measured.
    Rect drawnBounds() {
        QuadRecorder recorder;
        button->visit(recorder, AffineTransform::IDENTITY);
        return recorder.bounds();
    }

    // Declared first, so it is built before the scene objects below and destroyed after them.
    Harness harness;
    std::string normalFile, pressedFile, disabledFile;
    Ptr<Scene> scene;
    Ptr<Layer> layer;
    Ptr<Button> button;
    std::vector<Phase> phases;
    int clicks = 0;
    int touchesBehind = 0;
};

}  // namespace

TEST_F(UiButton, ATapReportsBeganEndedAndAClickAndSwallowsTheTouch) {
    EXPECT_EQ(button->getContentSize(), Size(100, 40));
    harness.tap({740, 410});
    EXPECT_EQ(phases, (std::vector<Phase>{Phase::BEGAN, Phase::ENDED}));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(touchesBehind, 0);

    // Without swallowing, one tap reaches both: the button clicks a second time and the layer
    // behind gets its first touch.
    button->setSwallowTouches(false);
    harness.tap({740, 410});
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(touchesBehind, 1);
}

TEST_F(UiButton, APressThatSlidesOffIsCancelledAfterItsBegan) {
    harness.touchDown(1, {700, 400});
    EXPECT_TRUE(button->isHighlighted());
    // 900 is well outside the button, which ends at x 750. The highlight goes at once, but the
    // cancel is reported with the release.
    harness.touchMove(1, {900, 400});
    EXPECT_FALSE(button->isHighlighted());
    harness.touchUp(1, {900, 400});
    EXPECT_EQ(phases, (std::vector<Phase>{Phase::BEGAN, Phase::MOVED, Phase::CANCELED}));
    EXPECT_EQ(clicks, 0);

    // Sliding back on before the release makes it a tap again.
    phases.clear();
    harness.touchDown(1, {700, 400});
    harness.touchMove(1, {900, 400});
    harness.touchMove(1, {710, 400});
    harness.touchUp(1, {710, 400});
    EXPECT_EQ(phases.back(), Phase::ENDED);
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiButton, InvisibleDisabledOrUntouchableItTakesNothing) {
    const std::vector<std::pair<const char*, std::function<void(bool)>>> switches = {
        {"invisible", [this](bool on) { button->setVisible(!on); }},
        {"parent invisible", [this](bool on) { layer->setVisible(!on); }},
        {"disabled", [this](bool on) { button->setEnabled(!on); }},
        {"touch disabled", [this](bool on) { button->setTouchEnabled(!on); }},
    };
    // Each switch is turned back before the next, so every one is tested alone. phases is not
    // cleared, as nothing should have been added to it.
    for (const auto& [what, apply] : switches) {
        SCOPED_TRACE(what);
        touchesBehind = 0;
        apply(true);
        harness.tap({700, 400});
        EXPECT_TRUE(phases.empty());
        EXPECT_EQ(touchesBehind, 1);  // the touch goes on to what lies behind
        apply(false);
    }
    EXPECT_EQ(clicks, 0);
}

TEST_F(UiButton, AMinimumTouchSizeWidensTheTouchAreaAboutItsCentreButNotThePicture) {
    // The 100 x 40 button spans 650..750 by 380..420; a 96 x 96 area keeps the width and adds
    // 28 above and below.
    button->setMinimumTouchSize({96, 96});
    struct Case {
        Vec2 point;
        bool taps;
    };
    // Half of 96 is 48, so the area runs from y 352 to 448: 445 and 355 hit, 449 and 351 miss. At
    // x 755 the tap misses, as the button's own width of 100 already exceeds the minimum.
    for (const Case& c :
         {Case{{700, 445}, true}, Case{{700, 355}, true}, Case{{745, 446}, true},
          Case{{700, 449}, false}, Case{{700, 351}, false}, Case{{755, 400}, false}}) {
        SCOPED_TRACE(testing::Message() << c.point.x << ", " << c.point.y);
        clicks = 0;
        harness.tap(c.point);
        EXPECT_EQ(clicks, c.taps ? 1 : 0);
    }
    EXPECT_EQ(button->getContentSize(), Size(100, 40));
    EXPECT_EQ(drawnBounds().size, Size(100, 40));
}

TEST_F(UiButton, DisablingDuringAPressCancelsIt) {
    harness.touchDown(1, {700, 400});
    // The finger is still down here. The later release must not turn into an ENDED or a click.
    button->setEnabled(false);
    harness.touchUp(1, {700, 400});
    EXPECT_EQ(phases, (std::vector<Phase>{Phase::BEGAN, Phase::CANCELED}));
    EXPECT_EQ(clicks, 0);
}

TEST_F(UiButton, WithoutAPressedPictureTheNormalOneZoomsWhilePressed) {
    EXPECT_EQ(drawnBounds().size, Size(100, 40));
    harness.touchDown(1, {700, 400});
    const Rect pressed = drawnBounds();
    // The picture grows by a tenth: 100 x 40 becomes 110 x 44.
    EXPECT_NEAR(pressed.size.width, 110, 0.01);
    EXPECT_NEAR(pressed.size.height, 44, 0.01);
    EXPECT_NEAR(pressed.getMidX(), 700, 0.01);  // about its centre, where it stands
    EXPECT_NEAR(pressed.getMidY(), 400, 0.01);
    EXPECT_EQ(button->getContentSize(), Size(100, 40));  // the touch area stays
    harness.touchUp(1, {700, 400});
    EXPECT_EQ(drawnBounds().size, Size(100, 40));
}

TEST_F(UiButton, ShowsThePressedAndDisabledPicturesItHas) {
    ASSERT_TRUE(button->loadTextures(normalFile, pressedFile, disabledFile));
    harness.touchDown(1, {700, 400});
    EXPECT_EQ(button->getShownPicture().getName(), pressedFile);
    EXPECT_EQ(drawnBounds().size, Size(120, 50));  // as it is, not zoomed
    harness.touchUp(1, {700, 400});
    EXPECT_EQ(button->getShownPicture().getName(), normalFile);

    button->setEnabled(false);
    EXPECT_EQ(button->getShownPicture().getName(), disabledFile);
    // Without a disabled picture a disabled button keeps its normal look.
    button->loadTextureDisabled("");
    EXPECT_EQ(button->getShownPicture().getName(), normalFile);
}

TEST_F(UiButton, ReloadsItsPicturesFromSpriteFrames) {
    addFrame("hint-button", normalFile);
    // Uses the 120 x 50 file, so that taking this frame as the normal picture visibly changes the
    // content size.
    addFrame("hint-button-disable", pressedFile);
    auto framed = Button::create("hint-button", "", "hint-button-disable", TextureResType::PLIST);
    ASSERT_TRUE(framed);
    EXPECT_EQ(framed->getContentSize(), Size(100, 40));

    // All three as one frame: the content size follows the new normal picture.
    EXPECT_TRUE(framed->loadTextures("hint-button-disable", "hint-button-disable",
                                     "hint-button-disable", TextureResType::PLIST));
    EXPECT_EQ(framed->getContentSize(), Size(120, 50));
    EXPECT_EQ(framed->getNormalPicture().getName(), "hint-button-disable");
    EXPECT_EQ(framed->getNormalPicture().getType(), TextureResType::PLIST);
}

TEST_F(UiButton, MissingPicturesAreLoggedAndGiveNoButton) {
    EXPECT_FALSE(Button::create("no-such-frame", "", "", TextureResType::PLIST));
    EXPECT_FALSE(Button::create(harness.writablePath() + "missing.png"));
    EXPECT_TRUE(harness.logs().contains("no-such-frame"));
    // Only the normal picture is needed.
    auto withoutPressed = Button::create(normalFile, "missing.png");
    ASSERT_TRUE(withoutPressed);
    EXPECT_FALSE(withoutPressed->getPressedPicture().isLoaded());
    EXPECT_TRUE(harness.logs().contains("missing.png"));
    // A bad pressed picture leaves the others in place.
    EXPECT_FALSE(button->loadTextures(normalFile, "missing.png", disabledFile));
    EXPECT_EQ(button->getNormalPicture().getName(), normalFile);
    EXPECT_FALSE(button->getPressedPicture().isLoaded());
    EXPECT_EQ(button->getDisabledPicture().getName(), disabledFile);
}

TEST_F(UiButton, InsideAScrollViewATapClicksAndADragScrollsInstead) {
    auto list = ScrollView::create();
    list->setContentSize({400, 300});
    list->setPosition(300, 400);
    list->setInnerContainerSize({400, 1000});
    // Without inertia the list stops where the finger does, so the position after the drag can be
    // foretold.
    list->setInertiaScrollEnabled(false);
    auto inside = Button::create(normalFile);
    // The view covers y 250 to 550, and 850 - 700 puts the button 150 above its bottom edge, at y
    // 400, where the tap lands.
    inside->setPosition(200, 850);  // shown: the list starts at its top, inner y -700
    listen(*inside);
    list->addChild(inside);
    layer->addChild(list);
    harness.runFrames(1);

    harness.tap({300, 400});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(touchesBehind, 0);

    phases.clear();
    // The drag goes 100 up, which moves the inner container from -700 to -600. The button has seen
    // the touch begin, then loses it to the list, so the click count stays at 1.
    harness.drag({300, 400}, {300, 500}, 0.2);
    EXPECT_EQ(phases.front(), Phase::BEGAN);
    EXPECT_EQ(phases.back(), Phase::CANCELED);
    EXPECT_EQ(clicks, 1);
    EXPECT_NEAR(list->getInnerContainerPosition().y, -600, 0.01);

    // Scrolled to just above the view, where the list clips it, it takes nothing.
    list->setInnerContainerPosition({0, -500});  // the button's centre at y 600, the top at 550
    phases.clear();
    harness.tap({300, 600});
    EXPECT_TRUE(phases.empty());
    // The first touch to get through in this test: the tap and the drag before it were kept from
    // the layer behind.
    EXPECT_EQ(touchesBehind, 1);
}

TEST_F(UiButton, FadesAndTintsWithACascadingPanel) {
    // Both cascades are switched on so that the layer's opacity and colour carry over to the
    // button, which sets neither itself.
    layer->setCascadeOpacityEnabled(true);
    layer->setCascadeColorEnabled(true);
    layer->setOpacity(128);
    layer->setColor({255, 0, 0});
    QuadRecorder recorder;
    button->visit(recorder, AffineTransform::IDENTITY);
    // Checked with ASSERT because the first quad is read right after it.
    ASSERT_EQ(recorder.quads.size(), 1u);
    const Color4B& color = recorder.quads[0][0].color;
    // The layer's 128 comes through unchanged on an opaque button, and its green of 0 takes the
    // green out of the white picture.
    EXPECT_EQ(color.a, 128);
    EXPECT_EQ(color.g, 0);
}
