#include "tools/assetgen/SceneProps.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <tuple>

#include "game/level/LevelTables.h"
#include "tools/assetgen/Backgrounds.h"
#include "tools/assetgen/Noise.h"
#include "tools/assetgen/ObjectPictures.h"
#include "tools/assetgen/Profile.h"
#include "tools/assetgen/SceneColour.h"
#include "tools/assetgen/SceneLight.h"
#include "tools/assetgen/ShadedEmoji.h"
#include "tools/leveldesign/LookAlikes.h"
#include "tools/leveldesign/ObjectArt.h"
#include "tools/leveldesign/ScenePlan.h"

namespace assetgen {
namespace {

constexpr float W = Backgrounds::kWidth;
constexpr float H = Backgrounds::kHeight;

// What each scene would hold, as a painter would fill it: no people, faces, hands, flags,
// signs or symbols. Small things go on shelves and tables, the larger on the floor or ground.
struct Theme {
    std::vector<const char*> small;
    std::vector<const char*> large;
    std::vector<const char*> hung = {};  // on the wall's nails, the fence or a house's wall
};

Theme _theme(int level) {
    switch (level) {
        case 2:  // the witch's kitchen
            return {{"🫙", "🧄", "🧅", "🍋", "🍐", "🍊", "🥫", "🍯", "🧂", "🥛", "🫖",
                     "🥣", "🌶", "🍶", "🌰", "🥚", "🍳", "🫕"},
                    {"🧺", "🪣", "🪵", "🥔", "🥕", "🍲", "🫙", "🍾", "🍉", "🥬", "🍆"},
                    {"🍳", "🧄", "🌶", "🧺", "🌿", "🥄"}};
        case 3:  // the dusty attic
            return {{"📦", "🕰", "🧸", "📚", "🏺", "🧵", "🧶", "🪞", "🪀", "📻", "🪔",
                     "🗃", "🧦"},
                    {"📦", "🧳", "🪑", "🧺", "🪣", "🗄", "🪵", "🧸", "📦"},
                    {"🖼", "🧣", "🪢", "🕸", "🪁"}};
        case 4:  // the candlelit parlour
            return {{"🕯", "🏺", "💐", "🥀", "📚", "🕰", "🫖", "🪞", "🎁", "🔮", "🪔",
                     "🌷", "📖"},
                    {"🪴", "🏺", "🎁", "🧺", "🪑", "💐"},
                    {"🖼", "🕰", "🧣", "🎀", "🗝", "🥀"}};
        case 5:  // the stone cellar
            return {{"🍾", "🫙", "🕯", "🧀", "🥔", "🧅", "🍄", "🕷", "🪔", "🍶", "🔧",
                     "🔩", "🪨", "🍷", "🍇", "🥒", "🪣"},
                    {"🛢", "📦", "🪵", "🪨", "🪣", "🧱", "🧺"},
                    {"🪢", "🕸", "🪔", "🧄", "⛓"}};
        case 6:  // the scholar's study
            return {{"📚", "📕", "📗", "📘", "📙", "📜", "🕰", "⏳", "🔬", "🔭", "🧮", "🕯", "🗃",
                     "🧪", "📓", "🗺", "🪔"},
                    {"📚", "🗄", "🪴", "📦", "🧺", "🗃", "🪑", "🧳", "🪜"},
                    {"🖼", "🗺", "🕰", "📜"}};
        case 7:  // the moonlit garden
            return {{"🌿", "🌱", "🍀", "🍂", "🍃", "🍄", "🪨", "🐌", "🐞", "🌷", "🌻", "🌾"},
                    {"🪴", "🪨", "🪵", "🧺", "🌿", "🌾", "🍄", "🥬"},
                    {"🧺", "🪴", "🏮"}};
        case 8:  // the party hall
            return {{"🎁", "🧁", "🍬", "🍭", "🥂", "🍾", "🎀", "🍓",    "🍒",    "🍪", "🍿",
                     "🎊", "🕯", "🍇", "🍩", "🍫",    "🍮",    "🍡", "🥤", "🧃", "🍷", "🥧"},
                    {"🎁", "🎈", "🪅", "🧺", "🪑", "🪴", "🧸", "🎂"},
                    {"🎏", "🖼", "🎀"}};
        case 9:  // the pumpkin patch at dusk
            return {{"🍂", "🍁", "🌽", "🍎", "🍄", "🪨", "🌾", "🥕", "🌰", "🍃", "🌻"},
                    {"🌾", "🧺", "🪵", "🪨", "🌽", "🌻", "🥔", "🍂", "🥬", "🍎"},
                    {"🌽", "🌾", "🧅", "🧄"}};
        case 10:  // the old pantry
            return {{"🫙", "🥫", "🍶",    "🍞",    "🧀", "🍐",    "🍊",    "🍋",    "🥔",
                     "🧅", "🧄", "🥦", "🌽",    "🥚", "🍯",    "🧂", "🥛", "🧈",
                     "🥐", "🍅",    "🍆",    "🫑", "🍇",    "🫐", "🥒"},
                    {"🧺", "🪣", "🥔", "🫙", "🍾", "🪵", "📦"},
                    {"🧄", "🌶", "🧅", "🍳", "🧺", "🌿"}};
        case 11:  // the graveyard
            return {{"🪨", "🍂", "🍁", "🍃", "🕯", "🥀", "🍄", "🦴", "🕸", "🌿", "🌾"},
                    {"🪨", "🪵", "🪦", "🥀", "🍂", "🌲", "🌿", "🌾", "🕯"},
                    {"🕸", "🥀", "🏮", "🔔", "🌿"}};
        case 12:  // the lantern street
            return {{"🍂", "🪴", "🍾", "📦", "🗞", "🥫", "🪨", "🌿", "🍃", "🧺", "🪣"},
                    {"📦", "🪴", "🚲", "🪑", "🪵", "🧺", "🪨"},
                    {"🏮", "🪴"}};
        default:  // 1: the haunted library
            return {{"📚", "📕", "📗", "📘", "🕯", "🫙", "🕰", "📦", "📜", "⏳", "🔮", "🏺", "🪔",
                     "🗃", "🧪"},
                    {"📚", "📦", "🏺", "🪴", "🧺", "🗃", "🕯"},
                    {"🖼", "🕰", "🕸", "🗝", "🗺", "🎻"}};
    }
}

// The theme without anything that looks like one of the level's own rows: a prop that passes
// for an object to find (or for a decoration) is a trap, not clutter.
std::vector<const char*> _usable(const std::vector<const char*>& list,
                                 const std::set<std::string>& taken, ShadedEmoji& emoji) {
    std::vector<const char*> out;
    for (const char* e : list) {
        if (!taken.count(lookAlikeClassOf(e)) && !emoji.picture(e).empty()) {
            out.push_back(e);
        }
    }
    return out;
}

// What hides each findable row of a level at one pixel per point: the rows drawn after it,
// and the front props put so far.
class Cover {
public:
    Cover(int level, ShadedEmoji& emoji) {
        for (const ObjectInfo& row : LevelTables::rowsForLevel(level)) {
            Image picture = ObjectPictures::footprint(level, row, 1.0, emoji);
            std::vector<bool> hidden(static_cast<size_t>(picture.width()) * picture.height());
            _rows.push_back({row, std::move(picture), std::move(hidden)});
        }
        for (size_t i = 0; i < _rows.size(); ++i) {
            for (size_t later = i + 1; later < _rows.size(); ++later) {
                _hide(_rows[i], _rows[later].picture, _left(_rows[later]), _top(_rows[later]),
                      true);
            }
        }
    }

    size_t rows() const { return _rows.size(); }
    const ObjectInfo& row(size_t i) const { return _rows[i].info; }

    // Adds a front picture at (left, top) when it hides between `least` and `most` of row
    // `target` and no findable row ends up hidden by more than `most`.
    bool tryAdd(const Image& front, float left, float top, size_t target, float least, float most) {
        const int x = static_cast<int>(std::lround(left)), y = static_cast<int>(std::lround(top));
        for (size_t i = 0; i < _rows.size(); ++i) {
            if (!_rows[i].info.isObject) {
                continue;
            }
            const float share = _hide(_rows[i], front, x, y, false);
            if (share > most || (i == target && share < least)) {
                return false;
            }
        }
        for (Row& r : _rows) {
            _hide(r, front, x, y, true);
        }
        return true;
    }

private:
    struct Row {
        ObjectInfo info;
        Image picture;
        std::vector<bool> hidden;
    };

    static int _left(const Row& r) { return static_cast<int>(std::lround(r.info.x)); }
    static int _top(const Row& r) { return static_cast<int>(std::lround(H - r.info.y)); }

    // The share of the row's opaque pixels hidden once `front` at (x, y) is in front of it; with
    // `keep`, the front's pixels stay hidden.
    static float _hide(Row& r, const Image& front, int x, int y, bool keep) {
        constexpr std::uint8_t kOpaque = 128;
        const int w = r.picture.width(), h = r.picture.height();
        const int dx = x - _left(r), dy = y - _top(r);
        long opaque = 0, hidden = 0;
        for (int py = 0; py < h; ++py) {
            for (int px = 0; px < w; ++px) {
                if (r.picture.data()[(static_cast<size_t>(py) * w + px) * 4 + 3] < kOpaque) {
                    continue;
                }
                ++opaque;
                const size_t at = static_cast<size_t>(py) * w + px;
                bool covered = r.hidden[at];
                const int fx = px - dx, fy = py - dy;
                if (!covered && fx >= 0 && fy >= 0 && fx < front.width() && fy < front.height() &&
                    front.data()[(static_cast<size_t>(fy) * front.width() + fx) * 4 + 3] >=
                        kOpaque) {
                    covered = true;
                    if (keep) {
                        r.hidden[at] = true;
                    }
                }
                hidden += covered;
            }
        }
        return opaque ? static_cast<float>(hidden) / opaque : 0;
    }

    std::vector<Row> _rows;
};

class Layout {
public:
    Layout(int level, ShadedEmoji& emoji) : _level(level), _emoji(emoji), _random(9173u * level) {
        std::set<std::string> taken;
        for (const ObjectInfo& row : LevelTables::rowsForLevel(level)) {
            if (const ObjectArt* art = findObjectArt(row.name)) {
                taken.insert(lookAlikeClass(*art));
            }
        }
        const Theme theme = _theme(level);
        _small = _usable(theme.small, taken, emoji);
        _large = _usable(theme.large, taken, emoji);
        _hung = _usable(theme.hung, taken, emoji);
        if (isOutdoor(level)) {
            _leaves = _usable({"🍂", "🍃", "🍁"}, taken, emoji);
        }
    }

    std::vector<Prop> build() {
        if (!_small.empty() && !_large.empty()) {
            for (const Support& s : supportsFor(_level)) {
                if (s.type == SupportType::Ledge) {
                    _fillLedge(s);
                }
            }
            if (isOutdoor(_level)) {
                _fillOutdoorGround(outdoorFor(_level));
                _fillTrees();
            } else {
                _fillWall();
                _fillRoomFloor(roomFor(_level));
            }
            _surround();
            _tuck();
        }
        return std::move(_props);
    }

private:
    // A prop of about `size` points standing with its foot at (cx, foot); the picture's own
    // proportions kept (every listed emoji has a picture: _usable checked).
    Prop _prop(const char* e, float cx, float foot, float size, bool front) {
        const Image picture = _emoji.picture(e);
        const float k = size / std::max(picture.width(), picture.height());
        const float w = std::round(picture.width() * k), h = std::round(picture.height() * k);
        return {e, std::round(cx - w / 2), std::round(foot - h), w, h, front};
    }

    enum class Rest { Stands, Hangs, Grows };

    // A thing of the list standing, hanging or growing with its foot at (cx, foot). A hung
    // thing or a leaf is left out where only its own twin would fit beside it: a wall of one
    // keepsake over and over reads as wallpaper.
    void _add(const std::vector<const char*>& list, float cx, float foot, float size,
              Rest rest = Rest::Stands) {
        const Pick pick = _pick(list, cx, foot);
        Prop prop = _prop(pick.emoji, cx, foot, size, false);
        prop.hung = rest == Rest::Hangs;
        prop.grows = rest == Rest::Grows;
        if (rest == Rest::Stands ||
            (pick.twinDistance >= std::min(kApart, size * kTwinApart) && !_overlapsHung(prop))) {
            _props.push_back(prop);
        }
    }

    // Hung things and leaves keep apart, as on a wall of keepsakes: none covers much of
    // another.
    bool _overlapsHung(const Prop& p) const {
        return std::any_of(_props.begin(), _props.end(), [&](const Prop& q) {
            const float w = std::min(p.left + p.width, q.left + q.width) - std::max(p.left, q.left);
            const float h = std::min(p.top + p.height, q.top + q.height) - std::max(p.top, q.top);
            return (q.hung || q.grows) && w > 0 && h > 0 && w * h > 0.15f * p.width * p.height;
        });
    }

    // A thing of the list for a spot at (x, y), unlike whatever stands close by where the list
    // allows: a painter does not stamp the same thing twice side by side. Of a few tries, the
    // one whose nearest twin is farthest away (up to kApart).
    struct Pick {
        const char* emoji;
        float twinDistance;
    };
    static constexpr float kApart = 110, kTwinApart = 1.6f;
    Pick _pick(const std::vector<const char*>& list, float x, float y) {
        Pick best{nullptr, -1};
        for (int attempt = 0; attempt < 6 && best.twinDistance < kApart; ++attempt) {
            const char* e = list[_random.next() % list.size()];
            float nearest = kApart;
            for (const Prop& p : _props) {
                if (p.emoji == e) {
                    nearest = std::min(nearest,
                                       std::hypot(p.left + p.width / 2 - x, p.top + p.height - y));
                }
            }
            if (nearest > best.twinDistance) {
                best = {e, nearest};
            }
        }
        return best;
    }

    // Shelves, tables, sills and mantels full from end to end, each thing a little in front of
    // the one before.
    void _fillLedge(const Support& s) {
        const float room = isOutdoor(_level) ? 40 : 46;
        for (float x = s.left + _random.uniform(0, 8); x < s.right - 14;) {
            const float size = _random.uniform(26, room);
            if (x + size > s.right + 4) {
                break;
            }
            _add(_small, x + size / 2, s.top + 1, size);
            x += size * _random.uniform(0.6f, 0.95f);
        }
    }

    // Things hung on the wall between the furniture, the windows and the shelves, spaced as
    // a wall of keepsakes is.
    void _fillWall() {
        if (_hung.empty()) {
            return;
        }
        std::vector<Box> clear = obstaclesFor(_level);
        for (const Room::Shelf& shelf : roomFor(_level).shelves) {
            clear.push_back({shelf.centre - shelf.halfWidth - 10,
                             shelf.centre + shelf.halfWidth + 10, shelf.y - 70, shelf.y + 50});
        }
        const Room r = roomFor(_level);
        for (float y = 120; y < r.floorY - 200; y += _random.uniform(95, 120)) {
            for (float x = 70 + _random.uniform(0, 60); x < W - 70; x += _random.uniform(90, 140)) {
                const float size = _random.uniform(34, 52);
                const Box box{x - size / 2, x + size / 2, y - size / 2, y + size / 2};
                const bool blocked = std::any_of(clear.begin(), clear.end(), [&](const Box& b) {
                    return box.left < b.right && box.right > b.left && box.top < b.bottom &&
                           box.bottom > b.top;
                });
                if (!blocked) {
                    _add(_hung, x, y + size / 2, size, Rest::Hangs);
                }
            }
        }
    }

    // Leaves on the branch the painter grows under each perching thing, from the trunk out to
    // the thing's foot, so that they grow on wood instead of floating about the sky.
    void _fillTrees() {
        if (_leaves.empty()) {
            return;
        }
        const PlacedRows placed = placedRowsFor(_level);
        for (const PlacedRow& p : placed.rows) {
            const float size = p.size, left = p.left, top = p.top;
            if (!p.support || p.support->type != SupportType::Branch) {
                continue;
            }
            const Point foot = anchorOf(SupportType::Branch, left, top, size);
            const float trunk = nearestTree(foot.x).x;
            for (int i = 0; i < 5; ++i) {
                // Along the branch, which rises from the trunk to the foot.
                const float t = _random.uniform(0.25f, 1.15f);
                const float x = trunk + (foot.x - trunk) * t;
                const float y = foot.y + 14 - 11 * std::min(t, 1.0f);
                _add(_leaves, x, y + _random.uniform(-2, 6), _random.uniform(22, 32), Rest::Grows);
            }
        }
    }

    // A crowd along the wall's foot, fewer things out on the open floor, and little near the
    // bottom edge, where the strip of objects to find is.
    void _fillRoomFloor(const Room& r) {
        for (float x = 40 + _random.uniform(0, 20); x < W - 50;) {
            const float size = _random.uniform(38, 62);
            _add(_random.uniform() < 0.6f ? _large : _small, x, r.floorY + _random.uniform(6, 26),
                 size);
            x += size * _random.uniform(0.7f, 1.2f);
        }
        for (int i = 0; i < 10; ++i) {
            _add(_large, _random.uniform(80, W - 80), _random.uniform(r.floorY + 70, H - 150),
                 _random.uniform(46, 66));
        }
    }

    // Outdoors the ground gathers things along the fence or railing and round the trees' feet;
    // the open ground holds small clumps all the way to the front, larger nearer the eye, as a
    // lawn or a field has, instead of one heavy band with bare grass below it.
    void _fillOutdoorGround(const Outdoor& o) {
        const float back = o.horizon + 120;
        for (float x = 30 + _random.uniform(0, 20); x < W - 40;) {
            const float size = _random.uniform(30, 50);
            _add(_random.uniform() < 0.5f ? _large : _small, x, back + _random.uniform(-6, 18),
                 size);
            // Groups with grass between them, not one unbroken band.
            x += size * _random.uniform(0.8f, 1.4f) +
                 (_random.uniform() < 0.22f ? _random.uniform(50, 130) : 0);
        }
        for (const Outdoor::Tree& tree : Outdoor::kTrees) {
            for (int i = 0; i < 6; ++i) {
                _add(_small, tree.x + _random.uniform(-90, 90),
                     std::min(H - 150, tree.base) - _random.uniform(0, 20),
                     _random.uniform(30, 50));
            }
        }
        constexpr int kClumps = 9;
        for (int i = 0; i < kClumps; ++i) {
            // Spread across the width in turn, at any depth down to near the bottom edge.
            const float cx = 110 + (W - 220) * (i + _random.uniform(0.1f, 0.9f)) / kClumps;
            const float cy = _random.uniform(back + 70, H - 40);
            const float depth = (cy - back) / (H - back);
            for (int k = 0, n = _random.range(2, 4); k < n; ++k) {
                _add(k == 0 ? _large : _small, cx + _random.uniform(-45, 45),
                     cy + _random.uniform(-10, 10),
                     (30 + 26 * depth) * _random.uniform(0.8f, 1.1f));
            }
        }
    }

    // Gives every findable object company: things beside it on what it stands on, things hung
    // round what hangs, until a few stand close by.
    void _surround() {
        // A house front or a fence holds fewer hung things than a room's wall of keepsakes.
        const int kCompany = isOutdoor(_level) ? 12 : 18, kHungCompany = isOutdoor(_level) ? 3 : 7;
        const PlacedRows placed = placedRowsFor(_level);
        for (const PlacedRow& p : placed.rows) {
            if (!p.row->isObject) {
                continue;
            }
            const float size = p.size, left = p.left, top = p.top;
            const float cx = left + size / 2, cy = top + size / 2;
            const SupportType type = p.support ? p.support->type : SupportType::Air;
            auto near = [&] {
                return std::count_if(_props.begin(), _props.end(), [&](const Prop& p) {
                    return std::hypot(p.left + p.width / 2 - cx, p.top + p.height / 2 - cy) <
                           size * 1.1f;
                });
            };
            // Nothing blows about the sky, and what perches has the leaves of its branch
            // (_fillTrees); what hangs has a few hung things round it, spaced as keepsakes are.
            if (type == SupportType::Air || type == SupportType::Branch) {
                continue;
            }
            const int company = type == SupportType::Hook ? kHungCompany : kCompany;
            for (int attempt = 0; attempt < 18 && near() < company; ++attempt) {
                const float side = attempt % 2 ? 1.0f : -1.0f;
                if (type != SupportType::Hook) {
                    const float reach = type == SupportType::Bracket ? 0.85f : 1.0f;
                    const auto& list = type == SupportType::Ground ? _large : _small;
                    _add(list, cx + side * size * _random.uniform(0.35f, reach),
                         top + size - footInset(size) - _random.uniform(0, 3),
                         size * _random.uniform(0.5f, 0.85f));
                } else {
                    if (_hung.empty()) {
                        break;
                    }
                    const float angle = _random.uniform(0, 6.2832f);
                    const float r = size * _random.uniform(0.7f, 1.0f);
                    const float side2 = size * _random.uniform(0.45f, 0.65f);
                    const float x = cx + std::cos(angle) * r, y = cy + std::sin(angle) * r;
                    // Hung things stay on the wall or fence that holds the object.
                    if (x < p.support->left || x > p.support->right ||
                        y < p.support->top - size / 2 || y > p.support->bottom + size / 2) {
                        continue;
                    }
                    _add(_hung, x, y + side2 / 2, side2, Rest::Hangs);
                }
            }
        }
    }

    // Puts things in front of some findable objects: more of them, and more of each, from the
    // first level to the last, never so much that an object loses its outline.
    void _tuck() {
        Cover cover(_level, _emoji);
        // The share of the findable objects tucked behind something, and the most of one hidden.
        const float share = _level <= 3 ? 0.22f + 0.06f * (_level - 1)
                                        : std::min(0.8f, 0.5f + 0.03f * (_level - 4));
        const float most = 0.18f + 0.012f * _level;
        const std::vector<Support> supports = supportsFor(_level);
        std::vector<size_t> order;
        for (size_t i = 0; i < cover.rows(); ++i) {
            if (cover.row(i).isObject) {
                order.push_back(i);
            }
        }
        const size_t wanted = static_cast<size_t>(std::ceil(share * order.size()));
        for (size_t k = order.size(); k > 1; --k) {
            std::swap(order[k - 1], order[_random.next() % k]);
        }
        size_t tucked = 0;
        for (size_t i : order) {
            const ObjectInfo& row = cover.row(i);
            const ObjectArt* art = findObjectArt(row.name);
            if (tucked >= wanted || !art) {
                continue;
            }
            const float size = static_cast<float>(sizeInLevel(*art, _level));
            const float left = row.x, top = H - row.y;
            const Support* support = restingSupport(supports, art->place, left, top, size);
            if (!support || support->type == SupportType::Hook ||
                support->type == SupportType::Air || support->type == SupportType::Branch) {
                continue;
            }
            const auto& list = support->type == SupportType::Ground ? _large : _small;
            const float foot = top + size - footInset(size);
            for (int attempt = 0; attempt < 12; ++attempt) {
                const bool rightSide = _random.uniform() < 0.5f;
                const float propSize = size * _random.uniform(0.45f, 0.75f);
                const float cx = rightSide ? left + size * _random.uniform(0.75f, 0.95f)
                                           : left + size * _random.uniform(0.05f, 0.25f);
                const Prop candidate =
                    _prop(_pick(list, cx, foot).emoji, cx,
                          foot + (support->type == SupportType::Ground ? 6 : 1), propSize, true);
                if (cover.tryAdd(SceneProps::picture(_level, candidate, 1.0, _emoji),
                                 candidate.left, candidate.top, i, 0.12f, most)) {
                    _props.push_back(candidate);
                    ++tucked;
                    break;
                }
            }
        }
    }

    int _level;
    ShadedEmoji& _emoji;
    Random _random;
    std::vector<const char*> _small, _large, _hung;
    std::vector<const char*> _leaves;  // on the trees' branches, outdoors
    std::vector<Prop> _props;
};

}  // namespace

namespace {
// The level whose props this thread is laying out: their colour waits for the whole layout.
thread_local int tLayingOut = 0;
}  // namespace

const std::vector<Prop>& SceneProps::forLevel(int level, ShadedEmoji& emoji) {
    static std::array<std::once_flag, LevelTables::kLastLevel + 1> once;
    static std::array<std::vector<Prop>, LevelTables::kLastLevel + 1> props;
    level = std::clamp(level, LevelTables::kFirstLevel, LevelTables::kLastLevel);
    std::call_once(once[level], [&] {
        tLayingOut = level;
        props[level] = Layout(level, emoji).build();
        tLayingOut = 0;
    });
    return props[level];
}

Image SceneProps::litPicture(int level, const Prop& prop, double scale, ShadedEmoji& emoji) {
    Image picture = emoji.sized(prop.emoji, pixels(prop.width, scale), pixels(prop.height, scale));
    SceneLight::apply(picture, level, prop.left + prop.width / 2, prop.top + prop.height / 2);
    return picture;
}

Image SceneProps::picture(int level, const Prop& prop, double scale, ShadedEmoji& emoji) {
    Image picture = litPicture(level, prop, scale, emoji);
    if (tLayingOut == level) {
        return picture;
    }
    // Every profile's picture of a prop keeps the same share, found once.
    static std::mutex mutex;
    static std::map<std::tuple<int, float, float, std::string>, double> found;
    const auto key = std::make_tuple(level, prop.left, prop.top, prop.emoji);
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (const auto it = found.find(key); it != found.end()) {
            SceneLight::keepChroma(picture, it->second);
            return picture;
        }
    }
    const Box box{prop.left, prop.left + prop.width, prop.top, prop.top + prop.height};
    const double share = SceneColour::keptShare(
        SceneColour::kPropGain, SceneColour::plannedAround(level, box, emoji),
        SceneLight::meanChroma(litPicture(level, prop, 1.0, emoji)), SceneColour::kLeastPropShare);
    {
        std::lock_guard<std::mutex> lock(mutex);
        found.emplace(key, share);
    }
    SceneLight::keepChroma(picture, share);
    return picture;
}

}  // namespace assetgen
