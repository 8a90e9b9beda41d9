/*
 * Taps a CheckBox built from sprite frames and checks its state, the events it sends and what it
 * draws. A running scene carries the harness touches to the box, and the listener set in SetUp
 * collects the events in order. The number of drawn quads tells whether the mark shows: one for
 * the background, a second for the mark.
 */
#include "engine/ui/CheckBox.h"

#include <gtest/gtest.h>

#include "WidgetFixtures.h"
#include "engine/scene/Scene.h"

using namespace engine;
using namespace engine::testing_widgets;
using Selection = CheckBox::EventType;

namespace {

// The music switch of the menu: background and selected background one frame, the mark
// another, centred at (700, 400).
class UiCheckBox : public testing::Test {
protected:
    void SetUp() override {
        // The two pictures differ in size, so a content size of 60 x 50 shows that the box is
        // measured by its background, not by the 40 x 30 mark.
        addFrame("music-button-disable", writePicture(harness, "off.png", 60, 50));
        addFrame("music-button", writePicture(harness, "on.png", 40, 30));
        box = CheckBox::create("music-button-disable", "music-button-disable", "music-button",
                               TextureResType::PLIST);
        ASSERT_TRUE(box);
        box->setPosition(700, 400);
        box->addEventListener([this](Ref*, Selection event) { events.push_back(event); });
        auto scene = Scene::create();
        scene->addChild(box);
        harness.runScene(scene);
    }

    size_t quadsDrawn() {
        QuadRecorder recorder;
        box->visit(recorder, AffineTransform::IDENTITY);
        return recorder.quads.size();
    }

    Harness harness;
    Ptr<CheckBox> box;
    std::vector<Selection> events;
};

}  // namespace

TEST_F(UiCheckBox, ACompletedTapTogglesAndTellsTheListener) {
    EXPECT_EQ(box->getContentSize(), Size(60, 50));
    EXPECT_FALSE(box->isSelected());
    EXPECT_EQ(quadsDrawn(), 1u);  // the background only

    harness.tap({700, 400});
    EXPECT_TRUE(box->isSelected());
    EXPECT_EQ(quadsDrawn(), 2u);  // and the mark over it
    harness.tap({720, 410});
    EXPECT_FALSE(box->isSelected());
    EXPECT_EQ(events, (std::vector<Selection>{Selection::SELECTED, Selection::UNSELECTED}));
}

TEST_F(UiCheckBox, SetSelectedIsSilentAndTheNextTapGoesFromThere) {
    box->setSelected(true);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(box->getShownCross()->getName(), "music-button");
    harness.tap({700, 400});
    EXPECT_FALSE(box->isSelected());
    // One event in all, though the selection changed twice.
    EXPECT_EQ(events, std::vector<Selection>{Selection::UNSELECTED});
}

TEST_F(UiCheckBox, ASlidOffPressOrADisabledBoxChangesNothing) {
    harness.touchDown(1, {700, 400});
    harness.touchMove(1, {900, 400});
    harness.touchUp(1, {900, 400});
    box->setEnabled(false);
    harness.tap({700, 400});
    // Two wrong toggles would leave the box unselected again, so the state alone proves little;
    // the empty event list rules them out.
    EXPECT_FALSE(box->isSelected());
    EXPECT_TRUE(events.empty());
    // Without disabled pictures a disabled box keeps its look.
    EXPECT_EQ(box->getShownBackground().getName(), "music-button-disable");
}
