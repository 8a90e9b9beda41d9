/*
 * Sets up what the scenes rely on and turns back-key presses into a toast or an exit. Set-up fits
 * the view to a design size, appends the matching picture folder to the search paths, then starts
 * the key listener, the loader and the games manager. A back press opens a timed window by setting
 * the static _showing flag, which a scheduler update clears; a press while it is set ends the
 * director and then the process. The clock and sprite helpers are static and use no instance
 * state.
 */
#include "game/app/LuFramework.h"

#include <cmath>
#include <cstdlib>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerKeyboard.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/Scheduler.h"
#include "engine/runtime/View.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/storage/Files.h"
#include "game/app/ScreenProfile.h"
#include "game/moregames/LuGamesManager.h"
#include "game/services/LuLoader.h"
#include "game/services/Toast.h"

using engine::Director;

bool LuFramework::_showing = false;

namespace {

// Kept in a function's static, so a shell can set the handler before the framework exists and it
// stays set after destroyInstance().
LuFramework::ProcessExit& _processExit() {
    static LuFramework::ProcessExit processExit;
    return processExit;
}

const char* const _exitToastText = "Please click BACK again to exit.";
constexpr float _exitWindowSeconds = Toast::kShownSeconds;  // the toast's rise and hold

}  // namespace

void LuFramework::destroyInstance() {
    // The flag is static and outlives the object, while the destructor removes the update that
    // would have cleared it; left set, it would let the next framework exit on a first press.
    _showing = false;
    LuSingleton::destroyInstance();
}

LuFramework::LuFramework() = default;

LuFramework::~LuFramework() {
    LuLoader::destroyInstance();
    LuGamesManager::destroyInstance();
    // Its callbacks point at this object; a later framework installs its own.
    if (Director* director = Director::getInstanceIfAlive()) {
        director->getScheduler()->unscheduleUpdate(this);
        if (backKeyListener)
            director->getEventDispatcher()->removeEventListener(backKeyListener.get());
    }
}

void LuFramework::setProcessExit(ProcessExit processExit) {
    _processExit() = std::move(processExit);
}

void LuFramework::init() {
    _chooseScreenProfile();
    // Seeds the drand48 family in whole seconds, so two starts within the same second draw the
    // same sequence.
    srand48(static_cast<long>(engine::Clock::get().wallTime().seconds));
    _installBackKey();
    LuLoader::getInstance();
    LuGamesManager::getInstance();
}

void LuFramework::_chooseScreenProfile() {
    Director* director = Director::getInstance();
    engine::View* view = director->getView();
    // With no frame to measure, only the folder name and a scale of 1 are set; the design
    // resolution and the search paths stay as they were.
    if (!view) {
        engine::log("LuFramework: no view to choose a screen profile for; using \"720p\"");
        resolutionFolder = "720p";
        director->setContentScaleFactor(1.0f);
        return;
    }
    const engine::Size frame = view->getFrameSize();
    const engine::Size design = ScreenProfile::designSizeFor(frame);
    view->setDesignResolutionSize(design.width, design.height, engine::ResolutionPolicy::SHOW_ALL);

    engine::Files* files = engine::Files::getInstance();
    std::vector<std::string> searchPaths = files->getSearchPaths();
    const ScreenProfile profile = ScreenProfile::forFrame(frame);
    resolutionFolder = profile.folder;
    director->setContentScaleFactor(profile.contentScale);
    // Added at the end, so the paths already present keep their places ahead of the profile's
    // folder.
    searchPaths.push_back(resolutionFolder);
    files->setSearchPaths(searchPaths);
}

void LuFramework::_installBackKey() {
    backKeyListener = engine::EventListenerKeyboard::create();
    backKeyListener->onKeyPressed = [this](engine::EventKeyboard::KeyCode key,
                                           engine::Event* event) { onKeyPressed(key, event); };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(
        backKeyListener, 1);
}

float LuFramework::getRunningTime() {
    const engine::WallTime now = engine::Clock::get().wallTime();
    return static_cast<float>(static_cast<double>(now.seconds) + now.microseconds * 0.000001);
}

int32_t LuFramework::getCurrentTimestamp() {
    return static_cast<int32_t>(engine::Clock::get().wallTime().seconds);
}

int32_t LuFramework::getCurrentTime() {
    const engine::WallTime now = engine::Clock::get().wallTime();
    // Seconds times 1000 wraps in 32 bits; unsigned arithmetic makes the wrap well defined.
    const auto wrappedMillis = static_cast<int32_t>(static_cast<uint32_t>(now.seconds) * 1000u);
    // For 3,000,000 s and 250,500 microseconds, the product 3,000,000,000 has wrapped to
    // -1,294,967,296; adding 250.5 gives -1,294,967,045.5, which truncates to -1,294,967,045.
    const double millis = wrappedMillis + now.microseconds * 0.001;
    // Truncated towards zero, then wrapped again rather than overflowing near the top.
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<int64_t>(std::trunc(millis))));
}

engine::Ptr<engine::Sprite> LuFramework::createSprite(const std::string& name) {
    if (engine::SpriteFrame* frame =
            engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(name))
        return engine::Sprite::createWithSpriteFrame(frame);

    // The extension asked for is dropped: "icon.png" tries "icon.webp" first and reaches
    // "icon.png" only if that file does not exist.
    const size_t dot = name.rfind('.');
    const std::string stem = dot == std::string::npos ? std::string() : name.substr(0, dot);
    const engine::Files* files = engine::Files::getInstance();
    for (const char* extension : {".webp", ".png", ".jpg"}) {
        const std::string file = stem + extension;
        if (!files->isFileExist(file))
            continue;
        engine::Ptr<engine::Sprite> sprite = engine::Sprite::create(file);
        if (sprite && file.ends_with(".webp"))
            sprite->setBlendFunc(engine::BlendFunc::ALPHA_NON_PREMULTIPLIED);
        // The first file that exists settles the result: if no sprite can be made from it, null is
        // returned and the later extensions are not tried.
        return sprite;
    }
    return nullptr;
}

void LuFramework::onKeyPressed(engine::EventKeyboard::KeyCode key, engine::Event* /*event*/) {
    if (key != engine::EventKeyboard::KeyCode::KEY_BACK)
        return;
    if (_showing) {
        Director::getInstance()->end();
        // The handler may return, unlike std::exit, so control can come back here with the engine
        // already told to end; the return below then keeps a second toast from opening.
        if (_processExit())
            _processExit()(0);
        else
            std::exit(0);
        return;
    }
    _showExitToast();
}

// The exit window is timed here rather than by the toast: the toast leaves with its scene, and a
// scene that goes within the second (the loader's own screen, a play starting) would otherwise
// leave every later single press to exit.
void LuFramework::_openExitWindow() {
    _showing = true;
    exitWindowElapsed = 0;
    // The callback captures this object, which is why the destructor must unschedule it. It adds
    // up frame times until they reach the toast's shown time, then closes the window and removes
    // itself; the next first press starts again from zero.
    Director::getInstance()->getScheduler()->scheduleUpdate(this, 0, [this](float dt) {
        exitWindowElapsed += dt;
        if (exitWindowElapsed < _exitWindowSeconds)
            return;
        _showing = false;
        Director::getInstance()->getScheduler()->unscheduleUpdate(this);
    });
}

// A press made before any scene runs leaves the window closed, so the press after it does not exit
// without the player having seen the toast.
void LuFramework::_showExitToast() {
    if (!Director::getInstance()->getRunningScene())
        return;  // nothing on screen yet to show it over
    _openExitWindow();
    Toast::show(_exitToastText);
}
