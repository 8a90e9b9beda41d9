#pragma once

#include <string>

#include "engine/core/Ref.h"

// One object of the current level's scene, made from a row of the level table for one play.
// Its values are set once at creation.
class HiddenObject : public engine::Ref {
public:
    static engine::Ptr<HiddenObject> create(const std::string& name, float x, float y,
                                            bool isObject, const std::string& filename);
    bool init(const std::string& name, float x, float y, bool isObject,
              const std::string& filename);

    std::string getName() const { return _name; }          // the object's identity in the play
    float getInitPosX() const { return _initPosX; }        // top-left corner, design units
    float getInitPosY() const { return _initPosY; }        // top-left corner, up from the bottom
    bool getIsObject() const { return _isObject; }         // whether it may be chosen to be found
    std::string getFilename() const { return _filename; }  // picture base name

private:
    HiddenObject() = default;

    std::string _name;
    float _initPosX = 0.0f;
    float _initPosY = 0.0f;
    bool _isObject = false;
    std::string _filename;
};
