#pragma once

#include <string>
#include <vector>

namespace assetgen {

// A screen profile: the picture folder and its pixels per design point.
struct Profile {
    std::string folder;
    double scale;
};

inline const std::vector<Profile>& allProfiles() {
    static const std::vector<Profile> profiles = {
        {"2k", 2.0}, {"1080p", 1.5}, {"720p", 1.0}, {"480p", 2.0 / 3.0}};
    return profiles;
}

// Pixels for a length in design points at a scale (at least one).
inline int pixels(double points, double scale) {
    int p = static_cast<int>(points * scale + 0.5);
    return p < 1 ? 1 : p;
}

}  // namespace assetgen
