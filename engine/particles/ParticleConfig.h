#pragma once
// The settings of a quad particle system as particle-designer property lists hold them. Parsing
// needs no GL context, so the loader can be exercised on its own (tests/fuzz).

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Math.h"
#include "engine/image/Image.h"

namespace engine {

struct ParticleConfig {
    enum class EmitterType { GRAVITY = 0, RADIUS = 1 };
    // Same numbering as the files' optional "positionType".
    enum class PositionType { FREE = 0, RELATIVE = 1, GROUPED = 2 };

    // Stands for "the finish size equals the start size".
    static constexpr float kSameAsStartSize = -1;
    // Larger systems are cut to this many particles: no emitter of the game comes close.
    static constexpr int kMaxParticlesLimit = 10000;

    int maxParticles = 0;
    float duration = -1;  // seconds; negative: emits until stopped
    EmitterType emitterType = EmitterType::GRAVITY;
    PositionType positionType = PositionType::FREE;

    float angle = 0, angleVariance = 0;  // degrees, counter-clockwise from +x
    float life = 0, lifeVariance = 0;    // seconds
    float startSize = 0, startSizeVariance = 0;
    float finishSize = 0, finishSizeVariance = 0;
    float startSpin = 0, startSpinVariance = 0;  // degrees, clockwise
    float endSpin = 0, endSpinVariance = 0;
    Color4F startColor, startColorVariance{0, 0, 0, 0};
    Color4F finishColor, finishColorVariance{0, 0, 0, 0};
    Vec2 sourcePosition, sourcePositionVariance;

    // Gravity emitters.
    Vec2 gravity;
    float speed = 0, speedVariance = 0;
    float radialAcceleration = 0, radialAccelerationVariance = 0;
    float tangentialAcceleration = 0, tangentialAccelerationVariance = 0;

    // Radius emitters: particles circle the emitter while their radius goes from max to min.
    float maxRadius = 0, maxRadiusVariance = 0;
    float minRadius = 0, minRadiusVariance = 0;
    float rotatePerSecond = 0, rotatePerSecondVariance = 0;  // degrees per second

    // GL blend factors as written in the file (the files assume straight alpha).
    uint32_t blendSource = 0x0302;       // GL_SRC_ALPHA
    uint32_t blendDestination = 0x0303;  // GL_ONE_MINUS_SRC_ALPHA

    float emissionRate = 0;  // particles per second
    std::string textureFileName;
    // The inflated picture file of "textureImageData" (PNG or JPEG bytes), when the file has one.
    std::vector<uint8_t> embeddedTexture;
};

// Parses a particle-designer plist. False, with one log line naming `nameForLog` and the reason,
// when the data is not such a file; `config` is then left at its defaults.
bool parseParticleConfig(const uint8_t* data, size_t size, const std::string& nameForLog, ParticleConfig& config);

// Decodes the embedded picture; an empty Image (and one log line) when it is damaged.
Image decodeEmbeddedTexture(const ParticleConfig& config, const std::string& nameForLog);

}  // namespace engine
