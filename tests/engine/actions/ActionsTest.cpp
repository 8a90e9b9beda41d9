/*
 * Drives actions frame by frame through a harness and checks the state of nodes after a known
 * number of frames. The fixture runs a scene, onStage() hangs nodes under it, a test starts
 * actions with runAction(), and h.runFrames() or h.runSeconds() lets time pass. A frame is 1/60 s,
 * so durations turn into frame counts: 0.1 s is 6 frames and 0.5 s is 30. Values read in
 * mid-flight therefore pin down the curve and the moment of starting as well as the end state. The
 * last test needs no stage, since it only builds actions.
 */
#include <gtest/gtest.h>

#include "engine/actions/ActionManager.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/EaseBackIn.h"
#include "engine/actions/EaseBackOut.h"
#include "engine/actions/EaseExponentialOut.h"
#include "engine/actions/FadeIn.h"
#include "engine/actions/FadeOut.h"
#include "engine/actions/FadeTo.h"
#include "engine/actions/Hide.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/RemoveSelf.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/Show.h"
#include "engine/actions/Spawn.h"
#include "engine/runtime/Director.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/Scene.h"
#include "engine/testing/Harness.h"

using namespace engine;

namespace {

// 60 frames a second, a running scene to put nodes on.
class Actions : public ::testing::Test {
protected:
    // Actions advance only on nodes under a running scene, so the scene has to run before a test
    // body starts.
    void SetUp() override { h.runScene(scene); }

    // The returned Ptr is held beside the scene's own hold on the node, so a test can still read
    // the node after it has left the stage.
    Ptr<Node> onStage(Vec2 position = {0, 0}) {
        auto n = Node::create();
        n->setPosition(position);
        scene->addChild(n);
        return n;
    }

    // Declared before the scene, so the harness is built first and destroyed last.
    Harness h;
    Ptr<Scene> scene = Scene::create();
};

// Tells when it is destroyed.
class Mortal : public Node {
public:
    // The flag is written from the destructor, so the bool must outlive the node.
    explicit Mortal(bool* destroyed) : _destroyed(destroyed) {}
    ~Mortal() override { *_destroyed = true; }

private:
    bool* _destroyed;
};

}  // namespace

// Back-in follows t²(2.70158t − 1.70158): at 0.5 that is 0.25 × (1.35079 − 1.70158) = −0.0876975,
// and back-out mirrors it to 1.0876975. Exponential-out follows 1 − 2^(−10t), which gives 0.5 at
// 0.1 and 0.96875 at 0.5. At 1 that formula alone yields about 0.99902, outside the tolerance, so
// the end must land on 1 by itself.
TEST_F(Actions, EasingCurvesAtSamplePoints) {
    auto move = [] { return MoveTo::create(1, {100, 0}); };
    auto in = EaseBackIn::create(move());
    auto out = EaseBackOut::create(move());
    auto expo = EaseExponentialOut::create(move());
    struct Case {
        // Borrowed from the Ptrs above, which must stay alive while the table is in use.
        const ActionEase* ease;
        float t, expected;
    } cases[] = {
        {in.get(), 0, 0},   {in.get(), 0.5f, -0.0876975f}, {in.get(), 1, 1},
        {out.get(), 0, 0},  {out.get(), 0.5f, 1.0876975f}, {out.get(), 1, 1},
        {expo.get(), 0, 0}, {expo.get(), 0.1f, 0.5f},      {expo.get(), 0.5f, 0.96875f},
        {expo.get(), 1, 1},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(c.ease->ease(c.t), c.expected, 1e-5) << c.t;

    // Driven through the runner: at half time back-out has overshot its end.
    auto n = onStage();
    n->runAction(EaseBackOut::create(MoveTo::create(1, {100, 0})));
    h.runFrames(30);
    EXPECT_NEAR(n->getPositionX(), 108.76975f, 1e-3);
    h.runFrames(30);
    EXPECT_FLOAT_EQ(n->getPositionX(), 100);
}

TEST_F(Actions, AnOvershootingFadeStopsAtTheEndsOfOpacity) {
    // Back-in dips below 0 early on and back-out rises above 1 late: neither may wrap round.
    auto rising = onStage();
    rising->setOpacity(0);
    rising->runAction(EaseBackIn::create(FadeTo::create(1, 255)));
    auto falling = onStage();
    falling->runAction(EaseBackOut::create(FadeTo::create(1, 0)));
    // Frame 6 is t = 0.1, where back-in gives 0.01 × (0.270158 − 1.70158), about −0.0143, so the
    // raw opacity would be near −3.7.
    h.runFrames(6);
    EXPECT_EQ(rising->getOpacity(), 0);
    // Frame 40 is t = 2/3, where back-out stands near 1.089 and has carried the fade past its
    // target of 0.
    h.runFrames(34);
    EXPECT_EQ(falling->getOpacity(), 0);
    h.runFrames(20);
    EXPECT_EQ(rising->getOpacity(), 255);
    EXPECT_EQ(falling->getOpacity(), 0);
}

TEST_F(Actions, IntervalsEndExactlyOnTimeAndLandOnTheirTargets) {
    auto n = onStage({10, 20});
    n->setOpacity(0);
    n->runAction(MoveTo::create(0.5f, {110, 20}));
    n->runAction(MoveBy::create(0.5f, {0, 30}));  // on top of the move: both apply each frame
    n->runAction(ScaleTo::create(0.5f, 2, 3));
    n->runAction(FadeTo::create(0.5f, 127));
    // Half of the way to 127 is 63.5, and the fraction is dropped, hence 63.
    h.runFrames(15);
    EXPECT_EQ(n->getOpacity(), 63);
    h.runFrames(15);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
    EXPECT_FLOAT_EQ(n->getScaleX(), 2);
    EXPECT_FLOAT_EQ(n->getScaleY(), 3);
    EXPECT_EQ(n->getOpacity(), 127);

    auto f = onStage();
    // Each fade takes 6 frames. Hide takes no time, so it runs in frame 12, the same frame in
    // which the fade-in ends.
    f->runAction(Sequence::create(FadeOut::create(0.1f), FadeIn::create(0.1f), Hide::create()));
    h.runFrames(6);
    EXPECT_EQ(f->getOpacity(), 0);
    h.runFrames(6);
    EXPECT_EQ(f->getOpacity(), 255);
    EXPECT_FALSE(f->isVisible());
    // An instant action still waits for the next frame to take effect, so one frame is run before
    // looking.
    f->runAction(Show::create());
    h.runFrames(1);
    EXPECT_TRUE(f->isVisible());
}

TEST_F(Actions, SequenceRunsItsPartsInTurnAndCallsOnce) {
    auto n = onStage({0, 0});
    int calls = 0;
    n->runAction(Sequence::create(DelayTime::create(0.5f), CallFunc::create([&] { ++calls; }),
                                  MoveBy::create(0.5f, {60, 0})));
    h.runFrames(29);
    EXPECT_EQ(calls, 0);
    h.runFrames(1);  // 0.5 s
    EXPECT_EQ(calls, 1);
    // The delay used up exactly 0.5 s, so no time is left over for the move in this frame.
    EXPECT_FLOAT_EQ(n->getPositionX(), 0);
    h.runFrames(15);
    EXPECT_NEAR(n->getPositionX(), 30, 1e-3);
    // Only 15 of these frames are needed to finish; the others show that nothing moves or calls
    // again after the end.
    h.runFrames(30);
    EXPECT_EQ(calls, 1);
    EXPECT_FLOAT_EQ(n->getPositionX(), 60);

    // A frame longer than a whole part still ends that part first.
    auto m = onStage({0, 0});
    m->runAction(Sequence::create(MoveBy::create(0.01f, {5, 0}), MoveBy::create(1, {10, 0})));
    h.runFrames(1);
    // The frame lasts 1/60 s, about 0.01667. The first move takes 0.01 of it and the remaining
    // 0.00667 s goes to the second, so x is about 5 + 0.067.
    EXPECT_NEAR(m->getPositionX(), 5 + 10 * (1 / 60.f - 0.01f) / 1, 1e-3);
}

TEST_F(Actions, SpawnRunsItsPartsTogetherAndItsInstantPartOnce) {
    auto panel = onStage({710, 200});
    panel->setOpacity(0);
    int calls = 0;
    panel->runAction(Spawn::create(EaseBackOut::create(MoveTo::create(0.3f, {710, 400})),
                                   FadeTo::create(0.3f, 255), CallFunc::create([&] { ++calls; })));
    // The instant part fires in the first frame, and must not fire again while the longer parts
    // run on.
    h.runFrames(1);
    EXPECT_EQ(calls, 1);
    h.runFrames(16);
    EXPECT_EQ(calls, 1);
    // The spawn counts as one action however many parts it holds, and lives until its longest part
    // is done.
    EXPECT_EQ(panel->getNumberOfRunningActions(), 1u);
    h.runFrames(1);  // 18 frames: 0.3 s
    EXPECT_EQ(panel->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(panel->getPosition(), Vec2(710, 400));
    EXPECT_EQ(panel->getOpacity(), 255);
}

TEST_F(Actions, RepeatForeverRestartsUntilStopped) {
    auto n = onStage();
    int calls = 0;
    auto* action = n->runAction(RepeatForever::create(
        Sequence::create(DelayTime::create(0.25f), CallFunc::create([&] { ++calls; }))));
    // One round takes 0.25 s, or 15 frames, so 60 frames hold four rounds. Time lost at a restart
    // would push the fourth call out of this second.
    h.runSeconds(1);
    EXPECT_EQ(calls, 4);
    n->stopAction(action);
    h.runSeconds(1);
    EXPECT_EQ(calls, 4);
}

// The move covers 60 units in a second, one unit a frame, so the position tells how many frames
// the action really ran.
TEST_F(Actions, ActionsRunOnlyWhileTheNodeRunsAndCleanUpStopsThemForGood) {
    auto n = Node::create();
    n->setPosition(5, 0);
    n->runAction(MoveBy::create(1, {60, 0}));
    h.runFrames(10);
    EXPECT_FLOAT_EQ(n->getPositionX(), 5);  // waits off stage; starts from where it enters
    // Moving the node now shows that the start point is taken when the action first runs: from 0
    // it reaches 10, from the old 5 it would reach 15.
    n->setPosition(0, 0);
    scene->addChild(n);
    h.runFrames(10);
    EXPECT_NEAR(n->getPositionX(), 10, 1e-3);

    n->removeFromParentAndCleanup(false);  // paused, not stopped
    h.runFrames(10);
    EXPECT_NEAR(n->getPositionX(), 10, 1e-3);
    scene->addChild(n);
    h.runFrames(10);
    EXPECT_NEAR(n->getPositionX(), 20, 1e-3);

    n->removeFromParent();  // with clean-up
    scene->addChild(n);
    h.runFrames(10);
    EXPECT_NEAR(n->getPositionX(), 20, 1e-3);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

TEST_F(Actions, RemoveSelfEndsTheNodeAndEverythingItRan) {
    bool destroyed = false;
    // Only a raw pointer is kept here, so that leaving the scene can destroy the node. It must not
    // be used once frame 6 has run; from there on the checks go through the flag, the scene and
    // the manager.
    Node* mortal = new Mortal(&destroyed);
    scene->addChild(mortal);
    int calls = 0;
    mortal->runAction(Sequence::create(FadeOut::create(0.1f), RemoveSelf::create(),
                                       CallFunc::create([&] { ++calls; })));
    // A second, endless action is running when the node goes, so the manager has to drop that one
    // too.
    mortal->runAction(RepeatForever::create(MoveBy::create(0.1f, {1, 0})));
    h.runFrames(6);
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    EXPECT_EQ(h.director().getActionManager()->getNumberOfRunningActions(), 0u);
    // Further frames run the manager after the node is gone, when a leftover entry would act on a
    // destroyed target.
    h.runFrames(6);
}

TEST_F(Actions, StoppingEveryActionFromInsideACallbackIsSafe) {
    // The dialog pattern: stop what runs on the panel, then run the next animation.
    auto panel = onStage({0, 0});
    auto dialog = onStage();
    panel->runAction(MoveBy::create(1, {100, 0}));
    dialog->runAction(Sequence::create(DelayTime::create(0.1f), CallFunc::create([&] {
                                           // The old move must be stopped before the new one
                                           // starts, as the reverse order would stop both.
                                           panel->stopAllActions();
                                           // This stops the very sequence that is making the call,
                                           // so it and its callback must survive until the
                                           // callback returns. The upward move that follows must
                                           // then never begin.
                                           dialog->stopAllActions();
                                           panel->runAction(MoveTo::create(0.1f, {-50, 0}));
                                       }),
                                       MoveBy::create(1, {0, 100})));
    h.runFrames(6);
    EXPECT_FLOAT_EQ(dialog->getPositionY(), 0);
    // The new move takes 6 frames; the seventh leaves room for it to begin one frame after the
    // callback.
    h.runFrames(7);
    EXPECT_FLOAT_EQ(panel->getPositionX(), -50);
    EXPECT_FLOAT_EQ(dialog->getPositionY(), 0);
}

TEST_F(Actions, TheExitToastAnimation) {
    // Shows, clears its flag after a second, fades out and removes itself half a second later.
    bool showing = true;
    auto toast = ColorLayer::create({255, 255, 255, 0}, 852, 68);
    toast->setCascadeOpacityEnabled(true);
    toast->setIgnoreAnchorPointForPosition(false);
    toast->setPosition(710, 400);
    toast->setScale(0.5f);
    scene->addChild(toast);
    toast->runAction(
        Sequence::create(Spawn::create(EaseBackOut::create(ScaleTo::create(0.25f, 1)),
                                       EaseBackOut::create(FadeTo::create(0.25f, 191))),
                         DelayTime::create(0.75f), CallFunc::create([&] { showing = false; }),
                         Spawn::create(EaseExponentialOut::create(ScaleTo::create(0.5f, 0.9f)),
                                       EaseExponentialOut::create(FadeTo::create(0.5f, 0))),
                         RemoveSelf::create()));
    // The sequence lasts 0.25 + 0.75 + 0.5 = 1.5 s. The checks stand at 0.25, 0.95, 1.05 and 1.55
    // s, on either side of the flag change at 1 s and just past the removal.
    h.runSeconds(0.25);
    EXPECT_FLOAT_EQ(toast->getScale(), 1);
    EXPECT_EQ(toast->getOpacity(), 191);
    h.runSeconds(0.7);
    EXPECT_TRUE(showing);
    h.runSeconds(0.1);
    EXPECT_FALSE(showing);
    h.runSeconds(0.5);
    EXPECT_EQ(toast->getParent(), nullptr);
    EXPECT_EQ(toast->getOpacity(), 0);
}

// A factory given no usable part returns null instead of an empty action, so callers must check
// before using the result. A null among real parts is skipped and logged, and the duration counts
// only what remains.
TEST(ActionMaking, NullPartsAreLeftOutAndNothingMakesNothing) {
    LogCapture logs;
    EXPECT_EQ(Sequence::create(std::vector<Ptr<FiniteTimeAction>>{}), nullptr);
    EXPECT_EQ(Spawn::create(std::vector<Ptr<FiniteTimeAction>>{nullptr}), nullptr);
    EXPECT_EQ(RepeatForever::create(nullptr), nullptr);
    auto one = Sequence::create(Ptr<FiniteTimeAction>(), DelayTime::create(2));
    ASSERT_NE(one, nullptr);
    EXPECT_FLOAT_EQ(one->getDuration(), 2);
    EXPECT_TRUE(logs.contains("null action"));
}
