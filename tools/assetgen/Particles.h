#pragma once

#include <string>

namespace assetgen {

// The particle descriptions "pfx/twinkle.plist" (an object found), "pfx/starburst.plist" (a
// hint's reveal) and "pfx/filledstar.plist" (a star earned), in the common particle plist
// format (gravity mode), each with its small texture beside it (named relative to the plist).
class Particles {
public:
    static bool write(const std::string& root);
};

}  // namespace assetgen
