#pragma once
// A quad particle system made from a particle-designer plist. Every live particle of a system is
// queued in one command, so a system costs one draw.
//
// Position types, for particles already emitted:
//  - FREE: they stay where they are in the window when the emitter or its parents move;
//  - RELATIVE: they follow the emitter's parent (rain drops under a drifting cloud), but not a
//    change of the emitter's own position;
//  - GROUPED: they move with the emitter itself.
// Particles draw from the system's own generator, never from the game's shared one, so the
// game's random draws (cloud pictures, butterfly skin) do not depend on which emitters run.

#include <string>

#include "engine/particles/ParticleEmitter.h"
#include "engine/render/Types.h"
#include "engine/scene/Node.h"

namespace engine {

class Texture2D;

class ParticleSystem final : public Node {
public:
    enum class PositionType { FREE, RELATIVE, GROUPED };

    // A system without particles, and one log line, when the file is missing or damaged.
    static ParticleSystem* create(const std::string& plistFile);
    static ParticleSystem* createWithConfig(const ParticleConfig& config, Texture2D* texture);
    // Seed of the next system's generator (tests fix it; each system advances it).
    static void setRandomSeed(uint32_t seed);

    void setPositionType(PositionType type) { _positionType = type; }
    PositionType getPositionType() const { return _positionType; }
    // When set, the system leaves its parent once emission has ended and its last particle died.
    void setAutoRemoveOnFinish(bool remove) { _autoRemoveOnFinish = remove; }
    bool isAutoRemoveOnFinish() const { return _autoRemoveOnFinish; }
    // Ends emission; live particles run out their lives.
    void stopSystem() { _emitter.stop(); }
    void resetSystem() { _emitter.reset(); }
    bool isActive() const { return _emitter.isActive(); }
    size_t getParticleCount() const { return _emitter.particles().size(); }
    // Loaded from a readable file (a damaged one gives an empty, inactive system).
    bool isLoaded() const { return _loaded; }

    float getDuration() const { return _emitter.config().duration; }
    void setDuration(float seconds) { _emitter.config().duration = seconds; }
    float getEmissionRate() const { return _emitter.config().emissionRate; }
    void setEmissionRate(float perSecond) { _emitter.config().emissionRate = perSecond; }
    int getTotalParticles() const { return _emitter.config().maxParticles; }
    void setTotalParticles(int count) { _emitter.setTotalParticles(count); }
    Texture2D* getTexture() const { return _texture.get(); }
    void setTexture(Texture2D* texture);
    // Factors for premultiplied colours (the files' straight-alpha source factor is translated).
    const BlendFunc& getBlendFunc() const { return _blendFunc; }
    void setBlendFunc(const BlendFunc& blend) { _blendFunc = blend; }

    // Centre of live particle `index` in world space, as the next draw will place it.
    Vec2 getParticleWorldPosition(size_t index) const;

    void update(float dt) override;
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

private:
    ParticleSystem();
    ~ParticleSystem() override;
    bool initWithConfig(const ParticleConfig& config, Texture2D* texture);
    bool initWithFile(const std::string& plistFile);

    void configure(const ParticleConfig& config, Texture2D* texture);
    // The emitter's position in the space that the position type keeps particles in.
    Vec2 currentOrigin() const;
    // Carries an origin difference into world space.
    Mat4 originToWorld() const;
    void removeWhenFinished();

    ParticleEmitter _emitter;
    RefPtr<Texture2D> _texture;
    BlendFunc _blendFunc{};
    PositionType _positionType = PositionType::FREE;
    bool _autoRemoveOnFinish = false;
    bool _removalQueued = false;
    bool _loaded = false;
    std::vector<Quad> _quads;
};

}  // namespace engine
