#pragma once

namespace assetgen {

// A place in design points, y down, as the painter and the scene plans count.
struct Point {
    float x = 0, y = 0;
};

}  // namespace assetgen
