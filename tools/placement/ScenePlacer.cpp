#include "tools/placement/ScenePlacer.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "tools/assetgen/ObjectArt.h"

namespace placement {
namespace {

// A picture's square in whole design units: columns [left, left + size), rows [top - size, top).
struct Square {
    int left;
    int top;
    int size;
};

// The part of b that lies over a, in a's cell coordinates (column, row counted down from a's top).
struct Overlap {
    int col0, col1, row0, row1;
    bool empty() const { return col0 >= col1 || row0 >= row1; }
    long area() const { return empty() ? 0 : long(col1 - col0) * (row1 - row0); }
};

Overlap overlapOf(const Square& a, const Square& b) {
    return {std::max(a.left, b.left) - a.left, std::min(a.left + a.size, b.left + b.size) - a.left,
            a.top - std::min(a.top, b.top), a.top - std::max(a.top - a.size, b.top - b.size)};
}

// Which cells of one picture later rows cover.
class CoverMap {
public:
    explicit CoverMap(int size) : _size(size), _cells(size_t(size) * size, 0) {}

    long countNew(const Overlap& o) const {
        long fresh = 0;
        for (int r = o.row0; r < o.row1; ++r)
            for (int c = o.col0; c < o.col1; ++c)
                fresh += _cells[size_t(r) * _size + c] == 0;
        return fresh;
    }
    void mark(const Overlap& o) {
        for (int r = o.row0; r < o.row1; ++r)
            for (int c = o.col0; c < o.col1; ++c) {
                uint8_t& cell = _cells[size_t(r) * _size + c];
                _covered += cell == 0;
                cell = 1;
            }
    }
    long covered() const { return _covered; }
    // The rule: at least two thirds of the picture stay visible.
    bool allows(long moreCovered) const {
        return (_covered + moreCovered) * 3 <= long(_size) * _size;
    }

private:
    int _size;
    std::vector<uint8_t> _cells;
    long _covered = 0;
};

}  // namespace

struct ScenePlacer::Slot {
    PlacedRow row;
    bool fixed = false;
    bool placed = false;
    CoverMap cover;

    Square square() const { return {row.x, row.y, row.size}; }
    Square squareAt(int x, int y) const { return {x, y, row.size}; }
};

std::optional<std::vector<PlacedRow>> ScenePlacer::place(const LevelScene& scene,
                                                         const std::vector<FixedPlace>& fixed) {
    std::vector<Slot> slots;
    for (const std::string& name : scene.names) {
        const assetgen::ObjectArt* art = assetgen::findObjectArt(name);
        if (!art) {
            std::fprintf(stderr, "placement: level %d: no picture size for \"%s\"\n", scene.level,
                         name.c_str());
            return std::nullopt;
        }
        PlacedRow row{name, 0, 0, art->size, !name.starts_with("Background")};
        slots.push_back(Slot{row, false, false, CoverMap(art->size)});
    }
    for (const FixedPlace& place : fixed) {
        if (place.level != scene.level)
            continue;
        for (Slot& slot : slots)
            if (slot.row.name == place.name) {
                slot.row.x = place.x;
                slot.row.y = place.y;
                slot.fixed = true;
            }
    }

    for (size_t j = 0; j < slots.size(); ++j) {
        Slot& slot = slots[j];
        if (!slot.fixed) {
            const int size = slot.row.size;
            std::uniform_int_distribution<int> xs(
                SceneBounds::minX + 1, std::min(SceneBounds::maxX - 1, SceneBounds::width - size));
            std::uniform_int_distribution<int> ys(std::max(SceneBounds::minY + 1, size),
                                                  SceneBounds::maxY - 1);
            // The valid candidate farthest from its nearest neighbour: the objects spread evenly
            // over the whole picture instead of piling up in one corner.
            long best = std::numeric_limits<long>::min();
            constexpr int kCandidates = 300;
            constexpr int kMaxTries = 40000;
            int valid = 0;
            for (int tries = 0; tries < kMaxTries && valid < kCandidates; ++tries) {
                const int x = xs(_random);
                const int y = ys(_random);
                if (!_fits(slots, j, x, y))
                    continue;
                ++valid;
                const long gap = _nearestGap(slots, j, x, y);
                if (gap > best) {
                    best = gap;
                    slot.row.x = x;
                    slot.row.y = y;
                }
            }
            if (valid == 0) {
                std::fprintf(stderr, "placement: level %d: no place for \"%s\"\n", scene.level,
                             slot.row.name.c_str());
                return std::nullopt;
            }
        }
        _settle(slots, j);
    }

    std::vector<PlacedRow> rows;
    for (const Slot& slot : slots)
        rows.push_back(slot.row);
    return rows;
}

bool ScenePlacer::_fits(const std::vector<Slot>& slots, size_t index, int x, int y) const {
    const Square candidate = slots[index].squareAt(x, y);
    for (size_t i = 0; i < index; ++i) {
        const Slot& earlier = slots[i];
        if (!earlier.row.isObject)
            continue;
        const Overlap o = overlapOf(earlier.square(), candidate);
        if (!o.empty() && !earlier.cover.allows(earlier.cover.countNew(o)))
            return false;
    }
    if (!slots[index].row.isObject)
        return true;
    CoverMap own(candidate.size);
    for (size_t k = index + 1; k < slots.size(); ++k)
        if (slots[k].fixed) {
            const Overlap o = overlapOf(candidate, slots[k].square());
            if (!o.empty())
                own.mark(o);
        }
    return own.allows(0);
}

long ScenePlacer::_nearestGap(const std::vector<Slot>& slots, size_t index, int x, int y) const {
    const Square candidate = slots[index].squareAt(x, y);
    long nearest = std::numeric_limits<long>::max();
    for (size_t i = 0; i < slots.size(); ++i) {
        if (i == index || !(slots[i].placed || slots[i].fixed))
            continue;
        const Square other = slots[i].square();
        // Twice the gap between the squares' edges along the axis where they are farthest apart
        // (negative when they overlap).
        const long reach = candidate.size + other.size;
        const long dx =
            std::labs(2L * candidate.left + candidate.size - 2L * other.left - other.size);
        const long dy =
            std::labs(2L * candidate.top - candidate.size - 2L * other.top + other.size);
        nearest = std::min(nearest, std::max(dx, dy) - reach);
    }
    return nearest;
}

void ScenePlacer::_settle(std::vector<Slot>& slots, size_t index) {
    Slot& slot = slots[index];
    slot.placed = true;
    const Square square = slot.square();
    for (size_t k = index + 1; k < slots.size(); ++k)
        if (slots[k].fixed) {
            const Overlap o = overlapOf(square, slots[k].square());
            if (!o.empty())
                slot.cover.mark(o);
        }
    for (size_t i = 0; i < index; ++i) {
        const Overlap o = overlapOf(slots[i].square(), square);
        if (!o.empty())
            slots[i].cover.mark(o);
    }
}

bool coverageHolds(const std::vector<PlacedRow>& rows, std::string* firstFailure) {
    for (size_t i = 0; i < rows.size(); ++i) {
        if (!rows[i].isObject)
            continue;
        const Square own{rows[i].x, rows[i].y, rows[i].size};
        CoverMap cover(own.size);
        for (size_t k = i + 1; k < rows.size(); ++k) {
            const Overlap o = overlapOf(own, {rows[k].x, rows[k].y, rows[k].size});
            if (!o.empty())
                cover.mark(o);
        }
        if (!cover.allows(0)) {
            if (firstFailure)
                *firstFailure = rows[i].name;
            return false;
        }
    }
    return true;
}

}  // namespace placement
