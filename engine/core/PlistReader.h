#pragma once

#include <string>

#include "engine/core/Value.h"

namespace engine {

// Reads XML property lists (sprite sheets, particle descriptions) into the value tree:
// dict -> map, array -> list, string/date/data -> string, integer -> int, real -> double,
// true/false -> bool.
class PlistReader {
public:
    // The top-level dictionary of `xml`; Null (with a log line naming `sourceName`) when the text
    // is not a well-formed plist whose root is a dictionary.
    static Value readDictionary(const std::string& xml, const std::string& sourceName);

    // Nesting deeper than this is refused: real descriptions are a few levels deep.
    static constexpr int MAX_DEPTH = 64;
};

}  // namespace engine
