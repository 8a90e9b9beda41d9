/*
 * Shows a single scene that tries out the engine's sprites, actions, labels, particles and
 * widgets. At launch the design size is set and createDemoScene() builds the scene: the sheets are
 * loaded first, then each add function puts its own part into the scene, looking up pictures with
 * hasFrame() or on disk and leaving out what is missing. After that the scene runs by itself,
 * through a repeating action on the star board and the listener of the play button.
 */
#include "desktop/DemoApplication.h"

#include <string>

#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/Sequence.h"
#include "engine/core/Log.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/Files.h"
#include "engine/runtime/SpriteFrameCache.h"
#include "engine/runtime/TextureCache.h"
#include "engine/runtime/View.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/Label.h"
#include "engine/scene/ParticleEmitter.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/ProgressBar.h"
#include "engine/ui/ScrollView.h"

namespace desktop {

namespace {

using engine::Ptr;
using engine::TextureResType;

// Positions in the scene are worked out in these units, whatever the size of the window;
// applicationDidFinishLaunching() hands the same size to the view.
constexpr engine::Size kDesign(1420, 800);
constexpr const char* kProfileFolder = "720p";  // content scale 1 at this design size
constexpr const char* kSystemFont = "Roboto Regular";

// The interface sheets of the generated resources, when the resource root has them. The demo
// shows what it can without them.
void loadSheets() {
    engine::Files* files = engine::Files::getInstance();
    // Must come before the file checks below, which look for the sheets by bare name. Without the
    // folder the search paths stay as they were.
    if (files->isDirectoryExist(kProfileFolder))
        files->setSearchPaths({kProfileFolder});
    // Declared as a std::string, not auto, so that each literal becomes a string to which the
    // endings can be added.
    for (const std::string sheet : {"ui1", "ui2"}) {
        if (!files->isFileExist(sheet + ".plist")) {
            engine::log("demo: no %s.plist under the resource root; its pictures are left out",
                        sheet.c_str());
            continue;
        }
        // Both caches log what goes wrong; the pictures from that sheet are then left out.
        if (engine::Texture* texture =
                engine::TextureCache::getInstance()->addImage(sheet + ".webp"))
            engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheet + ".plist",
                                                                             texture);
    }
}

// Quietly false when the sheets are missing (loadSheets has said so once).
bool hasFrame(const std::string& name) {
    return engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(name) != nullptr;
}

// A bitmap-font label when the font is there, else the system font.
Ptr<engine::Label> createLabel(const std::string& text, const std::string& bitmapFont,
                               float systemFontSize) {
    // The system font steps in twice: when the font file is not there, and when it is there but no
    // label comes of it. The result can still be null, which addControls() tests for.
    if (engine::Files::getInstance()->isFileExist(bitmapFont)) {
        if (Ptr<engine::Label> label = engine::Label::createWithBMFont(bitmapFont, text))
            return label;
    }
    return engine::Label::createWithSystemFont(text, kSystemFont, systemFontSize);
}

void addBurst(engine::Node& parent, engine::Vec2 where) {
    if (!engine::Files::getInstance()->isFileExist("pfx/starburst.plist"))
        return;
    if (Ptr<engine::ParticleEmitter> burst =
            engine::ParticleEmitter::create("pfx/starburst.plist")) {
        burst->setName("Burst");
        burst->setPosition(where);
        // A burst is added every 1.5 seconds on the board and at every tap, so emitters that
        // stayed after their end would pile up under the parent.
        burst->setAutoRemoveOnFinish(true);
        parent.addChild(burst, 10);
    }
}

// The sprite sheet: a frame with three star frames on it, bursting now and then.
void addStars(engine::Scene& scene) {
    if (!hasFrame("clear-star-bg"))
        return;
    auto board = engine::Sprite::createWithSpriteFrameName("clear-star-bg");
    board->setName("StarBoard");
    board->setPosition(330, 590);
    const char* stars[] = {"star-1", "star-2", "star-3"};
    // The stars stand at x 80, 200 and 320 on the board, so the burst at {200, 80} below comes
    // from the middle one.
    for (int i = 0; i < 3; ++i) {
        if (auto star = engine::Sprite::createWithSpriteFrameName(stars[i])) {
            star->setName(stars[i]);
            star->setPosition(80 + 120.0f * i, 80);
            board->addChild(star);
        }
    }
    scene.addChild(board);
    // A plain pointer, because the action belongs to the board itself: a Ptr captured in it would
    // have the board keep itself alive.
    engine::Node* boardNode = board.get();
    // The burst comes first in the sequence, so one appears as soon as the action starts and the
    // pause follows it.
    board->runAction(engine::RepeatForever::create(
        engine::Sequence::create(engine::CallFunc::create([boardNode] {
                                     addBurst(*boardNode, {200, 80});
                                 }),
                                 engine::DelayTime::create(1.5f))));
}

// A button that counts its taps on a label (digits: the time font has no letters), fills the
// bar a tenth and bursts.
void addControls(engine::Scene& scene) {
    auto counter = createLabel("0", "fonts/time.fnt", 40);
    if (counter) {
        counter->setName("TapCount");
        counter->setPosition(330, 250);
        scene.addChild(counter);
    }

    Ptr<engine::ProgressBar> bar;
    engine::Files* files = engine::Files::getInstance();
    if (files->isFileExist("loadingbar-bg.png") && files->isFileExist("loadingbar.png")) {
        auto barBackground = engine::Sprite::create("loadingbar-bg.png");
        bar = engine::ProgressBar::create("loadingbar.png", 30);
        if (barBackground && bar) {
            barBackground->setName("BarBackground");
            barBackground->setPosition(330, 140);
            scene.addChild(barBackground);
            bar->setName("Bar");
            bar->setPosition(barBackground->getPosition());
            scene.addChild(bar);
        }
    }

    auto button = hasFrame("play-button")
                      ? engine::Button::create("play-button", "", "", TextureResType::PLIST)
                      : nullptr;
    // Without the button there is nothing to tap, but the counter added above stays in the scene
    // and keeps showing 0.
    if (!button)
        return;
    button->setName("PlayButton");
    button->setPosition(330, 360);
    engine::Label* counterLabel = counter.get();
    engine::ProgressBar* barWidget = bar.get();
    engine::Button* self = button.get();
    // The count lives in the listener, hence `mutable`; it starts at 0 like the label's text. The
    // button is captured as a plain pointer since it holds this listener itself.
    button->addClickEventListener([counterLabel, barWidget, self, taps = 0](engine::Ref*) mutable {
        ++taps;
        if (counterLabel)
            counterLabel->setString(std::to_string(taps));
        // Goes up in tens and starts over after a full bar: 90, 100, 0, 10.
        if (barWidget)
            barWidget->setPercent(barWidget->getPercent() >= 100 ? 0
                                                                 : barWidget->getPercent() + 10);
        // The position is relative to the button's parent, so the burst has to be added there and
        // not to the button. The parent is the scene, set by addChild() below before a tap can
        // come.
        addBurst(*self->getParent(), self->getPosition());
    });
    scene.addChild(button);
}

// The two switches of the menu's corner.
void addSwitches(engine::Scene& scene) {
    // In each pair, the first picture fills the first two places of CheckBox::create() and the
    // second the third. Both must be in the sheets, or that switch is left out and the other keeps
    // its place.
    const char* switches[][2] = {{"music-button-disable", "music-button"},
                                 {"sound-button-disable", "sound-button"}};
    for (int i = 0; i < 2; ++i) {
        if (!hasFrame(switches[i][0]) || !hasFrame(switches[i][1]))
            continue;
        auto box = engine::CheckBox::create(switches[i][0], switches[i][0], switches[i][1],
                                            TextureResType::PLIST);
        box->setName(i == 0 ? "MusicSwitch" : "SoundSwitch");
        box->setSelected(true);
        // Puts the music switch at (1360, 740) and the sound switch 100 to its left, at (1260,
        // 740).
        box->setPosition(kDesign.width - 60 - 100.0f * i, kDesign.height - 60);
        scene.addChild(box);
    }
}

// A list of the levels' pictures, to drag.
void addList(engine::Scene& scene) {
    auto list = engine::ScrollView::create();
    list->setName("List");
    list->setDirection(engine::ScrollView::Direction::VERTICAL);
    list->setBounceEnabled(true);
    list->setContentSize({400, 500});
    list->setPosition(kDesign.width - 300, kDesign.height / 2 - 20);
    const int rows = 12;
    const float rowHeight = 140;
    for (int i = 0; i < rows; ++i) {
        // Runs from 60 to 170 over the twelve rows. It stays within a byte for up to 20 rows; a
        // 21st would give 260 and wrap around.
        const uint8_t shade = static_cast<uint8_t>(60 + 10 * i);
        auto row = engine::ColorLayer::create({shade, 90, 150, 255}, 380, rowHeight - 10);
        row->setName("Row" + std::to_string(i + 1));
        // Counts down from the top: Row1 lies at y 1545 and Row12 at 5. Each row is 130 high in a
        // slot of 140, which leaves 5 free above and below it.
        row->setPosition(10, (rows - 1 - i) * rowHeight + 5);
        const std::string number = std::to_string(i + 1);
        if (hasFrame("level-image-" + number)) {
            auto picture = engine::Sprite::createWithSpriteFrameName("level-image-" + number);
            picture->setPosition(110, (rowHeight - 10) / 2);
            row->addChild(picture);
        }
        if (auto title = engine::Label::createWithSystemFont("Level " + number, kSystemFont, 30)) {
            title->setPosition(300, (rowHeight - 10) / 2);
            row->addChild(title);
        }
        list->addChild(row);
    }
    // Twelve rows of 140 make 1680, against a visible height of 500, so there is something to
    // scroll. The height must follow the row count, as the rows are placed from its top.
    list->setInnerContainerSize({400, rows * rowHeight});
    scene.addChild(list);
}

Ptr<engine::Scene> createDemoScene() {
    Ptr<engine::Scene> scene = engine::Scene::create();
    scene->setName("DemoScene");
    auto background = engine::ColorLayer::create({34, 40, 58, 255});
    background->setName("Background");
    scene->addChild(background);
    if (auto title = engine::Label::createWithSystemFont("Engine demo", kSystemFont, 44)) {
        title->setName("Title");
        // Anchored at its left edge, so x 40 is where the text begins, however long it is.
        title->setAnchorPoint({0, 0.5f});
        title->setPosition(40, kDesign.height - 50);
        scene->addChild(title);
    }
    // Has to run before the add functions: hasFrame() only looks in the cache that this call
    // fills, and they would leave out their pictures.
    loadSheets();
    addStars(*scene);
    addControls(*scene);
    addSwitches(*scene);
    addList(*scene);
    return scene;
}

}  // namespace

bool DemoApplication::applicationDidFinishLaunching() {
    engine::Director* director = engine::Director::getInstance();
    // Set before the scene is built and run, so that the view already has the design size by which
    // its parts are placed.
    director->getView()->setDesignResolutionSize(kDesign.width, kDesign.height,
                                                 engine::ResolutionPolicy::SHOW_ALL);
    director->setAnimationInterval(1.0 / 60);
    director->runWithScene(createDemoScene());
    return true;
}

}  // namespace desktop
