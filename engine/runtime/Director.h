#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"
#include "engine/events/EventKeyboard.h"
#include "engine/events/TouchInput.h"

namespace engine {

class ActionManager;
class EventDispatcher;
class Renderer;
class Scene;
class Scheduler;
class TransitionScene;
class View;

// Runs the game: owns the scheduler, the action manager, the event dispatcher and the renderer,
// holds the view and the running scene, and steps one frame at a time. Main thread only.
class Director {
public:
    static Director* getInstance();
    // Drops the running scene and every service (a test's clean slate).
    static void destroyInstance();
    static Director* getInstanceIfAlive();  // null once destroyed or before the first getInstance

    // --- the view ---
    void setView(const Ptr<View>& view);
    View* getView() const { return _view.get(); }
    // The design size (the frame size until a design resolution is set; zero without a view).
    Size getWinSize() const;
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;
    // Pixels of the chosen picture folder per design point.
    void setContentScaleFactor(float scale) { _contentScaleFactor = scale; }
    float getContentScaleFactor() const { return _contentScaleFactor; }

    // --- the main loop ---
    void setAnimationInterval(double seconds);
    double getAnimationInterval() const { return _animationInterval; }
    void startAnimation();  // frames run again (the first one with a normal dt)
    void stopAnimation();   // mainLoop() does nothing until startAnimation()
    bool isAnimating() const { return _animating; }
    // Asks the loop driver to stop; the driver reads isEndRequested() after each frame.
    void end();
    bool isEndRequested() const { return _endRequested; }

    // One frame: scene change, main-thread tasks, queued input, updates by priority, actions,
    // drawing. With a virtual clock installed (headless) dt is exactly the frame interval, the
    // clock advances by it, and the task step first waits for the results of the work that the
    // scheduler was told to expect (picture decodes, archive extractions), so that a headless
    // run sees the same state at the same virtual time on any machine.
    void mainLoop();
    unsigned getTotalFrames() const { return _totalFrames; }

    // --- scenes: a change takes effect at the start of the next frame ---
    void runWithScene(const Ptr<Scene>& scene);
    void replaceScene(const Ptr<Scene>& scene);
    Scene* getRunningScene() const { return _runningScene.get(); }

    // --- services ---
    Scheduler* getScheduler() const { return _scheduler.get(); }
    ActionManager* getActionManager() const { return _actionManager.get(); }
    EventDispatcher* getEventDispatcher() const { return _eventDispatcher.get(); }
    Renderer* getRenderer() const { return _renderer.get(); }
    void setRenderer(std::unique_ptr<Renderer> renderer);  // null puts the null renderer back

    // Input waits here until the input step of the next frame (main thread). Touch points are
    // in design points; View converts frame pixels.
    void queueInput(std::function<void()> deliver);
    void queueTouches(EventTouch::EventCode code, std::vector<TouchPoint> points);
    void queueKey(EventKeyboard::KeyCode key, bool pressed);
    void queueCancelAllTouches();  // every finger that is down is cancelled

    // Told of each touch, key and cancel as it is queued (a session recorder); null: no one.
    struct QueuedInput {
        enum class Kind { TOUCHES, KEY, CANCEL_ALL } kind;
        EventTouch::EventCode code = EventTouch::EventCode::BEGAN;      // TOUCHES
        std::vector<TouchPoint> points;                                 // TOUCHES
        EventKeyboard::KeyCode key = EventKeyboard::KeyCode::KEY_BACK;  // KEY
        bool pressed = false;                                           // KEY
    };
    void setInputObserver(std::function<void(const QueuedInput&)> observer) {
        _inputObserver = std::move(observer);
    }

private:
    friend class TransitionScene;

    // For TransitionScene: the transition is over, `incoming` (already on the stage) runs on.
    void _endTransition(TransitionScene* transition, const Ptr<Scene>& incoming);

    Director();
    ~Director();

    // A worker that has not delivered by then is taken as stuck: the frame goes on without it.
    static constexpr double kResultWaitLimitSeconds = 60;

    bool _advanceTime();  // true on a virtual clock
    void _setNextScene();
    void _drawScene();

    std::unique_ptr<Scheduler> _scheduler;
    std::unique_ptr<ActionManager> _actionManager;
    std::unique_ptr<EventDispatcher> _eventDispatcher;
    std::unique_ptr<Renderer> _renderer;
    Ptr<View> _view;

    Ptr<Scene> _runningScene;
    Ptr<Scene> _nextScene;
    std::vector<Ptr<Scene>> _retired;  // scenes finished during a frame, released at the next
    bool _sceneLeft = false;  // once it is freed, the pictures only it used leave the cache

    std::vector<std::function<void()>> _input;
    std::function<void(const QueuedInput&)> _inputObserver;
    TouchInput _touchInput;

    double _animationInterval = 1.0 / 60;
    bool _animating = true;
    bool _endRequested = false;
    float _contentScaleFactor = 1;
    float _deltaTime = 0;
    double _lastFrameTime = -1;  // monotonic seconds; below 0 before the first frame
    unsigned _totalFrames = 0;
    double _virtualClockCarry = 0;

    // The viewport last handed to the renderer.
    Size _viewportDesign, _viewportFrame;
    Rect _viewport;
};

}  // namespace engine
