#pragma once

#include "engine/runtime/Application.h"

#include <memory>

namespace engine {

// Made by the game: its application object, which the platform shell creates once at start-up
// and keeps for the life of the process.
std::unique_ptr<Application> createApplication();

}  // namespace engine
