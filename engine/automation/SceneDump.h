#pragma once

#include <string>

namespace engine {

class Node;

// The scene graph as JSON, for scripts: for every node its type, name, visible, opacity,
// position (in its parent), world bounding box [minX, minY, maxX, maxY] in design points, the
// frame or file name of the picture it shows ("picture": sprites, buttons, check boxes,
// progress bars), a label's text ("text"), a widget's "enabled" (and a check box's "selected", a
// progress bar's "percent"), and its children in draw order.
class SceneDump {
public:
    static std::string toJson(const Node& root);
};

}  // namespace engine
