#pragma once

#include <string>

#include "engine/core/Ref.h"

// One object of the current level's scene, made from a row of the level table for one play.
// Its values are set once at creation.
class HiddenObject : public engine::Ref {
    friend class engine::TwoPhase;  // create()

public:
    static engine::Ptr<HiddenObject> create(const std::string& name, float x, float y,
                                            bool isObject, const std::string& filename);
    bool init(const std::string& name, float x, float y, bool isObject,
              const std::string& filename);

    std::string getName() const { return name; }          // the object's identity in the play
    float getInitPosX() const { return initPosX; }        // top-left corner, design units
    float getInitPosY() const { return initPosY; }        // top-left corner, up from the bottom
    bool getIsObject() const { return isObject; }         // whether it may be chosen to be found
    std::string getFilename() const { return filename; }  // picture base name

private:
    HiddenObject() = default;

    std::string name;
    float initPosX = 0.0f;
    float initPosY = 0.0f;
    bool isObject = false;
    std::string filename;
};
