/*
 * Describes an outdoor scene purely as data: the function takes no input and touches no shared
 * state, so each call gives an equal, separate SceneDesign. The setting fixes the land and its
 * standing pieces, the prop lists offer emoji with a size for each use, and the last two tables
 * tie named objects to a kind of place or to a piece of furniture. Those ties depend on the
 * setting: Shed, Table and Bench each stand exactly once among the pieces, so a kind is enough to
 * tell which piece is meant.
 */
#include "tools/leveldesign/scenes/Scenes.h"

namespace assetgen::scenes {

// The moonlit garden: one old tree at the left, a potting table and a bench by the path, a
// wheelbarrow out on the lawn and an open shed at the right with its shelf and peg rail; a
// cottage far off.
SceneDesign garden() {
    using F = Furniture;
    // Designated initialisers must follow the order in which the members are declared, so moving a
    // block can break the build; a member left out, such as the room, keeps its default. Heights
    // grow downwards here, unlike in PictureBox: the moon at 140 is above the horizon at 420, and
    // the pieces stand below it at 600 to 770. An emoji may be in several lists at different
    // sizes, as 🪴 is at 40, 80 and 44. Small sizes end at 44 and large ones begin at 48, so the
    // two lists do not overlap in size.
    return {
        .outdoor = Outdoor{.land = Land::Garden,
                           .skyTop = Color::rgb(20, 35, 70),
                           .skyHorizon = Color::rgb(90, 120, 150),
                           .ground = Color::rgb(80, 120, 70),
                           .horizon = 420,
                           .moon = {420, 140},
                           .trees = {{120, 840, 620}},
                           .pieces = {{F::Table, 560, 600, 0.7f},
                                      {F::Shed, 1170, 650},
                                      {F::Bench, 430, 700},
                                      {F::Wheelbarrow, 870, 770, 1.05f}},
                           .houses = {700}},
        .props = {.small = {{"🌿", 36},    {"🌱", 30},    {"🍀", 26},    {"🍂", 28},    {"🍃", 28},
                            {"🍄", 30},    {"🪨", 34}, {"🐌", 26},    {"🌷", 36},    {"🌻", 44},
                            {"🌾", 40},    {"🪴", 40}, {"🧤", 30}, {"🪣", 40}, {"🌼", 30},
                            {"🦔", 36}, {"🐸", 30},    {"🪺", 36}, {"🌸", 30},    {"🥀", 36},
                            {"🪻", 40}, {"🌹", 34},    {"🌺", 32},    {"🐛", 22},    {"🪱", 24},
                            {"🧅", 28}, {"🥕", 30}, {"🍎", 24},    {"🍐", 24},    {"🍓", 22},
                            {"🍅", 26},    {"🥦", 30}, {"🥔", 24}, {"🌶", 22}, {"🫑", 26},
                            {"🍆", 30},    {"🎃", 40},    {"🐇", 40},    {"🐿", 34}, {"🦋", 26},
                            {"🐝", 22},    {"🐞", 20},    {"🪲", 20}, {"🐜", 18},    {"🌵", 34},
                            {"🪷", 30}, {"🪹", 36}, {"🍁", 26},    {"🪶", 24}, {"🔨", 32},
                            {"🍏", 28},    {"🪓", 32}, {"⛏", 32},    {"🪚", 32}, {"🍊", 28},
                            {"🔧", 32},    {"🍋", 28},    {"🪛", 32}, {"🍌", 28},    {"🔩", 32},
                            {"🦗", 32}, {"🍉", 28},    {"⚙", 32},    {"🪳", 32}, {"🍇", 28},
                            {"🗜", 32}, {"🕷", 32}, {"💐", 30},    {"🧰", 32}, {"🦂", 32},
                            {"🫐", 28}, {"🫛", 28}, {"🍈", 28},    {"🪝", 32}, {"🦎", 32},
                            {"🍒", 28},    {"🧱", 32}, {"🐢", 32},    {"🍑", 28},    {"☘", 30},
                            {"⛓", 32},    {"🐍", 32},    {"🥭", 28}, {"🔗", 32},    {"🐁", 32},
                            {"🍍", 28},    {"🪤", 32}, {"🐀", 32},    {"🥥", 28}, {"🧯", 32},
                            {"🥝", 28}, {"🔦", 32},    {"🕯", 32}, {"🦇", 32}},
                  .large = {{"🪴", 80},
                            {"🪨", 60},
                            {"🪵", 66},
                            {"🧺", 62},
                            {"🌿", 60},
                            {"🌾", 66},
                            {"🥬", 48},
                            {"🌻", 80},
                            {"🪣", 56},
                            {"🪻", 80},
                            {"🌹", 66},
                            {"🌷", 66},
                            {"🪺", 50},
                            {"🦔", 50},
                            {"🎃", 60},
                            {"🐓", 56}},
                  .hung = {{"🧺", 44},
                           {"🪴", 44},
                           {"🧤", 36},
                           {"🪢", 44},
                           {"🪣", 44},
                           {"🪚", 50}}},
        .places = {{"Note", Place::Surface},
                   {"Badge", Place::Surface},
                   {"Masquerade mask", Place::Surface},
                   {"Spider web", Place::Perch},
                   {"Mirror", Place::Floor}},
        .setOn = {{"Roll of paper", F::Shed}, {"Badge", F::Table}, {"Burger sandwich", F::Bench}}};
}

}  // namespace assetgen::scenes
