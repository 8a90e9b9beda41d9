#pragma once

#include "tools/leveldesign/ScenePlan.h"

// Each place of the game in a file of its own: its room or outdoor scene, the set pieces it is
// built round, its light and the props that furnish it, so that a maker can change one place
// without reading the others.
namespace assetgen::scenes {

SceneDesign library();        // level 1
SceneDesign kitchen();        // level 2
SceneDesign attic();          // level 3
SceneDesign parlour();        // level 4
SceneDesign cellar();         // level 5
SceneDesign study();          // level 6
SceneDesign garden();         // level 7
SceneDesign partyHall();      // level 8
SceneDesign pumpkinPatch();   // level 9
SceneDesign pantry();         // level 10
SceneDesign graveyard();      // level 11
SceneDesign lanternStreet();  // level 12

}  // namespace assetgen::scenes
