#pragma once

#include <string>
#include <vector>

namespace engine {

class Node;

// The real time each frame took to step and draw, kept from one report to the next, so that
// automation sees a stall as it would show on the screen.
class FrameStats {
public:
    void add(double seconds) { _frameSeconds.push_back(seconds); }

    // One JSON object: the frames since the last report with the median, 99th percentile and
    // worst of their times in milliseconds, the bytes that live textures hold, and the nodes
    // of `stage` (none: 0). Starts the next period.
    std::string report(const Node* stage);

private:
    std::vector<double> _frameSeconds;
};

}  // namespace engine
