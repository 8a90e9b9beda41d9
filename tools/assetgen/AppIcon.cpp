#include "tools/assetgen/AppIcon.h"

#include "tools/assetgen/Canvas.h"
#include "tools/assetgen/Codecs.h"
#include "tools/assetgen/Fonts.h"
#include "tools/assetgen/TitleStyle.h"

namespace assetgen {

namespace {

// Drawn in design points on a 256-point tile, at every side's own scale.
constexpr float kTile = 256;

}  // namespace

bool AppIcon::write(const std::string& root) {
    const TextPainter* bold = Fonts::bold();
    if (!bold) {
        return false;
    }
    for (int side : kSides) {
        Image icon(side, side);
        Canvas c(icon, side / kTile);
        const Shape tile = Shape::rect(8, 8, kTile - 16, kTile - 16, 52);
        c.fill(tile,
               Canvas::radial(110, 96, 190, Color::rgb(110, 60, 120), Color::rgb(35, 15, 45)));
        c.fill(tile.outline(6), Color::rgb(230, 180, 70));
        // The glass of the logo, larger, with the name's first letter seen through the lens.
        c.glow(Shape::circle(112, 110, 70), 24, Color::rgb(255, 200, 90, 0.45f));
        c.fill(Shape::capsule(166, 164, 212, 210, 17), Color::rgb(90, 50, 30));
        c.fill(Shape::circle(112, 110, 60), Color::rgb(180, 210, 255, 0.35f));
        bold->drawCentred(c, "H", 112, 112,
                          titleStyle(96,
                                     Canvas::linear(0, 70, Color::rgb(255, 235, 150), 0, 150,
                                                    Color::rgb(235, 120, 40)),
                                     7, 4));
        c.fill(Shape::circle(112, 110, 66).outline(16), Color::rgb(230, 180, 70));
        if (!writePng(icon, root + "/icons/" + std::to_string(side) + ".png")) {
            return false;
        }
    }
    return true;
}

}  // namespace assetgen
