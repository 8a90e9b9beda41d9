/*
 * Checks in what order the dispatcher calls its listeners, who gets a touch after it was claimed,
 * swallowed or stopped, and when listeners fall silent. Input is played through the harness into
 * the director's dispatcher, and the listeners built by the fixture write a line to a shared log
 * for each call. Most tests then compare that log as a whole, so an extra call fails them just as
 * a missing or misplaced one does.
 */
#include "engine/events/EventDispatcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/events/EventListenerKeyboard.h"
#include "engine/events/EventListenerTouchAllAtOnce.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Scene.h"
#include "engine/testing/Harness.h"

using namespace engine;

namespace {

class Events : public ::testing::Test {
protected:
    // The scene must be running before the tests start, because listeners tied to nodes off the
    // stage are paused.
    void SetUp() override { h.runScene(scene); }
    EventDispatcher& dispatcher() { return *h.director().getEventDispatcher(); }

    // Among children of equal z, the one added later is drawn later and so lies in front.
    Ptr<Node> node(const std::string& name, Node* parent, int z = 0) {
        auto n = Node::create();
        parent->addChild(n, z, name);
        return n;
    }

    // A one-at-a-time listener that logs its calls under `name` and claims when told to.
    Ptr<EventListenerTouchOneByOne> oneByOne(const std::string& name, bool claims, bool swallows) {
        auto l = EventListenerTouchOneByOne::create();
        l->setSwallowTouches(swallows);
        // The name and the answer are captured by value because the listener outlives this call.
        l->onTouchBegan = [this, name, claims](Touch*, Event*) {
            log.push_back(name + " began");
            return claims;
        };
        l->onTouchMoved = [this, name](Touch*, Event*) { log.push_back(name + " moved"); };
        l->onTouchEnded = [this, name](Touch*, Event*) { log.push_back(name + " ended"); };
        return l;
    }

    Ptr<EventListenerTouchAllAtOnce> allAtOnce(const std::string& name) {
        auto l = EventListenerTouchAllAtOnce::create();
        // Builds one callback per phase. The phase is kept as a bare pointer, which is enough for
        // the string literals passed below. The logged count is the number of touches delivered
        // together in one event.
        auto record = [this, name](const char* phase) {
            return [this, name, phase](const std::vector<Touch*>& touches, Event*) {
                log.push_back(name + " " + phase + " x" + std::to_string(touches.size()));
            };
        };
        l->onTouchesBegan = record("began");
        l->onTouchesMoved = record("moved");
        l->onTouchesEnded = record("ended");
        return l;
    }

    // Declared first, so the engine is set up before the scene is created and is still there when
    // the scene is released.
    Harness h;
    Ptr<Scene> scene = Scene::create();
    std::vector<std::string> log;
};

using Log = std::vector<std::string>;

}  // namespace

TEST_F(Events, FixedBelowZeroThenFrontMostNodeBackThenFixedAboveZero) {
    auto back = node("back", scene.get());
    auto front = node("front", scene.get());
    auto behindBack = node("behind", back.get(), -1);  // drawn before its parent
    auto onBack = node("onBack", back.get());          // drawn after its parent, before `front`
    auto hidden = node("hidden", scene.get(), -5);
    hidden->setVisible(false);  // a plain listener still hears
    // The order of registration differs from the expected order of calls, so only the drawing
    // order can explain the result.
    for (Node* n : {back.get(), front.get(), behindBack.get(), onBack.get(), hidden.get()})
        dispatcher().addEventListenerWithSceneGraphPriority(oneByOne(n->getName(), false, false),
                                                            n);
    // Added before priority 1 but heard after it: fixed listeners go by number, not by time of
    // registration.
    dispatcher().addEventListenerWithFixedPriority(oneByOne("fixed+2", false, false), 2);
    dispatcher().addEventListenerWithFixedPriority(oneByOne("fixed+1", false, false), 1);
    dispatcher().addEventListenerWithFixedPriority(oneByOne("fixed-1", false, false), -1);
    h.touchDown(0, {10, 10});
    // Nodes are called in the reverse of their drawing order. `hidden`, with z -5, is drawn first
    // and comes last among them, and `behind` follows its own parent.
    EXPECT_EQ(log, (Log{"fixed-1 began", "front began", "onBack began", "back began",
                        "behind began", "hidden began", "fixed+1 began", "fixed+2 began"}));
}

TEST_F(Events, AClaimedTouchGetsItsMovesAndEndAndASwallowedOneGoesNoFurther) {
    auto back = node("back", scene.get());
    auto front = node("front", scene.get());
    dispatcher().addEventListenerWithSceneGraphPriority(oneByOne("back", true, false), back.get());
    auto blocker = oneByOne("front", true, true);
    dispatcher().addEventListenerWithSceneGraphPriority(blocker, front.get());
    // Tied to the back node, so it depends on what the listener in front lets through.
    dispatcher().addEventListenerWithSceneGraphPriority(allAtOnce("all"), back.get());

    h.tap({5, 5});
    // The front listener claims and swallows, so neither the back one nor the all-at-once one
    // hears of this touch.
    EXPECT_EQ(log, (Log{"front began", "front ended"}));

    log.clear();
    blocker->setEnabled(false);  // as a hidden dialog's blocker: everything passes through
    // The drag lasts a single frame and so produces one move between the began and the end.
    h.drag({5, 5}, {9, 9}, 1 / 60.0);
    EXPECT_EQ(log, (Log{"back began", "all began x1", "back moved", "all moved x1", "back ended",
                        "all ended x1"}));
}

TEST_F(Events, OnlyTheClaimerHearsMovesAndAStopStopsEveryone) {
    auto n = node("n", scene.get());
    // Returning false from onTouchBegan gives up the rest of that touch, so its move and end are
    // not delivered here.
    dispatcher().addEventListenerWithSceneGraphPriority(oneByOne("declines", false, false),
                                                        n.get());
    auto stopper = EventListenerTouchOneByOne::create();
    // Stops the event without claiming the touch, so the end that follows is not its concern and
    // passes freely.
    stopper->onTouchBegan = [](Touch*, Event* e) {
        e->stopPropagation();
        return false;
    };
    h.touchDown(0, {1, 1});
    h.touchMove(0, {2, 2});
    h.touchUp(0, {2, 2});
    EXPECT_EQ(log, (Log{"declines began"}));

    log.clear();
    // Priority -1 puts it ahead of the node's listener and of the one at priority 1.
    dispatcher().addEventListenerWithFixedPriority(stopper, -1);
    dispatcher().addEventListenerWithFixedPriority(allAtOnce("all"), 1);
    h.tap({1, 1});
    EXPECT_EQ(log, (Log{"all ended x1"}));  // only the began was stopped
}

TEST_F(Events, AllAtOnceHearsEachEventOnceWithEveryUnswallowedTouch) {
    auto layer = node("layer", scene.get());
    auto widget = node("widget", scene.get());
    dispatcher().addEventListenerWithSceneGraphPriority(allAtOnce("all"), layer.get());
    // Two frames of pinching give two move events, each carrying both fingers at once.
    h.pinch({700, 400}, 100, 200, 2 / 60.0);
    EXPECT_EQ(log, (Log{"all began x2", "all moved x2", "all moved x2", "all ended x2"}));

    // A swallowing listener in front takes the second finger only.
    log.clear();
    auto secondFinger = EventListenerTouchOneByOne::create();
    secondFinger->setSwallowTouches(true);
    // Asks the gesture player for its finger ids instead of assuming them; only the id is used, so
    // the position and distance passed here do not matter.
    const int second = GesturePlayer::pinchFingers({}, 1)[1].id;
    // Claims the second finger alone. Since this listener swallows, that finger is taken out of
    // what the layer's listener receives, and every count drops from x2 to x1.
    secondFinger->onTouchBegan = [second](Touch* t, Event*) { return t->getId() == second; };
    dispatcher().addEventListenerWithSceneGraphPriority(secondFinger, widget.get());
    h.pinch({700, 400}, 100, 200, 1 / 60.0);
    EXPECT_EQ(log, (Log{"all began x1", "all moved x1", "all ended x1"}));
}

TEST_F(Events, TouchesKnowWhereTheyStartedAndWereBefore) {
    auto all = EventListenerTouchAllAtOnce::create();
    std::vector<Vec2> seen;
    all->onTouchesMoved = [&](const std::vector<Touch*>& touches, Event*) {
        Touch* t = touches.front();
        // The previous location is that of the last event, not the start: after the move to (25,
        // 30) from (20, 15) the delta is (5, 15).
        seen = {t->getLocation(), t->getPreviousLocation(), t->getStartLocation(), t->getDelta()};
    };
    dispatcher().addEventListenerWithFixedPriority(all, 1);
    h.touchDown(3, {10, 10});
    h.touchMove(3, {20, 15});
    h.touchMove(3, {25, 30});
    EXPECT_EQ(seen, (std::vector<Vec2>{{25, 30}, {20, 15}, {10, 10}, {5, 15}}));
    // No move is delivered for an unknown finger, so `seen` keeps the values of finger 3.
    h.touchMove(7, {1, 1});  // a finger that never went down
    EXPECT_EQ(seen.front(), Vec2(25, 30));
}

TEST_F(Events, ListenersArePausedOffStageAndGoneAfterCleanUp) {
    auto n = node("n", scene.get());
    auto listener = oneByOne("n", false, false);
    dispatcher().addEventListenerWithSceneGraphPriority(listener, n.get());
    // Without cleanup the listener stays registered and is only paused, so it works again once the
    // node is back on the stage.
    n->removeFromParentAndCleanup(false);
    h.tap({1, 1});
    EXPECT_TRUE(log.empty());
    scene->addChild(n);
    h.tap({1, 1});
    EXPECT_EQ(log, (Log{"n began"}));

    log.clear();
    // Removal with cleanup unregisters the listener for good, and adding the node again does not
    // bring it back.
    n->removeFromParent();
    EXPECT_FALSE(listener->isRegistered());
    scene->addChild(n);
    h.tap({1, 1});
    EXPECT_TRUE(log.empty());
}

TEST_F(Events, ADisabledDispatcherDeliversNothing) {
    auto n = node("n", scene.get());
    dispatcher().addEventListenerWithSceneGraphPriority(oneByOne("n", true, false), n.get());
    int customs = 0;
    dispatcher().addCustomEventListener("Ping", [&](EventCustom*) { ++customs; });
    // The switch covers custom events as well as touches. What is sent meanwhile is dropped, not
    // kept for later, which is why the count ends at 1.
    dispatcher().setEnabled(false);
    h.tap({1, 1});
    dispatcher().dispatchCustomEvent("Ping");
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(customs, 0);
    dispatcher().setEnabled(true);
    dispatcher().dispatchCustomEvent("Ping");
    EXPECT_EQ(customs, 1);
}

TEST_F(Events, CustomEventsByNameCarryTheirData) {
    std::vector<std::string> heard;
    // User data travels as an untyped pointer, so sender and listener must agree on the type, here
    // std::string.
    auto first = dispatcher().addCustomEventListener("LuDownloadEvent", [&](EventCustom* e) {
        heard.push_back("a:" + *static_cast<std::string*>(e->getUserData()));
    });
    dispatcher().addCustomEventListener("LuDownloadEvent", [&](EventCustom* e) {
        heard.push_back("b:" + *static_cast<std::string*>(e->getUserData()));
        // The first listener has already been called in this round, so its removal shows only from
        // the second dispatch on: a and b, then b alone.
        dispatcher().removeEventListener(first.get());  // from inside a callback
    });
    dispatcher().addCustomEventListener("Other", [&](EventCustom*) { heard.push_back("other"); });
    std::string data = "icon.webp";
    dispatcher().dispatchCustomEvent("LuDownloadEvent", &data);
    dispatcher().dispatchCustomEvent("LuDownloadEvent", &data);
    EXPECT_EQ(heard, (std::vector<std::string>{"a:icon.webp", "b:icon.webp", "b:icon.webp"}));
    // Removes by name whatever is still registered, so the third dispatch adds nothing to the
    // three entries.
    dispatcher().removeCustomEventListeners("LuDownloadEvent");
    dispatcher().dispatchCustomEvent("LuDownloadEvent", &data);
    EXPECT_EQ(heard.size(), 3u);
}

TEST_F(Events, TheBackKeyReachesAFixedPriorityKeyboardListener) {
    auto keys = EventListenerKeyboard::create();
    std::vector<EventKeyboard::KeyCode> pressed, released;
    keys->onKeyPressed = [&](EventKeyboard::KeyCode k, Event*) { pressed.push_back(k); };
    keys->onKeyReleased = [&](EventKeyboard::KeyCode k, Event*) { released.push_back(k); };
    dispatcher().addEventListenerWithFixedPriority(keys, 1);
    // Called without a key, it sends a press and a release of the back key.
    h.pressKey();
    EXPECT_EQ(pressed, (std::vector{EventKeyboard::KeyCode::KEY_BACK}));
    EXPECT_EQ(released, (std::vector{EventKeyboard::KeyCode::KEY_BACK}));
    // Back and escape share one code, so a listener cannot tell them apart.
    EXPECT_EQ(EventKeyboard::KeyCode::KEY_BACK, EventKeyboard::KeyCode::KEY_ESCAPE);
}

TEST_F(Events, RegistrationMistakesAreRefusedWithALogLine) {
    auto l = oneByOne("l", false, false);
    // Priority 0 is refused for fixed listeners. The listener stays unregistered and can still be
    // added properly on the next line.
    dispatcher().addEventListenerWithFixedPriority(l, 0);
    EXPECT_FALSE(l->isRegistered());
    dispatcher().addEventListenerWithFixedPriority(l, 1);
    // The second registration is turned down and the first one stands.
    dispatcher().addEventListenerWithFixedPriority(l, 2);
    dispatcher().addEventListenerWithSceneGraphPriority(oneByOne("x", false, false), nullptr);
    EXPECT_TRUE(h.logs().contains("priority 0"));
    EXPECT_TRUE(h.logs().contains("registered once"));
    EXPECT_TRUE(h.logs().contains("node is null"));
    h.touchDown(0, {1, 1});
    // A single entry shows that neither the repeated registration nor the listener with the null
    // node took effect.
    EXPECT_EQ(log, (Log{"l began"}));
}
