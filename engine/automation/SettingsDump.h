#pragma once

#include <string>

#include "engine/core/Value.h"

namespace engine {

// The settings store's entries as one JSON object: booleans, numbers (integers stay integers)
// and texts as JSON has them.
class SettingsDump {
public:
    static std::string toJson(const ValueMap& entries);
};

}  // namespace engine
