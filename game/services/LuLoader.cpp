/*
 * Shows one load at a time as a fading screen whose bar follows a clock. loadAssets resets the
 * count and the clock, asks for the pictures and schedules update; each delivery lowers pending,
 * and update holds the bar short of full until pending reaches zero. _finish then fades the screen
 * out and runs the stored callback. init has to run first, since the other steps use the bar it
 * makes.
 */
#include "game/services/LuLoader.h"

#include <algorithm>

#include "engine/actions/FadeTo.h"
#include "engine/actions/RemoveSelf.h"
#include "engine/actions/Sequence.h"
#include "engine/runtime/Director.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/ProgressBar.h"

using engine::Director;

namespace {

LuLoader::ImageLoader& _imageLoader() {
    static LuLoader::ImageLoader imageLoader;
    return imageLoader;
}

void _loadImage(const std::string& image, engine::TextureCache::Completion completion) {
    if (_imageLoader())
        _imageLoader()(image, std::move(completion));
    else
        engine::TextureCache::getInstance()->addImageAsync(image, std::move(completion));
}

}  // namespace

void LuLoader::setImageLoader(ImageLoader imageLoader) {
    _imageLoader() = std::move(imageLoader);
}

bool LuLoader::init() {
    if (!Node::init())
        return false;
    const engine::Size visible = Director::getInstance()->getVisibleSize();
    const engine::Vec2 barPosition(visible.width * 0.5f, visible.height * 0.15f);

    if (auto logo = engine::Sprite::create("logo.png")) {
        logo->setName("logo");
        logo->setPosition(visible.width * 0.5f, visible.height * 0.5f);
        addChild(logo);
    }
    if (auto barBackground = engine::Sprite::create("loadingbar-bg.png")) {
        barBackground->setName("loadingBarBackground");
        barBackground->setPosition(barPosition);
        addChild(barBackground);
    }
    engine::Ptr<engine::ProgressBar> bar = engine::ProgressBar::create("loadingbar.png", 0);
    if (!bar)
        bar = engine::ProgressBar::create();  // without its picture it still keeps the count
    bar->setName("loadingBar");
    bar->setPosition(barPosition);
    addChild(bar);
    loadingBar = bar.get();

    // Lets the loader's own opacity reach the logo and the bar, so that one FadeTo on the loader
    // fades them all.
    setCascadeOpacityEnabled(true);
    setOpacity(0);
    return true;
}

void LuLoader::loadAssets(const std::vector<AssetItem>& items, int seconds,
                          std::function<void()> callback) {
    if (loading)
        return;
    pending = 0;
    loading = true;
    loadingBar->setPercent(0);
    elapsed = 0;
    duration = static_cast<float>(seconds);

    for (const AssetItem& item : items) {
        // Counted before the request, so that an image loader that delivers at once brings the
        // count from 1 back to 0, not below it.
        ++pending;
        // Holds the loader, so that a delivery never finds it gone.
        engine::Ptr<LuLoader> self(this);
        _loadImage(item.image, [self, plist = item.plist](engine::Texture* texture) {
            self->_delivered(texture, plist);
        });
    }
    if (callback)
        onComplete = std::move(callback);

    // The previous load's fade-out would take the loader off its parent, and its step with it.
    stopAllActions();
    setOpacity(0);
    if (!getParent()) {
        setOpacity(255);
        auto scene = engine::Scene::create();
        scene->addChild(this);
        Director* director = Director::getInstance();
        if (director->getRunningScene())
            director->replaceScene(scene);
        else
            director->runWithScene(scene);
    }
    scheduleUpdate();
    runAction(engine::FadeTo::create(0.3f, 255));
}

// Counts down even when the texture is null, so a picture that failed does not hold the bar back;
// only its sheet is left out.
void LuLoader::_delivered(engine::Texture* texture, const std::string& plist) {
    --pending;
    if (!plist.empty() && texture)
        engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(plist, texture);
}

void LuLoader::update(float dt) {
    elapsed += dt;
    if (loading && pending >= 1) {
        loadingBar->setPercent(std::min(elapsed / duration * 100, 99.5f));
        return;
    }
    if (!(elapsed < duration - 0.02f)) {
        _finish();
        return;
    }
    // Moves the clock part of the way to the end: with duration 10, elapsed 4 and dt 0.1 it gains
    // 6 * 0.1 * 0.68 = 0.408, so the bar shows about 44 %.
    elapsed += (duration - elapsed) * dt * 0.68f;
    loadingBar->setPercent(elapsed / duration * 100);
}

// Everything is put to rest before the callback, which may call loadAssets: loading has to be
// false or that call would be ignored, and unscheduling or starting the fade-out afterwards would
// spoil the new load.
void LuLoader::_finish() {
    loading = false;
    pending = 0;
    loadingBar->setPercent(100);
    unscheduleUpdate();
    runAction(
        engine::Sequence::create(engine::FadeTo::create(0.3f, 0), engine::RemoveSelf::create()));
    // Taken out first, so that a callback that starts the next load keeps that load's callback.
    if (auto callback = std::move(onComplete)) {
        onComplete = nullptr;
        callback();
    }
}
