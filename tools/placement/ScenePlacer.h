#pragma once

#include <optional>
#include <random>
#include <string>
#include <vector>

#include "tools/placement/LevelScenes.h"

namespace placement {

struct PlacedRow {
    std::string name;
    int x = 0;  // top-left corner, design units from the left
    int y = 0;  // top-left corner, design units up from the bottom
    int size = 0;
    bool isObject = false;
};

// Chooses the open places of one level's rows. Every picture stays inside the level picture and
// its bounds (the fixed rows keep the extremes: free rows stay strictly inside them), and every
// findable row keeps at least two thirds of its picture uncovered by the rows drawn after it.
// Among random valid candidates it takes the one farthest from its nearest neighbour, so the
// objects spread evenly over the picture.
class ScenePlacer {
public:
    explicit ScenePlacer(unsigned seed) : _random(seed) {}

    // Empty when a row has no picture size or no valid place was found.
    std::optional<std::vector<PlacedRow>> place(const LevelScene& scene,
                                                const std::vector<FixedPlace>& fixed);

private:
    struct Slot;

    bool _fits(const std::vector<Slot>& slots, size_t index, int x, int y) const;
    long _nearestGap(const std::vector<Slot>& slots, size_t index, int x, int y) const;
    void _settle(std::vector<Slot>& slots, size_t index);

    std::mt19937 _random;
};

// The area of each findable row covered by the rows after it, against the rule: true when every
// findable row has at least two thirds uncovered.
bool coverageHolds(const std::vector<PlacedRow>& rows, std::string* firstFailure = nullptr);

}  // namespace placement
