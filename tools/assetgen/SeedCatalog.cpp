/*
 * Builds the demo catalog archive from one table of games. The table drives both the JSON manifest
 * and the pictures, so an entry's id is its key in the manifest and the stem of its picture names.
 * Writing replaces the old archive, then adds the manifest, the folder entry and, game by game, an
 * icon and a feature picture, each drawn in points on a canvas at the asked scale and encoded as
 * WebP. The first entry that fails stops the rest, but the archive is still closed.
 */
#include "tools/assetgen/SeedCatalog.h"

#include <zip.h>

#include <cstdio>
#include <filesystem>
#include <vector>

#include "tools/assetgen/Backgrounds.h"
#include "tools/assetgen/Codecs.h"
#include "tools/assetgen/EmojiFont.h"
#include "tools/assetgen/Fonts.h"
#include "tools/assetgen/Profile.h"

namespace assetgen {
namespace {

struct DemoGame {
    const char* id;
    const char* title;
    const char* bundleId;
    int weight;
    const char* type;
    const char* link;  // null: the store page
    const char* emoji;
    int scene;  // the level scene behind its feature picture
    Color tone;
};

// The strings go into the JSON without escaping, so they must hold no double quote or backslash,
// and one game's whole entry must fit the 512-byte buffer in manifestJson. Ids must differ, as
// they name both JSON keys and archive entries.
const DemoGame kGames[] = {
    {"moonlit-manor", "Moonlit Manor", "com.hollowseek.moonlitmanor", 3, "hidden", nullptr, "🏚",
     11, Color::rgb(90, 60, 150)},
    {"lantern-quest", "Lantern Quest", "com.hollowseek.lanternquest", 2, "puzzle", nullptr, "🏮", 12,
     Color::rgb(200, 90, 40)},
    {"witchs-wardrobe", "Witch's Wardrobe", "com.hollowseek.witchswardrobe", 2, "dressup", nullptr,
     "🧙", 4, Color::rgb(60, 140, 90)},
    {"pumpkin-pop", "Pumpkin Pop", "com.hollowseek.pumpkinpop", 1, "arcade",
     "https://catalog.hollowseek.example/games/pumpkin-pop", "🎃", 9, Color::rgb(230, 130, 30)},
    {"night-owl-words", "Night Owl Words", "com.hollowseek.nightowlwords", 1, "word", nullptr,
     "🦉", 7, Color::rgb(50, 90, 160)},
};

// Centres the emoji on (cx, cy) with its longer side `size` points long; one without a glyph draws
// nothing. A 128 x 96 glyph at size 64 has k = 0.5, so at scale 2 it becomes 128 x 96 pixels, that
// is 64 x 48 points, and its corner goes 32 left of and 24 above the centre. The floor of 1 keeps
// a very thin glyph from vanishing.
void _placeEmoji(Canvas& c, EmojiFont& emoji, const char* text, float cx, float cy, float size) {
    Image g = emoji.glyph(text);
    if (g.empty()) {
        return;
    }
    float k = size / std::max(g.width(), g.height());
    Image scaled = g.resized(std::max(1, static_cast<int>(g.width() * k * c.scale())),
                             std::max(1, static_cast<int>(g.height() * k * c.scale())));
    c.drawImage(scaled, cx - static_cast<float>(scaled.width() / c.scale()) / 2,
                cy - static_cast<float>(scaled.height() / c.scale()) / 2);
}

Image _icon(const DemoGame& g, double scale, EmojiFont& emoji) {
    Image img(pixels(SeedCatalog::kIconSize, scale), pixels(SeedCatalog::kIconSize, scale));
    Canvas c(img, scale);
    Shape s = Shape::rect(2, 2, 92, 92, 20);
    c.fill(s, Canvas::linear(0, 0, g.tone.shade(0.3f), 0, 96, g.tone.shade(-0.3f)));
    // The 3-point line runs along the edge, 1.5 points to each side, so with the edge 2 points in,
    // it stays within the picture.
    c.fill(s.outline(3), Color::rgb(255, 230, 160));
    _placeEmoji(c, emoji, g.emoji, 48, 48, 64);
    return img;
}

Image _feature(const DemoGame& g, double scale, EmojiFont& emoji, ShadedEmoji& shaded) {
    // Width and height are set separately, so the scene is squeezed or stretched to the frame, not
    // cropped.
    Image img = Backgrounds::level(g.scene, 0.5 * scale, shaded)
                    .resized(pixels(SeedCatalog::kFeatureWidth, scale),
                             pixels(SeedCatalog::kFeatureHeight, scale));
    Canvas c(img, scale);
    // The title goes along the top: the game lays its store badge over the bottom-left corner.
    c.fill(Shape::rect(0, 0, 620, 140),
           Canvas::linear(0, 0, Color{0, 0, 0, 0.7f}, 0, 140, Color{0, 0, 0, 0}));
    _placeEmoji(c, emoji, g.emoji, 470, 240, 150);
    // Without a bold font the picture is still made, only untitled.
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

// Adds one entry. Empty data makes a stored entry with no content, as used for the folder, whose
// name ends in a slash.
bool _addEntry(zipFile zip, const std::string& name, const std::vector<std::uint8_t>& data) {
    zip_fileinfo info{};
    // A fixed date keeps the archive the same from build to build.
    info.tmz_date.tm_year = 2024;
    // Months count from 0, days from 1.
    info.tmz_date.tm_mon = 0;
    info.tmz_date.tm_mday = 1;
    if (zipOpenNewFileInZip(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                            data.empty() ? 0 : Z_DEFLATED, Z_DEFAULT_COMPRESSION) != ZIP_OK) {
        return false;
    }
    bool ok = data.empty() ||
              zipWriteInFileInZip(zip, data.data(), static_cast<unsigned>(data.size())) == ZIP_OK;
    // The close comes first in the condition so that the entry is closed even after a failed
    // write.
    return zipCloseFileInZip(zip) == ZIP_OK && ok;
}

}  // namespace

std::string SeedCatalog::manifestJson() {
    std::string out = "{\n  \"version\": 1,\n  \"frequency\": 86400,\n  \"games\": {\n";
    char buf[512];
    for (size_t i = 0; i < std::size(kGames); ++i) {
        const DemoGame& g = kGames[i];
        // The link brings its own leading comma, since it follows the last fixed field; a game
        // without one adds nothing.
        std::string link = g.link ? std::string(",\n      \"link\": \"") + g.link + "\"" : "";
        // Every entry but the last is followed by a comma, as JSON allows none before the closing
        // brace.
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

bool SeedCatalog::write(const std::string& folder, double scale, EmojiFont& emoji,
                        ShadedEmoji& shaded) {
    std::string path = folder + "/manifest.zip";
    // Errors from these two calls are not checked here: a folder that could not be made shows when
    // the archive fails to open.
    std::error_code ec;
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
        // Once `ok` is false the && skips drawing and encoding the remaining pictures.
        ok = ok &&
             _addEntry(zip, std::string("manifest/") + g.id + "-icon.webp",
                       encodeWebp(_icon(g, scale, emoji))) &&
             _addEntry(zip, std::string("manifest/") + g.id + "-feature.webp",
                       encodeWebp(_feature(g, scale, emoji, shaded), 85));
    }
    // zipClose stands first so that it runs, and frees the handle, even when an entry failed.
    ok = zipClose(zip, nullptr) == ZIP_OK && ok;
    if (!ok) {
        std::fprintf(stderr, "assetgen: writing %s failed\n", path.c_str());
    }
    return ok;
}

}  // namespace assetgen
