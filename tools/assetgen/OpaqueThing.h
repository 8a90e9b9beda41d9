#pragma once

#include <optional>
#include <string>

#include "tools/assetgen/Image.h"
#include "tools/leveldesign/StampedLook.h"

namespace assetgen {

// A picture placed with its top-left corner at (left, top) as the eye takes it in: its more
// than half opaque pixels' box, at one pixel per point. Nothing when it shows nothing.
std::optional<SceneThing> opaqueThing(std::string name, const Image& picture, double left,
                                      double top);

}  // namespace assetgen
