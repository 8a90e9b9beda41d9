#include "engine/events/sdl/InputMapper.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerTouchOneByOne.h"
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
