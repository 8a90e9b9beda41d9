/*
 * Makes the engine demo the first application, handing it its own copy of the launch settings.
 */
#include "desktop/FirstApplication.h"

#include "desktop/DemoApplication.h"

namespace desktop {

std::unique_ptr<engine::Application> createFirstApplication(const LaunchSettings& settings) {
    return std::make_unique<DemoApplication>(settings);
}

}  // namespace desktop
