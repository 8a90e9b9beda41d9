#include "tools/assetgen/AppIcon.h"

#include <filesystem>

#include "tools/assetgen/Canvas.h"
#include "tools/assetgen/Codecs.h"

namespace assetgen {

bool AppIcon::write(const std::string& root) {
    Image icon(kSize, kSize);
    {
        Canvas c(icon, 1.0);
        const Shape tile = Shape::rect(8, 8, 240, 240, 48);
        c.shadow(tile, 0, 4, 6, Color::rgb(0, 0, 0, 0.45f));
        c.fill(tile, Canvas::linear(0, 8, Color::rgb(40, 30, 80), 0, 248, Color::rgb(110, 50, 70)));
        c.fill(Shape::circle(190, 64, 22), Color::rgb(255, 240, 200, 0.9f));  // the moon
        c.fill(Shape::polygon({{8, 200},
                               {70, 150},
                               {130, 190},
                               {190, 140},
                               {248, 185},
                               {248, 200},
                               {248, 248},
                               {8, 248}})
                   .intersected(tile),
               Color::rgb(30, 20, 40));
        // The glass, its rim and its handle.
        c.glow(Shape::circle(112, 112, 62), 18, Color::rgb(255, 200, 90, 0.5f));
        c.fill(Shape::capsule(162, 162, 214, 214, 17), Color::rgb(90, 50, 30));
        c.fill(Shape::circle(112, 112, 58), Color::rgb(180, 210, 255, 0.35f));
        c.fill(Shape::circle(112, 112, 62).outline(14), Color::rgb(230, 180, 70));
        c.fill(Shape::ellipse(92, 88, 18, 10), Color{1, 1, 1, 0.35f});
    }
    std::error_code ec;
    std::filesystem::create_directories(root + "/icon", ec);
    return writePng(icon, root + "/icon/hollowseek.png");
}

}  // namespace assetgen
