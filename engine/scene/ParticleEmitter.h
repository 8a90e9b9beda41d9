#pragma once

#include <random>
#include <string>
#include <vector>

#include "engine/core/Value.h"
#include "engine/render/BlendFunc.h"
#include "engine/scene/Node.h"

namespace engine {

// A particle system in gravity mode from a particle-designer plist: particles are emitted at
// the node's origin (spread by the position variance), fly with speed, angle and gravity,
// change size and colour over their life and are drawn with the description's blend
// (additive for the usual glow effects). Particles live in the node's own space.
class ParticleEmitter : public Node {
public:
    // Null (logged) when the file is missing or is not a particle description.
    static Ptr<ParticleEmitter> create(const std::string& plistFile);
    // `folder` is where the texture file name is looked up first.
    static Ptr<ParticleEmitter> createWithDictionary(const ValueMap& description,
                                                     const std::string& folder,
                                                     const std::string& sourceName);

    // Once the emission has ended and the last particle has died, the node removes itself.
    void setAutoRemoveOnFinish(bool autoRemove) { _autoRemoveOnFinish = autoRemove; }
    void resetSystem();  // starts emitting afresh, dropping the live particles
    void stopSystem();   // stops emitting; live particles finish their lives
    bool isActive() const { return _active; }
    int getParticleCount() const { return static_cast<int>(_particles.size()); }
    int getTotalParticles() const { return _maxParticles; }

    void setBlendFunc(const BlendFunc& blend) { _blend = blend; }
    const BlendFunc& getBlendFunc() const { return _blend; }
    Texture* getTexture() const { return _texture.get(); }

    void onEnter() override;
    void update(float dt) override;
    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

protected:
    ParticleEmitter();

private:
    struct Range {
        float base = 0, variance = 0;
    };
    struct ColorRange {
        Color4F base, variance;
    };
    struct Particle {
        Vec2 position, velocity;
        Color4F color, colorStep;
        float size = 0, sizeStep = 0;
        float rotation = 0, rotationStep = 0;
        float radialAcceleration = 0, tangentialAcceleration = 0;
        float life = 0;
    };

    bool _read(const ValueMap& description, const std::string& folder,
               const std::string& sourceName);
    void _emit();
    float _vary(const Range& range);

    int _maxParticles = 0;
    float _duration = -1;  // seconds; below 0 emits for ever
    Range _life, _angle, _speed, _startSize, _endSize, _startSpin, _endSpin;
    Range _radialAcceleration, _tangentialAcceleration;
    ColorRange _startColor, _endColor;
    Vec2 _gravity, _positionVariance;
    Ptr<Texture> _texture;
    BlendFunc _blend = BlendFunc::ADDITIVE;

    std::vector<Particle> _particles;
    bool _active = true;
    bool _autoRemoveOnFinish = false;
    float _elapsed = 0, _emitCounter = 0;
    std::minstd_rand _random;
    std::vector<Vertex> _vertices;
    std::vector<uint16_t> _indices;
};

}  // namespace engine
