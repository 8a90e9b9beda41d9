/*
 * Reads particle settings from a dictionary and runs them as a cloud of small textured or plain
 * squares. The create functions hand the settings to _read, which refuses non-finite numbers, a
 * particle count out of range and a lifespan of 0 or less. After that, update emits through _emit
 * while _active is set, moves and ages the entries of _particles and drops the dead ones; draw
 * turns the survivors into triangles. _active, _elapsed and _emitCounter belong together:
 * resetSystem and stopSystem change all three, and update calls stopSystem itself when the
 * duration is over.
 */
#include "engine/scene/ParticleEmitter.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <numbers>

#include "engine/core/Log.h"
#include "engine/core/PlistReader.h"
#include "engine/render/Renderer.h"
#include "engine/storage/Files.h"
#include "engine/render/TextureCache.h"

namespace engine {

namespace {

constexpr int GL_ONE = 1;
constexpr int MAX_PARTICLES = 10000;  // far above any effect; bounds a hostile description

// A missing key is not an error: the caller's fallback stands in, 0 unless given, so an absent
// variance means no spread.
float _number(const ValueMap& map, const char* key, float fallback = 0) {
    auto found = map.find(key);
    return found == map.end() ? fallback : found->second.asFloat();
}

Color4F _colorOf(const ValueMap& map, const std::string& prefix) {
    return {_number(map, (prefix + "Red").c_str()), _number(map, (prefix + "Green").c_str()),
            _number(map, (prefix + "Blue").c_str()), _number(map, (prefix + "Alpha").c_str())};
}

uint8_t _byte(float channel) {
    return static_cast<uint8_t>(std::lround(std::clamp(channel, 0.0f, 1.0f) * 255));
}

// Emitters made one after another get different but repeatable sequences.
unsigned _nextSeed() {
    static std::atomic<unsigned> seed{1};
    return seed.fetch_add(7919);
}

}  // namespace

ParticleEmitter::ParticleEmitter() : _random(_nextSeed()) {}

Ptr<ParticleEmitter> ParticleEmitter::create(const std::string& plistFile) {
    Files* files = Files::getInstance();
    const std::string path = files->fullPathForFilename(plistFile);
    if (path.empty()) {
        log("particles: no description file %s", plistFile.c_str());
        return nullptr;
    }
    Value description = PlistReader::readDictionary(files->getStringFromFile(path), plistFile);
    if (description.isNull())
        return nullptr;
    // The folder keeps its final slash, so "fx/fire.plist" gives "fx/". Without a slash
    // find_last_of returns npos, npos + 1 wraps to 0 and the folder is empty.
    return createWithDictionary(description.asValueMap(),
                                path.substr(0, path.find_last_of('/') + 1), plistFile);
}

Ptr<ParticleEmitter> ParticleEmitter::createWithDictionary(const ValueMap& description,
                                                           const std::string& folder,
                                                           const std::string& sourceName) {
    Ptr<ParticleEmitter> emitter(new ParticleEmitter());
    return emitter->_read(description, folder, sourceName) ? emitter : nullptr;
}

bool ParticleEmitter::_read(const ValueMap& d, const std::string& folder,
                            const std::string& sourceName) {
    // A NaN or infinite setting would keep the emitter from ever finishing.
    for (const auto& [key, value] : d) {
        const bool number =
            value.getType() == Value::Type::INTEGER || value.getType() == Value::Type::DOUBLE;
        if (number && !std::isfinite(value.asFloat())) {
            log("particles %s: %s is not a finite number", sourceName.c_str(), key.c_str());
            return false;
        }
    }
    const float count = _number(d, "maxParticles");
    // Written as a negated range so that NaN fails too. A missing key reads as 0 and is refused,
    // and checking before the cast to int keeps the conversion in range; 10.7 would become 10.
    if (!(count >= 1 && count <= MAX_PARTICLES)) {
        log("particles %s: maxParticles must be 1 to %d", sourceName.c_str(), MAX_PARTICLES);
        return false;
    }
    _maxParticles = static_cast<int>(count);
    if (_number(d, "emitterType") != 0)
        log("particles %s: only gravity mode is drawn; the radial settings are ignored",
            sourceName.c_str());
    _duration = _number(d, "duration", -1);
    _life = {_number(d, "particleLifespan"), _number(d, "particleLifespanVariance")};
    _angle = {_number(d, "angle"), _number(d, "angleVariance")};
    _speed = {_number(d, "speed"), _number(d, "speedVariance")};
    _startSize = {_number(d, "startParticleSize"), _number(d, "startParticleSizeVariance")};
    // Defaulting to -1 rather than 0 matters: with 0, particles of a description without this key
    // would shrink to nothing.
    _endSize = {_number(d, "finishParticleSize", -1), _number(d, "finishParticleSizeVariance")};
    _startSpin = {_number(d, "rotationStart"), _number(d, "rotationStartVariance")};
    _endSpin = {_number(d, "rotationEnd"), _number(d, "rotationEndVariance")};
    _radialAcceleration = {_number(d, "radialAcceleration"), _number(d, "radialAccelVariance")};
    _tangentialAcceleration = {_number(d, "tangentialAcceleration"),
                               _number(d, "tangentialAccelVariance")};
    _startColor = {_colorOf(d, "startColor"), _colorOf(d, "startColorVariance")};
    _endColor = {_colorOf(d, "finishColor"), _colorOf(d, "finishColorVariance")};
    _gravity = {_number(d, "gravityx"), _number(d, "gravityy")};
    _positionVariance = {_number(d, "sourcePositionVariancex"),
                         _number(d, "sourcePositionVariancey")};
    // Only the destination factor decides: 1 or a missing key gives additive, any other number
    // premultiplied alpha. The source factor is not read.
    _blend = _number(d, "blendFuncDestination", GL_ONE) == GL_ONE ? BlendFunc::ADDITIVE
                                                                  : BlendFunc::ALPHA_PREMULTIPLIED;
    // update divides _maxParticles by this base to get the emission rate, so 0 must not get
    // through. Only the base is checked; _emit handles variance that reaches below 0.
    if (_life.base <= 0) {
        log("particles %s: particleLifespan must be above 0", sourceName.c_str());
        return false;
    }

    auto textureName = d.find("textureFileName");
    if (textureName != d.end() && !textureName->second.asString().empty()) {
        const std::string name = textureName->second.asString();
        TextureCache* cache = TextureCache::getInstance();
        Files* files = Files::getInstance();
        const std::string beside = folder + name;
        // The file beside the description wins; otherwise the bare name goes to the cache. A
        // texture that fails to load leaves _texture null, which is logged below but does not fail
        // the read.
        _texture = cache->addImage(files->isFileExist(beside) ? beside : name);
    }
    if (!_texture)
        log("particles %s: no texture; particles are drawn as plain squares", sourceName.c_str());
    _particles.reserve(_maxParticles);
    return true;
}

void ParticleEmitter::onEnter() {
    Node::onEnter();
    // Scheduled on each entry because removal with clean-up stops updates; an emitter added again
    // would otherwise stand still.
    scheduleUpdate();
}

void ParticleEmitter::resetSystem() {
    _particles.clear();
    _active = true;
    _elapsed = 0;
    _emitCounter = 0;
}

void ParticleEmitter::stopSystem() {
    _active = false;
    _elapsed = _duration;
    _emitCounter = 0;
}

float ParticleEmitter::_vary(const Range& range) {
    // unit lies from -1 up to 1, so base 90 with variance 10 gives values from 80 to 100.
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    return range.base + range.variance * unit(_random);
}

void ParticleEmitter::_emit() {
    Particle p;
    // The floor keeps the divisions by p.life below finite: base 1 with variance 2 can draw a
    // lifespan near -1.
    p.life = std::max(_vary(_life), 0.0001f);
    p.position = {_vary({0, _positionVariance.x}), _vary({0, _positionVariance.y})};
    const float angle = _vary(_angle) * std::numbers::pi_v<float> / 180;
    const float speed = _vary(_speed);
    p.velocity = Vec2(std::cos(angle), std::sin(angle)) * speed;
    auto varyColor = [this](const ColorRange& c) {
        return Color4F{std::clamp(_vary({c.base.r, c.variance.r}), 0.0f, 1.0f),
                       std::clamp(_vary({c.base.g, c.variance.g}), 0.0f, 1.0f),
                       std::clamp(_vary({c.base.b, c.variance.b}), 0.0f, 1.0f),
                       std::clamp(_vary({c.base.a, c.variance.a}), 0.0f, 1.0f)};
    };
    p.color = varyColor(_startColor);
    const Color4F end = varyColor(_endColor);
    // Steps are changes per second: a channel going from 1 to 0 over 2 seconds gets -0.5, and
    // update multiplies by dt.
    p.colorStep = {(end.r - p.color.r) / p.life, (end.g - p.color.g) / p.life,
                   (end.b - p.color.b) / p.life, (end.a - p.color.a) / p.life};
    p.size = std::max(_vary(_startSize), 0.0f);
    // A finish size of -1 keeps the start size.
    const float endSize = _endSize.base == -1 ? p.size : std::max(_vary(_endSize), 0.0f);
    p.sizeStep = (endSize - p.size) / p.life;
    p.rotation = _vary(_startSpin);
    p.rotationStep = (_vary(_endSpin) - p.rotation) / p.life;
    p.radialAcceleration = _vary(_radialAcceleration);
    p.tangentialAcceleration = _vary(_tangentialAcceleration);
    _particles.push_back(p);
}

void ParticleEmitter::update(float dt) {
    if (_active) {
        // The rate fills the emitter in one average lifespan: 100 particles living 2 seconds give
        // 50 a second, one per 0.02. With room left, a counter of 0.05 emits two and keeps 0.01
        // for the next update.
        const float rate = _maxParticles / _life.base;
        _emitCounter += dt;
        while (static_cast<int>(_particles.size()) < _maxParticles && _emitCounter > 1 / rate) {
            _emit();
            _emitCounter -= 1 / rate;
        }
        // Tested after emitting, so the update that reaches the duration still emits its share,
        // and a duration of 0 ends in the first update.
        _elapsed += dt;
        if (_duration >= 0 && _elapsed >= _duration)
            stopSystem();
    }
    for (Particle& p : _particles) {
        p.life -= dt;
        const float distance = p.position.length();
        // A particle exactly at the origin has no outward direction; the zero vector avoids
        // dividing by 0 and switches off both accelerations for this step. tangential is radial
        // turned a quarter counterclockwise: (1, 0) gives (0, 1).
        const Vec2 radial = distance > 0 ? p.position / distance : Vec2::ZERO;
        const Vec2 tangential(-radial.y, radial.x);
        p.velocity +=
            (_gravity + radial * p.radialAcceleration + tangential * p.tangentialAcceleration) * dt;
        p.position += p.velocity * dt;
        p.color = {p.color.r + p.colorStep.r * dt, p.color.g + p.colorStep.g * dt,
                   p.color.b + p.colorStep.b * dt, p.color.a + p.colorStep.a * dt};
        p.size = std::max(p.size + p.sizeStep * dt, 0.0f);
        p.rotation += p.rotationStep * dt;
    }
    // Survivors keep their order, so older particles are still drawn before newer ones.
    std::erase_if(_particles, [](const Particle& p) { return p.life <= 0; });

    if (!_active && _particles.empty() && _autoRemoveOnFinish && getParent()) {
        Ptr<Node> keepAlive(this);  // removal may drop the last reference during this update
        removeFromParent();
    }
}

void ParticleEmitter::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    if (_particles.empty())
        return;
    const float opacity = getDisplayedOpacity() / 255.0f;
    const Color3B tint = getDisplayedColor();
    auto flush = [&] {
        renderer.drawTriangles(_texture.get(), _vertices.data(), static_cast<int>(_vertices.size()),
                               _indices.data(), static_cast<int>(_indices.size()), _blend.mode);
        _vertices.clear();
        _indices.clear();
    };
    _vertices.clear();
    _indices.clear();
    static constexpr Vec2 corners[4] = {{-0.5f, 0.5f}, {0.5f, 0.5f}, {-0.5f, -0.5f}, {0.5f, -0.5f}};
    static constexpr Vec2 uvs[4] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    for (const Particle& p : _particles) {
        const Color4B color{_byte(p.color.r * tint.r / 255), _byte(p.color.g * tint.g / 255),
                            _byte(p.color.b * tint.b / 255), _byte(p.color.a * opacity)};
        // Rotation in degrees, clockwise like nodes.
        const float radians = -p.rotation * std::numbers::pi_v<float> / 180;
        // Size is folded into c and s, so the corners need no separate scaling. With size 10 and
        // rotation 90, c is 0 and s is -10: the top-left corner (-0.5, 0.5) lands at (5, 5), a
        // clockwise quarter turn.
        const float c = std::cos(radians) * p.size, s = std::sin(radians) * p.size;
        const auto base = static_cast<uint16_t>(_vertices.size());
        for (int i = 0; i < 4; ++i) {
            const Vec2 corner(corners[i].x * c - corners[i].y * s,
                              corners[i].x * s + corners[i].y * c);
            _vertices.push_back({nodeToWorld.apply(p.position + corner), uvs[i], color});
        }
        for (uint16_t i : {0, 1, 2, 2, 1, 3})
            _indices.push_back(static_cast<uint16_t>(base + i));
        // Vertices come in fours, so a batch at exactly 65000 takes one more particle with indices
        // up to 65003, below the 16-bit limit of 65535.
        if (_vertices.size() > 65000)  // 16-bit indices: draw in batches
            flush();
    }
    if (!_vertices.empty())
        flush();
}

}  // namespace engine
