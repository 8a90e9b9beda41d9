/*
 * Paints three separate pictures, a logo, an empty bar and its filling, and then writes them as
 * PNG files. Sizes and coordinates are in points; scale turns them into pixels for the images and
 * is given to each Canvas, so one layout serves every resolution. Each Canvas draws into the Image
 * it was made on and lives in its own block, which closes before that image is written.
 */
#include "tools/assetgen/LoadingScreen.h"

#include "tools/assetgen/Codecs.h"
#include "tools/assetgen/Fonts.h"
#include "tools/assetgen/Profile.h"
#include "tools/assetgen/TitleStyle.h"

namespace assetgen {

bool LoadingScreen::write(const std::string& folder, double scale) {
    const TextPainter* bold = Fonts::bold();
    // Without the bold font nothing is painted or written.
    if (!bold) {
        return false;
    }
    Image logo(pixels(kLogoWidth, scale), pixels(kLogoHeight, scale));
    {
        Canvas c(logo, scale);
        // A magnifying glass behind the name.
        c.glow(Shape::circle(520, 92, 70), 30, Color::rgb(255, 200, 90, 0.5f));
        c.fill(Shape::capsule(565, 140, 625, 205, 16), Color::rgb(90, 50, 30));
        c.fill(Shape::circle(520, 92, 66).outline(16), Color::rgb(230, 180, 70));
        c.fill(Shape::circle(520, 92, 58), Color::rgb(180, 210, 255, 0.35f));
        bold->drawCentred(c, "Hollowseek", 320, 100,
                          titleStyle(118,
                                     Canvas::linear(0, 60, Color::rgb(255, 235, 150), 0, 150,
                                                    Color::rgb(235, 120, 40)),
                                     9, 6),
                          620);
        bold->drawCentred(c, "a hidden object mystery", 330, 196, taglineStyle(34, 4), 600);
    }
    Image bar(pixels(kBarWidth, scale), pixels(kBarHeight, scale));
    {
        Canvas c(bar, scale);
        Shape outer = Shape::rect(2, 2, kBarWidth - 4, kBarHeight - 4, (kBarHeight - 4) / 2);
        c.fill(outer, Canvas::linear(0, 0, Color::rgb(120, 80, 60), 0, kBarHeight,
                                     Color::rgb(60, 35, 30)));
        c.fill(outer.outline(3), Color::rgb(230, 180, 70));
        // Centres the groove: (620 - 600) / 2 = 10 points at each side and (44 - 26) / 2 = 9 above
        // and below, leaving exactly the filling's size.
        float gx = (kBarWidth - kFillWidth) / 2, gy = (kBarHeight - kFillHeight) / 2;
        c.fill(Shape::rect(gx, gy, kFillWidth, kFillHeight, kFillHeight / 2),
               Color::rgb(25, 15, 25));
    }
    Image fill(pixels(kFillWidth, scale), pixels(kFillHeight, scale));
    {
        Canvas c(fill, scale);
        Shape s = Shape::rect(0, 0, kFillWidth, kFillHeight, kFillHeight / 2);
        c.fill(s, Canvas::linear(0, 0, Color::rgb(255, 220, 120), 0, kFillHeight,
                                 Color::rgb(230, 110, 30)));
        c.fill(Shape::rect(8, 3, kFillWidth - 16, kFillHeight * 0.3f, 4), Color{1, 1, 1, 0.35f});
    }
    // Stops at the first failure; files written before it stay.
    return writePng(logo, folder + "/logo.png") && writePng(bar, folder + "/loadingbar-bg.png") &&
           writePng(fill, folder + "/loadingbar.png");
}

}  // namespace assetgen
