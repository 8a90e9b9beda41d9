#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/Ref.h"
#include "engine/events/EventKeyboard.h"
#include "game/services/LuSingleton.h"

namespace engine {
class Event;
class EventListenerKeyboard;
class Sprite;
}  // namespace engine

// The in-house framework: picks the screen profile at start-up, answers the back key (a toast,
// then exit on a second press within a second), offers the clocks and the sprite factory, and
// brings up the other long-lived singletons. Main thread.
class LuFramework : public engine::Ref, public LuSingleton<LuFramework> {
public:
    // The first getInstance needs the view, as it sets the framework up (see init).
    // destroyInstance also closes the exit toast's window: a toast of the old framework must not
    // make the next press exit.
    static void destroyInstance();

    // Design resolution, picture folder and content scale, search path, random seed, back-key
    // listener, then the loader and the games manager. Run once, by getInstance.
    void init();

    // Wall-clock seconds since the Unix epoch, narrowed to a float.
    static float getRunningTime();
    // Whole Unix seconds.
    static int32_t getCurrentTimestamp();
    // A millisecond counter that wraps; only the difference of two readings means anything.
    static int32_t getCurrentTime();

    static std::string getImageExt() { return ".webp"; }
    static std::string getBackgroundExt() { return ".webp"; }

    // A sprite of the sprite frame called `name`, or else of the first of stem + ".webp", ".png",
    // ".jpg" that exists (the stem is what comes before the last '.'). Null when none does.
    static engine::Ptr<engine::Sprite> createSprite(const std::string& name);

    void onKeyPressed(engine::EventKeyboard::KeyCode key, engine::Event* event);
    // True from a first back press until the toast's first second is over.
    static bool isExitToastShowing() { return _showing; }

    // What ends the process once the back key has ended the engine; null restores std::exit.
    using ProcessExit = std::function<void(int status)>;
    static void setProcessExit(ProcessExit processExit);

    // The chosen profile folder ("2k", "1080p", "720p", "480p"); empty until init has chosen.
    std::string resolutionFolder;

private:
    friend class LuSingleton<LuFramework>;

    LuFramework();            // out of line, where the listener's type is complete
    ~LuFramework() override;  // also lets the loader, then the games manager, go

    void _chooseScreenProfile();
    void _installBackKey();
    void _showExitToast();
    void _openExitWindow();

    engine::Ptr<engine::EventListenerKeyboard> backKeyListener;
    float exitWindowElapsed = 0;  // seconds of frames since the press that opened the window

    static bool _showing;  // the exit toast is in its first second: a back press now exits
};
