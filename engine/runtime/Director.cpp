#include "engine/runtime/Director.h"

#include <algorithm>

#include "engine/actions/ActionManager.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/events/EventDispatcher.h"
#include "engine/render/TextureCache.h"
#include "engine/render/null/NullRenderer.h"
#include "engine/runtime/Scheduler.h"
#include "engine/runtime/View.h"
#include "engine/scene/TransitionScene.h"

namespace engine {

namespace {
Director* _instance = nullptr;
}

Director* Director::getInstance() {
    if (!_instance)
        _instance = new Director();
    return _instance;
}

Director* Director::getInstanceIfAlive() {
    return _instance;
}

void Director::destroyInstance() {
    delete _instance;
}

Director::Director()
    : _scheduler(std::make_unique<Scheduler>()),
      _actionManager(std::make_unique<ActionManager>()),
      _eventDispatcher(std::make_unique<EventDispatcher>()),
      _renderer(std::make_unique<NullRenderer>()) {}

Director::~Director() {
    _nextScene.reset();
    if (_runningScene) {
        if (_runningScene->isRunning())
            _runningScene->onExit();
        _runningScene->cleanup();
        _runningScene.reset();
    }
    _retired.clear();
    _input.clear();
    TextureCache::getInstance()->_dropDeliveries();
    _instance = nullptr;
    // The renderer may draw into the view's window: it goes before the view.
    _renderer.reset();
    _view.reset();
    // What the services still hold (actions' callbacks, listeners) goes with them; nodes freed
    // from here on find no director to unregister from.
}

// --- the view ---

void Director::setView(const Ptr<View>& view) {
    _view = view;
}

Size Director::getWinSize() const {
    return _view ? _view->getDesignResolutionSize() : Size::ZERO;
}

Size Director::getVisibleSize() const {
    return _view ? _view->getVisibleSize() : Size::ZERO;
}

Vec2 Director::getVisibleOrigin() const {
    return _view ? _view->getVisibleOrigin() : Vec2::ZERO;
}

// --- the main loop ---

void Director::setAnimationInterval(double seconds) {
    if (!(seconds > 0)) {
        logAt(LogLevel::WARNING, "Director", "setAnimationInterval: %g s is not an interval",
              seconds);
        return;
    }
    _animationInterval = seconds;
}

void Director::startAnimation() {
    _animating = true;
    _lastFrameTime = -1;  // the time spent stopped is not a frame
}

void Director::stopAnimation() {
    _animating = false;
}

void Director::end() {
    _endRequested = true;
    if (_view)
        _view->end();
}

void Director::mainLoop() {
    if (!_animating || _endRequested)
        return;
    _retired.clear();
    if (_sceneLeft) {
        _sceneLeft = false;
        TextureCache::getInstance()->removeUnusedTextures();
    }
    const bool virtualTime = _advanceTime();
    if (_nextScene)
        _setNextScene();
    // On virtual time a frame must not depend on how fast the workers were: it takes the
    // results of every decode or extraction due by now, and lets the others run for up to a
    // frame interval of real time, as a display's frame would.
    if (virtualTime) {
        _scheduler->awaitExpectedTasks(kResultWaitLimitSeconds);
        _scheduler->awaitEarlyResults(_animationInterval);
    }
    _scheduler->runMainThreadTasks();
    std::vector<std::function<void()>> input;
    input.swap(_input);
    for (auto& deliver : input)
        deliver();
    _scheduler->update(_deltaTime);
    _actionManager->update(_deltaTime);
    _drawScene();
    ++_totalFrames;
}

bool Director::_advanceTime() {
    if (auto* virtualClock = dynamic_cast<VirtualClock*>(&Clock::get())) {
        // The clock counts whole microseconds: carry the rest so that long runs stay exact.
        const double wanted = _animationInterval + _virtualClockCarry;
        const double before = virtualClock->monotonicSeconds();
        virtualClock->advance(wanted);
        _virtualClockCarry = wanted - (virtualClock->monotonicSeconds() - before);
        _deltaTime = static_cast<float>(_animationInterval);
        return true;
    }
    const double now = Clock::get().monotonicSeconds();
    _deltaTime = _lastFrameTime < 0 ? static_cast<float>(_animationInterval)
                                    : static_cast<float>(std::max(0.0, now - _lastFrameTime));
    _lastFrameTime = now;
    return false;
}

void Director::_drawScene() {
    if (_view) {
        const Size design = _view->getDesignResolutionSize(), frame = _view->getFrameSize();
        const Rect& viewport = _view->getViewport();
        if (design != _viewportDesign || frame != _viewportFrame || viewport != _viewport) {
            _viewportDesign = design, _viewportFrame = frame, _viewport = viewport;
            _renderer->setViewport(design, frame, viewport);
        }
    }
    _renderer->beginFrame();
    if (_runningScene)
        _runningScene->visit(*_renderer, AffineTransform::IDENTITY);
    _renderer->endFrame();
}

// --- scenes ---

void Director::runWithScene(const Ptr<Scene>& scene) {
    if (_runningScene || _nextScene) {
        logAt(LogLevel::WARNING, "Director", "runWithScene: a scene already runs; replacing it");
    }
    replaceScene(scene);
}

void Director::replaceScene(const Ptr<Scene>& scene) {
    if (!scene) {
        logAt(LogLevel::WARNING, "Director", "replaceScene: the scene is null; nothing changes");
        return;
    }
    _nextScene = scene;
}

void Director::_setNextScene() {
    Ptr<Scene> next = std::move(_nextScene);
    // A transition still under way ends at once: its incoming scene is then the one replaced.
    if (auto* running = dynamic_cast<TransitionScene*>(_runningScene.get()))
        running->_finish();
    if (next == _runningScene)
        return;
    if (auto* transition = dynamic_cast<TransitionScene*>(next.get())) {
        transition->_setOutScene(_runningScene);  // it leaves the stage at the transition's end
    } else if (_runningScene) {
        _runningScene->onExit();
        _runningScene->cleanup();
        _sceneLeft = true;
    }
    _runningScene = std::move(next);
    _runningScene->onEnter();
}

void Director::_endTransition(TransitionScene* transition, const Ptr<Scene>& incoming) {
    if (_runningScene.get() != transition)
        return;
    _retired.push_back(_runningScene);  // may be inside its own update: freed next frame
    _sceneLeft = true;
    _runningScene = incoming;
    transition->onExit();
    transition->cleanup();
}

// --- services ---

void Director::setRenderer(std::unique_ptr<Renderer> renderer) {
    _renderer = renderer ? std::move(renderer) : std::make_unique<NullRenderer>();
    _viewportDesign = _viewportFrame = Size::ZERO;
    _viewport = Rect();
}

void Director::queueInput(std::function<void()> deliver) {
    _input.push_back(std::move(deliver));
}

void Director::queueTouches(EventTouch::EventCode code, std::vector<TouchPoint> points) {
    if (_inputObserver)
        _inputObserver({QueuedInput::Kind::TOUCHES, code, points});
    queueInput([this, code, points = std::move(points)] {
        _touchInput.handle(code, points, *_eventDispatcher);
    });
}

void Director::queueCancelAllTouches() {
    if (_inputObserver) {
        QueuedInput input{};
        input.kind = QueuedInput::Kind::CANCEL_ALL;
        _inputObserver(input);
    }
    queueInput([this] { _touchInput.cancelAll(*_eventDispatcher); });
}

void Director::queueKey(EventKeyboard::KeyCode key, bool pressed) {
    if (_inputObserver)
        _inputObserver({QueuedInput::Kind::KEY, EventTouch::EventCode::BEGAN, {}, key, pressed});
    queueInput([this, key, pressed] {
        EventKeyboard event(key, pressed);
        _eventDispatcher->dispatchEvent(&event);
    });
}

}  // namespace engine
