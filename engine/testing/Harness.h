#pragma once

#include <memory>
#include <string>

#include "engine/core/Clock.h"
#include "engine/core/Geometry.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/events/EventKeyboard.h"
#include "engine/runtime/GesturePlayer.h"

namespace engine {

class Director;
class HeadlessView;
class Node;
class NullRenderer;
class RecordingAudioBackend;
class Scene;

// The headless set-up for one test: a virtual clock, a fresh temporary writable directory (so a
// fresh settings store), log capture, the null renderer, recording audio and a headless view; plus
// helpers that run frames and play input as a finger or a key would. Every input helper runs the
// frames it needs, so its effect is visible when it returns. Its destructor resets the director and
// puts the system clock back.
class Harness {
public:
    struct Options {
        Size frameSize{1280, 720};   // pixels
        Size designSize{1420, 800};  // show-all
        double frameInterval = 1.0 / 60;
        std::string resourceRoot;  // empty: leave the file utilities' root as it is
        WallTime clockStart{1'700'000'000, 0};
    };

    Harness();
    explicit Harness(const Options& options);
    ~Harness();
    Harness(const Harness&) = delete;
    Harness& operator=(const Harness&) = delete;

    Director& director() const;
    VirtualClock& clock() const { return *_clock; }
    LogCapture& logs() { return _logs; }
    NullRenderer& renderer() const;
    RecordingAudioBackend& audio() const;  // every sound call the test made
    HeadlessView& view() const { return *_view; }
    const std::string& writablePath() const { return _writablePath; }  // ends with '/'

    // Runs the scene (it takes the stage in the first frame) and one frame.
    void runScene(const Ptr<Scene>& scene);
    Scene* runningScene() const;
    void runFrames(int frames);
    void runSeconds(double seconds);  // whole frames, rounded up

    // Fingers, by id, in design points; each runs one frame.
    void touchDown(int id, Vec2 location);
    void touchMove(int id, Vec2 location);
    void touchUp(int id, Vec2 location);
    void touchCancel();                             // every finger that is down
    void tap(Vec2 location);                        // down, a frame, up, a frame
    void drag(Vec2 from, Vec2 to, double seconds);  // one move a frame, evenly
    // Two fingers (GesturePlayer::pinchFingers) on a horizontal line through `centre`, from
    // `fromDistance` apart to `toDistance` apart, one move a frame.
    void pinch(Vec2 centre, float fromDistance, float toDistance, double seconds);
    void pressKey(EventKeyboard::KeyCode key = EventKeyboard::KeyCode::KEY_BACK);  // down and up

    // A node by a path of names below the running scene, such as "InGame/pauseButton": each name
    // is looked for among the descendants of the node found before, nearest first. Null when
    // any step is missing.
    Node* findNode(const std::string& path) const;
    static Node* findNode(Node* root, const std::string& path);

private:
    std::shared_ptr<VirtualClock> _clock;
    LogCapture _logs;
    Ptr<HeadlessView> _view;
    std::string _writablePath;
    GesturePlayer _gestures;
};

}  // namespace engine
