/*
 * Drags and taps a vertical ScrollView, lets time pass, and checks where its inner container ends
 * up and which touches go past it. The container is 1000 high in a view of 300, so at rest its y
 * lies between -700, with the top showing, and 0, with the bottom showing; dragging up raises it.
 * The harness controls both touches and time, so a test can look at the list in the middle of a
 * throw or a timed scroll.
 */
#include "engine/ui/ScrollView.h"

#include <gtest/gtest.h>

#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/testing/Harness.h"

using engine::Ptr;
using engine::ScrollView;
using engine::Vec2;

namespace {

// A scene with a full-screen listener behind a 400 x 300 vertical list centred at (700, 400),
// whose inner container is 1000 high.
class UiScrollView : public testing::Test {
protected:
    void SetUp() override {
        auto scene = engine::Scene::create();
        auto behind = engine::Layer::create();
        scene->addChild(behind);
        auto listener = engine::EventListenerTouchOneByOne::create();
        listener->onTouchBegan = [this](engine::Touch*, engine::Event*) {
            ++touchesBehind;
            return true;
        };
        harness.director().getEventDispatcher()->addEventListenerWithSceneGraphPriority(
            listener, behind.get());

        list = ScrollView::create();
        list->setContentSize({400, 300});
        list->setPosition(700, 400);
        list->setDirection(ScrollView::Direction::VERTICAL);
        list->setInnerContainerSize({400, 1000});
        scene->addChild(list);
        harness.runScene(scene);
    }

    engine::Harness harness;
    Ptr<ScrollView> list;
    int touchesBehind = 0;
};

}  // namespace

TEST_F(UiScrollView, StartsAtTheTopAndClaimsTouchesThatBeginInside) {
    EXPECT_EQ(list->getInnerContainerPosition(), Vec2(0, -700));  // the top edge shows
    harness.tap({700, 400});
    EXPECT_EQ(touchesBehind, 0);
    harness.tap({100, 100});  // outside the list
    EXPECT_EQ(touchesBehind, 1);
}

TEST_F(UiScrollView, FollowsADragAlongItsAxisOnly) {
    // Inertia is off so that nothing is added after the release. The finger goes 100 right and 200
    // up: x stays, and y becomes -700 + 200 = -500.
    list->setInertiaScrollEnabled(false);
    harness.drag({700, 300}, {800, 500}, 0.2);
    EXPECT_EQ(list->getInnerContainerPosition().x, 0);
    EXPECT_NEAR(list->getInnerContainerPosition().y, -500, 0.01);
    // Without bounce it stops at the edge however far the finger goes.
    harness.drag({700, 260}, {700, 790}, 0.2);
    // The finger went up 530, and -500 + 530 would be 30 past the edge.
    EXPECT_EQ(list->getInnerContainerPosition(), Vec2(0, 0));
}

TEST_F(UiScrollView, AThrowGoesOnAfterTheReleaseAndABounceComesBack) {
    list->setBounceEnabled(true);
    harness.drag({700, 300}, {700, 400}, 0.1);
    const float released = list->getInnerContainerPosition().y;
    harness.runSeconds(0.2);
    EXPECT_GT(list->getInnerContainerPosition().y, released);  // inertia
    harness.runSeconds(3);
    // The list is at rest before the next drag, so what follows is due to that drag alone.
    EXPECT_FALSE(list->isScrolling());

    harness.drag({700, 300}, {700, 700}, 0.1);  // past the bottom edge, the content lags
    EXPECT_GT(list->getInnerContainerPosition().y, 0);
    harness.runSeconds(3);
    EXPECT_EQ(list->getInnerContainerPosition().y, 0);  // and springs back
}

// The plus turns each lambda into a plain function pointer, which gives all three the one type a
// braced list in a range-for needs. Visibility and enabling are put back after each round and the
// list has not moved, so the rounds start alike.
TEST_F(UiScrollView, InvisibleOrDisabledItTakesNothing) {
    for (auto change :
         {+[](ScrollView& v) { v.setVisible(false); }, +[](ScrollView& v) { v.setEnabled(false); },
          +[](ScrollView& v) { v.getParent()->setVisible(false); }}) {
        touchesBehind = 0;
        change(*list);
        harness.drag({700, 300}, {700, 500}, 0.1);
        EXPECT_EQ(list->getInnerContainerPosition(), Vec2(0, -700));
        EXPECT_EQ(touchesBehind, 1);
        list->setVisible(true);
        list->setEnabled(true);
        list->getParent()->setVisible(true);
    }
}

TEST_F(UiScrollView, ScrollsToAnEdgeOverTime) {
    list->scrollToBottom(0.5f);
    harness.runSeconds(0.25);
    const float halfway = list->getInnerContainerPosition().y;
    EXPECT_GT(halfway, -700);
    EXPECT_LT(halfway, 0);
    // 0.25 + 0.3 seconds is more than the 0.5 asked for, so the scroll is over by then.
    harness.runSeconds(0.3);
    EXPECT_EQ(list->getInnerContainerPosition().y, 0);
    list->jumpToTop();
    EXPECT_EQ(list->getInnerContainerPosition().y, -700);
}

TEST_F(UiScrollView, ChildrenGoIntoTheInnerContainerAlsoThroughANodePointer) {
    // Through a Node pointer a call reaches ScrollView's own version only if that overrides a
    // virtual one, so both forms of addChild are tried this way.
    engine::Node* asNode = list.get();
    auto row = engine::Node::create();
    asNode->addChild(row);
    auto named = engine::Node::create();
    asNode->addChild(named, 3, "row2");
    EXPECT_EQ(row->getParent(), list->getInnerContainer());
    EXPECT_EQ(list->getInnerContainer()->getChildByName("row2"), named.get());
    EXPECT_EQ(named->getLocalZOrder(), 3);

    asNode->removeAllChildren();
    EXPECT_EQ(list->getInnerContainer()->getChildrenCount(), 0u);
    EXPECT_EQ(list->getInnerContainer()->getParent(), list.get());  // the container stays
}
