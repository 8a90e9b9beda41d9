/*
 * Builds the source text of the level tables in memory and returns it as one string, leaving the
 * file itself to the caller. A level's position in the outer vector gives its number, which names
 * its array and also goes into the picture name lookup. Level 1 gets a span of its own, while the
 * later levels share a pointer array and a parallel array of row counts.
 */
#include "tools/placement/TableWriter.h"

#include <cctype>
#include <sstream>

namespace placement {

std::string fileNameFor(int level, const std::string& name) {
    // The match is exact and comes before lower-casing; on other levels "Can" becomes "can".
    if (level == 12 && name == "Can")
        return "spitcan";
    std::string file = name;
    // tolower is undefined for negative values, hence the cast to unsigned char. "Old Boot" would
    // become "old-boot".
    for (char& c : file)
        c = c == ' ' ? '-' : char(std::tolower(static_cast<unsigned char>(c)));
    return file;
}

std::string writeTables(const std::vector<std::vector<PlacedRow>>& levels) {
    std::ostringstream out;
    out << "// The twelve level object tables. Written by tools/placement: rerun it rather than\n"
           "// editing the places by hand (it rests every thing on what its scene paints, keeps\n"
           "// every picture inside the scene and every findable object mostly uncovered, in\n"
           "// sight at the start on every screen and clear of the HUD).\n"
           "#include \"game/level/LevelObjectRows.h\"\n\n"
           "#include <iterator>\n\n"
           "namespace {\n\n";
    for (size_t l = 0; l < levels.size(); ++l) {
        const int level = int(l) + 1;
        out << "constexpr ObjectInfo kLevel" << level << "[] = {\n";
        for (const PlacedRow& row : levels[l])
            out << "    {\"" << row.name << "\", " << row.x << ", " << row.y << ", "
                << (row.isObject ? "true" : "false") << ", \"" << fileNameFor(level, row.name)
                << "\"},\n";
        out << "};\n\n";
    }
    out << "}  // namespace\n\n"
           "const std::span<const ObjectInfo> kLevelOneRows(kLevel1);\n\n"
           "const ObjectInfo* const kLevelRows[kLevelRowTables] = {\n";
    // Starts at 1 because level 1 has its span, so entry 0 of kLevelRows is level 2. The count
    // loop below must run over the same range in the same order, as the two arrays are matched by
    // index.
    for (size_t l = 1; l < levels.size(); ++l)
        out << "    kLevel" << l + 1 << ",\n";
    out << "};\n\nconst int kLevelRowCounts[kLevelRowTables] = {\n";
    for (size_t l = 1; l < levels.size(); ++l)
        out << "    int(std::size(kLevel" << l + 1 << ")),\n";
    out << "};\n";
    return out.str();
}

}  // namespace placement
