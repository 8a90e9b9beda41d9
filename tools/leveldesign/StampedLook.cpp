/*
 * Measures how regular a set of drawn things looks, in two independent passes over the caller's
 * list. The run search takes pairs of things as the first step of a line and walks on by that
 * step, asking a grid built once per call which thing stands nearest each predicted point. The
 * repeat count groups things by picture and compares each pair within a group. Both answer with
 * indices, which hold only while the caller's vector keeps its order.
 */
#include "tools/leveldesign/StampedLook.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <unordered_map>

namespace assetgen {
namespace {

// Things stand in a row when the step is between these many of their diagonals (farther apart
// they read as scattered, not as a row).
constexpr double kRowStepLeast = 0.25, kRowStepMost = 2.0;

// The things by the square of the plane they stand in, to find those near a point quickly.
class Grid {
public:
    static constexpr double kCell = 48;

    explicit Grid(const std::vector<SceneThing>& things) : _things(things) {
        for (size_t i = 0; i < things.size(); ++i) {
            _cells[_key(_cellOf(things[i].x), _cellOf(things[i].y))].push_back(i);
        }
    }

    // Calls `f` with every thing whose centre may lie within `radius` of (x, y).
    template <typename F>
    void near(double x, double y, double radius, F f) const {
        // A radius of 50 about x = 100 spans 50 to 150, so squares 1 to 3. Whole squares are
        // visited, so `f` must check the distance itself.
        const int x0 = _cellOf(x - radius), x1 = _cellOf(x + radius);
        const int y0 = _cellOf(y - radius), y1 = _cellOf(y + radius);
        for (int cy = y0; cy <= y1; ++cy) {
            for (int cx = x0; cx <= x1; ++cx) {
                if (const auto it = _cells.find(_key(cx, cy)); it != _cells.end()) {
                    for (size_t i : it->second) {
                        f(i);
                    }
                }
            }
        }
    }

private:
    static int _cellOf(double v) { return static_cast<int>(std::floor(v / kCell)); }
    static long long _key(int cx, int cy) {
        // The unsigned cast stops a negative cy from spreading its sign bits over cx in the upper
        // half.
        return (static_cast<long long>(cx) << 32) ^ static_cast<unsigned>(cy);
    }

    const std::vector<SceneThing>& _things;
    std::unordered_map<long long, std::vector<size_t>> _cells;
};

}  // namespace

std::vector<size_t> longestEvenRun(const std::vector<SceneThing>& things, double slack) {
    std::vector<size_t> longest;
    if (!things.empty()) {
        // A lone thing is a run of one, so only empty input gives an empty answer.
        longest.push_back(0);
    }
    double largest = 0;
    for (const SceneThing& t : things) {
        largest = std::max(largest, t.diagonal);
    }
    const Grid grid(things);
    // Marks the things of the current walk, so none is taken twice and every walk ends.
    std::vector<char> inRun(things.size(), 0);
    std::vector<size_t> run;
    for (size_t i = 0; i < things.size(); ++i) {
        grid.near(things[i].x, things[i].y, kRowStepMost * largest, [&](size_t j) {
            const double vx = things[j].x - things[i].x, vy = things[j].y - things[i].y;
            // Each line once, left to right (or downwards when upright).
            if (i == j || vx < 0 || (vx == 0 && vy <= 0)) {
                return;
            }
            const double step = std::hypot(vx, vy);
            const double small = std::min(things[i].diagonal, things[j].diagonal),
                         large = std::max(things[i].diagonal, things[j].diagonal);
            // With diagonals 40 and 60, steps from 10 to 120 pass.
            if (step < kRowStepLeast * small || step > kRowStepMost * large) {
                return;
            }
            run = {i, j};
            inRun[i] = inRun[j] = 1;
            double x = things[j].x, y = things[j].y;
            for (;;) {
                // The step stays that of the first pair but starts from the thing actually found,
                // so small errors may add up. At 0, 100, 210 and 320 with slack 0.15, the
                // predictions 200 and 310 each miss by 10, within 15, and all four join.
                const double px = x + vx, py = y + vy;
                size_t next = things.size();
                double best = slack * step;
                grid.near(px, py, best, [&](size_t k) {
                    const double off = std::hypot(things[k].x - px, things[k].y - py);
                    // Equal distances go to the lower index, whatever order the squares are
                    // visited in.
                    if (!inRun[k] && (off < best || (off == best && k < next))) {
                        best = off;
                        next = k;
                    }
                });
                if (next == things.size()) {
                    break;
                }
                inRun[next] = 1;
                run.push_back(next);
                x = things[next].x;
                y = things[next].y;
            }
            for (size_t k : run) {
                inRun[k] = 0;
            }
            if (run.size() > longest.size()) {
                longest = run;
            }
        });
    }
    return longest;
}

Repeats repeatsOf(const std::vector<SceneThing>& things, double objectDiagonal) {
    Repeats out;
    std::map<std::string, std::vector<size_t>> byPicture;
    for (size_t i = 0; i < things.size(); ++i) {
        byPicture[things[i].picture].push_back(i);
    }
    bool found = false;
    for (const auto& [picture, same] : byPicture) {
        if (static_cast<int>(same.size()) > out.most) {
            out.most = static_cast<int>(same.size());
            out.mostPicture = picture;
        }
        for (size_t a = 0; a < same.size(); ++a) {
            for (size_t b = a + 1; b < same.size(); ++b) {
                const SceneThing &p = things[same[a]], &q = things[same[b]];
                // For diagonals 20 and 30 and an objectDiagonal of 60, centres 90 apart count as
                // 1.5, not 3.6.
                const double unit = std::max(objectDiagonal, (p.diagonal + q.diagonal) / 2);
                const double apart = std::hypot(p.x - q.x, p.y - q.y) / unit;
                // Without `found`, the starting 0 in closest would beat every real distance.
                if (!found || apart < out.closest) {
                    found = true;
                    out.closest = apart;
                    out.closestPicture = picture;
                    out.first = same[a];
                    out.second = same[b];
                }
            }
        }
    }
    return out;
}

}  // namespace assetgen
