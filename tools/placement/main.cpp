// Chooses the places of the level objects that the level pictures leave open and writes the
// level tables' source: placement OUTPUT.cpp
#include <cstdio>
#include <fstream>

#include "tools/placement/LevelScenes.h"
#include "tools/placement/ScenePlacer.h"
#include "tools/placement/TableWriter.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: placement OUTPUT.cpp\n");
        return 2;
    }
    std::vector<std::vector<placement::PlacedRow>> levels;
    for (const placement::LevelScene& scene : placement::levelScenes()) {
        // Fixed seeds per level keep the tables the same from run to run; of a few, the first
        // where no findable row must overlap another, clear of the strip where the scene has
        // the room for it.
        std::optional<std::vector<placement::PlacedRow>> rows;
        int overlapping = 0;
        for (const bool clearOfStrip : {true, false}) {
            for (unsigned attempt = 0; attempt < 12; ++attempt) {
                placement::ScenePlacer placer(7919u * unsigned(scene.level) + 104729u * attempt,
                                              clearOfStrip);
                auto tried = placer.place(scene, placement::fixedPlaces());
                if (tried && (!rows || placer.overlapping() < overlapping)) {
                    rows = std::move(tried);
                    overlapping = placer.overlapping();
                }
                if (rows && overlapping == 0)
                    break;
            }
            if (rows && overlapping == 0)
                break;
        }
        std::string failure;
        if (!placement::coverageHolds(*rows, &failure)) {
            std::fprintf(stderr, "placement: level %d: \"%s\" is covered too much\n", scene.level,
                         failure.c_str());
            return 1;
        }
        if (!placement::startViewHolds(*rows, &failure)) {
            std::fprintf(stderr,
                         "placement: level %d: \"%s\" is not wholly in sight at the start or "
                         "lies under the HUD\n",
                         scene.level, failure.c_str());
            return 1;
        }
        for (const std::string& name : placement::unfairFixedRows(*rows))
            std::fprintf(stderr,
                         "placement: level %d: \"%s\" keeps its fixed place, which is not "
                         "wholly in sight at the start or lies under the HUD\n",
                         scene.level, name.c_str());
        levels.push_back(std::move(*rows));
    }
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out << placement::writeTables(levels);
    out.close();
    if (!out) {
        std::fprintf(stderr, "placement: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
