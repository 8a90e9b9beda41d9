#pragma once

#include <functional>
#include <vector>

#include "tools/leveldesign/Point.h"

namespace assetgen {

// A filled region as a signed distance in design points (negative inside) with the box that
// holds it. Coordinates are design points, y down.
struct Shape {
    std::function<float(float, float)> distance;
    float minX = 0, minY = 0, maxX = 0, maxY = 0;

    static Shape circle(float cx, float cy, float r);
    static Shape ellipse(float cx, float cy, float rx, float ry);
    static Shape rect(float x, float y, float w, float h, float radius = 0);
    static Shape polygon(std::vector<Point> points);
    // A thick line with round ends.
    static Shape capsule(float x0, float y0, float x1, float y1, float r);
    // A star with n points, outer and inner radius, first point straight up turned by rotation
    // (radians), corners rounded by roundness.
    static Shape star(float cx, float cy, float outer, float inner, int points = 5,
                      float rotation = 0, float roundness = 0);

    Shape united(const Shape& other) const;
    Shape minus(const Shape& other) const;
    Shape intersected(const Shape& other) const;
    // The band of the given width centred on the outline.
    Shape outline(float width) const;
    // Grown (positive) or shrunk (negative) by amount.
    Shape grown(float amount) const;
    Shape moved(float dx, float dy) const;
};

// Fill colour as a function of the design-point position.
using Paint = std::function<struct Color(float, float)>;

}  // namespace assetgen
