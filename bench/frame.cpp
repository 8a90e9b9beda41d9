// One headless frame of a scene the size of a play screen: 60 sprite-sized quads, 20 running
// actions and 3 touch listeners, drawn through the null renderer.
#include <benchmark/benchmark.h>

#include "engine/actions/MoveBy.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/Sequence.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/runtime/Director.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/Scene.h"
#include "engine/testing/Harness.h"

using namespace engine;

static void BM_HeadlessFrame(benchmark::State& state) {
    Harness h;
    auto scene = Scene::create();
    auto layer = ColorLayer::create({0, 0, 0, 0});
    scene->addChild(layer);
    for (int i = 0; i < 60; ++i) {
        auto quad = ColorLayer::create({200, 100, 50, 255}, 64, 64);
        quad->setIgnoreAnchorPointForPosition(false);
        // Ten columns by six rows: quad 59 falls in column 9, row 5, at (1280, 670).
        quad->setPosition(20 + (i % 10) * 140, 20 + (i / 10) * 130);
        layer->addChild(quad, i % 3);
        if (i < 20) {
            // The two half-second moves cancel out, so a quad is back where it began after each
            // second and does not drift away however many frames the benchmark runs.
            quad->runAction(RepeatForever::create(
                Sequence::create(MoveBy::create(0.5f, {10, 0}), MoveBy::create(0.5f, {-10, 0}))));
        }
        if (i < 3) {
            auto listener = EventListenerTouchOneByOne::create();
            listener->onTouchBegan = [](Touch*, Event*) { return true; };
            // The first three quads carry a listener besides their action. The loop below sends no
            // touch, so what is measured is the cost of having listeners, not of calling them.
            h.director().getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener,
                                                                                      quad.get());
        }
    }
    // Entered before the loop, so that building and starting the scene stay out of the timing.
    h.runScene(scene);
    for (auto _ : state)
        h.director().mainLoop();
}
BENCHMARK(BM_HeadlessFrame);

BENCHMARK_MAIN();
