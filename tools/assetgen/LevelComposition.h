#pragma once

#include <vector>

#include "game/level/ObjectInfo.h"
#include "tools/assetgen/Image.h"

namespace assetgen {

class ShadedEmoji;

// One level's scene as the play draws it: the background, then every row's scene picture at
// its place, in drawing order, at `scale` pixels per point.
class LevelComposition {
public:
    struct Layer {
        ObjectInfo row;
        Image whole;            // the row's picture before the scene's things in front cut it
        Image drawn;            // what the play draws
        int left = 0, top = 0;  // pixels from the scene's top-left corner
    };

    LevelComposition(int level, double scale, ShadedEmoji& emoji);

    int level() const { return _level; }
    double scale() const { return _scale; }
    const Image& background() const { return _background; }
    const Image& scene() const { return _scene; }
    const std::vector<Layer>& layers() const { return _layers; }

private:
    int _level;
    double _scale;
    Image _background;
    Image _scene;
    std::vector<Layer> _layers;
};

}  // namespace assetgen
