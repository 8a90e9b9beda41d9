/*
 * Measures how well each findable object hides in its level. Each level is composed at one pixel
 * per design point and converted to CIELAB, a map of which layer ends up on top at each pixel is
 * built, and every object is then compared with the ring of pixels around it. The three per-pixel
 * arrays and the coverage map share the index y * width + x, and the boxes share the layers'
 * indices, so neither order may change on its own. Writing the report runs one job per level, then
 * joins the results in level order into JSON lines and a printed table.
 */
#include "tools/assetgen/SceneReport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <mutex>
#include <sstream>

#include "game/level/LevelTables.h"
#include "tools/assetgen/Backgrounds.h"
#include "tools/assetgen/Codecs.h"
#include "tools/assetgen/Lab.h"
#include "tools/assetgen/LevelComposition.h"
#include "tools/assetgen/SceneProps.h"
#include "tools/assetgen/TaskPool.h"

namespace assetgen {
namespace {

// The report measures the 720p pictures, one pixel per design point.
constexpr double kScale = 1.0;
// A pixel belongs to a picture where the picture is more than half opaque (its soft shadow
// does not).
constexpr std::uint8_t kOpaque = 128;
// The comparison is strict, so a lightness step of exactly 12 still counts as flat.
constexpr double kDetailStep = 12;

// Pixel boxes of the scene, right and bottom exclusive.
struct PixelBox {
    // The default, all zeros, is an empty box, which is what a picture without opaque pixels gets.
    int left = 0, top = 0, right = 0, bottom = 0;
    bool empty() const { return right <= left || bottom <= top; }
    // Centres lie on pixel edges or middles: a box from 3 to 4 has its centre at 3.5, which is why
    // pixels are later measured from x + 0.5.
    double centreX() const { return (left + right) / 2.0; }
    double centreY() const { return (top + bottom) / 2.0; }
    double diagonal() const { return std::hypot(right - left, bottom - top); }
};

// Finds the box inside the picture first and shifts it to the scene at the end. It starts inside
// out (left at the width, right at -1), so that the first opaque pixel sets all four sides. A lone
// opaque pixel at (3, 4) of a picture placed at (10, 20) gives 3, 4, 4, 5 and returns 13, 24, 14,
// 25. The box is not clipped to the scene.
PixelBox _opaqueBox(const Image& picture, int left, int top) {
    PixelBox box{picture.width(), picture.height(), -1, -1};
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            if (picture.data()[(static_cast<size_t>(y) * picture.width() + x) * 4 + 3] >= kOpaque) {
                box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x + 1),
                       std::max(box.bottom, y + 1)};
            }
        }
    }
    // An opaque pixel makes right at least 1, so a negative value means that none was found;
    // shifting such a box would hide that it is empty.
    if (box.right < 0) {
        return {};
    }
    return {box.left + left, box.top + top, box.right + left, box.bottom + top};
}

// The scene's pixels, each marked with the last layer that covers it opaquely (or -1), and
// each layer's own footprint before any cut.
class Coverage {
public:
    explicit Coverage(const LevelComposition& scene)
        : _width(scene.scene().width()),
          _height(scene.scene().height()),
          _owner(static_cast<size_t>(_width) * _height, -1) {
        // Layers are marked in drawing order and a later one overwrites an earlier one, so the
        // index left at a pixel is that of the topmost layer. The drawn pictures are used here,
        // cuts included, so where an object is cut the pixel stays with whatever lies below it.
        const auto& layers = scene.layers();
        for (size_t i = 0; i < layers.size(); ++i) {
            _mark(layers[i].drawn, layers[i].left, layers[i].top,
                  [&](size_t at) { _owner[at] = static_cast<int>(i); });
        }
    }

    int owner(int x, int y) const { return _owner[static_cast<size_t>(y) * _width + x]; }

    // Calls `f` with every scene pixel index where the picture placed at (left, top) is opaque.
    template <typename F>
    void forOpaque(const Image& picture, int left, int top, F f) const {
        _mark(picture, left, top, f);
    }

private:
    // Shared by the constructor and forOpaque, so both use the same opacity limit and the same
    // clipping. Pixels that fall outside the scene are skipped, which keeps every index passed to
    // `f` valid for arrays of the scene's size; an object's part beyond the edge therefore counts
    // neither as whole nor as visible.
    template <typename F>
    void _mark(const Image& picture, int left, int top, F f) const {
        for (int y = 0; y < picture.height(); ++y) {
            const int sy = top + y;
            if (sy < 0 || sy >= _height) {
                continue;
            }
            for (int x = 0; x < picture.width(); ++x) {
                const int sx = left + x;
                if (sx >= 0 && sx < _width &&
                    picture.data()[(static_cast<size_t>(y) * picture.width() + x) * 4 + 3] >=
                        kOpaque) {
                    f(static_cast<size_t>(sy) * _width + sx);
                }
            }
        }
    }

    // These must stay declared before _owner: members are initialised in this order, and the
    // constructor computes the size of _owner from them.
    int _width, _height;
    std::vector<int> _owner;
};

// Takes a copy, since it sorts. An even count averages the middle two: 1, 3, 8, 10 gives 5.5. No
// values give 0.
double _median(std::vector<double> values) {
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Escapes quotes and backslashes in the name, the other bytes passing through as they are, and
// ends the record with a line break so that records can simply be joined.
std::string _json(const ObjectMeasure& m) {
    std::string name;
    for (char c : m.name) {
        if (c == '"' || c == '\\') {
            name += '\\';
        }
        name += c;
    }
    char line[512];
    std::snprintf(line, sizeof line,
                  "{\"level\":%d,\"name\":\"%s\",\"visibleShare\":%.4f,\"nearby\":%d,"
                  "\"contrast\":%.3f,\"spread\":%.3f,\"salience\":%.4f,\"detail\":%.4f,"
                  "\"size\":%.1f}\n",
                  m.level, name.c_str(), m.visibleShare, m.nearby, m.contrast, m.spread, m.salience,
                  m.detail, m.size);
    return line;
}

}  // namespace

std::vector<ObjectMeasure> SceneReport::measureLevel(int level, ShadedEmoji& emoji) {
    const LevelComposition composition(level, kScale, emoji);
    const Image& scene = composition.scene();
    const int w = scene.width(), h = scene.height();
    // One index serves the scene and its background, which relies on both having the same size.
    std::vector<Lab> lab(static_cast<size_t>(w) * h);
    std::vector<double> paintedLightness(lab.size());
    for (size_t i = 0; i < lab.size(); ++i) {
        lab[i] = Lab::of(scene.data() + i * 4);
        paintedLightness[i] = Lab::of(composition.background().data() + i * 4).l;
    }
    const Coverage coverage(composition);
    const auto& layers = composition.layers();
    // Boxes come from the whole pictures, so being covered or cut neither shrinks an object nor
    // moves its centre. Empty ones are kept too, so that boxes[i] still belongs to layers[i].
    std::vector<PixelBox> boxes;
    for (const LevelComposition::Layer& layer : layers) {
        boxes.push_back(_opaqueBox(layer.whole, layer.left, layer.top));
    }
    // Everything that can count as a neighbour: each row with opaque pixels, by its opaque box,
    // and each painted prop, by the middle of its picture.
    std::vector<std::pair<double, double>> centres;
    for (const PixelBox& box : boxes) {
        if (!box.empty()) {
            centres.push_back({box.centreX(), box.centreY()});
        }
    }
    for (const Prop& prop : SceneProps::forLevel(level, emoji)) {
        centres.push_back(
            {(prop.left + prop.width / 2) * kScale, (prop.top + prop.height / 2) * kScale});
    }

    std::vector<ObjectMeasure> out;
    for (size_t i = 0; i < layers.size(); ++i) {
        const LevelComposition::Layer& layer = layers[i];
        const PixelBox& box = boxes[i];
        // Rows that are not objects get no measure of their own, but they have already taken part
        // as covering layers and as neighbours.
        if (!layer.row.isObject || box.empty()) {
            continue;
        }
        ObjectMeasure m;
        m.level = level;
        m.name = layer.row.name;
        // Marks the whole footprint, covered parts included, so that a prop or layer lying over
        // the object counts neither in its ring nor in its surroundings.
        std::vector<bool> own(lab.size(), false);
        long whole = 0, visible = 0;
        LabMean object;
        coverage.forOpaque(layer.whole, layer.left, layer.top, [&](size_t at) {
            own[at] = true;
            ++whole;
            // Only pixels where this layer is the topmost add to the mean colour; elsewhere the
            // scene shows something else's colour.
            if (coverage.owner(static_cast<int>(at % w), static_cast<int>(at / w)) ==
                static_cast<int>(i)) {
                ++visible;
                object.add(lab[at]);
            }
        });
        m.visibleShare = whole ? static_cast<double>(visible) / whole : 0;
        const double d = box.diagonal(), cx = box.centreX(), cy = box.centreY();
        m.size = std::max(box.right - box.left, box.bottom - box.top) / kScale;

        LabMean ring;
        std::vector<size_t> ringPixels;
        long detailed = 0, around = 0;
        // The scan covers a square that holds the largest circle needed, clamped to the scene. For
        // d = 40 it reaches 60 pixels from the centre; the ring takes distances 20 to 40 and the
        // detail share everything up to 60, so a pixel at distance 30 counts for both.
        const int reach = static_cast<int>(std::ceil(1.5 * d));
        for (int y = std::max(0, static_cast<int>(cy) - reach);
             y < std::min(h, static_cast<int>(cy) + reach + 1); ++y) {
            for (int x = std::max(0, static_cast<int>(cx) - reach);
                 x < std::min(w, static_cast<int>(cx) + reach + 1); ++x) {
                const size_t at = static_cast<size_t>(y) * w + x;
                if (own[at]) {
                    continue;
                }
                const double r = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
                if (r >= d / 2 && r <= d) {
                    ring.add(lab[at]);
                    ringPixels.push_back(at);
                }
                if (r <= 1.5 * d) {
                    ++around;
                    const double l = paintedLightness[at];
                    // Uses the background's lightness, so the layers drawn over it add no detail.
                    // The tests for y > 0 and x > 0 come first because the top row and the left
                    // column have no such neighbour to read.
                    if ((y > 0 && std::abs(l - paintedLightness[at - w]) > kDetailStep) ||
                        (x > 0 && std::abs(l - paintedLightness[at - 1]) > kDetailStep)) {
                        ++detailed;
                    }
                }
            }
        }
        // The mean has to be known before distances to it can be summed, hence the second pass
        // over the remembered ring pixels.
        const Lab ringMean = ring.value();
        double spread = 0;
        for (size_t at : ringPixels) {
            spread += lab[at].distance(ringMean);
        }
        m.spread = ringPixels.empty() ? 0 : spread / ringPixels.size();
        m.contrast = object.value().distance(ringMean);
        // The floor of 1 keeps a nearly even ring from blowing up the ratio: contrast 24 over
        // spread 8 gives 3, while over spread 0.5 it gives 24, not 48.
        m.salience = m.contrast / std::max(1.0, m.spread);
        m.detail = around ? static_cast<double>(detailed) / around : 0;
        for (const auto& [ox, oy] : centres) {
            // The object's own centre is in the list as well; it was computed from the same box,
            // so exact comparison finds it.
            if ((ox != cx || oy != cy) && std::hypot(ox - cx, oy - cy) <= 1.5 * d) {
                ++m.nearby;
            }
        }
        out.push_back(std::move(m));
    }
    return out;
}

std::string SceneReport::summary(const std::vector<ObjectMeasure>& measures) {
    // Key 0 gathers the objects of all levels for the closing row. Real levels start at 1, so the
    // loop below skips it.
    std::map<int, std::vector<const ObjectMeasure*>> byLevel;
    for (const ObjectMeasure& m : measures) {
        byLevel[m.level].push_back(&m);
        byLevel[0].push_back(&m);
    }
    std::ostringstream out;
    out << "level objects salience contrast-min spread detail nearby tucked-10-40% over-40% "
           "size-min visible-min\n";
    auto row = [&](const std::string& label, const std::vector<const ObjectMeasure*>& ms) {
        std::vector<double> salience, spread, detail, nearby;
        double contrastMin = 1e9, sizeMin = 1e9, visibleMin = 1;
        int tucked = 0, over = 0;
        for (const ObjectMeasure* m : ms) {
            salience.push_back(m->salience);
            spread.push_back(m->spread);
            detail.push_back(m->detail);
            nearby.push_back(m->nearby);
            contrastMin = std::min(contrastMin, m->contrast);
            sizeMin = std::min(sizeMin, m->size);
            visibleMin = std::min(visibleMin, m->visibleShare);
            const double covered = 1 - m->visibleShare;
            // Each comparison adds 0 or 1. A visible share of 0.75 means 0.25 covered, which
            // counts as tucked; both limits belong to that band, and anything above 0.40 goes to
            // `over`.
            tucked += covered >= 0.10 && covered <= 0.40;
            over += covered > 0.40;
        }
        char line[256];
        std::snprintf(line, sizeof line,
                      "%-5s %7zu %8.2f %12.1f %6.1f %6.3f %6.1f %12.0f%% %8d %8.0f %11.2f\n",
                      label.c_str(), ms.size(), _median(salience), contrastMin, _median(spread),
                      _median(detail), _median(nearby),
                      100.0 * tucked / std::max<size_t>(1, ms.size()), over, sizeMin, visibleMin);
        out << line;
    };
    for (const auto& [level, ms] : byLevel) {
        if (level > 0) {
            row(std::to_string(level), ms);
        }
    }
    row("all", byLevel[0]);
    return out.str();
}

bool SceneReport::write(const std::string& path, ShadedEmoji& emoji, unsigned threads) {
    // Sized before any job starts, and each job fills only its own slot, so the jobs need no lock
    // and the output order does not depend on which finishes first.
    std::vector<std::vector<ObjectMeasure>> levels(Backgrounds::kLevels);
    std::vector<TaskPool::Job> jobs;
    for (int level = 1; level <= Backgrounds::kLevels; ++level) {
        // `level` is captured by value because the loop goes on changing it. A level that yields
        // no measures makes its job fail, and then nothing is printed or written.
        jobs.push_back({"scene report " + std::to_string(level), [&, level] {
                            levels[level - 1] = measureLevel(level, emoji);
                            return !levels[level - 1].empty();
                        }});
    }
    if (!TaskPool::runAll(jobs, threads)) {
        return false;
    }
    std::vector<ObjectMeasure> all;
    std::string text;
    for (const auto& level : levels) {
        for (const ObjectMeasure& m : level) {
            text += _json(m);
            all.push_back(m);
        }
    }
    std::fputs(summary(all).c_str(), stdout);
    return writeText(text, path);
}

}  // namespace assetgen
