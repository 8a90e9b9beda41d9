#include "desktop/DemoApplication.h"

#include "engine/runtime/Director.h"
#include "engine/runtime/View.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/Scene.h"
#include "engine/ui/ScrollView.h"

namespace desktop {

namespace {

constexpr engine::Size kDesign(1420, 800);

engine::Ptr<engine::Scene> createDemoScene() {
    engine::Ptr<engine::Scene> scene = engine::Scene::create();
    scene->setName("DemoScene");
    auto background = engine::ColorLayer::create({34, 40, 58, 255});
    background->setName("Background");
    scene->addChild(background);

    auto list = engine::ScrollView::create();
    list->setName("List");
    list->setDirection(engine::ScrollView::Direction::VERTICAL);
    list->setBounceEnabled(true);
    list->setContentSize({400, 500});
    list->setPosition(kDesign.width - 260, kDesign.height / 2);
    const int rows = 12;
    const float rowHeight = 90;
    for (int i = 0; i < rows; ++i) {
        const uint8_t shade = static_cast<uint8_t>(90 + 12 * i);
        auto row = engine::ColorLayer::create({shade, 120, 200, 255}, 380, rowHeight - 10);
        row->setName("Row" + std::to_string(i + 1));
        row->setPosition(10, (rows - 1 - i) * rowHeight + 5);
        list->addChild(row);
    }
    list->setInnerContainerSize({400, rows * rowHeight});
    scene->addChild(list);
    return scene;
}

}  // namespace

bool DemoApplication::applicationDidFinishLaunching() {
    engine::Director* director = engine::Director::getInstance();
    director->getView()->setDesignResolutionSize(kDesign.width, kDesign.height,
                                                 engine::ResolutionPolicy::SHOW_ALL);
    director->setAnimationInterval(1.0 / 60);
    director->runWithScene(createDemoScene());
    return true;
}

}  // namespace desktop
