/*
 * Decides at start-up whether this run may use the writable folder, by trying for its lock and
 * turning the outcome into true (go on) or false (give up). Each refusal goes to the log and
 * standard error; a folder in use also brings up a message box when the run has a window.
 */
#include "desktop/FolderOwnership.h"

#include <SDL.h>

#include <iostream>

#include "engine/core/Log.h"

namespace desktop {

namespace {

// Through the display's own video driver, which SDL's message box takes when it runs.
void _showMessageBox() {
    const bool video = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, "Hollowseek",
                                 FolderOwnership::kMessage, nullptr) != 0)
        engine::logAt(engine::LogLevel::WARNING, "hollowseek", "no message box: %s",
                      SDL_GetError());
    // SDL counts subsystem starts, so only a start that succeeded is undone; the box is tried
    // either way.
    if (video)
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace

bool FolderOwnership::claim(const std::string& folder, bool inWindow, double waitSeconds,
                            std::unique_ptr<engine::FolderLock>& lock) {
    using Outcome = engine::FolderLock::Outcome;
    Outcome outcome = Outcome::FAILED;
    std::string failure;
    // The first try waits 0 seconds, so the log can tell of the wait before it begins. With
    // waitSeconds at 60, a busy folder is logged and then tried for up to 60 seconds; with 0 the
    // second try is skipped.
    lock = engine::FolderLock::take(folder, 0, outcome, failure);
    if (outcome == Outcome::IN_USE && waitSeconds > 0) {
        engine::logAt(engine::LogLevel::INFO, "hollowseek",
                      "another copy is using %s; waiting for it up to %g s", folder.c_str(),
                      waitSeconds);
        lock = engine::FolderLock::take(folder, waitSeconds, outcome, failure);
    }
    switch (outcome) {
        case Outcome::OWNED:
            return true;
        case Outcome::UNWRITABLE:
            engine::logAt(engine::LogLevel::WARNING, "hollowseek",
                          "%s; going on without keeping other copies off this folder",
                          failure.c_str());
            return true;
        case Outcome::FAILED:
            // Going on could put two copies on one folder.
            engine::logAt(engine::LogLevel::ERROR, "hollowseek",
                          "cannot keep other copies off %s: %s", folder.c_str(), failure.c_str());
            std::cerr << "hollowseek: cannot keep other copies off " << folder << ": " << failure
                      << std::endl;
            return false;
        // Reached when no wait was asked for or the second try also found the folder in use.
        case Outcome::IN_USE:
            break;
    }
    engine::logAt(engine::LogLevel::ERROR, "hollowseek", "%s: another copy uses %s", kMessage,
                  folder.c_str());
    std::cerr << "hollowseek: " << kMessage << " (on " << folder << ")" << std::endl;
    // Comes last because the box blocks until it is dismissed.
    if (inWindow)
        _showMessageBox();
    return false;
}

}  // namespace desktop
