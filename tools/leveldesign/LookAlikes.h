#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tools/leveldesign/ObjectArt.h"

namespace assetgen {

// Which things a player cannot tell apart by their outline: a disc and a disc, one shoe and
// another, an old key and a new one. Two things of one class must never both be in a level, or one
// of them is a trap (the other is the answer). The class is named by a word for the groups of
// look-alike emoji, by the emoji itself otherwise, and by the drawn shape for the drawn ones.
std::string lookAlikeClassOf(std::string_view emoji);
std::string lookAlikeClass(const ObjectArt& art);
// The classes of the props that a player takes for this object: its own and, for some drawn
// things, the emoji they are drawn after. No prop of these stands in the object's level.
std::vector<std::string> classesTakenFor(const ObjectArt& art);

}  // namespace assetgen
