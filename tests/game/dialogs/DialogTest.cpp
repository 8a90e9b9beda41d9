/*
 * Steps a bare dialog through its entrance, its exit and its touches on the headless harness, and
 * checks what a player would see, hit and hear. A test builds a scene with a plain button
 * underneath and the hidden dialog on top, calls show() or hide(), then runs frames so that the
 * fades advance before it reads the state. Counters carry the results: one for the leaving action,
 * one for the end of the hide and one for taps that got through to the button underneath.
 */
#include "game/dialogs/Dialog.h"

#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "game/services/TapButton.h"
#include "tests/game/dialogs/DialogFixture.h"

using engine::Vec2;

namespace {

// The smallest dialog: the panel background and a close button that leaves after the hide.
class ProbeDialog : public Dialog {
public:
    // The object is in its smart pointer before init() runs, so a failed init releases it and the
    // caller gets null.
    static engine::Ptr<ProbeDialog> create() {
        engine::Ptr<ProbeDialog> dialog(new ProbeDialog());
        return dialog->init() ? dialog : nullptr;
    }
    int left = 0, hidden = 0;
    // Not owned: it is set while the content is built, and the tests use it to find where to tap.
    engine::Button* close = nullptr;
    using Dialog::getPanel;

protected:
    bool buildContent() override {
        addSprite("popup-bg", {0, 0});
        // The tap does not raise `left` itself. It hands the inner lambda to hideThen(), so a
        // count in `left` proves that the whole way through the hide was taken.
        close = addButton("close-button", "closeButton", layout::dialog::kCloseButton,
                          [this] { hideThen([this] { ++left; }); });
        return close != nullptr;
    }
    void onHidden() override { ++hidden; }
};

class DialogTest : public dialog_test::DialogFixture {
protected:
    // The dialog over a button that stands for the screen below it.
    ProbeDialog* showScene() {
        // The button goes in before the dialog, so the dialog lies above it and gets the first say
        // on a touch.
        auto scene = engine::Scene::create();
        auto below = TapButton::create("close-button", [this] { ++belowTaps; });
        below->setPosition(belowPoint);
        scene->addChild(below);
        auto dialog = ProbeDialog::create();
        // The scene holds the dialog once it is added, so this pointer stays good after the local
        // one is gone.
        ProbeDialog* raw = dialog.get();
        scene->addChild(dialog);
        harness.runScene(scene);
        return raw;
    }

    const Vec2 belowPoint{60, 60};
    int belowTaps = 0;
};

}  // namespace

TEST_F(DialogTest, BuiltHiddenItRisesInDimmedAndLeavesUpwards) {
    ProbeDialog* dialog = showScene();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->getOpacity(), 0);
    EXPECT_EQ(dialog->getPanel().getOpacity(), 0);
    EXPECT_EQ(dialog->getContentSize(), harness.director().getVisibleSize());
    EXPECT_EQ(dialog->getColor(), engine::Color3B(0, 0, 0));

    dialog->show();
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FLOAT_EQ(dialog->getPanel().getPositionY(), centre().y - 200) << "starts 200 below";
    // At 0.15 s the fade must be partway; at 0.15 + 0.2 = 0.35 s it must be complete. The other
    // tests wait 0.4 s after show() for that reason.
    harness.runSeconds(0.15);
    EXPECT_GT(dialog->getPanel().getOpacity(), 0);
    EXPECT_LT(dialog->getPanel().getOpacity(), 255);
    harness.runSeconds(0.2);
    EXPECT_EQ(dialog->getOpacity(), 127);
    EXPECT_EQ(dialog->getPanel().getOpacity(), 255);
    EXPECT_EQ(dialog->getPanel().getPosition(), centre());

    dialog->hide();
    // The hide takes longer than the entrance: it is unfinished at 0.25 s and must be over by 0.25
    // + 0.3 = 0.55 s.
    harness.runSeconds(0.25);
    EXPECT_TRUE(dialog->isVisible()) << "still fading out";
    EXPECT_EQ(dialog->hidden, 0);
    harness.runSeconds(0.3);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->getOpacity(), 0);
    EXPECT_EQ(dialog->getPanel().getOpacity(), 0);
    EXPECT_FLOAT_EQ(dialog->getPanel().getPositionY(), centre().y + 100) << "left 100 upwards";
    EXPECT_EQ(dialog->hidden, 1) << "the end step ran once, after the fade";
}

TEST_F(DialogTest, ShownItSwallowsEveryTouchItsButtonsDoNotTake) {
    ProbeDialog* dialog = showScene();
    harness.tap(belowPoint);
    EXPECT_EQ(belowTaps, 1) << "hidden, it takes nothing";
    harness.tap(middleOf(*dialog->close));
    EXPECT_EQ(dialog->left, 0) << "nor do its invisible buttons";

    dialog->show();
    // No frame has run since show(), so the blocking cannot depend on the fade having started.
    harness.tap(belowPoint);
    EXPECT_EQ(belowTaps, 1) << "from the first frame of the entrance";
    harness.runSeconds(0.4);
    harness.tap(belowPoint);
    harness.drag(belowPoint, centre(), 0.2);
    EXPECT_EQ(belowTaps, 1);

    dialog->hide();
    harness.tap(belowPoint);
    EXPECT_EQ(belowTaps, 1) << "still taken while it fades out";
    harness.runSeconds(0.6);
    harness.tap(belowPoint);
    EXPECT_EQ(belowTaps, 2);
}

TEST_F(DialogTest, ALeavingActionRunsOncePerShow) {
    ProbeDialog* dialog = showScene();
    dialog->show();
    harness.runSeconds(0.4);
    // The second tap comes 0.1 s into the hide: two presses sound, but `left` and `hidden` each
    // reach only 1.
    tapNode(*dialog->close);
    harness.runSeconds(0.1);
    tapNode(*dialog->close);  // while the first tap's hide runs
    EXPECT_TRUE(dialog->isLeaving());
    harness.runSeconds(1);
    EXPECT_EQ(dialog->left, 1);
    EXPECT_EQ(dialog->hidden, 1);
    EXPECT_EQ(tapSounds(), 2) << "the second press still sounds; it only does nothing";

    dialog->show();
    EXPECT_FALSE(dialog->isLeaving());
    harness.runSeconds(0.4);
    tapNode(*dialog->close);
    harness.runSeconds(1);
    EXPECT_EQ(dialog->left, 2) << "shown again, it can leave again";
}

TEST_F(DialogTest, TheTapSoundPlaysOnThePressEvenWhenThePressIsSlidOff) {
    ProbeDialog* dialog = showScene();
    dialog->show();
    harness.runSeconds(0.4);
    const Vec2 onButton = middleOf(*dialog->close);

    harness.touchDown(1, onButton);
    EXPECT_EQ(tapSounds(), 1);
    // This refers into the recorded calls, so its fields are read before further input can record
    // another one.
    const auto& press = harness.audio().getCalls().back();
    EXPECT_FALSE(press.flag);
    EXPECT_FLOAT_EQ(press.pitch, 1.0f);
    EXPECT_FLOAT_EQ(press.pan, 0.0f);
    EXPECT_FLOAT_EQ(press.gain, 1.0f);
    harness.touchMove(1, centre());
    harness.touchUp(1, centre());
    harness.runSeconds(1);
    EXPECT_EQ(dialog->left, 0) << "slid off: cancelled";
    EXPECT_FALSE(dialog->isLeaving());

    harness.touchDown(1, onButton);
    harness.touchCancel();
    harness.runSeconds(1);
    EXPECT_EQ(tapSounds(), 2);
    EXPECT_EQ(dialog->left, 0) << "cancelled by the system";

    engine::Settings::getInstance()->setBoolForKey("Sound", false);
    tapNode(*dialog->close);
    EXPECT_EQ(tapSounds(), 2) << "sound switched off";
    harness.runSeconds(1);
    EXPECT_EQ(dialog->left, 1) << "the tap still acts";
}
