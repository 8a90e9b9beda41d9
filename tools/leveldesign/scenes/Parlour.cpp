#include "tools/leveldesign/scenes/Scenes.h"

namespace assetgen::scenes {

// The candlelit parlour: heavy curtains round the window, a dresser and its mirror at the
// left, an armchair in front of it, a sofa at the right with a shelf over it, a tea table out
// on the floor, a blanket chest at the sofa's end, the long-case clock in the corner and a
// cabinet behind the sofa.
SceneDesign parlour() {
    using F = Furniture;
    return {
        .room = Room{.wall = Wall::Damask,
                     .wallColor = Color::rgb(135, 70, 80),
                     .floor = Floor::Planks,
                     .floorColor = Color::rgb(140, 95, 65),
                     .floorY = 650,
                     .furniture = {{F::Curtains, 710},
                                   {F::Clock, 90},
                                   {F::Cabinet, 1250, 662},
                                   {F::Dresser, 460, 662},
                                   {F::Sofa, 1010, 710},
                                   {F::Armchair, 250, 730, 1.1f},
                                   {F::Table, 740, 790, 0.95f},
                                   {F::Trunk, 1240, 830, 0.8f}},
                     .windows = {710},
                     .shelves = {{300, 110, 1040}},
                     .lamp = {460, 420},
                     .light = Color::rgb(255, 200, 130),
                     .wallHooks = true,
                     .rug = Point{740, 805}},
        .props = {.small = {{"🕯", 42}, {"🏺", 44}, {"💐", 44},    {"📚", 40},    {"🕰", 42},
                            {"🫖", 42}, {"🪞", 44}, {"🔮", 34},    {"🪔", 34}, {"📖", 40},
                            {"🍵", 34},    {"🧁", 30}, {"🪆", 36}, {"🧸", 40}, {"🎻", 48},
                            {"🍬", 24},    {"🧵", 28}, {"🍰", 32},    {"🥃", 30}, {"🍷", 32},
                            {"📰", 36},    {"🧶", 34}, {"🪡", 26}, {"📿", 32}, {"🎐", 36},
                            {"🪭", 36}, {"🧩", 26}, {"♟", 28},    {"🍫", 30},    {"🍪", 26},
                            {"🍩", 28},    {"🍓", 22},    {"🍒", 22},    {"🍇", 28},    {"🍐", 26},
                            {"🍑", 26},    {"🍎", 26},    {"🪴", 40}, {"🌹", 30},    {"🌸", 26},
                            {"🌺", 28},    {"🪻", 34}, {"🥂", 32}, {"🍾", 40}, {"🎀", 26},
                            {"🪮", 28}, {"🧴", 32}, {"💍", 20},    {"🪷", 32}, {"🎎", 40},
                            {"🪅", 40}, {"🍽", 32}, {"📒", 30},    {"🌵", 30},    {"🎺", 40},
                            {"🪀", 30}, {"🍴", 32},    {"📔", 30},    {"🌷", 30},    {"🎷", 40},
                            {"🪁", 30}, {"🥄", 32}, {"📕", 30},    {"🪗", 40}, {"🎲", 30},
                            {"🔪", 32},    {"🥀", 30}, {"🎸", 40},    {"🫙", 32}, {"📗", 30},
                            {"🪕", 40}, {"📘", 30},    {"🥁", 40}, {"📙", 30},    {"🌼", 30},
                            {"🪘", 40}, {"☕", 32},    {"🌻", 30},    {"🪇", 40}, {"🥛", 32},
                            {"📓", 30},    {"🪈", 40}, {"🎏", 30},    {"🍶", 32},    {"📃", 30},
                            {"🎹", 40},    {"📄", 30},    {"📯", 40},    {"🥤", 32}, {"📑", 30},
                            {"🌿", 30},    {"🔔", 40},    {"🧃", 32}, {"🗒", 30}, {"☘", 30}},
                  .large = {{"🪴", 90},
                            {"🏺", 80},
                            {"🧺", 66},
                            {"💐", 60},
                            {"🧶", 48},
                            {"📚", 60},
                            {"🎻", 80},
                            {"🕰", 70},
                            {"🪆", 56},
                            {"🧸", 60},
                            {"🎁", 60},
                            {"🪞", 80}},
                  .hung = {{"🎻", 54},
                           {"🕯", 38},
                           {"🗝", 34},
                           {"🎐", 44},
                           {"🧥", 56},
                           {"📅", 40},
                           {"🖼", 64},
                           {"🧣", 50},
                           {"🪞", 56},
                           {"🪭", 44},
                           {"👒", 50},
                           {"🎩", 46},
                           {"🌂", 54},
                           {"🔔", 40},
                           {"📿", 40},
                           {"🪝", 34},
                           {"🎀", 44}}},
        // Dark on the pale sofa, it keeps the colour of its thumbnail; against the night in the
        // window it had to be lifted pale to be seen at all. The wand, purple on the sofa,
        // lies on the tea table.
        .setOn = {{"Chocolate cream roll", F::Sofa}, {"Magic wand", F::Table}}};
}

}  // namespace assetgen::scenes
