#pragma once

#include <string>
#include <string_view>

#include "tools/leveldesign/ObjectArt.h"

namespace assetgen {

// Which things a player cannot tell apart by their outline: a disc and a disc, one shoe and
// another, an old key and a new one. Two things of one class must never both be in a level, or one
// of them is a trap (the other is the answer). The class is named by a word for the groups of
// look-alike emoji, by the emoji itself otherwise, and by the drawn shape for the drawn ones.
std::string lookAlikeClassOf(std::string_view emoji);
std::string lookAlikeClass(const ObjectArt& art);

}  // namespace assetgen
