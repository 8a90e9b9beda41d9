#pragma once

// One row of a level object table: an object picture placed on the level's 1420 x 900 scene.
// The texts are constant data of the program, so a copy of the row is a copy of all of it.
struct ObjectInfo {
    const char* name;  // display name, unique within its level: the object's identity in a play
    float x;           // top-left corner of the picture, design units from the scene's left edge
    float y;           // top-left corner, design units up from the scene's bottom edge
    bool isObject;     // false for scene decorations, which are never to be found
    const char* filename;  // picture base name, without folder or extension
};
