/*
 * Builds a scene object in two steps: create hands its arguments on to init, which copies them
 * into the fields and always reports success.
 */
#include "game/level/HiddenObject.h"

engine::Ptr<HiddenObject> HiddenObject::create(const std::string& name, float x, float y,
                                               bool isObject, const std::string& filename) {
    return engine::TwoPhase::create<HiddenObject>(name, x, y, isObject, filename);
}

bool HiddenObject::init(const std::string& name, float x, float y, bool isObject,
                        const std::string& filename) {
    this->name = name;
    initPosX = x;
    initPosY = y;
    this->isObject = isObject;
    this->filename = filename;
    return true;
}
