// The web program: the game in the page's canvas. The page (index.html) has mounted the lasting
// storage and laid out the art shared by every profile before main() runs, and on a phone held
// upright it waits for landscape; main() chooses the screen profile from the canvas's pixel size
// and asks the page for that profile's menu pictures only, and the game starts once they are in.
// Each level's pictures come later, as the game asks for them (web/PageArt).
#include <SDL.h>
#include <emscripten.h>

#include <cstring>
#include <memory>
#include <string>

#include "engine/audio/Audio.h"
#include "engine/audio/web/WebAudioBackend.h"
#include "engine/automation/Automation.h"
#include "engine/automation/FrameStats.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/events/sdl/InputMapper.h"
#include "engine/platform/Plugins.h"
#include "engine/platform/web/WebNativeUtils.h"
#include "engine/render/sdl/SdlImageDecoder.h"
#include "engine/render/sdl/SdlRenderer.h"
#include "engine/render/web/CanvasTextRasterizer.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Director.h"
#include "engine/storage/Files.h"
#include "engine/storage/ResourceGroups.h"
#include "game/app/GameEntry.h"
#include "web/PageAnswers.h"
#include "web/PageArt.h"
#include "web/WebView.h"

#ifndef CATALOG_BASE_URL
#define CATALOG_BASE_URL ""
#endif

namespace {

constexpr double kFrameInterval = 1.0 / 60;
constexpr const char* kResources = "/res";
constexpr const char* kWritable = "/persist";  // the page keeps it in the browser's storage
constexpr const char* kSystemFonts = "/res/system-fonts";

// clang-format off
EM_JS(void, hs_page_load_profile, (const char* folder), {
    Module.hsPage.loadProfile(UTF8ToString(folder));
});
EM_JS(char*, hs_page_catalog_url, (), {
    return stringToNewUTF8(Module.hsPage.catalogUrl || "");
});
EM_JS(void, hs_page_started, (), { Module.hsPage.started(); });
EM_JS(void, hs_page_failed, (const char* message), {
    Module.hsPage.failed(UTF8ToString(message));
});
// A new tab, which knows nothing of this page.
EM_JS(int, hs_page_open, (const char* address), {
    try {
        window.open(UTF8ToString(address), "_blank", "noopener,noreferrer");
        return 1;
    } catch (e) {
        return 0;
    }
});
// clang-format on

struct Running {
    engine::Ptr<web::WebView> view;
    std::unique_ptr<engine::Application> application;
    std::unique_ptr<engine::InputMapper> input;
    bool background = false;
    bool ended = false;
    // Automation: while a command runs, it runs the frames (and the page's own loop waits).
    web::PageAnswers answers;
    engine::FrameStats stats;
    std::unique_ptr<engine::Automation> automation;
    int commandLine = 0;
    bool commandRunning = false;
    double nextFrame = 0;
    engine::SystemClock realClock;
};

Running& _running() {
    static Running running;
    return running;
}

void _shutDown() {
    Running& running = _running();
    releaseGameServices();
    engine::Director::destroyInstance();
    running.input.reset();
    running.application.reset();
    running.view.reset();
}

// One frame; false once the game has ended.
bool _step() {
    Running& running = _running();
    if (running.ended)
        return false;
    engine::Director* director = engine::Director::getInstance();
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_WINDOWEVENT && (event.window.event == SDL_WINDOWEVENT_RESIZED ||
                                              event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)) {
            running.view->windowResized();
            continue;
        }
        running.input->handle(event);
    }
    const double start = running.realClock.monotonicSeconds();
    director->mainLoop();
    running.stats.add(running.realClock.monotonicSeconds() - start);
    if (director->isEndRequested()) {
        running.ended = true;
        emscripten_cancel_main_loop();
        _shutDown();
        return false;
    }
    return true;
}

// The page's frame (the browser's animation frame), unless a command is running them or the
// page is in the background, where the loop stops.
void _frame() {
    const Running& running = _running();
    if (!running.commandRunning && !running.background)
        _step();
}

// A command's frame: one frame, then the page has the rest of the frame interval to itself
// (its transfers, its drawing), as a display's frames would pass.
bool _commandFrame() {
    Running& running = _running();
    const bool goesOn = _step();
    running.nextFrame += kFrameInterval;
    const double now = running.realClock.monotonicSeconds();
    if (running.nextFrame < now)
        running.nextFrame = now;  // late: do not try to catch up
    emscripten_sleep(static_cast<unsigned>((running.nextFrame - now) * 1000));
    return goesOn;
}

engine::Automation& _automation() {
    Running& running = _running();
    if (!running.automation) {
        running.automation = std::make_unique<engine::Automation>(engine::Automation::Host{
            _commandFrame, nullptr, kFrameInterval, running.answers, running.stats});
    }
    return *running.automation;
}

std::string _catalogUrl() {
    char* fromPage = hs_page_catalog_url();
    std::string url = fromPage ? fromPage : "";
    free(fromPage);
    return url.empty() ? CATALOG_BASE_URL : url;
}

}  // namespace

// The page calls these.
extern "C" {

// The chosen profile's menu pictures are in: the game starts.
EMSCRIPTEN_KEEPALIVE void hs_web_start() {
    Running& running = _running();
    if (running.application)
        return;
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");  // fingers are fingers, not a mouse as well
    // Only an automation command's frames yield to the page in the middle of a call; SDL would
    // yield in every frame's swap, and a frame of the page's own loop must run to its end.
    SDL_SetHint(SDL_HINT_EMSCRIPTEN_ASYNCIFY, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        engine::logAt(engine::LogLevel::ERROR, "Web", "no video: %s", SDL_GetError());
        return hs_page_failed("The game cannot draw in this browser");
    }
    engine::Director* director = engine::Director::getInstance();
    director->setAnimationInterval(kFrameInterval);
    engine::ImageDecoder::install(std::make_unique<engine::SdlImageDecoder>());
    engine::TextRasterizer::install(std::make_unique<engine::CanvasTextRasterizer>(kSystemFonts));
    engine::Audio::getInstance()->setBackend(engine::makeWebAudioBackend());
    engine::Plugins::getInstance()->registerBuiltIn(
        "NativeUtils", [] { return engine::makeRef<engine::WebNativeUtils>(); });
    engine::ResourceGroups::getInstance()->setSource(std::make_unique<web::PageArt>());
    engine::Application::setAddressOpener(
        [](const std::string& address) { return hs_page_open(address.c_str()) != 0; });

    // As on a phone, the shell makes the view before the game starts.
    running.view = web::WebView::create();
    if (!running.view)
        return hs_page_failed("The game cannot draw in this browser (no WebGL 2)");
    running.input = std::make_unique<engine::InputMapper>(*running.view);
    director->setView(running.view);
    director->setRenderer(engine::SdlRenderer::createForWindow(running.view->getWindow()));

    LaunchSettings launch;
    launch.catalogUrl = _catalogUrl();
    running.application = createFirstApplication(launch);
    running.application->initContextAttributes();
    if (!running.application->applicationDidFinishLaunching()) {
        engine::logAt(engine::LogLevel::ERROR, "Web", "the application did not start");
        return hs_page_failed("The game cannot start");
    }
    emscripten_set_main_loop(_frame, 0, false);
    hs_page_started();
}

// The page went to the background (hidden: another tab, the phone's home screen, a locked
// screen; or a phone turned upright) or came back.
EMSCRIPTEN_KEEPALIVE void hs_web_visibility(int hidden) {
    Running& running = _running();
    if (!running.application || running.background == (hidden != 0))
        return;
    running.background = hidden != 0;
    if (running.background)
        running.application->applicationDidEnterBackground();
    else
        running.application->applicationWillEnterForeground();
}

// The browser cancelled a touch (a swipe from the screen's edge, a call): SDL's lift for that
// finger, which comes next, is then no tap.
EMSCRIPTEN_KEEPALIVE void hs_web_touch_cancelled(int identifier) {
    if (Running& running = _running(); running.input)
        running.input->cancelFinger(identifier);
}

// The browser's or the phone's back button.
EMSCRIPTEN_KEEPALIVE void hs_web_back() {
    if (!_running().application)
        return;
    engine::Director* director = engine::Director::getInstance();
    director->queueKey(engine::EventKeyboard::KeyCode::KEY_BACK, true);
    director->queueKey(engine::EventKeyboard::KeyCode::KEY_BACK, false);
}

// Runs one automation line, over as many frames as it takes: the exit status of the line
// (Automation::kRunning while the script goes on). The answer and any problem are then taken
// with hs_web_answer and hs_web_problem. Once the game has ended, every line is done ("").
EMSCRIPTEN_KEEPALIVE int hs_web_command(const char* line) {
    Running& running = _running();
    if (running.ended)
        return engine::Automation::kDone;
    if (!running.application) {
        running.answers.reportProblem("the game has not started");
        return engine::Automation::kFailed;
    }
    if (running.commandRunning) {
        running.answers.reportProblem("a command is running; send one at a time");
        return engine::Automation::kFailed;
    }
    running.commandRunning = true;
    running.nextFrame = running.realClock.monotonicSeconds();
    const int status = _automation().runLine(line ? line : "", ++running.commandLine);
    running.commandRunning = false;
    // A line that failed or was no command ends that script; the page's next line starts anew.
    if (status != engine::Automation::kRunning && status != engine::Automation::kDone)
        running.automation.reset();
    return status;
}

EMSCRIPTEN_KEEPALIVE char* hs_web_answer() {
    return strdup(_running().answers.takeAnswer().c_str());
}

EMSCRIPTEN_KEEPALIVE char* hs_web_problem() {
    return strdup(_running().answers.takeProblem().c_str());
}
}

int main() {
    engine::Files* files = engine::Files::getInstance();
    files->setResourceRoot(kResources);
    files->setWritablePath(kWritable);
    // The page made an empty folder for each profile it carries, so the rule sees which exist.
    if (!resourcesHoldArt()) {
        engine::logAt(engine::LogLevel::ERROR, "Web", "the page carries no picture folder");
        hs_page_failed("The game's pictures are missing from this site");
        return 1;
    }
    hs_page_load_profile(screenProfileFolderFor(web::WebView::canvasPixels()).c_str());
    return 0;
}
