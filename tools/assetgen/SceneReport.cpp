/*
 * Measures how each findable object stands out in its level's composed scene, and how repetitive
 * the scene's props are. A level is composed once into pictures and layers; the object pass turns
 * its pixels to Lab, works out which layer owns each pixel and compares an object with its
 * surroundings at distances scaled to its own size, while the scene pass looks at props and layers
 * as a list of placed pictures. Writing the report runs one job per level, each filling its own
 * slot, then joins the results in level order into JSON lines and a printed table.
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
#include "tools/assetgen/ObjectPictures.h"
#include "tools/assetgen/SceneProps.h"
#include "tools/assetgen/TaskPool.h"
#include "tools/leveldesign/LookAlikes.h"
#include "tools/leveldesign/ScenePlan.h"
#include "tools/leveldesign/StampedLook.h"

namespace assetgen {
namespace {

// The report measures the 720p pictures, one pixel per design point.
constexpr double kScale = 1.0;
// A pixel belongs to a picture where the picture is more than half opaque (its soft shadow
// does not).
constexpr std::uint8_t kOpaque = 128;
// Two neighbouring pixels of the painted background whose lightness differs by more than this
// count as detail.
constexpr double kDetailStep = 12;
// A picture whose mean colour is greyer than this has no hue to keep.
constexpr double kHuedChroma = 10;

double _chroma(const Lab& c) {
    return std::hypot(c.a, c.b);
}

// Pixel boxes of the scene, right and bottom exclusive.
struct PixelBox {
    // The default box has no area, so `empty()` holds for it; a picture without opaque pixels is
    // given this box.
    int left = 0, top = 0, right = 0, bottom = 0;
    bool empty() const { return right <= left || bottom <= top; }
    double centreX() const { return (left + right) / 2.0; }
    double centreY() const { return (top + bottom) / 2.0; }
    double diagonal() const { return std::hypot(right - left, bottom - top); }
};

// Finds the smallest box round the opaque pixels, then moves it from picture to scene coordinates.
// The starting box is inside out, so the first opaque pixel sets all four sides. A single opaque
// pixel at (3, 5) of a picture placed at (10, 20) gives left 13, top 25, right 14, bottom 26.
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
    // The right side is still -1 when no pixel was opaque, since a found pixel makes it at least
    // 1.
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
        // Layers are marked in painting order, so a later layer overwrites the index of an earlier
        // one. The `drawn` picture is used here, whereas visibility is later judged by walking the
        // `whole` one over these marks.
        const auto& layers = scene.layers();
        for (size_t i = 0; i < layers.size(); ++i) {
            _mark(layers[i].drawn, layers[i].left, layers[i].top,
                  [&](size_t at) { _owner[at] = static_cast<int>(i); });
        }
    }

    // There is no range check: x and y must lie inside the scene, as they do for an index handed
    // out by `forOpaque`.
    int owner(int x, int y) const { return _owner[static_cast<size_t>(y) * _width + x]; }

    // Calls `f` with every scene pixel index where the picture placed at (left, top) is opaque.
    template <typename F>
    void forOpaque(const Image& picture, int left, int top, F f) const {
        _mark(picture, left, top, f);
    }

private:
    // Shared by the constructor and `forOpaque`, so both apply the same opacity threshold and
    // clipping. Parts of a picture that hang over the scene's edge are skipped, hence `f` receives
    // just indices that are valid for a scene-sized array.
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

    // Declared before `_owner` because members are initialised in declaration order and its size
    // is computed from these two.
    int _width, _height;
    // Row by row: the pixel (x, y) is at y * width + x.
    std::vector<int> _owner;
};

// Takes a copy because it sorts. An even count averages the two middle values, so {1, 2, 4, 9}
// gives 3; an empty list gives 0.
double _median(std::vector<double> values) {
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// One object as one line of JSON. A quote or backslash in the name gets a backslash before it, so
// that it does not end the string early.
std::string _json(const ObjectMeasure& m) {
    std::string name;
    for (char c : m.name) {
        if (c == '"' || c == '\\') {
            name += '\\';
        }
        name += c;
    }
    char line[640];
    std::snprintf(line, sizeof line,
                  "{\"level\":%d,\"name\":\"%s\",\"visibleShare\":%.4f,\"nearby\":%d,"
                  "\"contrast\":%.3f,\"spread\":%.3f,\"salience\":%.4f,\"detail\":%.4f,"
                  "\"size\":%.1f,\"chromaRatio\":%.4f,\"coveredByFindable\":%.4f,"
                  "\"ellipseCover\":%.4f,\"rectCover\":%.4f,\"colourKept\":%.4f,"
                  "\"hueTurn\":%.2f,\"lures\":%d,\"turn\":%.1f,\"hung\":%s,"
                  "\"wallCompany\":%d,\"companyHeights\":%.3f}\n",
                  m.level, name.c_str(), m.visibleShare, m.nearby, m.contrast, m.spread, m.salience,
                  m.detail, m.size, m.chromaRatio, m.coveredByFindable, m.ellipseCover, m.rectCover,
                  m.colourKept, m.hueTurn, m.lures, m.turn, m.hung ? "true" : "false",
                  m.wallCompany, m.companyHeights);
    return line;
}

// A scene's line opens with the key "scene" where an object's opens with "level", which tells the
// two kinds apart in the same file.
std::string _json(const SceneMeasure& m) {
    char line[2048];
    std::snprintf(line, sizeof line,
                  "{\"scene\":%d,\"propRepeats\":%d,\"mostRepeated\":\"%s\","
                  "\"closestRepeat\":%.3f,\"closestPicture\":\"%s\",\"longestRow\":%d,"
                  "\"row\":\"%s\",\"turnedProps\":%.3f}\n",
                  m.level, m.propRepeats, m.mostRepeated.c_str(), m.closestRepeat,
                  m.closestPicture.c_str(), m.longestRow, m.row.c_str(), m.turnedProps);
    return line;
}

// What the scene draws, as the eye takes it in: every painted prop, then every row of the
// level (decorations and findable objects alike), each with its picture and its opaque box.
std::vector<SceneThing> _things(const LevelComposition& composition,
                                const std::vector<PixelBox>& boxes, ShadedEmoji& emoji) {
    // `_measureScene` relies on this order: exactly one entry per prop, then one per layer whose
    // box is not empty, in layer order. Adding, dropping or reordering entries here would make it
    // read the wrong ones.
    std::vector<SceneThing> out;
    for (const Prop& prop : SceneProps::forLevel(composition.level(), emoji)) {
        out.push_back({prop.emoji, (prop.left + prop.width / 2) * kScale,
                       (prop.top + prop.height / 2) * kScale,
                       std::hypot(prop.width, prop.height) * kScale});
    }
    const auto& layers = composition.layers();
    for (size_t i = 0; i < layers.size(); ++i) {
        // A layer with no opaque pixel has no place in the scene; `_measureScene` skips by the
        // same test to stay in step.
        if (!boxes[i].empty()) {
            out.push_back({ObjectPictures::pictureName(layers[i].row.name), boxes[i].centreX(),
                           boxes[i].centreY(), boxes[i].diagonal()});
        }
    }
    return out;
}

}  // namespace

// Averages the colour of the opaque pixels. Chroma is averaged pixel by pixel, apart from a and b,
// because opposite hues cancel in the latter: half the pixels at a = 40 and half at a = -40 give a
// mean a of 0 but a mean chroma of 40. With no opaque pixel the result keeps its default values.
PictureColour PictureColour::of(const Image& picture) {
    PictureColour out;
    long count = 0;
    const std::uint8_t* p = picture.data();
    for (size_t i = 0, n = static_cast<size_t>(picture.width()) * picture.height(); i < n;
         ++i, p += 4) {
        if (p[3] >= kOpaque) {
            const Lab c = Lab::of(p);
            out.chroma += c.chroma();
            out.a += c.a;
            out.b += c.b;
            ++count;
        }
    }
    if (count > 0) {
        out.chroma /= count;
        out.a /= count;
        out.b /= count;
    }
    return out;
}

// Tells how closely the opaque shape fills an ellipse and a rectangle. It takes the shape's centre
// and second moments, derives the principal axes from them, and compares the pixels with the
// ellipse of the same moments and with the tightest box along those axes. Working on the principal
// axes makes the result nearly independent of how the picture is turned. A picture without opaque
// pixels returns the default value.
SilhouetteCover SilhouetteCover::of(const Image& picture) {
    std::vector<std::pair<double, double>> inside;
    double mx = 0, my = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            if (picture.data()[(static_cast<size_t>(y) * picture.width() + x) * 4 + 3] >= kOpaque) {
                // Pixel centres, half a pixel in from the corner.
                inside.push_back({x + 0.5, y + 0.5});
                mx += x + 0.5;
                my += y + 0.5;
            }
        }
    }
    if (inside.empty()) {
        return {};
    }
    const double n = static_cast<double>(inside.size());
    mx /= n;
    my /= n;
    double sxx = 0, syy = 0, sxy = 0;
    for (const auto& [x, y] : inside) {
        sxx += (x - mx) * (x - mx);
        syy += (y - my) * (y - my);
        sxy += (x - mx) * (y - my);
    }
    sxx /= n;
    syy /= n;
    sxy /= n;
    // The principal axes; a filled ellipse with half axes a, b has the variances a²/4, b²/4
    // along them (a pixel's own spread, 1/12, added back).
    const double angle = 0.5 * std::atan2(2 * sxy, sxx - syy);
    // (ux, uy) is the unit vector of the long axis; the short axis is (-uy, ux).
    const double ux = std::cos(angle), uy = std::sin(angle);
    // mean + half and mean - half are the variances along the long and short axes, the eigenvalues
    // of the covariance matrix. For a straight line of pixels the smaller is zero, and the added
    // 1/12 keeps the short half axis above zero, so the ellipse test below can divide by it.
    const double mean = (sxx + syy) / 2, half = std::hypot((sxx - syy) / 2, sxy);
    const double a = 2 * std::sqrt(mean + half + 1.0 / 12),
                 b = 2 * std::sqrt(mean - half + 1.0 / 12);
    long both = 0;
    double minU = 1e9, maxU = -1e9, minV = 1e9, maxV = -1e9;
    for (const auto& [x, y] : inside) {
        const double u = (x - mx) * ux + (y - my) * uy, v = -(x - mx) * uy + (y - my) * ux;
        // Counts a pixel when its centre lies in the ellipse.
        both += (u * u) / (a * a) + (v * v) / (b * b) <= 1;
        minU = std::min(minU, u);
        maxU = std::max(maxU, u);
        minV = std::min(minV, v);
        maxV = std::max(maxV, v);
    }
    const double ellipseArea = 3.14159265358979 * a * b;
    SilhouetteCover out;
    // Shared area over joint area, so both spilling out of the ellipse and leaving it unfilled
    // lower the value. With 100 pixels, an ellipse of area 100 and 90 pixels inside it, this is 90
    // / 110, about 0.82.
    out.ellipse = both / (n + ellipseArea - both);
    // Each extreme pixel reaches half a pixel further.
    out.rect = n / ((maxU - minU + 1) * (maxV - minV + 1));
    return out;
}

namespace {

// One box per layer at the layer's own index, empty ones included, so that boxes and layers can be
// walked together. The boxes come from `whole`, so an object that is cut in the scene keeps its
// full size and centre.
std::vector<PixelBox> _boxes(const LevelComposition& composition) {
    std::vector<PixelBox> boxes;
    for (const LevelComposition::Layer& layer : composition.layers()) {
        boxes.push_back(_opaqueBox(layer.whole, layer.left, layer.top));
    }
    return boxes;
}

// Gives one measure per findable layer that has opaque pixels, in layer order. Work common to the
// objects (Lab colours, pixel owners, prop looks) is done once up front; the loop then counts
// visible pixels, compares the scene picture with the thumbnail, scans the surroundings and looks
// for neighbouring props.
std::vector<ObjectMeasure> _measureObjects(const LevelComposition& composition,
                                           ShadedEmoji& emoji) {
    const int level = composition.level();
    const Image& scene = composition.scene();
    const int w = scene.width(), h = scene.height();
    std::vector<Lab> lab(static_cast<size_t>(w) * h);
    // Lightness of the background alone, without the layers, so that `detail` judges the painting
    // and not the objects lying on it. It is read with the scene's indices, so the background must
    // have the scene's size.
    std::vector<double> paintedLightness(lab.size());
    for (size_t i = 0; i < lab.size(); ++i) {
        lab[i] = Lab::of(scene.data() + i * 4);
        paintedLightness[i] = Lab::of(composition.background().data() + i * 4).l;
    }
    const Coverage coverage(composition);
    const auto& layers = composition.layers();
    const std::vector<PixelBox> boxes = _boxes(composition);
    // Centres of everything that can count as a neighbour: layers here, props added below. An
    // object's own centre is among them and is left out when neighbours are counted.
    std::vector<std::pair<double, double>> centres;
    for (const PixelBox& box : boxes) {
        if (!box.empty()) {
            centres.push_back({box.centreX(), box.centreY()});
        }
    }
    // What the object loop needs of a prop, gathered once so that the prop's picture is not made
    // again for each object.
    struct PropLook {
        double x, y;
        Lab colour;
        std::string lookAlike;
        bool hung, standing;
        double height;
    };
    std::vector<PropLook> propLooks;
    for (const Prop& prop : SceneProps::forLevel(level, emoji)) {
        centres.push_back(
            {(prop.left + prop.width / 2) * kScale, (prop.top + prop.height / 2) * kScale});
        LabMean colour;
        // The colour is taken from the prop as the scene shows it, so that it can be compared with
        // object colours read from scene pixels.
        const Image picture = SceneProps::picture(level, prop, kScale, emoji);
        const std::uint8_t* p = picture.data();
        for (size_t k = 0, n = static_cast<size_t>(picture.width()) * picture.height(); k < n;
             ++k, p += 4) {
            if (p[3] >= kOpaque) {
                colour.add(Lab::of(p));
            }
        }
        propLooks.push_back({centres.back().first, centres.back().second, colour.value(),
                             lookAlikeClassOf(prop.emoji), prop.hung, !prop.hung && !prop.grows,
                             prop.height * kScale});
    }
    const PlacedRows placed = placedRowsFor(level);
    // Tells whether an object hangs from a hook, by finding the placed row with the same position
    // and name and asking what holds it. A row without such a match counts as not hung.
    auto hangs = [&](const ObjectInfo& row) {
        return std::any_of(placed.rows.begin(), placed.rows.end(), [&](const PlacedRow& p) {
            return p.row->x == row.x && p.row->y == row.y &&
                   std::string_view(p.row->name) == row.name &&
                   holdOf(level, p) == SupportType::Hook;
        });
    };

    std::vector<ObjectMeasure> out;
    for (size_t i = 0; i < layers.size(); ++i) {
        const LevelComposition::Layer& layer = layers[i];
        const PixelBox& box = boxes[i];
        if (!layer.row.isObject || box.empty()) {
            continue;
        }
        ObjectMeasure m;
        m.level = level;
        m.name = layer.row.name;
        // The object's full footprint, covered parts included, so that whatever covers it is not
        // taken for its surroundings.
        std::vector<bool> own(lab.size(), false);
        long whole = 0, visible = 0, underFindable = 0;
        LabMean object;
        double objectChroma = 0;
        coverage.forOpaque(layer.whole, layer.left, layer.top, [&](size_t at) {
            own[at] = true;
            ++whole;
            // Turns the index back into column and row.
            const int owner = coverage.owner(static_cast<int>(at % w), static_cast<int>(at / w));
            if (owner == static_cast<int>(i)) {
                ++visible;
                object.add(lab[at]);
                objectChroma += _chroma(lab[at]);
            } else if (owner >= 0 && layers[owner].row.isObject) {
                // Covered by another findable object. A pixel owned by a decoration, or by no
                // layer, lowers `visibleShare` without being counted here. With 200 pixels, 150
                // visible and 20 under another object, the shares are 0.75 and 0.10.
                ++underFindable;
            }
        });
        m.visibleShare = whole ? static_cast<double>(visible) / whole : 0;
        m.coveredByFindable = whole ? static_cast<double>(underFindable) / whole : 0;
        const Image thumbnail =
            ObjectPictures::thumbnail(ObjectPictures::artFor(m.name), kScale, emoji);
        // The silhouette is judged on the thumbnail, so the object's turn or cut in the scene does
        // not enter into it.
        const SilhouetteCover silhouette = SilhouetteCover::of(thumbnail);
        m.ellipseCover = silhouette.ellipse;
        m.rectCover = silhouette.rect;
        const PictureColour inScene = PictureColour::of(layer.whole),
                            inStrip = PictureColour::of(thumbnail);
        // 1 means as colourful in the scene as in the thumbnail. A thumbnail with no chroma also
        // gives 1, which avoids dividing by zero.
        m.colourKept = inStrip.chroma > 0 ? inScene.chroma / inStrip.chroma : 1;
        // Below this chroma the hue angle is mostly noise, so `hueTurn` keeps its default. The
        // remainder takes the shorter way round the circle: hues of 170 and -170 degrees differ by
        // 20, not 340.
        if (std::hypot(inStrip.a, inStrip.b) >= kHuedChroma) {
            m.hueTurn = std::abs(std::remainder(
                            std::atan2(inScene.b, inScene.a) - std::atan2(inStrip.b, inStrip.a),
                            2 * M_PI)) *
                        180 / M_PI;
        }
        // The diagonal is the unit for the distances below, so large and small objects are judged
        // by surroundings in proportion to them.
        const double d = box.diagonal(), cx = box.centreX(), cy = box.centreY();
        m.size = std::max(box.right - box.left, box.bottom - box.top) / kScale;

        LabMean ring;
        std::vector<size_t> ringPixels;
        long detailed = 0, around = 0, wide = 0;
        double wideChroma = 0;
        // One pass over a square that holds the widest circle, clipped to the scene, serves three
        // zones. The circle of radius d / 2 passes through the box's corners, so the ring starts
        // outside the box. For a box of 30 by 40, d is 50: contrast and spread use radii 25 to 50,
        // chroma 25 to 100, and detail everything within 75.
        const int reach = static_cast<int>(std::ceil(2 * d));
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
                if (r >= d / 2 && r <= 2 * d) {
                    ++wide;
                    wideChroma += _chroma(lab[at]);
                }
                if (r <= 1.5 * d) {
                    ++around;
                    const double l = paintedLightness[at];
                    // Comparing just with the pixel above and the one to the left looks at each
                    // neighbouring pair once, from its lower or right member. The checks on y and
                    // x keep the index inside the picture at the top and left edges.
                    if ((y > 0 && std::abs(l - paintedLightness[at - w]) > kDetailStep) ||
                        (x > 0 && std::abs(l - paintedLightness[at - 1]) > kDetailStep)) {
                        ++detailed;
                    }
                }
            }
        }
        const Lab ringMean = ring.value();
        double spread = 0;
        for (size_t at : ringPixels) {
            // Spread is the mean colour distance of the ring's pixels from the ring's mean: low on
            // a plain wall, high among mixed colours.
            spread += lab[at].distance(ringMean);
        }
        m.spread = ringPixels.empty() ? 0 : spread / ringPixels.size();
        m.contrast = object.value().distance(ringMean);
        // Contrast measured against the surroundings' own variety: a contrast of 24 over a spread
        // of 8 gives 3. The floor of 1 keeps an almost even background from inflating the value or
        // dividing by zero.
        m.salience = m.contrast / std::max(1.0, m.spread);
        m.detail = around ? static_cast<double>(detailed) / around : 0;
        const double aroundChroma = wide ? wideChroma / wide : 0;
        // The object's visible pixels against the wider surroundings: a mean chroma of 30 among 20
        // gives 1.5. It is 0 when nothing of the object is visible.
        m.chromaRatio = visible ? objectChroma / visible / std::max(1.0, aroundChroma) : 0;
        for (const auto& [ox, oy] : centres) {
            // The exact comparison drops the object itself, because its centre was computed from
            // the same box and is therefore equal to the last bit.
            if ((ox != cx || oy != cy) && std::hypot(ox - cx, oy - cy) <= 1.5 * d) {
                ++m.nearby;
            }
        }
        // Largest Lab distance between mean colours at which a prop still passes for the object's
        // colour.
        constexpr double kLureDistance = 30;
        const Lab ownColour = object.value();
        const std::string ownClass = lookAlikeClass(ObjectPictures::artFor(m.name));
        // A lure is a nearby prop of similar colour but of another look-alike class; props of the
        // object's own class are left out of this count.
        m.lures = static_cast<int>(
            std::count_if(propLooks.begin(), propLooks.end(), [&](const PropLook& prop) {
                return std::hypot(prop.x - cx, prop.y - cy) <= 2 * d &&
                       prop.colour.distance(ownColour) <= kLureDistance &&
                       prop.lookAlike != ownClass;
            }));
        m.turn = std::abs(ObjectPictures::turn(level, layer.row)) * 180 / M_PI;
        m.hung = hangs(layer.row);
        // Counted for hung objects alone; for others the field keeps its default.
        if (m.hung) {
            m.wallCompany = static_cast<int>(
                std::count_if(propLooks.begin(), propLooks.end(), [&](const PropLook& prop) {
                    return prop.hung && std::hypot(prop.x - cx, prop.y - cy) <= 2 * d;
                }));
        }
        // Ratio of the tallest to the shortest standing prop close by: heights of 20, 30 and 50
        // give 2.5, and equal heights give 1. With fewer than two such props there is nothing to
        // compare and the result is 0.
        double shortest = 1e9, tallest = 0;
        int standing = 0;
        for (const PropLook& prop : propLooks) {
            if (prop.standing && std::hypot(prop.x - cx, prop.y - cy) <= 1.5 * d) {
                shortest = std::min(shortest, prop.height);
                tallest = std::max(tallest, prop.height);
                ++standing;
            }
        }
        m.companyHeights = standing >= 2 ? tallest / std::max(1.0, shortest) : 0;
        out.push_back(std::move(m));
    }
    return out;
}

// Measures repeats among the props and decorations, the longest even run among all things, and the
// share of turned props. It splits the list from `_things` by walking it in step with the layers.
SceneMeasure _measureScene(const LevelComposition& composition, ShadedEmoji& emoji) {
    const std::vector<PixelBox> boxes = _boxes(composition);
    const std::vector<SceneThing> all = _things(composition, boxes, emoji);
    // The prop pictures: the props and the decorations, not the objects to find.
    std::vector<SceneThing> props;
    std::vector<double> objectDiagonals;
    const auto& layers = composition.layers();
    // Index of the first layer entry, since the props fill the front of the list.
    size_t at = SceneProps::forLevel(composition.level(), emoji).size();
    props.assign(all.begin(), all.begin() + static_cast<long>(at));
    for (size_t i = 0; i < layers.size(); ++i) {
        if (boxes[i].empty()) {
            continue;
        }
        if (layers[i].row.isObject) {
            objectDiagonals.push_back(all[at].diagonal);
        } else {
            props.push_back(all[at]);
        }
        // Advances just for layers that have an entry; moving on for an empty box as well would
        // pair later layers with the wrong things.
        ++at;
    }
    // The typical object size goes in as the median diagonal, which one unusually large or small
    // object hardly shifts; it is 0 when the scene has no findable object.
    const Repeats repeats = repeatsOf(props, _median(objectDiagonals));
    SceneMeasure m;
    m.level = composition.level();
    m.propRepeats = repeats.most;
    m.mostRepeated = repeats.mostPicture;
    m.closestRepeat = repeats.closest;
    m.closestPicture = repeats.closestPicture;
    // The run is sought among findable objects too, as they can line up with props. Each member is
    // added to the text as its picture name and rounded centre, parted by spaces.
    for (size_t k : longestEvenRun(all)) {
        char where[96];
        std::snprintf(where, sizeof where, "%s%s (%.0f, %.0f)", m.row.empty() ? "" : " ",
                      all[k].picture.c_str(), all[k].x, all[k].y);
        m.row += where;
        ++m.longestRow;
    }
    int standing = 0, turned = 0;
    // Hung props and leaves are left out of both counts. With 3 of 12 standing props turned the
    // share is 0.25; with none standing it is 0.
    for (const Prop& prop : SceneProps::forLevel(composition.level(), emoji)) {
        if (!prop.hung && !prop.grows) {
            ++standing;
            turned += prop.turn != 0;
        }
    }
    m.turnedProps = standing ? static_cast<double>(turned) / standing : 0;
    return m;
}

}  // namespace

// Composes the level for this call alone. `write` composes it once and passes it to both measuring
// functions instead.
std::vector<ObjectMeasure> SceneReport::measureLevel(int level, ShadedEmoji& emoji) {
    return _measureObjects(LevelComposition(level, kScale, emoji), emoji);
}

SceneMeasure SceneReport::measureScene(int level, ShadedEmoji& emoji) {
    return _measureScene(LevelComposition(level, kScale, emoji), emoji);
}

// Builds the text table: a heading, one row per level in rising order, then a row over all
// objects. Most columns are medians, while the columns for contrast, size, visibility and cover by
// findable objects show the worst case.
std::string SceneReport::summary(const std::vector<ObjectMeasure>& measures,
                                 const std::vector<SceneMeasure>& scenes) {
    // Key 0 gathers the objects of all levels, which works because real levels start at 1. The map
    // holds pointers into `measures`, so that list must stay unchanged while the table is built.
    std::map<int, std::vector<const ObjectMeasure*>> byLevel;
    for (const ObjectMeasure& m : measures) {
        byLevel[m.level].push_back(&m);
        byLevel[0].push_back(&m);
    }
    std::map<int, const SceneMeasure*> sceneOf;
    for (const SceneMeasure& s : scenes) {
        sceneOf[s.level] = &s;
    }
    std::ostringstream out;
    out << "level objects salience contrast-min spread detail nearby tucked-10-40% over-40% "
           "size-min visible-min chroma under-findable lures turned repeats closest row\n";
    // Formats one row; `scene` may be null, and the row then ends without the repeat and row
    // columns.
    auto row = [&](const std::string& label, const std::vector<const ObjectMeasure*>& ms,
                   const SceneMeasure* scene) {
        std::vector<double> salience, spread, detail, nearby, chroma, lures;
        double contrastMin = 1e9, sizeMin = 1e9, visibleMin = 1, underMost = 0;
        int tucked = 0, over = 0, turned = 0;
        for (const ObjectMeasure* m : ms) {
            salience.push_back(m->salience);
            spread.push_back(m->spread);
            detail.push_back(m->detail);
            nearby.push_back(m->nearby);
            chroma.push_back(m->chromaRatio);
            lures.push_back(m->lures);
            turned += m->turn >= 10;
            contrastMin = std::min(contrastMin, m->contrast);
            sizeMin = std::min(sizeMin, m->size);
            visibleMin = std::min(visibleMin, m->visibleShare);
            underMost = std::max(underMost, m->coveredByFindable);
            const double covered = 1 - m->visibleShare;
            // Both limits belong to the tucked band. A visible share of 0.75 means 0.25 covered,
            // which is tucked; 0.55 means 0.45 covered, which counts as over; less than 0.10
            // covered counts as neither.
            tucked += covered >= 0.10 && covered <= 0.40;
            over += covered > 0.40;
        }
        char line[320];
        const int written = std::snprintf(
            line, sizeof line,
            "%-5s %7zu %8.2f %12.1f %6.1f %6.3f %6.1f %12.0f%% %8d %8.0f %11.2f %6.2f %14.2f "
            "%5.1f %5.0f%%",
            label.c_str(), ms.size(), _median(salience), contrastMin, _median(spread),
            _median(detail), _median(nearby), 100.0 * tucked / std::max<size_t>(1, ms.size()), over,
            sizeMin, visibleMin, _median(chroma), underMost, _median(lures),
            100.0 * turned / std::max<size_t>(1, ms.size()));
        // snprintf returns the length the full text would have had, so it is limited to what the
        // buffer holds before the buffer is read.
        out << std::string(line, std::min<size_t>(written, sizeof line - 1));
        if (scene) {
            std::snprintf(line, sizeof line, " %7d %7.2f %3d", scene->propRepeats,
                          scene->closestRepeat, scene->longestRow);
            out << line;
        }
        out << "\n";
    };
    for (const auto& [level, ms] : byLevel) {
        // Key 0 sorts first but is skipped here, so that the total comes last.
        if (level > 0) {
            const auto it = sceneOf.find(level);
            row(std::to_string(level), ms, it == sceneOf.end() ? nullptr : it->second);
        }
    }
    row("all", byLevel[0], nullptr);
    return out.str();
}

// Measures every level, prints the table and writes the JSON lines. Returns false, with nothing
// printed or written, when the jobs do not all succeed; otherwise the result is that of writing
// the file.
bool SceneReport::write(const std::string& path, ShadedEmoji& emoji, unsigned threads) {
    // Sized before the jobs start, so that each job fills its own element without a lock or a
    // reallocation, and the output order does not depend on which job ends first.
    std::vector<std::vector<ObjectMeasure>> levels(Backgrounds::kLevels);
    std::vector<SceneMeasure> scenes(Backgrounds::kLevels);
    std::vector<TaskPool::Job> jobs;
    for (int level = 1; level <= Backgrounds::kLevels; ++level) {
        // `level` is captured by value because the loop changes it before the job runs; the result
        // lists are captured by reference and outlive `runAll`. A level without a single
        // measurable object makes its job report failure.
        jobs.push_back({"scene report " + std::to_string(level), [&, level] {
                            const LevelComposition composition(level, kScale, emoji);
                            levels[level - 1] = _measureObjects(composition, emoji);
                            scenes[level - 1] = _measureScene(composition, emoji);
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
    // Scene lines follow after the object lines of all levels.
    for (const SceneMeasure& scene : scenes) {
        text += _json(scene);
    }
    std::fputs(summary(all, scenes).c_str(), stdout);
    return writeText(text, path);
}

}  // namespace assetgen
