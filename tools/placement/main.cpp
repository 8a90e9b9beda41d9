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
        // A fixed seed per level keeps the tables the same from run to run.
        placement::ScenePlacer placer(7919u * unsigned(scene.level));
        auto rows = placer.place(scene, placement::fixedPlaces());
        std::string failure;
        if (!rows || !placement::coverageHolds(*rows, &failure)) {
            std::fprintf(stderr, "placement: level %d cannot be placed%s%s\n", scene.level,
                         failure.empty() ? "" : ": covered too much: ", failure.c_str());
            return 1;
        }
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
