#include "game/level/HiddenObject.h"

engine::Ptr<HiddenObject> HiddenObject::create(const std::string& name, float x, float y,
                                               bool isObject, const std::string& filename) {
    engine::Ptr<HiddenObject> object(new HiddenObject());
    if (!object->init(name, x, y, isObject, filename))
        return nullptr;
    return object;
}

bool HiddenObject::init(const std::string& name, float x, float y, bool isObject,
                        const std::string& filename) {
    _name = name;
    _initPosX = x;
    _initPosY = y;
    _isObject = isObject;
    _filename = filename;
    return true;
}
