// Chooses the places of the level objects that the level pictures leave open and writes the
// level tables' source: placement OUTPUT.cpp
#include <algorithm>
#include <cstdio>
#include <fstream>

#include "tools/leveldesign/StartView.h"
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
        // where no findable row must overlap another. Clear of the strip unless that costs the
        // scene more than one overlap beyond the best without it (the rows' pictures are drawn
        // inside their squares, so squares that share more than a corner rarely meet).
        auto best = [&](bool clearOfStrip) {
            std::optional<std::vector<placement::PlacedRow>> rows;
            int overlapping = 0;
            for (unsigned attempt = 0; attempt < 12 && !(rows && overlapping == 0); ++attempt) {
                placement::ScenePlacer placer(7919u * unsigned(scene.level) + 104729u * attempt,
                                              clearOfStrip);
                auto tried = placer.place(scene, placement::fixedPlaces());
                if (tried && (!rows || placer.overlapping() < overlapping)) {
                    rows = std::move(tried);
                    overlapping = placer.overlapping();
                }
            }
            return std::pair{std::move(rows), overlapping};
        };
        auto [rows, overlapping] = best(true);
        if (!rows || overlapping > 0) {
            auto [anywhere, overlappingAnywhere] = best(false);
            if (anywhere && (!rows || overlapping > overlappingAnywhere + 1)) {
                rows = std::move(anywhere);
                overlapping = overlappingAnywhere;
            }
        }
        if (overlapping > 0)
            std::fprintf(stderr, "placement: level %d: %d objects overlap another\n", scene.level,
                         overlapping);
        if (!rows) {
            std::fprintf(stderr, "placement: level %d cannot be placed\n", scene.level);
            return 1;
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
        const auto byTheStrip = std::count_if(rows->begin(), rows->end(), [](const auto& r) {
            return r.isObject && !r.fixed &&
                   !placement::StartView::clearOfStrip(float(r.x), float(r.y), float(r.size));
        });
        if (byTheStrip > 0)
            std::fprintf(stderr, "placement: level %d: %d objects dip under the strip's top\n",
                         scene.level, int(byTheStrip));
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
