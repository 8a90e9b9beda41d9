#include "tools/assetgen/SceneColour.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <mutex>
#include <vector>

#include "game/level/LevelTables.h"
#include "tools/assetgen/Backgrounds.h"
#include "tools/assetgen/Lab.h"
#include "tools/assetgen/ObjectPictures.h"
#include "tools/assetgen/SceneLight.h"
#include "tools/assetgen/SceneProps.h"

namespace assetgen {
namespace {

// The map's cells, design points on a side.
constexpr int kCell = 2;
constexpr int kColumns = static_cast<int>(Backgrounds::kWidth) / kCell,
              kRows = static_cast<int>(Backgrounds::kHeight) / kCell;
constexpr std::uint8_t kOpaque = 128;

// The mean of `at(x, y)` over the cells of side `cell` whose centres lie between half and twice
// the box's diagonal from its centre, outside the box, within a field of columns x rows.
template <typename At>
double _ringMean(const Box& box, double cell, int columns, int rows, At at) {
    const double cx = (box.left + box.right) / 2, cy = (box.top + box.bottom) / 2;
    const double d = std::hypot(box.right - box.left, box.bottom - box.top);
    double sum = 0;
    long count = 0;
    for (int row = std::max(0, static_cast<int>((cy - 2 * d) / cell));
         row < std::min(rows, static_cast<int>((cy + 2 * d) / cell) + 1); ++row) {
        const double y = (row + 0.5) * cell;
        for (int column = std::max(0, static_cast<int>((cx - 2 * d) / cell));
             column < std::min(columns, static_cast<int>((cx + 2 * d) / cell) + 1); ++column) {
            const double x = (column + 0.5) * cell;
            const double r = std::hypot(x - cx, y - cy);
            if (r < d / 2 || r > 2 * d ||
                (x >= box.left && x < box.right && y >= box.top && y < box.bottom)) {
                continue;
            }
            sum += at(column, row);
            ++count;
        }
    }
    return count ? sum / count : 0;
}

// Each cell's chroma as the scene is planned: the plain surface under its light, then every
// prop and row picture over it in drawing order, before any gives up colour.
class ChromaMap {
public:
    ChromaMap(int level, ShadedEmoji& emoji) : _chroma(static_cast<size_t>(kColumns) * kRows) {
        for (int row = 0; row < kRows; ++row) {
            for (int column = 0; column < kColumns; ++column) {
                const Color c = surfaceOn(level, (column + 0.5f) * kCell, (row + 0.5f) * kCell);
                const std::uint8_t rgb[3] = {static_cast<std::uint8_t>(c.r * 255 + 0.5f),
                                             static_cast<std::uint8_t>(c.g * 255 + 0.5f),
                                             static_cast<std::uint8_t>(c.b * 255 + 0.5f)};
                _chroma[static_cast<size_t>(row) * kColumns + column] = Lab::of(rgb).chroma();
            }
        }
        for (const Prop& prop : SceneProps::forLevel(level, emoji)) {
            _paint(SceneProps::litPicture(level, prop, 1.0, emoji), prop.left, prop.top);
        }
        for (const ObjectInfo& row : LevelTables::rowsForLevel(level)) {
            _paint(ObjectPictures::footprint(level, row, 1.0, emoji), row.x,
                   Backgrounds::kHeight - row.y);
        }
    }

    double around(const Box& box) const {
        return _ringMean(box, kCell, kColumns, kRows, [&](int column, int row) {
            return _chroma[static_cast<size_t>(row) * kColumns + column];
        });
    }

private:
    void _paint(const Image& picture, float left, float top) {
        for (int row = std::max(0, static_cast<int>(top / kCell));
             row < std::min(kRows, static_cast<int>((top + picture.height()) / kCell) + 1); ++row) {
            const int py = static_cast<int>((row + 0.5f) * kCell - top);
            if (py < 0 || py >= picture.height()) {
                continue;
            }
            for (int column = std::max(0, static_cast<int>(left / kCell));
                 column <
                 std::min(kColumns, static_cast<int>((left + picture.width()) / kCell) + 1);
                 ++column) {
                const int px = static_cast<int>((column + 0.5f) * kCell - left);
                if (px < 0 || px >= picture.width()) {
                    continue;
                }
                const std::uint8_t* p =
                    picture.data() + (static_cast<size_t>(py) * picture.width() + px) * 4;
                if (p[3] >= kOpaque) {
                    _chroma[static_cast<size_t>(row) * kColumns + column] = Lab::of(p).chroma();
                }
            }
        }
    }

    std::vector<double> _chroma;
};

const ChromaMap& _mapOf(int level, ShadedEmoji& emoji) {
    static std::array<std::once_flag, LevelTables::kLastLevel + 1> once;
    static std::array<std::unique_ptr<ChromaMap>, LevelTables::kLastLevel + 1> maps;
    level = std::clamp(level, LevelTables::kFirstLevel, LevelTables::kLastLevel);
    std::call_once(once[level], [&] { maps[level] = std::make_unique<ChromaMap>(level, emoji); });
    return *maps[level];
}

}  // namespace

double SceneColour::paintedAround(const Image& scene, const Box& box) {
    return _ringMean(box, 1, scene.width(), scene.height(), [&](int x, int y) {
        return Lab::of(scene.data() + (static_cast<size_t>(y) * scene.width() + x) * 4).chroma();
    });
}

double SceneColour::plannedAround(int level, const Box& box, ShadedEmoji& emoji) {
    return _mapOf(level, emoji).around(box);
}

}  // namespace assetgen
