#pragma once

#include <string>
#include <vector>

namespace assetgen {

// What makes a scene look stamped rather than gathered, measured on everything it draws: props,
// decorations and the objects to find alike. The placement and the props' layout keep to it
// and the scene report measures it, with the same rules.
struct SceneThing {
    std::string picture;  // its emoji, or its drawn shape's name
    double x, y;          // its centre, design points
    double diagonal;      // its box's diagonal, design points
};

// The most things each the same step on from the last along one line, and which: a run of
// things evenly spaced, like goods on a shop shelf. Each follows the last by the same step to
// within `slack` of the step (a wider slack errs on the side of seeing a run).
inline constexpr double kRowSlack = 0.15;
std::vector<size_t> longestEvenRun(const std::vector<SceneThing>& things, double slack = kRowSlack);

// How often the pictures of things come back. Two things of one picture are apart by the
// distance of their centres in diagonals: the larger of their own mean diagonal and
// `objectDiagonal` (a findable object's), so that two small twins count as near where a
// findable object's two diagonals would join them.
struct Repeats {
    int most = 0;             // the most times one picture appears
    std::string mostPicture;  // that picture
    double closest = 0;       // the nearest two of one picture, in diagonals (0: none repeats)
    std::string closestPicture;
    size_t first = 0, second = 0;  // those two, indices into the things
};
Repeats repeatsOf(const std::vector<SceneThing>& things, double objectDiagonal);

// Things of one picture nearer than this many diagonals stand too close; more than this many
// of one picture in a scene are too many.
inline constexpr double kLeastRepeatApart = 2.0;
inline constexpr int kMostRepeats = 3;
// Runs of more than this many evenly spaced things read as a row.
inline constexpr int kLongestFairRun = 4;

}  // namespace assetgen
