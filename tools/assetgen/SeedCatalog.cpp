/*
 * Draws the pictures of a handful of made-up games and packs them, with a JSON manifest, into one
 * zip archive. A constant table drives everything: each row supplies the manifest's text, the
 * colour and emoji of the icon, and the function that paints the game's title card. Painters work
 * in design points on a canvas that carries the scale, so one set of coordinates serves every
 * output size. Nothing is random and the entries' date is fixed. A failure while packing is
 * carried in a flag through the remaining steps, and the archive is still closed before the result
 * is returned.
 */
#include "tools/assetgen/SeedCatalog.h"

#include <zip.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <tuple>
#include <vector>

#include "tools/assetgen/Codecs.h"
#include "tools/assetgen/EmojiFont.h"
#include "tools/assetgen/Fonts.h"
#include "tools/assetgen/Profile.h"

namespace assetgen {
namespace {

// One row of the demo table. The id is both the game's key in the manifest and the stem of its two
// picture names, so it must be unique and fit for a file name. The tone colours the icon's
// background and the lower end of the title's gradient.
struct DemoGame {
    const char* id;
    const char* title;
    const char* bundleId;
    int weight;
    const char* type;
    const char* link;  // null: the store page
    const char* emoji;
    Color tone;
    void (*paintCard)(Canvas& c, EmojiFont& emoji);  // its feature picture's own scene
};

// Draws a glyph centred on (cx, cy) with its longer side `size` points and its proportions kept. A
// font without the glyph leaves the spot bare and the card is still made.
void _placeEmoji(Canvas& c, EmojiFont& emoji, const char* text, float cx, float cy, float size) {
    Image g = emoji.glyph(text);
    if (g.empty()) {
        return;
    }
    // A 128 x 64 glyph at size 40 gives k = 0.3125; on a canvas of scale 2 it is resized to 80 x
    // 40 pixels, which is 40 x 20 points. The lower bound of one pixel keeps a very thin glyph
    // from vanishing.
    float k = size / std::max(g.width(), g.height());
    Image scaled = g.resized(std::max(1, static_cast<int>(g.width() * k * c.scale())),
                             std::max(1, static_cast<int>(g.height() * k * c.scale())));
    // Centring goes by the resized picture's real pixel size, not by `size`, so the rounding down
    // above does not push it off centre.
    c.drawImage(scaled, cx - static_cast<float>(scaled.width() / c.scale()) / 2,
                cy - static_cast<float>(scaled.height() / c.scale()) / 2);
}

// Each demo game's title card is a small scene of its own, in its own colours: nothing of this
// game's levels, so that a player never takes it for one of them. 620 x 380 points; the title
// goes along the top and the game lays its store badge over the bottom-left corner.
constexpr float kCardW = SeedCatalog::kFeatureWidth, kCardH = SeedCatalog::kFeatureHeight;

// Covers the whole canvas, so a card must call it before drawing anything else.
void _sky(Canvas& c, const Color& top, const Color& bottom) {
    c.paintAll(Canvas::linear(0, 0, top, 0, kCardH, bottom));
}

// Scatters 40 dots over the top 220 points by modular steps, so a seed gives the same sky on every
// run. With seed 1 the first two fall at (31, 17) and (128, 70); radii cycle through 1, 1.6 and
// 2.2.
void _stars(Canvas& c, int seed, const Color& color) {
    for (int i = 0; i < 40; ++i) {
        const float x = static_cast<float>((i * 97 + seed * 31) % 620);
        const float y = static_cast<float>((i * 53 + seed * 17) % 220);
        c.fill(Shape::circle(x, y, 1.0f + (i % 3) * 0.6f), color);
    }
}

void _manorCard(Canvas& c, EmojiFont& emoji) {
    _sky(c, Color::rgb(30, 20, 70), Color::rgb(120, 70, 140));
    _stars(c, 1, Color{1, 1, 0.9f, 0.8f});
    c.glow(Shape::circle(500, 150, 70), 40, Color{1, 0.95f, 0.8f, 0.6f});
    c.fill(Shape::circle(500, 150, 70), Color::rgb(250, 240, 210));
    c.fill(Shape::polygon({{0, 330}, {140, 300}, {330, 320}, {620, 290}, {620, 380}, {0, 380}}),
           Color::rgb(25, 20, 40));
    const Color wall = Color::rgb(40, 30, 60);
    c.fill(Shape::rect(200, 190, 230, 150), wall);
    c.fill(Shape::polygon({{180, 195}, {315, 110}, {450, 195}}), wall.shade(-0.2f));
    c.fill(Shape::rect(380, 120, 24, 60), wall.shade(-0.2f));
    // The sum of a window's coordinates decides whether it is lit: 225 + 270 = 495 divides by 3
    // and stays dark, 225 + 215 = 440 does not and glows. Two of the eight come out dark, so
    // moving a window can change its light.
    for (float x : {225.0f, 275.0f, 355.0f, 395.0f})
        for (float y : {215.0f, 270.0f})
            c.fill(Shape::rect(x, y, 22, 30, 3), (static_cast<int>(x + y) % 3) != 0
                                                     ? Color::rgb(255, 200, 90)
                                                     : Color::rgb(60, 50, 80));
    for (auto [x, y, size] :
         {std::tuple{110.0f, 150.0f, 44.0f}, {560.0f, 250.0f, 36.0f}, {160.0f, 230.0f, 30.0f}})
        _placeEmoji(c, emoji, "🦇", x, y, size);
}

void _lanternCard(Canvas& c, EmojiFont& emoji) {
    _sky(c, Color::rgb(120, 30, 40), Color::rgb(250, 160, 70));
    c.fill(Shape::polygon({{0, 300}, {200, 260}, {420, 300}, {620, 250}, {620, 380}, {0, 380}}),
           Color::rgb(70, 25, 30));
    // Three sagging strings across, each with its lanterns.
    const float strings[3][2] = {{150, 40}, {210, 60}, {280, 30}};
    for (int row = 0; row < 3; ++row) {
        const float base = strings[row][0], sag = strings[row][1];
        // A parabola that is `base` at both edges and `base + sag` in the middle; y grows
        // downwards, so the string hangs. The first one runs from 150 at x = 0 to 190 at x = 310.
        auto yAt = [&](float x) { return base + sag * (1 - std::pow((x - 310) / 310, 2.0f)); };
        std::vector<Point> line;
        for (float x = 0; x <= 620; x += 20)
            line.push_back({x, yAt(x)});
        for (size_t i = 1; i < line.size(); ++i)
            c.fill(Shape::capsule(line[i - 1].x, line[i - 1].y, line[i].x, line[i].y, 1.2f),
                   Color::rgb(40, 15, 20));
        // Lower strings start further in, with closer and smaller lanterns: the first has them at
        // 60, 210, 360 and 510, the third every 110 from 140. The 22 points added put each
        // lantern's centre below its string.
        for (float x = 60.0f + row * 40; x < 600; x += 150 - row * 20)
            _placeEmoji(c, emoji, "🏮", x, yAt(x) + 22, 46 - row * 6);
    }
}

void _wardrobeCard(Canvas& c, EmojiFont& emoji) {
    _sky(c, Color::rgb(30, 80, 60), Color::rgb(120, 190, 130));
    c.fill(Shape::rect(0, 320, 620, 60), Color::rgb(90, 60, 40));
    // An open wardrobe on the left, the witch beside it.
    const Color wood = Color::rgb(120, 70, 40);
    c.shadow(Shape::rect(60, 120, 250, 220, 8), 6, 8, 10, Color{0, 0, 0, 0.4f});
    c.fill(Shape::rect(60, 120, 250, 220, 8), wood);
    c.fill(Shape::rect(80, 140, 210, 180, 4), Color::rgb(50, 30, 25));
    c.fill(Shape::polygon({{60, 130}, {20, 150}, {20, 320}, {60, 335}}), wood.shade(0.15f));
    c.fill(Shape::polygon({{310, 130}, {350, 150}, {350, 320}, {310, 335}}), wood.shade(0.15f));
    c.fill(Shape::capsule(90, 165, 280, 165, 3), Color::rgb(200, 170, 90));
    // Drawn after the rail so that the clothes lie over the wardrobe's dark inside, just below the
    // rail at y = 165.
    for (auto [name, x, size] :
         {std::tuple{"👗", 125.0f, 70.0f}, {"🧥", 185.0f, 66.0f}, {"👘", 245.0f, 66.0f}})
        _placeEmoji(c, emoji, name, x, 215, size);
    _placeEmoji(c, emoji, "👒", 185, 295, 44);
    _placeEmoji(c, emoji, "🧙", 460, 240, 170);
    _placeEmoji(c, emoji, "🧹", 570, 290, 70);
}

void _pumpkinCard(Canvas& c, EmojiFont& emoji) {
    _sky(c, Color::rgb(250, 200, 90), Color::rgb(240, 110, 40));
    // The ellipse's centre lies below the card's bottom edge, so just its cap shows, as a low hill
    // rising to y = 310.
    c.fill(Shape::ellipse(310, 420, 420, 110), Color::rgb(90, 140, 50));
    // Bubbles in an arc, a pumpkin in each, the big one about to pop.
    for (int i = 0; i < 6; ++i) {
        // Runs from 0 to 1 over the six bubbles, and half a sine wave lifts the middle ones: the
        // first sits at (60, 300), the third at x = 260 and about y = 157. Radii alternate between
        // 34 and 42.
        const float t = static_cast<float>(i) / 5;
        const float x = 60 + t * 500, y = 300 - std::sin(t * 3.14159f) * 150;
        const float r = 34 + (i % 2) * 8;
        c.fill(Shape::circle(x, y, r), Color{1, 1, 1, 0.25f});
        c.fill(Shape::circle(x, y, r).outline(2.5f), Color{1, 1, 1, 0.8f});
        c.fill(Shape::circle(x - r * 0.4f, y - r * 0.4f, r * 0.18f), Color{1, 1, 1, 0.7f});
        _placeEmoji(c, emoji, "🎃", x, y, r * 1.15f);
    }
    for (int i = 0; i < 12; ++i) {
        const float x = 200.0f + (i * 37) % 220, y = 230.0f + (i * 23) % 90;
        c.fill(Shape::star(x, y, 7, 3), Color::rgb(255, 240, 150));
    }
}

void _owlCard(Canvas& c, EmojiFont& emoji) {
    _sky(c, Color::rgb(10, 20, 60), Color::rgb(40, 80, 150));
    _stars(c, 5, Color{0.9f, 0.95f, 1, 0.9f});
    // Starts left of the card so that the branch's round end is cut off by the edge. The owl is
    // drawn later and overlaps it, which makes it look perched.
    c.fill(Shape::capsule(-20, 300, 460, 260, 14), Color::rgb(70, 45, 30));
    c.fill(Shape::capsule(300, 272, 380, 230, 7), Color::rgb(70, 45, 30));
    _placeEmoji(c, emoji, "🦉", 200, 215, 140);
    // Letter tiles.
    const char* letters[] = {"W", "O", "R", "D", "S"};
    for (int i = 0; i < 5; ++i) {
        // Three tiles to a row, the odd ones dropped 12 points so that they look loosely laid. The
        // fourth, i = 3, starts the second row at (380, 252).
        const float x = 380.0f + (i % 3) * 70, y = 150.0f + (i / 3) * 90 + (i % 2) * 12;
        c.shadow(Shape::rect(x, y, 56, 56, 8), 3, 4, 4, Color{0, 0, 0, 0.4f});
        c.fill(Shape::rect(x, y, 56, 56, 8), Color::rgb(240, 220, 170));
        // Without the bold font the tiles stay blank and the card is still drawn.
        if (const TextPainter* bold = Fonts::bold()) {
            TextPainter::Style s;
            s.size = 40;
            s.fill = Canvas::solid(Color::rgb(60, 40, 30));
            bold->drawCentred(c, letters[i], x + 28, y + 30, s, 50);
        }
    }
}

// The order here is the order in the manifest and in the archive. The texts go into the JSON
// unescaped, so they must hold no quotes or backslashes.
const DemoGame kGames[] = {
    {"moonlit-manor", "Moonlit Manor", "com.hollowseek.moonlitmanor", 3, "hidden", nullptr, "🏚",
     Color::rgb(90, 60, 150), _manorCard},
    {"lantern-quest", "Lantern Quest", "com.hollowseek.lanternquest", 2, "puzzle", nullptr, "🏮",
     Color::rgb(200, 90, 40), _lanternCard},
    {"witchs-wardrobe", "Witch's Wardrobe", "com.hollowseek.witchswardrobe", 2, "dressup", nullptr,
     "🧙", Color::rgb(60, 140, 90), _wardrobeCard},
    {"pumpkin-pop", "Pumpkin Pop", "com.hollowseek.pumpkinpop", 1, "arcade",
     "https://catalog.hollowseek.example/games/pumpkin-pop", "🎃", Color::rgb(230, 130, 30),
     _pumpkinCard},
    {"night-owl-words", "Night Owl Words", "com.hollowseek.nightowlwords", 1, "word", nullptr,
     "🦉", Color::rgb(50, 90, 160), _owlCard},
};

Image _icon(const DemoGame& g, double scale, EmojiFont& emoji) {
    Image img(pixels(SeedCatalog::kIconSize, scale), pixels(SeedCatalog::kIconSize, scale));
    Canvas c(img, scale);
    // The 2 point margin leaves room for the border: 3 points wide and centred on the edge, it
    // reaches 1.5 points outwards and still fits in the 96 point picture.
    Shape s = Shape::rect(2, 2, 92, 92, 20);
    c.fill(s, Canvas::linear(0, 0, g.tone.shade(0.3f), 0, 96, g.tone.shade(-0.3f)));
    c.fill(s.outline(3), Color::rgb(255, 230, 160));
    _placeEmoji(c, emoji, g.emoji, 48, 48, 64);
    return img;
}

Image _feature(const DemoGame& g, double scale, EmojiFont& emoji) {
    Image img(pixels(kCardW, scale), pixels(kCardH, scale));
    Canvas c(img, scale);
    g.paintCard(c, emoji);
    // A dark band fading out by y = 140, laid over the finished scene and under the title, so that
    // the light title stands out even on a bright sky.
    c.fill(Shape::rect(0, 0, kCardW, 140),
           Canvas::linear(0, 0, Color{0, 0, 0, 0.55f}, 0, 140, Color{0, 0, 0, 0}));
    if (const TextPainter* bold = Fonts::bold()) {
        TextPainter::Style s;
        s.size = 64;
        s.fill = Canvas::linear(0, 40, Color::rgb(255, 240, 180), 0, 120, g.tone.shade(0.2f));
        s.outline = Color::rgb(30, 15, 35);
        s.outlineWidth = 7;
        s.shadow = Color{0, 0, 0, 0.6f};
        bold->drawCentred(c, g.title, 310, 80, s, 560);
    }
    return img;
}

// Adds one complete entry to an open archive. Empty data makes a stored entry with no content,
// which is how the folder entry is written.
bool _addEntry(zipFile zip, const std::string& name, const std::vector<std::uint8_t>& data) {
    zip_fileinfo info{};
    // A fixed date keeps the archive the same from build to build.
    info.tmz_date.tm_year = 2024;
    // minizip counts months from 0, so this is January, while the day counts from 1.
    info.tmz_date.tm_mon = 0;
    info.tmz_date.tm_mday = 1;
    if (zipOpenNewFileInZip(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                            data.empty() ? 0 : Z_DEFLATED, Z_DEFAULT_COMPRESSION) != ZIP_OK) {
        return false;
    }
    bool ok = data.empty() ||
              zipWriteInFileInZip(zip, data.data(), static_cast<unsigned>(data.size())) == ZIP_OK;
    // The close comes first in the condition so that it runs even after a failed write; the next
    // entry needs this one closed.
    return zipCloseFileInZip(zip) == ZIP_OK && ok;
}

}  // namespace

// Builds the manifest from the table alone, needing neither font nor canvas.
std::string SeedCatalog::manifestJson() {
    std::string out = "{\n  \"version\": 1,\n  \"frequency\": 86400,\n  \"games\": {\n";
    char buf[512];
    for (size_t i = 0; i < std::size(kGames); ++i) {
        const DemoGame& g = kGames[i];
        // The optional field brings its own leading comma, so it can follow `state` directly and a
        // game without a link leaves no stray comma.
        std::string link = g.link ? std::string(",\n      \"link\": \"") + g.link + "\"" : "";
        // Each game must fit in the buffer's 511 characters; a longer one would be cut short and
        // break the JSON. Every game but the last gets a trailing comma.
        std::snprintf(
            buf, sizeof buf,
            "    \"%s\": {\n      \"title\": \"%s\",\n      \"bundleId\": \"%s\",\n"
            "      \"weight\": %d,\n      \"version\": 1,\n      \"since\": 1,\n"
            "      \"type\": \"%s\",\n      \"rversion\": 1,\n      \"state\": %d%s\n    }%s\n",
            g.id, g.title, g.bundleId, g.weight, g.type, std::string(g.type) == "dressup" ? 1 : 0,
            link.c_str(), i + 1 < std::size(kGames) ? "," : "");
        out += buf;
    }
    out += "  }\n}\n";
    return out;
}

bool SeedCatalog::write(const std::string& folder, double scale, EmojiFont& emoji) {
    std::string path = folder + "/manifest.zip";
    std::error_code ec;
    // The error codes are not looked at: if the folder cannot be made, opening the archive fails
    // below and is reported there.
    std::filesystem::create_directories(folder, ec);
    std::filesystem::remove(path, ec);
    zipFile zip = zipOpen(path.c_str(), APPEND_STATUS_CREATE);
    if (!zip) {
        std::fprintf(stderr, "assetgen: cannot create %s\n", path.c_str());
        return false;
    }
    std::string json = manifestJson();
    bool ok = _addEntry(zip, "manifest.js", {json.begin(), json.end()}) &&
              _addEntry(zip, "manifest/", {});
    for (const DemoGame& g : kGames) {
        // Once an entry has failed, `ok` short-circuits the rest, so no further picture is drawn
        // or encoded.
        ok = ok &&
             _addEntry(zip, std::string("manifest/") + g.id + "-icon.webp",
                       encodeWebp(_icon(g, scale, emoji))) &&
             _addEntry(zip, std::string("manifest/") + g.id + "-feature.webp",
                       encodeWebp(_feature(g, scale, emoji), 85));
    }
    // Closing writes the zip's central directory and releases the handle, so it is called before
    // `ok` is tested and its own failure counts too.
    ok = zipClose(zip, nullptr) == ZIP_OK && ok;
    if (!ok) {
        std::fprintf(stderr, "assetgen: writing %s failed\n", path.c_str());
    }
    return ok;
}

}  // namespace assetgen
