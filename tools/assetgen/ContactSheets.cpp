/*
 * Renders a composed level and can lay guide boxes over it, then saves it as a PNG. The guides are
 * drawn last, on the finished scene and at the same scale, so they line up with it.
 */
#include "tools/assetgen/ContactSheets.h"

#include "tools/assetgen/Backgrounds.h"
#include "tools/assetgen/Canvas.h"
#include "tools/assetgen/Codecs.h"
#include "tools/assetgen/LevelComposition.h"
#include "tools/leveldesign/StartView.h"

namespace assetgen {

namespace {

void _outline(Canvas& c, const placement::PictureBox& box, const Color& line, const Color& fill) {
    // Boxes measure y up from the bottom and the canvas measures it down from the top. On the
    // 900-point scene a box from 500 to 700 starts at y 200 and is 200 high.
    const Shape area = Shape::rect(box.left, Backgrounds::kHeight - box.top, box.right - box.left,
                                   box.top - box.bottom);
    c.fill(area, fill);
    c.fill(area.outline(3), line);
}

}  // namespace

Image ContactSheets::level(int level, double scale, ShadedEmoji& emoji, bool guides) {
    Image sheet = LevelComposition(level, scale, emoji).scene();
    if (guides) {
        Canvas c(sheet, scale);
        // The fill has zero alpha, which blends to nothing, so this box gets just its border.
        _outline(c, placement::StartView::safeArea(), Color::rgb(90, 255, 120), Color{0, 0, 0, 0});
        for (const placement::PictureBox& hud : placement::StartView::hudAreas()) {
            _outline(c, hud, Color::rgb(255, 70, 60), Color::rgb(255, 70, 60, 0.18f));
        }
    }
    return sheet;
}

bool ContactSheets::write(const std::string& folder, int level, double scale, ShadedEmoji& emoji,
                          bool guides) {
    return writePng(ContactSheets::level(level, scale, emoji, guides),
                    folder + "/level-" + std::to_string(level) + ".png");
}

}  // namespace assetgen
