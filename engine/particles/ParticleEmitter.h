#pragma once
// The simulation of one quad particle system, free of GL and of the node tree: emission, motion
// and the quads of the live particles. The node (ParticleSystem) hands it the frame time and the
// transforms; tests and the fuzz target drive it directly.

#include <cstdint>
#include <random>
#include <vector>

#include "engine/base/Math.h"
#include "engine/particles/ParticleConfig.h"
#include "engine/render/Types.h"

namespace engine {

class ParticleEmitter final {
public:
    struct Particle {
        Vec2 position;  // emitter space, from the emission centre
        Vec2 origin;    // where the emitter stood when this particle left it (see buildQuads)
        Color4F colour, colourDelta;
        float size, sizeDelta;
        float rotation, rotationDelta;  // degrees, clockwise
        float timeToLive;
        // Gravity emitters.
        Vec2 velocity;
        float radialAcceleration, tangentialAcceleration;
        // Radius emitters.
        float angle, angularSpeed;  // radians, radians per second
        float radius, radiusDelta;
    };

    explicit ParticleEmitter(const ParticleConfig& config = ParticleConfig(), uint32_t seed = 1);

    ParticleConfig& config() { return _config; }
    const ParticleConfig& config() const { return _config; }
    // Changes the pool size; particles beyond it die.
    void setTotalParticles(int count);

    // Emits and moves the particles by `dt`. New particles record `origin` (the emitter's
    // position in whatever space the caller's position type uses).
    void update(float dt, const Vec2& origin);
    void stop();
    // Starts emitting again from an empty pool and elapsed time zero.
    void reset();
    bool isActive() const { return _active; }
    const std::vector<Particle>& particles() const { return _particles; }

    // Quads of the live particles: a particle's centre goes to
    // toWorld(position) + originToWorld(origin - currentOrigin), and its corners follow the linear
    // part of toWorld (scale, rotation, skew). Colours are premultiplied by alpha and scaled by
    // `opacity` (0..1). Writes particles().size() quads; returns the quads' world bounds.
    Rect buildQuads(const Mat4& toWorld, const Mat4& originToWorld, const Vec2& currentOrigin, float opacity,
                    Quad* out) const;
    static Vec2 worldCentre(const Particle& particle, const Mat4& toWorld, const Mat4& originToWorld,
                            const Vec2& currentOrigin);

private:
    float variance();  // uniform in [-1, 1]
    void emit(const Vec2& origin);
    void move(Particle& particle, float dt) const;

    ParticleConfig _config;
    std::vector<Particle> _particles;
    std::minstd_rand _random;
    float _emitCounter = 0;
    float _elapsed = 0;
    bool _active = true;
};

}  // namespace engine
