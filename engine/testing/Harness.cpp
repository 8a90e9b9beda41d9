/*
 * Sets up the process-wide singletons (director, clock, files, settings, audio) for a test without
 * a window, then drives them one main loop at a time. The old director goes first, and files and
 * settings point at the new directory before the next director is made. Input helpers hand over to
 * the gesture player, which calls back into runFrames when it needs a frame. Because this state is
 * global, two harnesses alive at once would disturb each other.
 */
#include "engine/testing/Harness.h"

#include <cstdlib>
#include <deque>
#include <filesystem>

#include "engine/audio/Audio.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/render/null/NullRenderer.h"
#include "engine/render/sdl/RendererBackends.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/View.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TransitionScene.h"
#include "engine/storage/Files.h"
#include "engine/storage/Settings.h"

namespace engine {

namespace {
std::string _makeTemporaryDirectory() {
    std::string pattern = (std::filesystem::temp_directory_path() / "hs-test-XXXXXX").string();
    // mkdtemp replaces the X's inside the string itself, so pattern holds the real name
    // afterwards. On failure the empty result tells the destructor that there is nothing to
    // remove.
    if (!mkdtemp(pattern.data())) {
        logAt(LogLevel::ERROR, "Harness", "cannot make a temporary directory from %s",
              pattern.c_str());
        return {};
    }
    return pattern + "/";
}

}  // namespace

Harness::Harness() : Harness(Options()) {}

Harness::Harness(const Options& options)
    : _clock(std::make_shared<VirtualClock>(options.clockStart)),
      _gestures(options.frameInterval, [this] {
          runFrames(1);
          return true;
      }) {
    Director::destroyInstance();  // a clean slate even if an earlier test left one
    Clock::install(_clock);
    _writablePath = _makeTemporaryDirectory();
    Files* files = Files::getInstance();
    if (!options.resourceRoot.empty())
        files->setResourceRoot(options.resourceRoot);
    files->setWritablePath(_writablePath);
    // The settings singleton may still hold an earlier test's database, so it has to reopen after
    // the writable path has changed, not before.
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
        // The error_code overload reports a failure without throwing; an exception leaving this
        // destructor would end the process.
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
    runFrames(_gestures.framesFor(seconds));
}

void Harness::touchDown(int id, Vec2 location) {
    _gestures.touchDown(id, location);
}

void Harness::touchMove(int id, Vec2 location) {
    _gestures.touchMove(id, location);
}

void Harness::touchUp(int id, Vec2 location) {
    _gestures.touchUp(id, location);
}

void Harness::touchCancel() {
    _gestures.touchCancel();
}

void Harness::tap(Vec2 location) {
    _gestures.tap(location);
}

void Harness::drag(Vec2 from, Vec2 to, double seconds) {
    _gestures.drag(from, to, seconds);
}

void Harness::pinch(Vec2 centre, float fromDistance, float toDistance, double seconds) {
    _gestures.pinch(centre, fromDistance, toDistance, seconds);
}

void Harness::pressKey(EventKeyboard::KeyCode key) {
    _gestures.pressKey(key);
}

Node* Harness::findNode(const std::string& path) const {
    Node* root = runningScene();
    // During a transition, look in the scene that is coming in.
    if (auto* transition = dynamic_cast<TransitionScene*>(root))
        root = transition->getInScene();
    // With no running scene the cast above yields null as well, and the lookup ends here.
    return root ? findNode(root, path) : nullptr;
}

// The search is greedy: once the nearest match for a name is taken, later names are sought only
// below it, so another subtree of the same name is never tried. An empty path returns root itself,
// and root's own name is not compared.
Node* Harness::findNode(Node* root, const std::string& path) {
    Node* current = root;
    size_t start = 0;
    while (current && start <= path.size()) {
        const size_t slash = path.find('/', start);
        const std::string name =
            path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        // For "InGame/pauseButton" the slash at 6 moves start to 7; the last name then sets it to
        // 19, past the size of 18, which ends the loop. Empty names from doubled or trailing
        // slashes are skipped below.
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
