#include "tools/leveldesign/LookAlikes.h"

#include <iterator>

namespace assetgen {
namespace {

// Slots a group does not fill are empty views, which the lookup has to skip.
struct Group {
    const char* name;
    std::string_view members[10];
};

// Emoji whose outlines say the same thing at the size of a scene's object.
// clang-format off
constexpr Group kGroups[] = {
    {"disc", {"💿", "📀"}},
    {"stemmed glass", {"🍷", "🥂", "🍸"}},
    {"apple", {"🍎", "🍏"}},
    {"open hand", {"🖐", "🤚", "✋"}},
    {"spectacles", {"👓", "🕶"}},
    {"shoe", {"👞", "👟"}},
    {"blossom", {"🌸", "🌼", "🌺"}},
    {"clock", {"⏰", "🕰"}},
    {"cake", {"🍰", "🎂"}},
    {"book", {"📕", "📗", "📘", "📙", "📚", "📓", "📔", "📒", "📖"}},
    {"crate", {"📦", "🎁", "🗃"}},
    {"leaf", {"🍂", "🍁", "🍃"}},
    {"lamp", {"🪔", "🏮"}},
    {"key", {"🔑", "🗝"}},
    {"pen", {"🖊", "🖋", "✏", "🖌", "🖍"}},
    // A flame is what a player looks for in a candle.
    {"candle", {"🕯", "🔥"}},
    {"carrot", {"🥕", "🍠"}},
};
// clang-format on

constexpr std::string_view kVariationSelector = "\xef\xb8\x8f";

}  // namespace

std::string lookAlikeClassOf(std::string_view emoji) {
    // Lets an emoji match with or without the trailing selector. The size test keeps a lone
    // selector from shrinking to nothing.
    if (emoji.size() > kVariationSelector.size() && emoji.ends_with(kVariationSelector)) {
        emoji.remove_suffix(kVariationSelector.size());
    }
    for (const Group& g : kGroups) {
        for (std::string_view member : g.members) {
            if (!member.empty() && member == emoji) {
                return g.name;
            }
        }
    }
    // An emoji outside the groups is a class of its own.
    return std::string(emoji);
}

std::string lookAlikeClass(const ObjectArt& art) {
    if (art.emoji && art.emoji[0] != '\0') {
        return lookAlikeClassOf(art.emoji);
    }
    // In the order of FallbackShape.
    static constexpr const char* kShapes[] = {
        "none",      "circle",       "oval",      "box",      "star",
        "bottle",    "ring",         "triangle",  "candle",   "stick",
        "pumpkin",   "cage",         "hat",       "puff",     "grinder",
        "fence",     "toffee apple", "crown cap", "balls",    "gourd",
        "sack",      "cartridge",    "whisk",     "matchbox", "cigarette pack",
        "stamp",     "toaster",      "cross",     "compact",  "mangosteen",
        "swiss roll"};
    static_assert(std::size(kShapes) == static_cast<size_t>(FallbackShape::SwissRoll) + 1);
    const auto index = static_cast<size_t>(art.shape);
    return std::string("drawn ") + (index < std::size(kShapes) ? kShapes[index] : "shape");
}

std::vector<std::string> classesTakenFor(const ObjectArt& art) {
    std::vector<std::string> classes{lookAlikeClass(art)};
    // A drawn candle is told from a white one by its colour, but a flame among the props is
    // where a player looks for it.
    if (art.shape == FallbackShape::Candle) {
        classes.push_back(lookAlikeClassOf("🕯"));
    }
    return classes;
}

}  // namespace assetgen
