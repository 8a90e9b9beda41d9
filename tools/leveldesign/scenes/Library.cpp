/*
 * Describes an indoor scene as one value built afresh on each call, with no computation and no
 * state shared between calls. It fills the room where an outdoor scene would fill the outdoor
 * setting, then gives the emoji to dress it with and the named objects that need a particular
 * spot. The parts lean on one another through plain coordinates and furniture kinds, which nothing
 * here checks, so moving or removing a piece of furniture means looking at the lamp, the rug and
 * the object tables as well.
 */
#include "tools/leveldesign/scenes/Scenes.h"

namespace assetgen::scenes {

// The haunted library: one tall bookcase, a cabinet with the skull on it, a costume stand with
// the wings hung on it behind the globe, a reading table in front, the fire at the right with an
// armchair drawn up to it and a chest on the rug.
SceneDesign library() {
    using F = Furniture;
    // Several positions belong together and should move together. The lamp shares x = 1050 with
    // the fireplace, and the rug at 850, 800 lies around the trunk at 850, 790. The coat rack at
    // 770 is only 50 from the globe stand at 820, which keeps the wings behind the globe.
    // Furniture heights, where given, run from 655 to 790, all beyond the floorY of 650; the
    // bookcase and fireplace give none and take the default. Object names are plain strings, so a
    // changed letter still compiles but makes a different name; keep odd spellings such as "The
    // hand of-fear" exactly.
    return {
        .room = Room{.wall = Wall::Stripes,
                     .wallColor = Color::rgb(95, 85, 120),
                     .floor = Floor::Planks,
                     .floorColor = Color::rgb(130, 90, 60),
                     .floorY = 650,
                     .furniture = {{F::Bookcase, 175},
                                   {F::Fireplace, 1050},
                                   {F::Cabinet, 590, 664.5f},
                                   {F::CoatRack, 770, 655, 0.9f},
                                   {F::GlobeStand, 820, 690},
                                   {F::Table, 408, 689.4f},
                                   {F::Armchair, 1250, 735, 1.05f},
                                   {F::Trunk, 850, 790, 1.1f}},
                     .lamp = {1050, 520},
                     .light = Color::rgb(255, 190, 120),
                     .wallHooks = true,
                     .rug = Point{850, 800}},
        .props = {.small = {{"📚", 44},    {"📕", 34},    {"📗", 34},    {"🕯", 40}, {"🫙", 38},
                            {"🕰", 42}, {"📜", 38},    {"🔮", 36},    {"🏺", 44}, {"🪔", 36},
                            {"🗃", 40}, {"📓", 32},    {"🖋", 34}, {"📒", 32},    {"🧪", 32},
                            {"🗝", 30}, {"📖", 40},    {"🪆", 38}, {"📰", 36},    {"✉", 30},
                            {"🔖", 24},    {"🎲", 22},    {"♟", 30},    {"🧩", 26}, {"📿", 32},
                            {"🪞", 42}, {"📔", 32},    {"🧴", 34}, {"🪵", 36}, {"🧷", 22},
                            {"🧮", 34}, {"📐", 30},    {"🖊", 30}, {"🖍", 26}, {"🧵", 26},
                            {"🪡", 24}, {"🧸", 36}, {"🪀", 24}, {"🎩", 40},    {"🧤", 30},
                            {"🕶", 30}, {"🪒", 28}, {"🧽", 26}, {"🫖", 38}, {"🍵", 30},
                            {"🥃", 28}, {"🍷", 30},    {"🪈", 40}, {"🎺", 40},    {"📯", 36},
                            {"🔔", 30},    {"🪘", 36}, {"🔬", 32},    {"🔭", 32},    {"🌵", 30},
                            {"📡", 32},    {"🎷", 40},    {"🪁", 30}, {"🌷", 30},    {"🪗", 40},
                            {"🌹", 30},    {"🧫", 32}, {"🎸", 40},    {"🥀", 30}, {"📘", 30},
                            {"🧬", 32}, {"🪕", 40}, {"🌺", 30},    {"📙", 30},    {"⚗", 32},
                            {"🥁", 40}, {"🌸", 30},    {"🧭", 32}, {"🎎", 30},    {"🌼", 30},
                            {"⏳", 32},    {"🪇", 40}, {"🪅", 30}, {"🌻", 30},    {"📃", 30},
                            {"⌛", 32},    {"🎏", 30},    {"💐", 30},    {"📄", 30},    {"⏰", 32},
                            {"🎹", 40},    {"🎐", 30},    {"🪷", 30}, {"📑", 30},    {"🎀", 30},
                            {"🪻", 30}, {"🗒", 30}, {"⏲", 32},    {"🎁", 30},    {"🌿", 30},
                            {"🗓", 30}, {"⚖", 32}},
                  .large = {{"📚", 70},
                            {"📦", 70},
                            {"🏺", 80},
                            {"🪴", 85},
                            {"🧺", 64},
                            {"🗃", 64},
                            {"🗄", 100},
                            {"🎻", 80},
                            {"🕰", 70},
                            {"🪆", 58},
                            {"🛢", 70}},
                  .hung = {{"📜", 44},
                           {"📅", 40},
                           {"🧭", 36},
                           {"🖼", 60},
                           {"🗺", 56},
                           {"🪞", 54},
                           {"🗝", 34},
                           {"🧥", 56},
                           {"🎩", 46},
                           {"🌂", 54}}},
        .places = {{"Feather", Place::Surface}, {"Crow", Place::Perch}},
        // The costume pieces hang on the coat rack's pegs.
        .setOn = {{"Feather", F::Table},
                  {"Pair of wings", F::CoatRack},
                  {"The hand of-fear", F::CoatRack}}};
}

}  // namespace assetgen::scenes
