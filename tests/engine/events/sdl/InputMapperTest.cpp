#include "engine/events/sdl/InputMapper.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerTouchAllAtOnce.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/events/Touch.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/View.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/testing/Harness.h"

using namespace engine;

namespace {

// The harness's view as the touched surface: window units are frame pixels.
class Surface : public InputSurface {
public:
    explicit Surface(View& view) : _view(view) {}
    View& inputView() override { return _view; }
    Vec2 windowToFrame(int x, int y) const override {
        return {static_cast<float>(x), static_cast<float>(y)};
    }
    void toggleFullScreen() override {}
    void windowResized() override {}

private:
    View& _view;
};

// A touch screen's fingers through the mapper, heard by one listener over the whole screen.
class InputMapperTest : public testing::Test {
protected:
    void SetUp() override {
        auto scene = Scene::create();
        auto layer = Layer::create();
        scene->addChild(layer);
        auto listener = EventListenerTouchOneByOne::create();
        listener->onTouchBegan = [this](Touch*, Event*) {
            heard.push_back("began");
            return true;
        };
        listener->onTouchEnded = [this](Touch*, Event*) { heard.push_back("ended"); };
        listener->onTouchCancelled = [this](Touch*, Event*) { heard.push_back("cancelled"); };
        harness.director().getEventDispatcher()->addEventListenerWithSceneGraphPriority(
            listener, layer.get());
        harness.runScene(scene);
    }

    void finger(Uint32 type, SDL_FingerID id) {
        SDL_Event event{};
        event.type = type;
        event.tfinger.fingerId = id;
        event.tfinger.x = 0.5f;
        event.tfinger.y = 0.5f;
        mapper.handle(event);
        harness.runFrames(1);
    }

    Harness harness;
    Surface surface{harness.view()};
    InputMapper mapper{surface};
    std::vector<std::string> heard;
};

}  // namespace

TEST_F(InputMapperTest, ALiftAfterTheScreenCancelledTheFingerIsACancelledTouch) {
    finger(SDL_FINGERDOWN, 7);
    mapper.cancelFinger(7);
    finger(SDL_FINGERUP, 7);
    EXPECT_EQ(heard, (std::vector<std::string>{"began", "cancelled"}));

    // The next touch of the same finger id is a tap again, and an unknown finger changes nothing.
    heard.clear();
    mapper.cancelFinger(9);
    finger(SDL_FINGERDOWN, 7);
    finger(SDL_FINGERUP, 7);
    EXPECT_EQ(heard, (std::vector<std::string>{"began", "ended"}));
}

// The wheel pinches about the pointer: the factor between the fingers' spacing at the start and
// at the end is the zoom a notch gives, large enough that four notches go from the whole picture
// to the closest zoom (1 to 2.5).
TEST(InputMapperWheel, EachNotchZoomsByAQuarter) {
    const struct {
        float notches, factor;
    } cases[] = {{1, 1.25f}, {-1, 0.8f}, {4, 2.4414f}, {2.5f, 1.7469f}, {9, 3.0518f}};
    for (const auto& c : cases) {
        Harness harness;
        auto scene = Scene::create();
        auto layer = Layer::create();
        scene->addChild(layer);
        float began = 0, ended = 0;
        auto spacing = [](const std::vector<Touch*>& touches) {
            return touches.size() == 2
                       ? touches[0]->getLocation().distance(touches[1]->getLocation())
                       : 0.0f;
        };
        auto listener = EventListenerTouchAllAtOnce::create();
        listener->onTouchesBegan = [&](const std::vector<Touch*>& t, Event*) {
            began = spacing(t);
        };
        listener->onTouchesEnded = [&](const std::vector<Touch*>& t, Event*) {
            ended = spacing(t);
        };
        harness.director().getEventDispatcher()->addEventListenerWithSceneGraphPriority(
            listener, layer.get());
        harness.runScene(scene);
        Surface surface{harness.view()};
        InputMapper mapper{surface};
        SDL_Event event{};
        event.type = SDL_MOUSEWHEEL;
        event.wheel.preciseY = c.notches;
        event.wheel.x = 640;
        event.wheel.y = 360;
        mapper.handle(event);
        harness.runFrames(1);
        ASSERT_GT(began, 0) << c.notches;
        EXPECT_NEAR(ended / began, c.factor, 0.001) << c.notches << " notches";
    }
}
