/*
 * Steps a headless game frame by frame through a shrink-and-grow transition and checks which
 * scenes run, how large they are and whether touches get through; the last test looks nodes up by
 * name. The transition goes to replaceScene like a scene, wrapping the new one, and hands the
 * stage over to it when it ends.
 */
#include <gtest/gtest.h>

#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TransitionShrinkGrow.h"
#include "engine/testing/Harness.h"

using namespace engine;

TEST(RuntimeTransition, ShrinkGrowTakesHalfASecondWithInputOff) {
    Harness h;
    auto oldScene = Scene::create();
    h.runScene(oldScene);
    auto newScene = Scene::create();
    auto button = Node::create();
    newScene->addChild(button);
    int taps = 0;
    auto listener = EventListenerTouchOneByOne::create();
    // The comma operator counts the tap and then returns true, which claims the touch.
    listener->onTouchBegan = [&](Touch*, Event*) { return ++taps, true; };
    h.director().getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener,
                                                                              button.get());

    h.director().replaceScene(TransitionShrinkGrow::create(0.5f, newScene));
    h.runFrames(1);
    EXPECT_TRUE(newScene->isRunning());  // in at the start
    EXPECT_TRUE(oldScene->isRunning());  // out at the end
    EXPECT_FALSE(h.director().getEventDispatcher()->isEnabled());

    h.runFrames(14);  // a quarter of a second
    // Fifteen frames of the thirty have passed, so the shrinking and the growing scene meet at
    // half size.
    EXPECT_NEAR(oldScene->getScale(), 0.5f, 0.02f);
    EXPECT_NEAR(newScene->getScale(), 0.5f, 0.02f);
    h.tap({700, 400});
    EXPECT_EQ(taps, 0);

    h.runSeconds(0.25);
    EXPECT_EQ(h.runningScene(), newScene.get());
    EXPECT_FALSE(oldScene->isRunning());
    EXPECT_TRUE(h.director().getEventDispatcher()->isEnabled());
    EXPECT_FLOAT_EQ(newScene->getScale(), 1);
    // The same point now reaches the button, so the earlier zero came from the disabled dispatcher
    // and not from a tap that missed.
    h.tap({700, 400});
    EXPECT_EQ(taps, 1);
}

TEST(RuntimeTransition, AReplacementDuringATransitionEndsItFirst) {
    Harness h;
    auto first = Scene::create();
    h.runScene(first);
    auto second = Scene::create();
    h.director().replaceScene(TransitionShrinkGrow::create(0.5f, second));
    h.runFrames(5);
    auto third = Scene::create();
    h.director().replaceScene(third);  // as the loader does, without a transition
    h.runFrames(1);
    EXPECT_EQ(h.runningScene(), third.get());
    EXPECT_FALSE(first->isRunning());
    EXPECT_FALSE(second->isRunning());
    // Ending the transition early must also switch input back on, or the third scene would never
    // receive a touch.
    EXPECT_TRUE(h.director().getEventDispatcher()->isEnabled());
    h.runFrames(2);
}

TEST(RuntimeHarness, FindsNodesByAPathOfNames) {
    Harness h;
    auto root = Scene::create();
    auto play = Node::create();
    auto hud = Node::create();
    auto pause = Node::create();
    root->addChild(play, 0, "PlayScene");
    play->addChild(hud, 0, "InGame");
    hud->addChild(pause, 0, "pauseButton");
    h.runScene(root);
    // A path may start at any depth, but each further name must be below the one before it, which
    // is why the reversed path finds nothing.
    EXPECT_EQ(h.findNode("InGame/pauseButton"), pause.get());
    EXPECT_EQ(h.findNode("PlayScene/InGame"), hud.get());
    EXPECT_EQ(h.findNode("InGame/missing"), nullptr);
    EXPECT_EQ(h.findNode("pauseButton/InGame"), nullptr);
}
