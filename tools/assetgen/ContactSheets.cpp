#include "tools/assetgen/ContactSheets.h"

#include <cmath>

#include "game/level/LevelTables.h"
#include "tools/assetgen/Backgrounds.h"
#include "tools/assetgen/Codecs.h"
#include "tools/assetgen/ObjectPictures.h"

namespace assetgen {

Image ContactSheets::level(int level, double scale, EmojiFont& emoji) {
    Image sheet = Backgrounds::level(level, scale);
    for (const ObjectInfo& row : LevelTables::rowsForLevel(level)) {
        Image picture =
            ObjectPictures::scenePicture(ObjectPictures::artFor(row.name), scale, emoji);
        int left = static_cast<int>(std::lround(row.x * scale));
        int top = static_cast<int>(std::lround((Backgrounds::kHeight - row.y) * scale));
        sheet.composite(picture, left, top);
    }
    return sheet;
}

bool ContactSheets::write(const std::string& folder, int level, double scale, EmojiFont& emoji) {
    return writePng(ContactSheets::level(level, scale, emoji),
                    folder + "/level-" + std::to_string(level) + ".png");
}

}  // namespace assetgen
