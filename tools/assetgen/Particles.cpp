/*
 * Writes the particle effects from a table of settings built into the code. Each row of the table
 * is turned into a plist text by one helper, while another draws a small white texture, chosen by
 * a single flag of the row. The writer then saves the two side by side under the same base name,
 * because the plist refers to its texture by that name alone. Nothing is kept between calls, and
 * the first failed write ends the run.
 */
#include "tools/assetgen/Particles.h"

#include <cmath>
#include <cstdio>
#include <map>

#include "tools/assetgen/Canvas.h"
#include "tools/assetgen/Codecs.h"

namespace assetgen {
namespace {

// One row of the table. The rows name their fields, and designated initializers must follow the
// order of declaration, so moving a field here means moving it in every row that sets it. The
// fields ending in Var are the spread around the value they are named after.
struct Effect {
    const char* name;
    int maxParticles;
    float duration, life, lifeVar, speed, speedVar, angleVar, gravityY;
    float startSize, startSizeVar, endSize, endSizeVar, sourceVar;
    Color start, startVar, end;
    bool starShape;  // the texture: a four-point sparkle, or a soft round glow
    // Has a default so that rows without a pull can leave it out.
    float radialAccel = 0;  // towards the source when negative
};

// Turns a row into plist text. Values the effects share, such as the angle of 90 and the
// rotations, are fixed here; a setting that is to differ between effects needs a field in the row
// first.
std::string _plist(const Effect& e) {
    // The map sorts by key, so the entries come out in alphabetical order whatever their order
    // here, and the same row gives the same text each time. Integers and floats both become
    // double, which lets one loop print them all.
    std::map<std::string, double> reals = {{"maxParticles", e.maxParticles},
                                           {"duration", e.duration},
                                           {"emitterType", 0},
                                           {"particleLifespan", e.life},
                                           {"particleLifespanVariance", e.lifeVar},
                                           {"angle", 90},
                                           {"angleVariance", e.angleVar},
                                           {"speed", e.speed},
                                           {"speedVariance", e.speedVar},
                                           {"gravityx", 0},
                                           {"gravityy", e.gravityY},
                                           {"radialAcceleration", e.radialAccel},
                                           {"radialAccelVariance", 0},
                                           {"tangentialAcceleration", 0},
                                           {"tangentialAccelVariance", 0},
                                           {"sourcePositionx", 0},
                                           {"sourcePositiony", 0},
                                           {"sourcePositionVariancex", e.sourceVar},
                                           {"sourcePositionVariancey", e.sourceVar},
                                           {"startParticleSize", e.startSize},
                                           {"startParticleSizeVariance", e.startSizeVar},
                                           {"finishParticleSize", e.endSize},
                                           {"finishParticleSizeVariance", e.endSizeVar},
                                           {"rotationStart", 0},
                                           {"rotationStartVariance", 180},
                                           {"rotationEnd", 90},
                                           {"rotationEndVariance", 90},
                                           {"startColorRed", e.start.r},
                                           {"startColorGreen", e.start.g},
                                           {"startColorBlue", e.start.b},
                                           {"startColorAlpha", e.start.a},
                                           {"startColorVarianceRed", e.startVar.r},
                                           {"startColorVarianceGreen", e.startVar.g},
                                           {"startColorVarianceBlue", e.startVar.b},
                                           {"startColorVarianceAlpha", e.startVar.a},
                                           {"finishColorRed", e.end.r},
                                           {"finishColorGreen", e.end.g},
                                           {"finishColorBlue", e.end.b},
                                           {"finishColorAlpha", e.end.a},
                                           {"finishColorVarianceRed", 0},
                                           {"finishColorVarianceGreen", 0},
                                           {"finishColorVarianceBlue", 0},
                                           {"finishColorVarianceAlpha", 0},
                                           {"blendFuncSource", 770},
                                           {"blendFuncDestination", 1}};
    std::string out =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n";
    // Holds one entry at a time, key and value together. snprintf cuts off what doesn't fit
    // instead of overrunning, so a much longer key or name would lose its closing tags.
    char line[160];
    for (const auto& [key, value] : reals) {
        // Whole numbers are written as integers and the rest as reals with four decimals: 40 gives
        // <integer>40</integer>, 0.25 gives <real>0.2500</real>. A negative whole number such as
        // -60 passes the test too.
        bool whole = value == std::floor(value);
        std::snprintf(line, sizeof line,
                      whole ? "    <key>%s</key>\n    <integer>%.0f</integer>\n"
                            : "    <key>%s</key>\n    <real>%.4f</real>\n",
                      key.c_str(), value);
        out += line;
    }
    // The texture's name is a string, so it can't go through the map of numbers and is added last.
    // It is put in unescaped, so a name must hold no XML special characters.
    std::snprintf(line, sizeof line,
                  "    <key>textureFileName</key>\n    <string>%s.png</string>\n", e.name);
    out += line;
    out += "</dict>\n</plist>\n";
    return out;
}

// Draws the texture in white, with its shape carried by the alpha, so the tint is left to the
// colours in the plist.
Image _texture(bool starShape) {
    Image img(64, 64);
    Canvas c(img, 1.0);
    // The glow lies under both kinds of texture. Its radius of 30 around the centre of a 64 pixel
    // square leaves a margin of 2 pixels on each side.
    c.fill(Shape::circle(32, 32, 30), [](float x, float y) {
        float d = std::hypot(x - 32, y - 32) / 30;
        // Alpha falls with the square of the distance: 1 at the centre, 0.25 halfway, 0 at the
        // rim, so no edge shows. Without the max, a point just beyond the rim would brighten
        // again, as squaring loses the sign.
        return Color{1, 1, 1, std::pow(std::max(0.0f, 1 - d), 2.0f)};
    });
    if (starShape) {
        c.fill(Shape::star(32, 32, 31, 5, 4, 0, 1),
               Canvas::radial(32, 32, 31, {1, 1, 1, 1}, {1, 1, 1, 0.1f}));
    }
    return img;
}

}  // namespace

bool Particles::write(const std::string& root) {
    // For the starburst, speed and pull are matched to the life: 110 / 150 is about 0.73 seconds
    // to the turn, just within the 0.75 of life, and 110 * 110 / (2 * 150) is about 40 from the
    // source. Change one of the three and the ring moves or is lost.
    const Effect effects[] = {
        {.name = "twinkle",
         .maxParticles = 40,
         .duration = 0.25f,
         .life = 0.7f,
         .lifeVar = 0.25f,
         .speed = 120,
         .speedVar = 50,
         .angleVar = 360,
         .gravityY = -60,
         .startSize = 34,
         .startSizeVar = 12,
         .endSize = 6,
         .endSizeVar = 3,
         .sourceVar = 18,
         .start = {1, 0.95f, 0.6f, 1},
         .startVar = {0, 0.05f, 0.3f, 0},
         .end = {1, 0.8f, 0.3f, 0},
         .starShape = true},
        // The hint's reveal: sparkles thrown out and pulled back, small while they cross the
        // object and grown at the turn, so that for a few seconds they ring it rather than
        // cover it or fly off across its neighbours.
        {.name = "starburst",
         .maxParticles = 70,
         .duration = 2.5f,
         .life = 0.75f,
         .lifeVar = 0.1f,
         .speed = 110,
         .speedVar = 10,
         .angleVar = 360,
         .gravityY = 0,
         .startSize = 8,
         .startSizeVar = 4,
         .endSize = 28,
         .endSizeVar = 6,
         .sourceVar = 4,
         .start = {1, 1, 0.85f, 0.7f},
         .startVar = {0, 0.1f, 0.2f, 0},
         .end = {1, 0.75f, 0.3f, 0.25f},
         .starShape = true,
         .radialAccel = -150},
        {.name = "filledstar",
         .maxParticles = 30,
         .duration = 0.2f,
         .life = 0.6f,
         .lifeVar = 0.2f,
         .speed = 140,
         .speedVar = 40,
         .angleVar = 360,
         .gravityY = -120,
         .startSize = 30,
         .startSizeVar = 10,
         .endSize = 4,
         .endSizeVar = 2,
         .sourceVar = 12,
         .start = {1, 0.9f, 0.4f, 1},
         .startVar = {0, 0.1f, 0.1f, 0},
         .end = {1, 1, 0.8f, 0},
         .starShape = false},
    };
    for (const Effect& e : effects) {
        std::string base = root + "/pfx/" + e.name;
        // The plist goes first, and its texture is tried only if that succeeded. A failure leaves
        // the files already written in place, so a false result can mean a partial set.
        if (!writeText(_plist(e), base + ".plist") ||
            !writePng(_texture(e.starShape), base + ".png")) {
            return false;
        }
    }
    return true;
}

}  // namespace assetgen
