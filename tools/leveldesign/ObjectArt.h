#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace assetgen {

// The drawn stand-in for an object that no emoji shows well: a plain shape in one colour.
// Ring is an annulus (tape roll, necklace); Candle a stick with a flame on top; Stick a thin
// slanted rod (match, whip); Bottle a body with a neck; Box a rectangle about 4:3; Oval an
// upright ellipse about 2:3; Triangle points up (harp, paper fold); Circle and Star as named;
// Pumpkin a ribbed round with a stem; Cage a domed bird cage; Hat a pointed hat on a brim; Puff a
// soft round tuft (cotton); Grinder a box with a bowl and a crank on top; Fence a run of pickets;
// ToffeeApple a glazed round on a stick.
enum class FallbackShape {
    None,
    Circle,
    Oval,
    Box,
    Star,
    Bottle,
    Ring,
    Triangle,
    Candle,
    Stick,
    Pumpkin,
    Cage,
    Hat,
    Puff,
    Grinder,
    Fence,
    ToffeeApple,
    CrownCap,       // a bottle cap's crimped rim
    Balls,          // a heap of three sweets
    Gourd,          // a long pumpkin, narrow at the top, with its stem
    Sack,           // a sack tied at the neck
    Cartridge,      // a bullet in its case
    Whisk,          // a handle and its loops of wire
    Matchbox,       // a box with a match leaning out
    CigarettePack,  // a pack with cigarettes standing out of it
    Stamp,          // a stamp's perforated edge round a picture
    Toaster,        // two slices standing out of it, a lever at its side
    Cross,          // a standing cross, longer below its arms
    Compact,        // a round powder box with its mirror lid open
    Mangosteen,     // a round fruit under its leafy cap
    SwissRoll       // a roll lying on its side, its spiral at one end
};

// What is drawn round the picture so that its outline says what it is, where the picture
// alone is a plain disc or box: a globe's stand, an egg's cup, a second one fanned behind (coins,
// cards, cookies), a bow it hangs from, a tassel under it, an eyeball's trailing nerve.
enum class Accent { None, Stand, EggCup, Fanned, Bow, Tassel, Nerve };

// Where a thing belongs in a scene: small things stand on a surface (a shelf, a table, a sill;
// the ground outdoors), large or heavy ones on the floor or the ground, some hang on a wall,
// animals that climb perch up high (a branch, the top of a cupboard), and things that fly or
// float are in the air.
enum class Place { Surface, Floor, Wall, Perch, Sky };

struct Rgb {
    std::uint8_t red, green, blue;
};

// How one object of the level scenes is pictured, by its display name (names repeat across
// levels and share one entry).
//
// emoji: one code point of the colour emoji font in UTF-8, at its emoji presentation (no
//   joiner sequences, no variation selector), so a single glyph lookup finds it. Empty when
//   the fallback shape is drawn instead.
// size: the picture's bounding box is size x size design points (the emoji, or the fallback
//   shape centred in it). Sizes follow the thing's real size: 45-55 for tiny things (coins,
//   keys, insects, berries), 55-70 for hand-held things (fruit, cups, candles, tools), 70-90
//   for larger things (bottles, shoes, hats, birds, books), 90-110 for the biggest (brooms,
//   animals, figures, bags); "Background" decorations 100-140 so that the scene reads.
// place: where it belongs in a scene.
struct ObjectArt {
    const char* name;
    const char* emoji;
    FallbackShape shape;  // None exactly when emoji is not empty
    Rgb colour;           // the fallback shape's colour; unused for emoji
    int size;
    Place place;
    Accent accent = Accent::None;
};

// The side of the thing's picture in one level's scene: its size, a little larger or smaller
// from level to level so that the scenes do not look laid out with one stamp, and never too
// small to tap.
inline constexpr double kMinScale = 0.85, kMaxScale = 1.15;
inline constexpr int kMinSceneSize = 56;
int sizeInLevel(const ObjectArt& art, int level);

// Every entry, sorted by name.
std::span<const ObjectArt> allObjectArt();

// The entry for a display name, or null when the name is not an object of any level.
const ObjectArt* findObjectArt(std::string_view name);

}  // namespace assetgen
