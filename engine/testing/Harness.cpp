#include "engine/testing/Harness.h"

#include <cmath>
#include <cstdlib>
#include <deque>
#include <filesystem>

#include "engine/render/null/NullRenderer.h"
#include "engine/render/sdl/RendererBackends.h"
#include "engine/audio/Audio.h"
#include "engine/runtime/Director.h"
#include "engine/storage/Files.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/storage/Settings.h"
#include "engine/runtime/View.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TransitionScene.h"

namespace engine {

namespace {
std::string _makeTemporaryDirectory() {
    std::string pattern = (std::filesystem::temp_directory_path() / "hs-test-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        logAt(LogLevel::ERROR, "Harness", "cannot make a temporary directory from %s",
              pattern.c_str());
        return {};
    }
    return pattern + "/";
}

int _framesFor(double seconds, double interval) {
    return std::max(0, static_cast<int>(std::ceil(seconds / interval - 1e-9)));
}
}  // namespace

Harness::Harness() : Harness(Options()) {}

Harness::Harness(const Options& options)
    : _clock(std::make_shared<VirtualClock>(options.clockStart)),
      _frameInterval(options.frameInterval) {
    Director::destroyInstance();  // a clean slate even if an earlier test left one
    Clock::install(_clock);
    _writablePath = _makeTemporaryDirectory();
    Files* files = Files::getInstance();
    if (!options.resourceRoot.empty())
        files->setResourceRoot(options.resourceRoot);
    files->setWritablePath(_writablePath);
    Settings::getInstance()->reopen();

    _view = HeadlessView::create(options.frameSize);
    _view->setDesignResolutionSize(options.designSize.width, options.designSize.height,
                                   ResolutionPolicy::SHOW_ALL);
    Director* d = Director::getInstance();
    d->setView(_view);
    d->setAnimationInterval(options.frameInterval);
    d->setRenderer(nullptr);                            // the null renderer
    RendererBackends::installPictureAndTextServices();  // sprites and labels decode for real
    Audio::getInstance()->setBackend(std::make_unique<RecordingAudioBackend>());
}

Harness::~Harness() {
    Director::destroyInstance();
    Clock::install(nullptr);
    if (!_writablePath.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(_writablePath, ignored);
    }
}

Director& Harness::director() const {
    return *Director::getInstance();
}

RecordingAudioBackend& Harness::audio() const {
    // The harness installs the recording backend; a test that swaps it must not ask for this.
    return static_cast<RecordingAudioBackend&>(*Audio::getInstance()->getBackend());
}

NullRenderer& Harness::renderer() const {
    // The harness installs the null renderer; a test that swaps it must not ask for this.
    return static_cast<NullRenderer&>(*director().getRenderer());
}

void Harness::runScene(const Ptr<Scene>& scene) {
    director().runWithScene(scene);
    runFrames(1);
}

Scene* Harness::runningScene() const {
    return director().getRunningScene();
}

void Harness::runFrames(int frames) {
    for (int i = 0; i < frames; ++i)
        director().mainLoop();
}

void Harness::runSeconds(double seconds) {
    runFrames(_framesFor(seconds, _frameInterval));
}

void Harness::touchDown(int id, Vec2 location) {
    director().queueTouches(EventTouch::EventCode::BEGAN, {{id, location}});
    runFrames(1);
}

void Harness::touchMove(int id, Vec2 location) {
    director().queueTouches(EventTouch::EventCode::MOVED, {{id, location}});
    runFrames(1);
}

void Harness::touchUp(int id, Vec2 location) {
    director().queueTouches(EventTouch::EventCode::ENDED, {{id, location}});
    runFrames(1);
}

void Harness::touchCancel() {
    director().queueInput(
        [d = &director()] { d->getTouchInput().cancelAll(*d->getEventDispatcher()); });
    runFrames(1);
}

void Harness::tap(Vec2 location) {
    touchDown(0, location);
    touchUp(0, location);
}

void Harness::drag(Vec2 from, Vec2 to, double seconds) {
    touchDown(0, from);
    const int steps = std::max(1, _framesFor(seconds, _frameInterval));
    for (int i = 1; i <= steps; ++i)
        touchMove(0, from + (to - from) * (static_cast<float>(i) / steps));
    touchUp(0, to);
}

void Harness::pinch(Vec2 centre, float fromDistance, float toDistance, double seconds) {
    auto fingers = [&](float distance) {
        const Vec2 half(distance / 2, 0);
        return std::vector<TouchPoint>{{0, centre - half}, {1, centre + half}};
    };
    director().queueTouches(EventTouch::EventCode::BEGAN, fingers(fromDistance));
    runFrames(1);
    const int steps = std::max(1, _framesFor(seconds, _frameInterval));
    for (int i = 1; i <= steps; ++i) {
        const float distance = fromDistance + (toDistance - fromDistance) * i / steps;
        director().queueTouches(EventTouch::EventCode::MOVED, fingers(distance));
        runFrames(1);
    }
    director().queueTouches(EventTouch::EventCode::ENDED, fingers(toDistance));
    runFrames(1);
}

void Harness::pressKey(EventKeyboard::KeyCode key) {
    director().queueKey(key, true);
    director().queueKey(key, false);
    runFrames(1);
}

Node* Harness::findNode(const std::string& path) const {
    Node* root = runningScene();
    // During a transition, look in the scene that is coming in.
    if (auto* transition = dynamic_cast<TransitionScene*>(root))
        root = transition->getInScene();
    return root ? findNode(root, path) : nullptr;
}

Node* Harness::findNode(Node* root, const std::string& path) {
    Node* current = root;
    size_t start = 0;
    while (current && start <= path.size()) {
        const size_t slash = path.find('/', start);
        const std::string name =
            path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        start = slash == std::string::npos ? path.size() + 1 : slash + 1;
        if (name.empty())
            continue;
        // Breadth first: the nearest node of that name.
        Node* found = nullptr;
        std::deque<Node*> queue{current};
        while (!queue.empty() && !found) {
            Node* n = queue.front();
            queue.pop_front();
            for (const auto& child : n->getChildren()) {
                if (child->getName() == name) {
                    found = child.get();
                    break;
                }
                queue.push_back(child.get());
            }
        }
        current = found;
    }
    return current;
}

}  // namespace engine
