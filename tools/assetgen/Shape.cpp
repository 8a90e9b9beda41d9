/*
 * Describes shapes as signed distance functions, negative inside, zero on the edge and positive
 * outside, each with a box that bounds it. Basic shapes build such a function from their measures,
 * and the combining methods wrap the functions of existing shapes in a new one. The wrappers
 * capture copies, so a result stays valid after its operands are gone. A method that changes the
 * edge has to change the box to match.
 */
#include "tools/assetgen/Shape.h"

#include <algorithm>
#include <cmath>

namespace assetgen {
namespace {

// The distance functions run for every pixel a shape covers; std::hypot's care for overflow
// costs more than the rest of the work, and these lengths are far from overflowing.
float _length(float x, float y) {
    return std::sqrt(x * x + y * y);
}

}  // namespace

Shape Shape::circle(float cx, float cy, float r) {
    return {[=](float x, float y) { return _length(x - cx, y - cy) - r; }, cx - r, cy - r, cx + r,
            cy + r};
}

Shape Shape::ellipse(float cx, float cy, float rx, float ry) {
    // At the very centre the gradient length is 0, so the division is replaced by the depth to the
    // nearest edge: -10 for radii 20 and 10. Elsewhere, 30 to the right of that centre, len is 1.5
    // and g 0.05, giving 10.
    float m = std::min(rx, ry);
    return {[=](float x, float y) {
                float nx = (x - cx) / rx, ny = (y - cy) / ry;
                float len = _length(nx, ny);
                // Scaled by the gradient length so that the edge stays about one unit wide.
                float gx = nx / rx, gy = ny / ry;
                float g = _length(gx, gy) / std::max(len, 1e-4f);
                return g > 1e-6f ? (len - 1) / g : (len - 1) * m;
            },
            cx - rx, cy - ry, cx + rx, cy + ry};
}

Shape Shape::rect(float x, float y, float w, float h, float radius) {
    // hx and hy are the half sizes of an inner box whose edge is pushed out by the radius, so the
    // radius must not exceed half the shorter side. For a 100 x 60 box with radius 10 they are 40
    // and 20; a point 10 to the right of the box has qx = 20, and 20 - 10 gives 10. The box's own
    // corner gets 14.1 - 10 = 4.1, outside, which rounds it.
    float cx = x + w / 2, cy = y + h / 2, hx = w / 2 - radius, hy = h / 2 - radius;
    return {[=](float px, float py) {
                float qx = std::abs(px - cx) - hx, qy = std::abs(py - cy) - hy;
                float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
                return _length(ox, oy) + std::min(std::max(qx, qy), 0.0f) - radius;
            },
            x, y, x + w, y + h};
}

// Corners are joined in order and the last to the first. The distance is that to the nearest edge,
// and its sign comes from counting the edges crossed to the right of the point: an odd count is
// inside. In a 10 x 10 square the middle crosses one edge and gets -5.
Shape Shape::polygon(std::vector<Point> v) {
    float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
    for (const Point& p : v) {
        minX = std::min(minX, p.x);
        minY = std::min(minY, p.y);
        maxX = std::max(maxX, p.x);
        maxY = std::max(maxY, p.y);
    }
    return {[v](float px, float py) {
                float d = 1e9f;
                bool inside = false;
                size_t n = v.size();
                for (size_t i = 0, j = n - 1; i < n; j = i++) {
                    float ex = v[j].x - v[i].x, ey = v[j].y - v[i].y;
                    float wx = px - v[i].x, wy = py - v[i].y;
                    // The nearest place on the edge, as a share of its length held between its
                    // ends; the tiny term avoids dividing by zero when two corners coincide.
                    float t =
                        std::clamp((wx * ex + wy * ey) / (ex * ex + ey * ey + 1e-12f), 0.0f, 1.0f);
                    d = std::min(d, _length(wx - ex * t, wy - ey * t));
                    // Counting an edge only when its ends lie on different sides of py makes a
                    // corner shared by two edges count properly, and keeps the division below from
                    // meeting a level edge.
                    if ((v[i].y > py) != (v[j].y > py) &&
                        px < (v[j].x - v[i].x) * (py - v[i].y) / (v[j].y - v[i].y) + v[i].x) {
                        inside = !inside;
                    }
                }
                return inside ? -d : d;
            },
            minX, minY, maxX, maxY};
}

// The distance to the segment less r gives round ends; equal end points give a circle.
Shape Shape::capsule(float x0, float y0, float x1, float y1, float r) {
    return {[=](float px, float py) {
                float ex = x1 - x0, ey = y1 - y0, wx = px - x0, wy = py - y0;
                float t =
                    std::clamp((wx * ex + wy * ey) / (ex * ex + ey * ey + 1e-12f), 0.0f, 1.0f);
                return _length(wx - ex * t, wy - ey * t) - r;
            },
            std::min(x0, x1) - r, std::min(y0, y1) - r, std::max(x0, x1) + r, std::max(y0, y1) + r};
}

// Corners alternate between the two radii, starting straight up at rotation 0; five points make
// ten corners, 36 degrees apart. The radii are first reduced by the roundness and the outline then
// grown by it, so with outer 50 and roundness 5 the tips lie at 45 and end, rounded, at 50.
Shape Shape::star(float cx, float cy, float outer, float inner, int points, float rotation,
                  float roundness) {
    std::vector<Point> v;
    for (int i = 0; i < points * 2; ++i) {
        float r = (i % 2 == 0 ? outer : inner) - roundness;
        float a = rotation + static_cast<float>(M_PI) * i / points;
        v.push_back({cx + r * std::sin(a), cy - r * std::cos(a)});
    }
    return polygon(std::move(v)).grown(roundness);
}

Shape Shape::united(const Shape& o) const {
    auto a = distance, b = o.distance;
    return {[a, b](float x, float y) { return std::min(a(x, y), b(x, y)); }, std::min(minX, o.minX),
            std::min(minY, o.minY), std::max(maxX, o.maxX), std::max(maxY, o.maxY)};
}

// Negating the other distance swaps its inside and outside. The box stays as it was, since cutting
// never enlarges a shape. Outside, the value can be less than the true distance near a cut corner.
Shape Shape::minus(const Shape& o) const {
    auto a = distance, b = o.distance;
    return {[a, b](float x, float y) { return std::max(a(x, y), -b(x, y)); }, minX, minY, maxX,
            maxY};
}

// Boxes that do not meet give a minimum above the maximum, meaning nothing to cover.
Shape Shape::intersected(const Shape& o) const {
    auto a = distance, b = o.distance;
    return {[a, b](float x, float y) { return std::max(a(x, y), b(x, y)); }, std::max(minX, o.minX),
            std::max(minY, o.minY), std::min(maxX, o.maxX), std::min(maxY, o.maxY)};
}

// The line straddles the old edge: a width of 3 reaches 1.5 inward and 1.5 outward, so the box
// grows by half the width.
Shape Shape::outline(float width) const {
    auto a = distance;
    float h = width / 2;
    return {[a, h](float x, float y) { return std::abs(a(x, y)) - h; }, minX - h, minY - h,
            maxX + h, maxY + h};
}

// Subtracting moves the edge outward, and sharp outer corners become round; a negative amount
// shrinks the shape.
Shape Shape::grown(float amount) const {
    auto a = distance;
    return {[a, amount](float x, float y) { return a(x, y) - amount; }, minX - amount,
            minY - amount, maxX + amount, maxY + amount};
}

// The point is moved back by the offset before asking the old function, which moves the shape
// forward.
Shape Shape::moved(float dx, float dy) const {
    auto a = distance;
    return {[a, dx, dy](float x, float y) { return a(x - dx, y - dy); }, minX + dx, minY + dy,
            maxX + dx, maxY + dy};
}

}  // namespace assetgen
