#include "engine/core/Log.h"
#include "engine/runtime/ApplicationFactory.h"

namespace engine {

// Used only when no game is linked in (the game defines the real one): the engine's plain
// application, which runs no scene.
__attribute__((weak)) std::unique_ptr<Application> createApplication() {
    log("Application: no game linked; starting the plain engine application");
    return std::make_unique<Application>();
}

}  // namespace engine
