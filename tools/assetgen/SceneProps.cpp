#include "tools/assetgen/SceneProps.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <mutex>
#include <set>
#include <string>

#include "game/level/LevelTables.h"
#include "tools/assetgen/Backgrounds.h"
#include "tools/assetgen/Noise.h"
#include "tools/assetgen/ObjectPictures.h"
#include "tools/assetgen/OpaqueThing.h"
#include "tools/assetgen/Profile.h"
#include "tools/assetgen/SceneLight.h"
#include "tools/assetgen/ShadedEmoji.h"
#include "tools/leveldesign/LookAlikes.h"
#include "tools/leveldesign/ObjectArt.h"
#include "tools/leveldesign/ScenePlan.h"

namespace assetgen {
namespace {

constexpr float W = Backgrounds::kWidth;
constexpr float H = Backgrounds::kHeight;

// The scene's props without anything that looks like one of the level's own rows: a prop that
// passes for an object to find (or for a decoration) is a trap, not clutter.
std::vector<PropKind> _usable(const std::vector<PropKind>& list, const std::set<std::string>& taken,
                              ShadedEmoji& emoji) {
    std::vector<PropKind> out;
    for (const PropKind& kind : list) {
        if (!taken.count(lookAlikeClassOf(kind.emoji)) && !emoji.picture(kind.emoji).empty()) {
            out.push_back(kind);
        }
    }
    return out;
}

// The mean colour of a picture's opaque pixels.
Color _meanColour(const Image& picture) {
    double sum[3] = {0, 0, 0};
    long n = 0;
    const std::uint8_t* p = picture.data();
    for (size_t i = 0, count = size_t(picture.width()) * picture.height(); i < count; ++i, p += 4) {
        if (p[3] >= 128) {
            for (int c = 0; c < 3; ++c) {
                sum[c] += p[c];
            }
            ++n;
        }
    }
    if (n == 0) {
        return {0.5f, 0.5f, 0.5f, 1};
    }
    return {float(sum[0] / n / 255), float(sum[1] / n / 255), float(sum[2] / n / 255), 1};
}

float _colourDistance(const Color& a, const Color& b) {
    return std::hypot(a.r - b.r, a.g - b.g, a.b - b.b);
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
                for (const std::string& look : classesTakenFor(*art)) {
                    taken.insert(look);
                }
            }
        }
        const PropTheme& theme = sceneDesign(level).props;
        _small = _usable(theme.small, taken, emoji);
        _large = _usable(theme.large, taken, emoji);
        _hung = _usable(theme.hung, taken, emoji);
        if (isOutdoor(level)) {
            _leaves = _usable({{"🍂", 28}, {"🍃", 28}, {"🍁", 28}}, taken, emoji);
        }
        _any = _small;
        _any.insert(_any.end(), _large.begin(), _large.end());
        for (const auto* list : {&_small, &_large, &_hung, &_leaves}) {
            for (const PropKind& kind : *list) {
                _colours.emplace(kind.emoji, _meanColour(emoji.picture(kind.emoji)));
            }
        }
    }

    std::vector<Prop> build() {
        if (!_small.empty() && !_large.empty()) {
            // The things in front of the objects and their company first, so that each object
            // gets what it needs before the groups use up the pictures; the rows measured first,
            // as the small things on the tops keep under the objects' size.
            _measureRows();
            _tuck();
            _surround();
            for (const Support& s : supportsFor(_level)) {
                if (s.type == SupportType::Ledge) {
                    _groupLedge(s);
                }
            }
            if (isOutdoor(_level)) {
                _groundGroups(outdoorFor(_level));
                _fillTrees();
            } else {
                _wallKeepsakes(roomFor(_level));
                _floorGroups(roomFor(_level));
            }
            // Stepping aside may bring twins together, and a new picture sits a little
            // differently: a few rounds of both settle it.
            for (int round = 0; round < 4; ++round) {
                _breakEvenRuns();
                _spreadRepeats();
            }
            // Painted from the back to the front, so that nearer things stand over further
            // ones.
            std::stable_sort(_props.begin(), _props.end(), [](const Prop& a, const Prop& b) {
                return a.top + a.height < b.top + b.height;
            });
            _props.insert(_props.end(), _front.begin(), _front.end());
        }
        return std::move(_props);
    }

private:
    // A prop of about `size` points standing with its foot at (cx, foot); the picture's own
    // proportions kept (every listed emoji has a picture: _usable checked); a turned one
    // rests its lowest point on the foot.
    Prop _prop(const char* e, float cx, float foot, float size, bool front, float turn = 0) {
        const Image picture = _emoji.picture(e);
        const float k = size / std::max(picture.width(), picture.height());
        const float w = std::round(picture.width() * k), h = std::round(picture.height() * k);
        if (turn == 0) {
            return {e, std::round(cx - w / 2), std::round(foot - h), w, h, front};
        }
        const Image turned = _emoji.sized(e, static_cast<int>(w), static_cast<int>(h)).turned(turn);
        const float tw = static_cast<float>(turned.width()),
                    th = static_cast<float>(turned.height());
        Prop prop{e, std::round(cx - tw / 2), std::round(foot - th), tw, th, front};
        prop.turn = turn;
        prop.uprightWidth = w;
        prop.uprightHeight = h;
        return prop;
    }

    enum class Rest { Stands, Hangs, Grows };

    // How big a thing is drawn where its foot is: real size at the front of the scene, smaller
    // towards the back wall or the horizon.
    float _depth(float foot) const {
        if (isOutdoor(_level)) {
            const float horizon = outdoorFor(_level).horizon;
            return std::clamp(0.45f + 0.65f * (foot - horizon) / (H - horizon), 0.4f, 1.1f);
        }
        const float floorY = roomFor(_level).floorY;
        return foot <= floorY
                   ? 0.9f
                   : std::clamp(0.8f + 0.35f * (foot - floorY) / (H - floorY), 0.8f, 1.15f);
    }

    // A thing of the list for a spot at (x, y), drawn `factor` times its real size: never a
    // picture used three times already, nor one whose twin stands within two diagonals; of a
    // few tries, the one of a colour like `lure` when given (a red thing among red things),
    // else any.
    struct Pick {
        const PropKind* kind = nullptr;
        float size = 0;
        float turn = 0;  // lying or leaning (`_unevenPile`)
    };
    static constexpr int kMostUses = 3;
    // A map, a picture or a coil of rope on a wall catches the eye: a second one looks
    // stamped.
    static constexpr int kMostHung = 1;
    // Never a speck: far back, a thing still reads as what it is.
    static constexpr float kLeastSize = 20;
    // Two diagonals of a findable object (of 60 to 90 points) or of the thing itself.
    static float _twinDistance(float size) { return 2 * 1.4142f * std::clamp(size, 60.0f, 90.0f); }
    Pick _pick(const std::vector<PropKind>& list, float x, float y, float factor,
               const Color* lure = nullptr, int mostUses = kMostUses) {
        Pick best;
        float bestScore = -1e9f;
        for (int attempt = 0; attempt < 8; ++attempt) {
            const PropKind& kind =
                list[std::min(list.size() - 1, size_t(_random.uniform() * list.size()))];
            const float size =
                std::max(kLeastSize, kind.size * factor * _random.uniform(0.88f, 1.1f));
            if (_uses[kind.emoji] >= mostUses) {
                continue;
            }
            auto twin = [&](const Prop& p) {
                return p.emoji == kind.emoji &&
                       std::hypot(p.left + p.width / 2 - x, p.top + p.height - y) <
                           _twinDistance(std::max(size, std::max(p.width, p.height)));
            };
            const bool twinNear = std::any_of(_props.begin(), _props.end(), twin) ||
                                  std::any_of(_front.begin(), _front.end(), twin);
            if (twinNear) {
                continue;
            }
            // Near the lure's colour, but not so near that the object melts into it.
            constexpr float kLureDistance = 0.25f;
            const float score =
                _random.uniform() -
                (lure
                     ? 3 * std::abs(_colourDistance(_colours.at(kind.emoji), *lure) - kLureDistance)
                     : 0);
            if (score > bestScore) {
                bestScore = score;
                best = {&kind, size};
            }
        }
        return best;
    }

    // Puts a picked thing with its foot at (cx, foot); a hung thing or a leaf only where it
    // keeps clear of the other hung things. False when nothing was put.
    bool _add(const Pick& pick, float cx, float foot, Rest rest = Rest::Stands) {
        if (!pick.kind) {
            return false;
        }
        Prop prop = _prop(pick.kind->emoji, cx, foot, pick.size, false, pick.turn);
        prop.hung = rest == Rest::Hangs;
        prop.grows = rest == Rest::Grows;
        if (rest != Rest::Stands && _overlapsHung(prop)) {
            return false;
        }
        if (rest == Rest::Hangs && _uses[pick.kind->emoji] >= kMostHung) {
            return false;
        }
        ++_uses[pick.kind->emoji];
        _props.push_back(prop);
        return true;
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

    // A group of two to four things standing close, each a little over the one before, with its
    // first foot at (x, foot); returns where the group ends. On a top (`onTop`) none is drawn
    // larger than the level's objects (`_smallCap`).
    float _group(const std::vector<PropKind>& list, float x, float foot, float limit, int count,
                 bool onTop = false) {
        const float factor = _depth(foot);
        for (int k = 0; k < count; ++k) {
            Pick pick = _pick(list, x, foot, factor);
            if (onTop) {
                // A small thing on a top stays smaller than the objects it stands among.
                pick.size = std::min(pick.size, _smallCap());
            }
            if (!pick.kind || x + pick.size > limit) {
                break;
            }
            _unevenPile(pick, kLeastSize, onTop ? _smallCap() : pick.size * 1.6f);
            _add(pick, x + pick.size / 2, foot + (k % 2 ? _random.uniform(1, 4) : 0));
            x += _unevenStep(pick.size * _random.uniform(0.45f, 0.8f));
        }
        return x;
    }

    // A pile is not an even heap: about one thing in four is drawn taller than the rest and the
    // others a little smaller, and about one in three lies on its side or leans on its
    // neighbour, as the objects that lie do, so that an object at a pile's edge is one more
    // shape among broken outlines rather than the one whole thing. Drawn between `least` and
    // `most` points.
    void _unevenPile(Pick& pick, float least, float most) {
        const bool taller = _random.uniform() < 0.25f;
        pick.size *= taller ? _random.uniform(1.3f, 1.55f) : _random.uniform(0.75f, 1.0f);
        pick.size = std::clamp(pick.size, least, std::max(least, most));
        const float lie = _random.uniform();
        const float side = _random.uniform() < 0.5f ? -1.0f : 1.0f;
        constexpr float kDegree = 3.14159265f / 180;
        if (lie < 0.12f) {
            pick.turn = side * _random.uniform(75, 90) * kDegree;  // on its side
        } else if (lie < 0.34f) {
            pick.turn = side * _random.uniform(15, 35) * kDegree;  // leaning
        }
    }

    // The most a small thing on a top is drawn at: under the side of the level's median
    // findable object.
    float _smallCap() const {
        return std::max(24.0f, static_cast<float>(_objectDiagonal / 1.4142 * 0.85));
    }

    // The level's rows as the eye takes them in, decorations and findable objects, and the
    // diagonal of its median findable object.
    void _measureRows() {
        std::vector<double> diagonals;
        for (const ObjectInfo& row : LevelTables::rowsForLevel(_level)) {
            const auto thing = opaqueThing(ObjectPictures::pictureName(row.name),
                                           ObjectPictures::footprint(_level, row, 1.0, _emoji),
                                           std::lround(row.x), std::lround(H - row.y));
            if (!thing) {
                continue;
            }
            if (row.isObject) {
                diagonals.push_back(thing->diagonal);
                _objects.push_back(*thing);
            } else {
                _decorations.push_back(*thing);
            }
        }
        std::sort(diagonals.begin(), diagonals.end());
        const size_t n = diagonals.size();
        _objectDiagonal = n == 0  ? 0
                          : n % 2 ? diagonals[n / 2]
                                  : (diagonals[n / 2 - 1] + diagonals[n / 2]) / 2;
    }

    // Every prop, the front ones last, as the eye takes them in.
    std::vector<SceneThing> _propThings() const {
        std::vector<SceneThing> out;
        for (const auto* list : {&_props, &_front}) {
            for (const Prop& p : *list) {
                out.push_back({p.emoji, p.left + p.width / 2.0, p.top + p.height / 2.0,
                               std::hypot(p.width, p.height)});
            }
        }
        return out;
    }

    // Takes away the prop of index `k` of _propThings.
    void _drop(size_t k) {
        auto& list = k < _props.size() ? _props : _front;
        const size_t at = k < _props.size() ? k : k - _props.size();
        --_uses[list[at].emoji];
        list.erase(list.begin() + static_cast<long>(at));
    }

    // Gives the prop of index `k` of _props another picture of its list, of its size and on its
    // foot, one used less than three times and with no twin within two diagonals; where none
    // comes up in a few tries it goes.
    void _repicture(size_t k, const std::vector<SceneThing>& others) {
        const Prop old = _props[k];
        const bool large = std::any_of(_large.begin(), _large.end(), [&](const PropKind& kind) {
            return old.emoji == kind.emoji;
        });
        const auto& list = old.hung ? _hung : old.grows ? _leaves : large ? _large : _small;
        const float cx = old.left + old.width / 2, foot = old.top + old.height;
        for (int attempt = 0; attempt < 8 && !list.empty(); ++attempt) {
            const PropKind& kind =
                list[std::min(list.size() - 1, size_t(_random.uniform() * list.size()))];
            if (kind.emoji == old.emoji || _uses[kind.emoji] >= (old.hung ? 1 : kMostUses)) {
                continue;
            }
            Prop p = _prop(kind.emoji, cx, foot, std::max(old.width, old.height), false);
            p.hung = old.hung;
            p.grows = old.grows;
            const SceneThing self{p.emoji, p.left + p.width / 2.0, p.top + p.height / 2.0,
                                  std::hypot(p.width, p.height)};
            const bool twin = std::any_of(others.begin(), others.end(), [&](const SceneThing& t) {
                return t.picture == self.picture &&
                       std::hypot(t.x - self.x, t.y - self.y) <
                           kLeastRepeatApart *
                               std::max(_objectDiagonal, (t.diagonal + self.diagonal) / 2);
            });
            if (!twin) {
                --_uses[old.emoji];
                ++_uses[p.emoji];
                _props[k] = p;
                return;
            }
        }
        _drop(k);
    }

    // Whatever put them there, no picture among the props and the decorations comes back more
    // than three times, nor twice within two diagonals: the later of two twins takes another
    // picture (one not tucked in front of an object, nor a decoration of the table).
    void _spreadRepeats() {
        for (;;) {
            std::vector<SceneThing> things = _propThings();
            const size_t props = _props.size();
            things.insert(things.end(), _decorations.begin(), _decorations.end());
            const Repeats r = repeatsOf(things, _objectDiagonal);
            if (r.most > kMostRepeats) {
                size_t last = props;
                for (size_t k = 0; k < props; ++k) {
                    if (things[k].picture == r.mostPicture) {
                        last = k;
                    }
                }
                if (last < props) {
                    _repicture(last, things);
                    continue;
                }
            }
            if (r.most <= 1 || r.closest >= kLeastRepeatApart) {
                return;
            }
            const size_t k = r.second < props ? r.second : r.first;
            if (k >= props) {
                return;
            }
            _repicture(k, things);
        }
    }

    // Whether a thing with its foot at (x, foot) stands on something: a top, the floor, the
    // ground.
    bool _standsOn(float x, float foot) const {
        constexpr float kAbove = 6, kBelow = 14;
        return std::any_of(_supports.begin(), _supports.end(), [&](const Support& s) {
            return (s.type == SupportType::Ledge || s.type == SupportType::Ground) && x >= s.left &&
                   x <= s.right && foot >= s.top - kAbove && foot <= s.bottom + kBelow;
        });
    }

    // Moves the prop of index `k` of _props along what it stands or hangs on, by a third of a
    // run's step either way, where it still rests there. False where it cannot move.
    bool _stepAside(size_t k, double step) {
        Prop& p = _props[k];
        if (p.grows) {
            return false;
        }
        const float cx = p.left + p.width / 2, foot = p.top + p.height;
        for (const float side : {1.0f, -1.0f}) {
            const float shift = std::round(side * 0.33f * static_cast<float>(step));
            if (cx + shift < 20 || cx + shift > W - 20 ||
                (!p.hung && !_standsOn(cx + shift, foot))) {
                continue;
            }
            p.left += shift;
            return true;
        }
        return false;
    }

    // Where more than four things drawn (props, decorations, findable objects) stand evenly
    // spaced on a line, whatever put them there, a prop of the run steps aside along what it
    // rests on, the fifth or the one nearest it; where none can, one goes, one in front of an
    // object only where the run has no other: a run like that reads as a shop shelf.
    void _breakEvenRuns() {
        constexpr int kMostSteps = 400;
        for (int steps = 0;; ++steps) {
            std::vector<SceneThing> things = _propThings();
            const size_t props = _props.size();
            things.insert(things.end(), _decorations.begin(), _decorations.end());
            things.insert(things.end(), _objects.begin(), _objects.end());
            const std::vector<size_t> run = longestEvenRun(things);
            if (static_cast<int>(run.size()) <= kLongestFairRun) {
                return;
            }
            const double step = std::hypot(things[run[1]].x - things[run[0]].x,
                                           things[run[1]].y - things[run[0]].y);
            // The run's members from the fifth outwards.
            std::vector<size_t> order;
            for (size_t off = 0; off < run.size(); ++off) {
                for (const long at :
                     {long(kLongestFairRun) - long(off), long(kLongestFairRun) + long(off)}) {
                    if (at >= 0 && at < long(run.size()) &&
                        std::find(order.begin(), order.end(), run[at]) == order.end()) {
                        order.push_back(run[at]);
                    }
                }
            }
            const bool moved =
                steps < kMostSteps && std::any_of(order.begin(), order.end(), [&](size_t k) {
                    return k < props && _stepAside(k, step);
                });
            if (moved) {
                continue;
            }
            const auto drop =
                std::find_if(order.begin(), order.end(), [&](size_t k) { return k < props; });
            const auto last = std::find_if(order.begin(), order.end(),
                                           [&](size_t k) { return k < props + _front.size(); });
            if (drop != order.end()) {
                _drop(*drop);
            } else if (last != order.end()) {
                _drop(*last);
            } else {
                return;
            }
        }
    }

    // A step along a line that differs from the one before by a fifth at least, so that no run
    // of things stands evenly spaced.
    float _unevenStep(float step) {
        if (std::abs(step - _lastStep) < 0.2f * _lastStep) {
            step = _lastStep * (_random.uniform() < 0.5f ? 0.7f : 1.35f);
        }
        _lastStep = step;
        return step;
    }

    // Tables, mantels, sills and shelves hold groups with bare board between them, not a row
    // from end to end.
    void _groupLedge(const Support& s) {
        for (float x = s.left + _random.uniform(0, 40); x < s.right - 30;) {
            x = _group(_small, x, s.top + 1, s.right + 4, _random.range(2, 4), true);
            x += _unevenStep(_random.uniform(25, 110));
        }
    }

    // A few things hung on the wall between the furniture, the windows and the shelves, each on
    // its nail, far apart.
    void _wallKeepsakes(const Room& r) {
        if (_hung.empty()) {
            return;
        }
        std::vector<Box> clear = obstaclesFor(_level);
        for (const Room::Shelf& shelf : r.shelves) {
            clear.push_back({shelf.centre - shelf.halfWidth - 10,
                             shelf.centre + shelf.halfWidth + 10, shelf.y - 70, shelf.y + 50});
        }
        for (int i = 0, put = 0; i < 40 && put < 5; ++i) {
            const float x = _random.uniform(80, W - 80), y = _random.uniform(110, r.floorY - 230);
            const Pick pick = _pick(_hung, x, y, 1.0f, nullptr, kMostHung);
            if (!pick.kind) {
                continue;
            }
            const float size = pick.size;
            const Box box{x - size / 2 - 30, x + size / 2 + 30, y - size / 2 - 20,
                          y + size / 2 + 20};
            const bool blocked = std::any_of(clear.begin(), clear.end(), [&](const Box& b) {
                return box.left < b.right && box.right > b.left && box.top < b.bottom &&
                       box.bottom > b.top;
            });
            if (!blocked && _add(pick, x, y + size / 2, Rest::Hangs)) {
                clear.push_back(box);
                ++put;
            }
        }
    }

    // Things gather at the feet of the set pieces and in a few groups out on the floor, at any
    // depth, little near the bottom edge where the strip of objects to find is.
    void _floorGroups(const Room& r) {
        for (const SetPiece& piece : r.furniture) {
            const FurnitureOutline outline = outlineOf(piece.kind);
            const float base = piece.base > 0 ? piece.base : r.floorY;
            const float side = _random.uniform() < 0.5f ? -1.0f : 1.0f;
            const float x = piece.x + side * (outline.halfWidth * piece.scale + 10) - 40;
            _group(_large, x, base + _random.uniform(4, 14), W - 20, _random.range(1, 3));
        }
        for (int i = 0; i < 10; ++i) {
            const float x = _random.uniform(60, W - 200);
            const float foot = _random.uniform(r.floorY + 40, H - 130);
            _group(_random.uniform() < 0.6f ? _large : _small, x, foot, W - 20,
                   _random.range(2, 3));
        }
    }

    // Outdoors things gather at the feet of the set pieces and the trees, in groups along the
    // fence or railing with open ground between, and in clumps across the ground to the front.
    void _groundGroups(const Outdoor& o) {
        for (const SetPiece& piece : o.pieces) {
            const FurnitureOutline outline = outlineOf(piece.kind);
            const float side = _random.uniform() < 0.5f ? -1.0f : 1.0f;
            const float x = piece.x + side * (outline.halfWidth * piece.scale + 10) - 30;
            _group(_large, x, piece.base + _random.uniform(2, 10), W - 20, _random.range(1, 3));
        }
        for (const Outdoor::Tree& tree : o.trees) {
            _group(_small, tree.x - 70, std::min(H - 150, tree.base) - _random.uniform(0, 15),
                   W - 20, _random.range(2, 3));
        }
        const float back = o.horizon + 120;
        for (float x = 40 + _random.uniform(0, 60); x < W - 80;) {
            x = _group(_random.uniform() < 0.5f ? _large : _small, x,
                       back + _random.uniform(-6, 18), W - 20, _random.range(1, 3));
            x += _unevenStep(_random.uniform(90, 240));
        }
        constexpr int kClumps = 7;
        for (int i = 0; i < kClumps; ++i) {
            const float cx = 110 + (W - 220) * (i + _random.uniform(0.1f, 0.9f)) / kClumps;
            const float foot = _random.uniform(back + 70, H - 60);
            _group(i % 2 ? _large : _small, cx - 40, foot, W - 20, _random.range(1, 3));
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
            if (!p.support || p.support->type != SupportType::Branch) {
                continue;
            }
            const Point foot = anchorOf(SupportType::Branch, p.left, p.top, p.size);
            const float trunk = nearestTree(_level, foot.x).x;
            // Of the leaves' colours, those nearest the perching thing's.
            const Color lure = SceneProps::colourOf(*p.art, _emoji);
            for (int i = 0; i < 3; ++i) {
                // Along the branch, which rises from the trunk to the foot.
                const float t = _random.uniform(0.25f, 1.15f);
                const float x = trunk + (foot.x - trunk) * t;
                const float y = foot.y + 14 - 11 * std::min(t, 1.0f) + _random.uniform(-2, 6);
                _add(_pick(_leaves, x, y, 0.9f, &lure), x, y, Rest::Grows);
            }
        }
    }

    // Gives every findable object company of a colour like its own, never of its outline:
    // things beside it and behind it on what it stands on, a thing hung either side of what
    // hangs.
    void _surround() {
        const PlacedRows placed = placedRowsFor(_level);
        for (const PlacedRow& p : placed.rows) {
            if (!p.row->isObject) {
                continue;
            }
            // A thing on a nail of its own has no support of the scene, but hangs all the same.
            const SupportType type = holdOf(_level, p);
            if (type != SupportType::Hook && !p.support) {
                continue;
            }
            if (type == SupportType::Air || type == SupportType::Branch) {
                continue;
            }
            const Color lure = SceneProps::colourOf(*p.art, _emoji);
            const float cx = p.left + p.size / 2, foot = p.top + p.size - footInset(p.size);
            if (type == SupportType::Hook) {
                if (_hung.empty()) {
                    continue;
                }
                // Company either side, so that it never hangs alone on a bare stretch of
                // wall: a few tries a side, as the other hung things leave room.
                const float reachLeft = p.support ? p.support->left - p.size : 0,
                            reachRight = p.support ? p.support->right + p.size : W;
                for (const float side : {-1.0f, 1.0f}) {
                    for (int attempt = 0; attempt < 8; ++attempt) {
                        const float x = cx + side * p.size * _random.uniform(0.75f, 1.4f);
                        const float y = p.top + p.size * _random.uniform(0.1f, 1.0f);
                        if (x > reachLeft && x < reachRight &&
                            _add(_pick(_hung, x, y, 0.9f, &lure, kMostHung), x, y, Rest::Hangs)) {
                            break;
                        }
                    }
                }
                continue;
            }
            const auto& list = type == SupportType::Ground ? _large : _small;
            // Beside it on its own line, and two behind it, a little taller: further back on
            // the floor or the ground, on the same board on a top. Neighbours keep near their
            // real sizes, measured on the object as drawn in its square: beside it no larger
            // than it, behind it a little taller.
            const float drawn =
                p.size * static_cast<float>(ObjectPictures::drawnShare(_level, *p.row));
            const int count = _random.range(4, 6);
            for (int k = 0; k < count + 2; ++k) {
                const bool behind = k >= count;
                const float side = (k + (_random.next() & 1)) % 2 ? 1.0f : -1.0f;
                const float x =
                    cx + side * p.size *
                             (behind ? _random.uniform(0, 0.4f) : _random.uniform(0.35f, 1.1f));
                if (type == SupportType::Ledge && (x < p.support->left || x > p.support->right)) {
                    continue;
                }
                // On a top, what stands behind it stands on the same board and shows over it.
                const float at = behind && type == SupportType::Ground
                                     ? foot - p.size * _random.uniform(0.2f, 0.35f)
                                     : foot - _random.uniform(0, 3);
                Pick pick = _pick(list, x, at, _depth(at), &lure);
                if (!pick.kind) {
                    continue;
                }
                _unevenPile(pick, drawn * (behind ? 1.05f : 0.6f), drawn * (behind ? 1.5f : 1.05f));
                _add(pick, x, at);
            }
        }
    }

    // Puts things in front of some findable objects: more of them, and more of each, from the
    // first level to the last, never so much that an object loses its outline.
    void _tuck() {
        Cover cover(_level, _emoji);
        // The share of the findable objects tucked behind something, and the most of one hidden.
        // About half of them in the first levels, two thirds and more from level 4 on; each
        // hidden by 15 % to a most rising to 38 %, so that every object keeps 60 % in sight.
        const float share = _level <= 3 ? 0.5f + 0.04f * (_level - 1)
                                        : std::min(0.9f, 0.68f + 0.025f * (_level - 4));
        const float most = std::min(0.38f, 0.29f + 0.008f * _level);
        const PlacedRows placed = placedRowsFor(_level);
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
            const auto at =
                std::find_if(placed.rows.begin(), placed.rows.end(), [&](const PlacedRow& p) {
                    return std::string_view(p.row->name) == row.name && p.row->x == row.x &&
                           p.row->y == row.y;
                });
            if (tucked >= wanted || at == placed.rows.end()) {
                continue;
            }
            const float size = at->size, left = at->left, top = at->top;
            const Support* support = at->support;
            if (!support || support->type == SupportType::Hook ||
                support->type == SupportType::Air || support->type == SupportType::Branch) {
                continue;
            }
            // Drawn at a share of the object's size, so anything of the scene will do.
            const auto& list = _any;

            const float foot = top + size - footInset(size);
            for (int attempt = 0; attempt < 30; ++attempt) {
                // At one side of it, or a smaller thing before its middle.
                const float where = _random.uniform();
                const bool middle = where < 0.25f;
                const float cx = middle          ? left + size * _random.uniform(0.35f, 0.65f)
                                 : where < 0.62f ? left + size * _random.uniform(0.72f, 0.95f)
                                                 : left + size * _random.uniform(0.05f, 0.28f);
                Pick pick = _pick(list, cx, foot, 1.0f);
                if (!pick.kind) {
                    continue;
                }
                pick.size =
                    size * (middle ? _random.uniform(0.35f, 0.5f) : _random.uniform(0.45f, 0.8f));
                const Prop candidate =
                    _prop(pick.kind->emoji, cx,
                          foot + (support->type == SupportType::Ground ? 6 : 1), pick.size, true);
                if (cover.tryAdd(SceneProps::picture(_level, candidate, 1.0, _emoji),
                                 candidate.left, candidate.top, i, 0.15f, most)) {
                    ++_uses[pick.kind->emoji];
                    _front.push_back(candidate);
                    ++tucked;
                    break;
                }
            }
        }
    }

    int _level;
    ShadedEmoji& _emoji;
    Random _random;
    std::vector<PropKind> _small, _large, _hung, _any;
    std::vector<PropKind> _leaves;  // on the trees' branches, outdoors
    std::map<std::string, Color> _colours;
    std::map<std::string, int> _uses;
    std::vector<Prop> _props;
    std::vector<Prop> _front;                        // in front of findable objects, painted last
    std::vector<SceneThing> _decorations, _objects;  // the level's rows (_measureRows)
    double _objectDiagonal = 0;
    std::vector<Support> _supports = supportsFor(_level);
    float _lastStep = 1;  // the last step along a line of things (_unevenStep)
};
}  // namespace

const std::vector<Prop>& SceneProps::forLevel(int level, ShadedEmoji& emoji) {
    static std::array<std::once_flag, LevelTables::kLastLevel + 1> once;
    static std::array<std::vector<Prop>, LevelTables::kLastLevel + 1> props;
    level = std::clamp(level, LevelTables::kFirstLevel, LevelTables::kLastLevel);
    std::call_once(once[level], [&] { props[level] = Layout(level, emoji).build(); });
    return props[level];
}

Color SceneProps::colourOf(const ObjectArt& art, ShadedEmoji& emoji) {
    return art.emoji[0] ? _meanColour(emoji.picture(art.emoji))
                        : Color::rgb(art.colour.red, art.colour.green, art.colour.blue);
}

Image SceneProps::picture(int level, const Prop& prop, double scale, ShadedEmoji& emoji) {
    const float cx = prop.left + prop.width / 2, cy = prop.top + prop.height / 2;
    if (prop.turn == 0) {
        Image picture =
            emoji.sized(prop.emoji, pixels(prop.width, scale), pixels(prop.height, scale));
        SceneLight::apply(picture, level, cx, cy);
        return picture;
    }
    // Lit upright for the way it will lie, then turned, and fitted to its box at this scale.
    Image upright = emoji.sized(prop.emoji, pixels(prop.uprightWidth, scale),
                                pixels(prop.uprightHeight, scale));
    SceneLight::apply(upright, level, cx, cy, prop.turn);
    return upright.turned(prop.turn).resized(pixels(prop.width, scale), pixels(prop.height, scale));
}

}  // namespace assetgen
