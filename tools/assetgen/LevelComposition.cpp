/*
 * Paints the background once, copies it as the start of the scene and composites each row's cut
 * picture over it in table order, so later rows cover earlier ones.
 */
#include "tools/assetgen/LevelComposition.h"

#include <cmath>

#include "game/level/LevelTables.h"
#include "tools/assetgen/Backgrounds.h"
#include "tools/assetgen/ObjectPictures.h"

namespace assetgen {

LevelComposition::LevelComposition(int level, double scale, ShadedEmoji& emoji)
    : _level(level),
      _scale(scale),
      _background(Backgrounds::level(level, scale, emoji)),
      _scene(_background) {
    for (const ObjectInfo& row : LevelTables::rowsForLevel(level)) {
        Layer layer{row, ObjectPictures::wholePicture(level, row, scale, emoji),
                    ObjectPictures::scenePicture(level, row, scale, emoji), 0, 0};
        layer.left = static_cast<int>(std::lround(row.x * scale));
        // row.y is the top edge's height above the scene's foot, while image rows count down from
        // the top, hence the subtraction.
        layer.top = static_cast<int>(std::lround((Backgrounds::kHeight - row.y) * scale));
        _scene.composite(layer.drawn, layer.left, layer.top);
        _layers.push_back(std::move(layer));
    }
}

}  // namespace assetgen
