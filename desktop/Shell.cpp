#include "desktop/Shell.h"

#include <SDL.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <optional>

#include "desktop/AutomationFiles.h"
#include "desktop/FolderOwnership.h"
#include "desktop/FrameLoop.h"
#include "desktop/SessionRecorder.h"
#include "desktop/TerminationSignals.h"
#include "desktop/WindowView.h"
#include "engine/audio/Audio.h"
#include "engine/audio/sdl/MixerAudioBackend.h"
#include "engine/automation/Automation.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/platform/Plugins.h"
#include "engine/platform/xdg/DesktopNativeUtils.h"
#include "engine/render/sdl/RendererBackends.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/Scheduler.h"
#include "engine/runtime/View.h"
#include "engine/runtime/ViewFactory.h"
#include "engine/storage/Files.h"
#include "game/app/GameEntry.h"

#ifndef CATALOG_BASE_URL
#define CATALOG_BASE_URL ""
#endif

namespace desktop {

namespace fs = std::filesystem;

namespace {

// The resources of the installed layout (the data folder relative to the program), else the
// generated assets beside the program ("assets") or one folder up as in the build tree.
std::string _defaultResources(const std::string& programPath) {
    std::error_code ec;
    // The link names the running program however it was started. If it cannot be read, the path
    // from the command line is resolved against the working directory. The error code overloads
    // keep a failed lookup from throwing.
    fs::path program = fs::canonical("/proc/self/exe", ec);
    if (ec)
        program = fs::absolute(programPath, ec);
    const fs::path folder = program.parent_path();
    // The first folder that exists wins. For a program in /opt/demo/bin the last two candidates
    // are /opt/demo/bin/assets and /opt/demo/assets.
    for (const fs::path& candidate : {(folder / HS_INSTALLED_RESOURCES).lexically_normal(),
                                      folder / "assets", folder.parent_path() / "assets"}) {
        if (fs::is_directory(candidate, ec))
            return candidate.string();
    }
    engine::logAt(engine::LogLevel::WARNING, "hollowseek",
                  "no resources beside %s (neither %s nor assets); resources resolve against the "
                  "working directory (use --resources DIR)",
                  program.string().c_str(), HS_INSTALLED_RESOURCES);
    return fs::current_path(ec).string();
}

// Headless drawing goes through Mesa, whose shader cache would be written under the home folder:
// a headless run writes nothing outside its writable folder (a user's own setting wins).
void _keepDriverCachesOutOfHome() {
    // The final 0 leaves a variable that is already set untouched. The second name is the one
    // older Mesa reads.
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
    setenv("MESA_GLSL_CACHE_DISABLE", "true", 0);
}

// The screen's usable area (the display less its panels), or nothing when SDL cannot tell.
std::optional<engine::Size> _usableArea() {
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0)
        return std::nullopt;
    return engine::Size(static_cast<float>(usable.w), static_cast<float>(usable.h));
}

// The zoom that shows the frame whole within `share` of the usable area, at most `wanted`.
float _zoomToFit(const engine::Size& frame, float wanted, float share = 0.95f) {
    const std::optional<engine::Size> usable = _usableArea();
    if (!usable)
        return wanted;
    return std::min(wanted,
                    std::min(usable->width / frame.width, usable->height / frame.height) * share);
}

// The window a player meets without --frame-size: the largest of the usual frames that fits
// within 85 % of the usable area, drawn at zoom 1 so that its art is the profile of its size; on
// a smaller screen the smallest of them, shrunk to fit.
struct WindowShape {
    engine::Size frame;
    float zoom;
};
WindowShape _defaultWindowShape() {
    constexpr float kShare = 0.85f;
    const engine::Size frames[] = {{1920, 1080}, {1600, 900}, {1280, 720}};
    if (const std::optional<engine::Size> usable = _usableArea()) {
        for (const engine::Size& frame : frames)
            if (frame.width <= usable->width * kShare && frame.height <= usable->height * kShare)
                return {frame, 1.0f};
    }
    const engine::Size smallest = frames[std::size(frames) - 1];
    return {smallest, _zoomToFit(smallest, 1.0f, kShare)};
}

}  // namespace

int Shell::run(const CommandLine& commandLine, const std::string& programPath) {
    // Before SDL starts, which would otherwise take the signals for an event nobody reads
    // headless.
    TerminationSignals termination;
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    engine::Files* files = engine::Files::getInstance();
    const std::string resources =
        commandLine.resources.empty() ? _defaultResources(programPath) : commandLine.resources;
    files->setResourceRoot(resources);
    if (!resourcesHoldArt()) {
        std::cerr << "hollowseek: the resource root '" << resources
                  << "' holds no art (no 2k, 1080p, 720p or 480p folder); give the generated "
                     "assets with --resources DIR"
                  << std::endl;
        return kNoResources;
    }
    if (!commandLine.writable.empty())
        files->setWritablePath(commandLine.writable);  // otherwise the files' own default
    std::unique_ptr<engine::FolderLock> folderLock;    // held until the program ends
    if (!FolderOwnership::claim(files->getWritablePath(), !commandLine.headless,
                                commandLine.headless ? commandLine.folderWait.value_or(
                                                           FolderOwnership::kHeadlessWaitSeconds)
                                                     : 0,
                                folderLock))
        return kAlreadyRunning;
    if (commandLine.headless)
        _keepDriverCachesOutOfHome();

    std::shared_ptr<engine::VirtualClock> clock;
    if (commandLine.headless) {
        const double start = commandLine.clockStart.value_or(
            static_cast<double>(engine::SystemClock().wallTime().seconds));
        const double whole = std::floor(start);
        clock = std::make_shared<engine::VirtualClock>(engine::WallTime{
            static_cast<int64_t>(whole), static_cast<int64_t>((start - whole) * 1e6)});
        engine::Clock::install(clock);
    }

    engine::Director* director = engine::Director::getInstance();
    director->setAnimationInterval(FrameLoop::kFrameInterval);
    // Headless, a large picture's decode is spread over the frames a device would spend on it.
    if (commandLine.headless)
        director->getScheduler()->setHoldsResults(true);
    if (!commandLine.headless) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            std::cerr << "hollowseek: no display: " << SDL_GetError()
                      << " (use --headless to run without a window)" << std::endl;
            return 1;
        }
        engine::Audio::getInstance()->setBackend(engine::MixerAudioBackend::create());
    }
    // Headless: no sound device, the recording sound backend stays in place.
    engine::RendererBackends::installPictureAndTextServices();
    engine::Plugins::getInstance()->registerBuiltIn(
        "NativeUtils", [] { return engine::makeRef<engine::DesktopNativeUtils>(); });

    // The application asks for its view as it starts, as on any shell that has not made one:
    // a window, or a headless view. --frame-size overrides the frame it asks for.
    engine::Ptr<WindowView> window;
    engine::ViewFactory::install([&](const std::string& title, const engine::Rect& rect,
                                     float zoom) -> engine::Ptr<engine::View> {
        const engine::Size frame = commandLine.frameSize.value_or(rect.size);
        if (commandLine.headless) {
            auto view = engine::HeadlessView::create(frame);
            view->setTitle(title);
            view->setFrameZoomFactor(zoom);
            director->setRenderer(engine::RendererBackends::createHeadless(
                                      static_cast<int>(frame.width), static_cast<int>(frame.height))
                                      .renderer);
            return view;
        }
        const WindowShape shape = commandLine.frameSize
                                      ? WindowShape{frame, _zoomToFit(frame, 1.0f)}
                                      : _defaultWindowShape();
        window = WindowView::create(title, shape.frame, shape.zoom);
        if (!window)
            return nullptr;
        director->setRenderer(engine::RendererBackends::create(
                                  {engine::RendererBackends::Kind::WINDOW},
                                  static_cast<int>(shape.frame.width),
                                  static_cast<int>(shape.frame.height), window->getWindow())
                                  .renderer);
        return window;
    });

    LaunchSettings launch;
    launch.catalogUrl = commandLine.catalogUrl.empty() ? CATALOG_BASE_URL : commandLine.catalogUrl;
    if (commandLine.level || commandLine.mode) {
        LaunchSettings::StartPlay play;
        play.level = commandLine.level.value_or(play.level);
        play.mode = commandLine.mode.value_or(play.mode);
        launch.startPlay = play;
    }
    std::unique_ptr<engine::Application> application = createFirstApplication(launch);
    application->initContextAttributes();

    int status = 0;
    if (!application->applicationDidFinishLaunching()) {
        std::cerr << "hollowseek: the application did not start" << std::endl;
        status = 1;
    } else {
        std::unique_ptr<SessionRecorder> recorder;
        if (!commandLine.record.empty()) {
            const engine::WallTime now = engine::Clock::get().wallTime();
            recorder = std::make_unique<SessionRecorder>(
                commandLine.record, director->getView()->getFrameSize(),
                static_cast<double>(now.seconds) + now.microseconds / 1e6, !commandLine.headless);
            if (!recorder->isOpen())
                std::cerr << "hollowseek: cannot write the record '" << commandLine.record << "'"
                          << std::endl;
        }
        FrameLoop loop(window.get(), *application);
        if (commandLine.script.empty()) {
            while (loop.step()) {
            }
        } else {
            std::ifstream file;
            if (commandLine.script != "-")
                file.open(commandLine.script);
            std::istream& in = commandLine.script == "-" ? std::cin : file;
            if (!in) {
                std::cerr << "hollowseek: cannot read the script '" << commandLine.script << "'"
                          << std::endl;
                status = engine::Automation::kBadScript;
            } else if (loop.step()) {  // the first scene on the stage before the first command
                AutomationFiles answers(std::cout);
                engine::Automation automation({[&] { return loop.step(); }, clock.get(),
                                               FrameLoop::kFrameInterval, answers, loop.stats()});
                status = automation.run(in, commandLine.script != "-");
            }
        }
    }

    TerminationSignals::shutDownBegun();
    releaseGameServices();
    engine::Audio::getInstance()->end();
    engine::Director::destroyInstance();
    application.reset();
    engine::ViewFactory::install(nullptr);
    window.reset();
    engine::Clock::install(nullptr);
    SDL_Quit();
    if (const int signal = TerminationSignals::received()) {
        std::cerr << "hollowseek: ended by " << strsignal(signal) << std::endl;
        return 128 + signal;
    }
    return status;
}

}  // namespace desktop
