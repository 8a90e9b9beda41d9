#include "tools/placement/ScenePlacer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string_view>
#include <utility>

#include "tools/leveldesign/ObjectArt.h"
#include "tools/leveldesign/StampedLook.h"
#include "tools/leveldesign/StartView.h"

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
    // Without the empty test, squares apart on both axes would multiply two negative lengths into
    // a positive area.
    long area() const { return empty() ? 0 : long(col1 - col0) * (row1 - row0); }
};

// For a = {100, 300, 60} and b = {130, 280, 60} this gives columns 30 to 60 and rows 20 to 60, or
// 1200 cells. Swapping the arguments gives cells of the other picture.
Overlap _overlapOf(const Square& a, const Square& b) {
    return {std::max(a.left, b.left) - a.left, std::min(a.left + a.size, b.left + b.size) - a.left,
            a.top - std::min(a.top, b.top), a.top - std::max(a.top - a.size, b.top - b.size)};
}

// Which cells of one picture later rows cover.
class CoverMap {
public:
    explicit CoverMap(int size) : _size(size), _cells(size_t(size) * size, 0) {}

    // Counts only cells still bare, so pictures that overlap each other on top of this one are not
    // charged twice. The overlap must be in this picture's cells, as the loops check no bounds.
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
        // Whole-number arithmetic keeps the limit exact: of the 3600 cells of a 60-unit picture,
        // 1200 may be covered but not 1201.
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
    assetgen::Place place;
    std::optional<assetgen::Furniture> piece;  // the set piece the scene puts it on, if any
    bool placed = false;
    CoverMap cover;
    bool onShelf = false;  // rests on a shelf board on the wall

    Square square() const { return {row.x, row.y, row.size}; }
    Square squareAt(int x, int y) const { return {x, y, row.size}; }
};

std::optional<std::vector<PlacedRow>> ScenePlacer::place(const LevelScene& scene,
                                                         const std::vector<FixedPlace>& fixed) {
    std::vector<Slot> slots;
    _overlapping = 0;
    for (const std::string& name : scene.names) {
        const assetgen::ObjectArt* art = assetgen::findObjectArt(name);
        if (!art) {
            std::fprintf(stderr, "placement: level %d: no picture size for \"%s\"\n", scene.level,
                         name.c_str());
            return std::nullopt;
        }
        const int size = assetgen::sizeInLevel(*art, scene.level);
        PlacedRow row{name, 0, 0, size, !name.starts_with("Background")};
        slots.push_back(Slot{row, assetgen::placeIn(scene.level, *art),
                             assetgen::pieceIn(scene.level, *art), false, CoverMap(size)});
    }
    for (const FixedPlace& place : fixed) {
        if (place.level != scene.level)
            continue;
        for (Slot& slot : slots)
            if (slot.row.name == place.name) {
                slot.row.x = place.x;
                slot.row.y = place.y;
                slot.row.fixed = true;
            }
    }

    const std::vector<assetgen::Support> supports = assetgen::supportsFor(scene.level);
    const std::vector<assetgen::Box> obstacles = assetgen::obstaclesFor(scene.level);
    // The wall's shelves hold at most a third of the findable objects: the rest are on the
    // scene's set pieces, its floor and its pegs.
    const auto findable =
        std::count_if(slots.begin(), slots.end(), [](const Slot& s) { return s.row.isObject; });
    _shelfRoom = int(findable / 3);
    for (Slot& slot : slots)
        if (slot.row.fixed && slot.row.isObject)
            _shelfRoom -= _onShelf(slot, slot.row.x, slot.row.y, supports);
    for (size_t j = 0; j < slots.size(); ++j) {
        Slot& slot = slots[j];
        if (!slot.row.fixed) {
            constexpr int kCandidates = 120;
            constexpr int kMaxTries = 30000;
            double best = -std::numeric_limits<double>::infinity();
            int valid = 0;
            // Where the scene is too full to keep the findable rows apart, the row may share
            // more of its corner with another, then overlap it as far as the cover rule allows.
            constexpr std::pair<int, bool> kRules[] = {
                {0, true}, {6, true}, {6, false}, {-1, false}};
            for (const auto& [apart, runs] : kRules) {
                _apartShare = apart;
                _runRule = runs;
                for (int tries = 0; tries < kMaxTries && valid < kCandidates; ++tries) {
                    const std::optional<Candidate> c = _candidate(slot, supports);
                    if (!c || !_valid(slots, j, c->x, c->y, supports, obstacles))
                        continue;
                    ++valid;
                    const double score = _score(slots, j, *c, supports);
                    if (score > best) {
                        best = score;
                        slot.row.x = c->x;
                        slot.row.y = c->y;
                    }
                }
                if (valid > 0) {
                    _overlapping += apart != 0;
                    break;
                }
            }
            if (valid == 0) {
                std::fprintf(stderr, "placement: level %d: no place for \"%s\"\n", scene.level,
                             slot.row.name.c_str());
                return std::nullopt;
            }
            if (slot.row.isObject && _onShelf(slot, slot.row.x, slot.row.y, supports))
                --_shelfRoom;
        }
        _settle(slots, j);
    }

    std::vector<PlacedRow> rows;
    for (const Slot& slot : slots)
        rows.push_back(slot.row);
    return rows;
}

std::optional<ScenePlacer::Candidate> ScenePlacer::_candidate(
    const Slot& slot, const std::vector<assetgen::Support>& supports) {
    using assetgen::SupportType;
    // The kind's support types that this scene offers, the best ones drawn far more often
    // unless they have room for only a few things of this size.
    const std::vector<SupportType> types = assetgen::supportTypesFor(slot.place);
    constexpr double kTypeWeights[] = {6, 2, 1};
    constexpr double kRoomy = 8;  // things of this size that a type has room for
    const double size = slot.row.size;
    // Where the scene names the set piece, only that piece's tops and pegs.
    auto offered = [&](const assetgen::Support& s, assetgen::SupportType type) {
        return s.type == type && (!slot.piece || s.piece == slot.piece);
    };
    std::vector<double> typeWeights(types.size(), 0);
    for (size_t t = 0; t < types.size(); ++t) {
        double room = 0;
        for (const assetgen::Support& s : supports)
            if (offered(s, types[t]))
                room += (s.right - s.left) / size * std::max(1.0, (s.bottom - s.top) / size);
        if (room > 0)
            typeWeights[t] = kTypeWeights[std::min<size_t>(t, 2)] * std::min(1.0, room / kRoomy);
    }
    double total = 0;
    for (double w : typeWeights)
        total += w;
    if (total <= 0)
        return std::nullopt;
    double pick = std::uniform_real_distribution<double>(0, total)(_random);
    size_t t = 0;
    while (t + 1 < types.size() && pick >= typeWeights[t]) {
        pick -= typeWeights[t];
        ++t;
    }
    // One support of that type, by its width; a set piece's pegs, made for hanging things,
    // before the bare wall.
    constexpr double kPegWeight = 8;
    auto weight = [](const assetgen::Support& s) {
        return (s.right - s.left) * (s.peg ? kPegWeight : 1);
    };
    double width = 0;
    for (const assetgen::Support& s : supports)
        if (offered(s, types[t]))
            width += weight(s);
    double along = std::uniform_real_distribution<double>(0, width)(_random);
    const assetgen::Support* chosen = nullptr;
    for (const assetgen::Support& s : supports) {
        if (!offered(s, types[t]))
            continue;
        chosen = &s;
        if (along < weight(s))
            break;
        along -= weight(s);
    }
    const float ax = std::uniform_real_distribution<float>(chosen->left, chosen->right)(_random);
    const float ay = std::uniform_real_distribution<float>(chosen->top, chosen->bottom)(_random);
    const bool byCentre = types[t] == SupportType::Hook || types[t] == SupportType::Air;
    const float side = float(size);
    const float left = ax - side / 2;
    const float top = byCentre ? ay - side / 2 : ay - side + assetgen::footInset(side);
    return Candidate{int(std::lround(left)), int(std::lround(SceneBounds::height - top)), int(t)};
}

bool ScenePlacer::_valid(const std::vector<Slot>& slots, size_t index, int x, int y,
                         const std::vector<assetgen::Support>& supports,
                         const std::vector<assetgen::Box>& obstacles) const {
    const Slot& slot = slots[index];
    const int size = slot.row.size;
    if (x <= SceneBounds::minX || x >= SceneBounds::maxX || x + size > SceneBounds::width ||
        y <= SceneBounds::minY || y >= SceneBounds::maxY || y - size < 0)
        return false;
    if (slot.row.isObject && !(_clearOfStrip ? StartView::clearOfStrip : StartView::fair)(
                                 float(x), float(y), float(size)))
        return false;
    const float left = float(x), top = float(SceneBounds::height - y);
    const assetgen::Support* support =
        assetgen::restingSupport(supports, slot.place, left, top, float(size), slot.piece);
    if (!support || (slot.row.isObject && support->shelf && _shelfRoom <= 0))
        return false;
    if (!support->peg && (support->type == assetgen::SupportType::Hook ||
                          support->type == assetgen::SupportType::Bracket)) {
        // Nothing hangs over a window or in front of the furniture.
        for (const assetgen::Box& b : obstacles)
            if (left < b.right && left + size > b.left && top < b.bottom && top + size > b.top)
                return false;
    }
    return _fits(slots, index, x, y) && !(_runRule && _makesEvenRun(slots, index, x, y)) &&
           !_nearTwin(slots, index, x, y);
}

bool ScenePlacer::_nearTwin(const std::vector<Slot>& slots, size_t index, int x, int y) {
    const PlacedRow& row = slots[index].row;
    if (row.isObject)
        return false;
    const assetgen::ObjectArt* art = assetgen::findObjectArt(row.name);
    auto same = [&](const PlacedRow& other) {
        const assetgen::ObjectArt* o = assetgen::findObjectArt(other.name);
        return !other.isObject && o && std::string_view(o->emoji) == art->emoji &&
               o->shape == art->shape && o->accent == art->accent;
    };
    for (size_t i = 0; i < slots.size(); ++i) {
        const PlacedRow& other = slots[i].row;
        if (i == index || !(i < index || other.fixed) || !same(other))
            continue;
        // Centre to centre, in their squares' diagonals.
        const double apart = std::hypot(other.x + other.size / 2.0 - (x + row.size / 2.0),
                                        other.y - other.size / 2.0 - (y - row.size / 2.0));
        if (apart < assetgen::kLeastRepeatApart * (row.size + other.size) / 2.0 * std::sqrt(2.0))
            return true;
    }
    return false;
}

bool ScenePlacer::_makesEvenRun(const std::vector<Slot>& slots, size_t index, int x, int y) {
    // A row by its square: the picture inside is a little smaller and not quite centred in it,
    // so this errs on the side of seeing a run, with a wider slack too.
    auto thing = [](const PlacedRow& row, int left, int top) {
        const double size = row.size;
        return assetgen::SceneThing{row.name, left + size / 2, SceneBounds::height - top + size / 2,
                                    size * std::sqrt(2.0)};
    };
    std::vector<assetgen::SceneThing> things;
    for (size_t i = 0; i < slots.size(); ++i)
        if (i != index && (i < index || slots[i].row.fixed))
            things.push_back(thing(slots[i].row, slots[i].row.x, slots[i].row.y));
    things.push_back(thing(slots[index].row, x, y));
    constexpr double kSlack = 0.25;
    return static_cast<int>(assetgen::longestEvenRun(things, kSlack).size()) >
           assetgen::kLongestFairRun;
}

bool ScenePlacer::_onShelf(const Slot& slot, int x, int y,
                           const std::vector<assetgen::Support>& supports) {
    const assetgen::Support* support =
        assetgen::restingSupport(supports, slot.place, float(x), float(SceneBounds::height - y),
                                 float(slot.row.size), slot.piece);
    return support && support->shelf;
}

namespace {

// Two findable objects hide behind scenery and props, never behind each other: their squares
// share no more than a strip of their transparent margins (`share` 0), else one `share`th of
// the smaller square (any, for -1).
bool _apart(const Square& a, const Square& b, int share) {
    const int smaller = std::min(a.size, b.size);
    const Overlap o = _overlapOf(a, b);
    if (share == 0) {
        constexpr double kMargin = 0.08;
        return o.empty() || std::min(o.col1 - o.col0, o.row1 - o.row0) <= kMargin * smaller;
    }
    return share < 0 || o.area() * share <= long(smaller) * smaller;
}

}  // namespace

bool ScenePlacer::_fits(const std::vector<Slot>& slots, size_t index, int x, int y) const {
    const Square candidate = slots[index].squareAt(x, y);
    const bool findable = slots[index].row.isObject;
    for (size_t i = 0; i < index; ++i) {
        const Slot& earlier = slots[i];
        if (!earlier.row.isObject)
            continue;
        const Overlap o = _overlapOf(earlier.square(), candidate);
        if (!o.empty() && !earlier.cover.allows(earlier.cover.countNew(o)))
            return false;
        if (findable && !_apart(earlier.square(), candidate, _apartShare))
            return false;
    }
    if (!findable)
        return true;
    CoverMap own(candidate.size);
    for (size_t k = index + 1; k < slots.size(); ++k)
        if (slots[k].row.fixed) {
            const Overlap o = _overlapOf(candidate, slots[k].square());
            if (!o.empty())
                own.mark(o);
            if (slots[k].row.isObject && !_apart(candidate, slots[k].square(), _apartShare))
                return false;
        }
    return own.allows(0);
}

double ScenePlacer::_score(const std::vector<Slot>& slots, size_t index, const Candidate& c,
                           const std::vector<assetgen::Support>& supports) {
    const Square candidate = slots[index].squareAt(c.x, c.y);
    const double area = double(candidate.size) * candidate.size;
    double nearest = std::numeric_limits<double>::max();
    bool tucked = false;
    for (size_t i = 0; i < slots.size(); ++i) {
        if (i == index || !(slots[i].placed || slots[i].row.fixed))
            continue;
        const Square other = slots[i].square();
        // The gap between the squares' edges along the axis where they are farthest apart
        // (negative when they overlap).
        const double dx =
            std::abs(2.0 * candidate.left + candidate.size - 2.0 * other.left - other.size);
        const double dy =
            std::abs(2.0 * candidate.top - candidate.size - 2.0 * other.top + other.size);
        nearest = std::min(nearest, (std::max(dx, dy) - candidate.size - other.size) / 2);
        if (!slots[i].row.isObject) {
            const double shared = double(_overlapOf(candidate, other).area()) / area;
            tucked = tucked || (shared > 0.05 && shared < 0.3);
        }
    }
    // Room enough to tell things apart counts up to a point; beyond it, chance decides.
    constexpr double kEnoughRoom = 25;
    const double preference = c.preference == 0 ? 20 : c.preference == 1 ? 8 : 0;
    return std::min(nearest, kEnoughRoom) + preference + (tucked ? 15 : 0) -
           _depthMismatch(slots[index], c, supports) +
           std::uniform_real_distribution<double>(0, 20)(_random);
}

double ScenePlacer::_depthMismatch(const Slot& slot, const Candidate& c,
                                   const std::vector<assetgen::Support>& supports) {
    // On the floor or the ground the big things stand to the front and the small ones further
    // back, as they would look from where the player stands.
    const float size = float(slot.row.size), top = float(SceneBounds::height - c.y);
    const assetgen::Support* support =
        assetgen::restingSupport(supports, slot.place, float(c.x), top, size, slot.piece);
    if (!support || support->type != assetgen::SupportType::Ground)
        return 0;
    const double foot = top + size - assetgen::footInset(size);
    const double depth = (foot - support->top) / std::max(1.0f, support->bottom - support->top);
    const double wanted = std::clamp((double(size) - 55) / 70, 0.0, 1.0) * 0.6;
    constexpr double kWeight = 15;
    return kWeight * std::abs(depth - wanted);
}

// Must run once for each row, in drawing order, after its corner is final. A fixed row is marked
// on earlier pictures when they settle and again at its own turn, which is harmless because mark
// counts a cell once.
void ScenePlacer::_settle(std::vector<Slot>& slots, size_t index) {
    Slot& slot = slots[index];
    slot.placed = true;
    const Square square = slot.square();
    for (size_t k = index + 1; k < slots.size(); ++k)
        if (slots[k].row.fixed) {
            const Overlap o = _overlapOf(square, slots[k].square());
            if (!o.empty())
                slot.cover.mark(o);
        }
    for (size_t i = 0; i < index; ++i) {
        const Overlap o = _overlapOf(slots[i].square(), square);
        if (!o.empty())
            slots[i].cover.mark(o);
    }
}

// Rebuilds each object's cover from all later rows, so it also catches fixed rows hidden by other
// fixed rows, which place does not test. firstFailure may be null and is written only on failure.
bool coverageHolds(const std::vector<PlacedRow>& rows, std::string* firstFailure) {
    for (size_t i = 0; i < rows.size(); ++i) {
        if (!rows[i].isObject)
            continue;
        const Square own{rows[i].x, rows[i].y, rows[i].size};
        CoverMap cover(own.size);
        for (size_t k = i + 1; k < rows.size(); ++k) {
            const Overlap o = _overlapOf(own, {rows[k].x, rows[k].y, rows[k].size});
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

// Fixed rows are skipped here, as their places are not the placer's choice; unfairFixedRows lists
// those that fail the same test.
bool startViewHolds(const std::vector<PlacedRow>& rows, std::string* firstFailure) {
    for (const PlacedRow& row : rows)
        if (row.isObject && !row.fixed &&
            !StartView::fair(float(row.x), float(row.y), float(row.size))) {
            if (firstFailure)
                *firstFailure = row.name;
            return false;
        }
    return true;
}

std::vector<std::string> unfairFixedRows(const std::vector<PlacedRow>& rows) {
    std::vector<std::string> names;
    for (const PlacedRow& row : rows)
        if (row.isObject && row.fixed &&
            !StartView::fair(float(row.x), float(row.y), float(row.size)))
            names.push_back(row.name);
    return names;
}

}  // namespace placement
