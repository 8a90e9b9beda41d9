#pragma once

#include <string>

// The cross-promotion draw behind GameData::getAdPopUp and GameData::getGameId: one listed game
// that is not installed on the device, drawn at random weighted by its catalog "weight", and the
// way back from its feature picture's path to its id. Main thread.
class LuPromotion {
public:
    // The reader's path of the drawn game's feature picture, or an empty text when there is no
    // catalog, no candidate, or the picture is not on the device yet (then it is requested).
    static std::string drawFeaturePath();
    // The id of the first usable game whose feature-picture path is exactly path, or empty.
    static std::string gameIdForPath(const std::string& path);
};
