/*
 * Simulates the particles of one system and turns them into textured quads, without drawing them.
 * An update first emits what the rate owes, then may stop on the duration, and last ages the whole
 * pool, new particles included, moving the living and dropping the dead. Random values are drawn
 * once at birth and stored as start values and changes per second, so moving a particle needs no
 * randomness. Building the quads only reads the pool, so it can be repeated between updates.
 */
#include "engine/particles/ParticleEmitter.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

Color4F clampColour(const Color4F& c) {
    return Color4F(std::clamp(c.r, 0.f, 1.f), std::clamp(c.g, 0.f, 1.f), std::clamp(c.b, 0.f, 1.f),
                   std::clamp(c.a, 0.f, 1.f));
}

uint8_t toByte(float value) { return uint8_t(std::clamp(value, 0.f, 1.f) * 255.f + 0.5f); }

}  // namespace

ParticleEmitter::ParticleEmitter(const ParticleConfig& config, uint32_t seed) : _config(config), _random(seed) {
    _config.maxParticles = std::clamp(_config.maxParticles, 0, ParticleConfig::kMaxParticlesLimit);
    _particles.reserve(size_t(_config.maxParticles));
}

void ParticleEmitter::setTotalParticles(int count) {
    _config.maxParticles = std::clamp(count, 0, ParticleConfig::kMaxParticlesLimit);
    // The ones dropped stand last in the vector, which is not the order of age once update has
    // filled gaps from the back.
    if (_particles.size() > size_t(_config.maxParticles)) _particles.resize(size_t(_config.maxParticles));
    _particles.reserve(size_t(_config.maxParticles));
}

float ParticleEmitter::variance() {
    // Each call advances the generator, so one draw more or fewer in emit changes the later
    // particles of the same seed.
    return float(_random() - _random.min()) / float(_random.max() - _random.min()) * 2.f - 1.f;
}

void ParticleEmitter::stop() {
    _active = false;
    _emitCounter = 0;
}

// The generator is not reseeded, so a second run continues the random sequence instead of
// repeating the first.
void ParticleEmitter::reset() {
    _active = true;
    _elapsed = 0;
    _emitCounter = 0;
    _particles.clear();
}

void ParticleEmitter::emit(const Vec2& origin) {
    const ParticleConfig& c = _config;
    Particle p{};
    p.timeToLive = c.life + c.lifeVariance * variance();
    // The life is a divisor below, so zero must not pass; written this way, the test stops NaN
    // too. Life 1 with variance 2 and a draw of -0.75 gives -0.5: no particle, yet its turn in the
    // rate is spent.
    if (!(p.timeToLive > 0)) return;
    p.origin = origin;
    // Only the spread goes in; ParticleSystem puts the node itself at the source position. Radius
    // emitters overwrite this value on the first move.
    p.position = Vec2(c.sourcePositionVariance.x * variance(), c.sourcePositionVariance.y * variance());

    auto shade = [&](const Color4F& base, const Color4F& spread) {
        return clampColour(Color4F(base.r + spread.r * variance(), base.g + spread.g * variance(),
                                   base.b + spread.b * variance(), base.a + spread.a * variance()));
    };
    p.colour = shade(c.startColor, c.startColorVariance);
    Color4F end = shade(c.finishColor, c.finishColorVariance);
    float life = p.timeToLive;
    p.colourDelta = Color4F((end.r - p.colour.r) / life, (end.g - p.colour.g) / life, (end.b - p.colour.b) / life,
                            (end.a - p.colour.a) / life);

    p.size = std::max(0.f, c.startSize + c.startSizeVariance * variance());
    float endSize = p.size;
    if (c.finishSize != ParticleConfig::kSameAsStartSize)
        endSize = std::max(0.f, c.finishSize + c.finishSizeVariance * variance());
    p.sizeDelta = (endSize - p.size) / life;

    p.rotation = c.startSpin + c.startSpinVariance * variance();
    float endRotation = c.endSpin + c.endSpinVariance * variance();
    p.rotationDelta = (endRotation - p.rotation) / life;

    float angle = degreesToRadians(c.angle + c.angleVariance * variance());
    if (c.emitterType == ParticleConfig::EmitterType::GRAVITY) {
        float speed = c.speed + c.speedVariance * variance();
        p.velocity = Vec2(std::cos(angle), std::sin(angle)) * speed;
        p.radialAcceleration = c.radialAcceleration + c.radialAccelerationVariance * variance();
        p.tangentialAcceleration = c.tangentialAcceleration + c.tangentialAccelerationVariance * variance();
    } else {
        p.radius = c.maxRadius + c.maxRadiusVariance * variance();
        float endRadius = c.minRadius + c.minRadiusVariance * variance();
        p.radiusDelta = (endRadius - p.radius) / life;
        p.angle = angle;
        p.angularSpeed = degreesToRadians(c.rotatePerSecond + c.rotatePerSecondVariance * variance());
    }
    _particles.push_back(p);
}

void ParticleEmitter::move(Particle& p, float dt) const {
    if (_config.emitterType == ParticleConfig::EmitterType::GRAVITY) {
        Vec2 radial = p.position.normalized();
        Vec2 tangential(-radial.y, radial.x);
        Vec2 acceleration = radial * p.radialAcceleration + tangential * p.tangentialAcceleration + _config.gravity;
        // Velocity changes first and the position uses the new one: from rest, acceleration 10
        // over 0.1 s gives velocity 1 and a step of 0.1.
        p.velocity += acceleration * dt;
        p.position += p.velocity * dt;
    } else {
        p.angle += p.angularSpeed * dt;
        p.radius += p.radiusDelta * dt;
        // Angle 0 puts the particle to the left of the centre, as the designer tools show it.
        p.position = Vec2(-std::cos(p.angle) * p.radius, -std::sin(p.angle) * p.radius);
    }
    p.colour = Color4F(p.colour.r + p.colourDelta.r * dt, p.colour.g + p.colourDelta.g * dt,
                       p.colour.b + p.colourDelta.b * dt, p.colour.a + p.colourDelta.a * dt);
    p.size = std::max(0.f, p.size + p.sizeDelta * dt);
    p.rotation += p.rotationDelta * dt;
}

void ParticleEmitter::update(float dt, const Vec2& origin) {
    if (!(dt > 0)) return;
    // Code may set any rate; beyond a million a second every frame fills the pool anyway.
    double rate = std::min(double(_config.emissionRate), 1e6);
    if (_active && rate > 0) {
        _emitCounter += dt;
        // Whole particles due this frame; what the pool cannot take is dropped, not saved up.
        double due = std::floor(double(_emitCounter) * rate);
        // The counter holds seconds, not particles, and keeps the unused part: at rate 50, 0.05 s
        // makes 2.5 due, so 2 are emitted, 0.04 s is taken off and 0.01 s stays.
        _emitCounter -= float(due / rate);
        // Callers can write the limit through config(), so it may be negative or below the live
        // count here.
        size_t capacity = size_t(std::max(_config.maxParticles, 0));
        size_t room = capacity > _particles.size() ? capacity - _particles.size() : 0;
        size_t count = size_t(std::min(due, double(room)));
        for (size_t i = 0; i < count; ++i) emit(origin);
    }
    if (_active) {
        _elapsed += dt;
        // Tested after the emission, so a duration of 0 still emits during one update.
        if (_config.duration >= 0 && _elapsed >= _config.duration) stop();
    }

    for (size_t i = 0; i < _particles.size();) {
        Particle& p = _particles[i];
        p.timeToLive -= dt;
        if (p.timeToLive > 0) {
            move(p, dt);
            ++i;
        } else {
            // The last particle fills the gap, and i stays where it is so that this one is aged
            // too.
            p = _particles.back();
            _particles.pop_back();
        }
    }
}

Vec2 ParticleEmitter::worldCentre(const Particle& p, const Mat4& toWorld, const Mat4& originToWorld,
                                  const Vec2& currentOrigin) {
    const float* m = toWorld.m;
    const float* o = originToWorld.m;
    // Takes back the emitter's own movement since the birth. Being a difference, it goes through
    // the linear part of originToWorld without the translation. For a free particle, a node moved
    // from x 100 to 130 gives a shift of -30, so position 5 lands at 5 + 130 - 30 = 105, where it
    // was.
    Vec2 shift = p.origin - currentOrigin;
    return Vec2(m[0] * p.position.x + m[4] * p.position.y + m[12] + o[0] * shift.x + o[4] * shift.y,
                m[1] * p.position.x + m[5] * p.position.y + m[13] + o[1] * shift.x + o[5] * shift.y);
}

Rect ParticleEmitter::buildQuads(const Mat4& toWorld, const Mat4& originToWorld, const Vec2& currentOrigin,
                                 float opacity, Quad* out) const {
    const float* m = toWorld.m;
    float minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
    for (const Particle& p : _particles) {
        Vec2 centre = worldCentre(p, toWorld, originToWorld, currentOrigin);
        float cx = centre.x, cy = centre.y;
        float half = p.size * 0.5f;
        // Rotation is stored clockwise, while the formulas turn counter-clockwise. Size 10,
        // rotation 90 and an identity transform give u = (0, -5) and v = (5, 0).
        float radians = degreesToRadians(-p.rotation);
        float cosR = std::cos(radians) * half, sinR = std::sin(radians) * half;
        // The particle's half axes, rotated and then carried through the node's transform.
        float ux = m[0] * cosR + m[4] * sinR, uy = m[1] * cosR + m[5] * sinR;
        float vx = -m[0] * sinR + m[4] * cosR, vy = -m[1] * sinR + m[5] * cosR;

        float a = std::clamp(p.colour.a, 0.f, 1.f) * opacity;
        Color4B colour(toByte(p.colour.r * a), toByte(p.colour.g * a), toByte(p.colour.b * a), toByte(a));
        Quad& q = *out++;
        q.tl = {cx - ux + vx, cy - uy + vy, 0, colour, 0, 0};
        q.bl = {cx - ux - vx, cy - uy - vy, 0, colour, 0, 1};
        q.tr = {cx + ux + vx, cy + uy + vy, 0, colour, 1, 0};
        q.br = {cx + ux - vx, cy + uy - vy, 0, colour, 1, 1};
        // The sum of both half axes reaches the furthest corner, whatever the rotation: half size
        // 5 at 45 degrees extends about 7.07.
        float extentX = std::fabs(ux) + std::fabs(vx), extentY = std::fabs(uy) + std::fabs(vy);
        minX = std::min(minX, cx - extentX);
        maxX = std::max(maxX, cx + extentX);
        minY = std::min(minY, cy - extentY);
        maxY = std::max(maxY, cy + extentY);
    }
    // With no particles the bounds are still infinite and must not reach the caller.
    if (_particles.empty()) return Rect();
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

}  // namespace engine
