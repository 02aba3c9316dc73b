// Feeds arbitrary bytes to the particle plist loader, then runs what it accepted for a second of
// frames and builds its quads: nothing may crash, hang or leak.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/particles/ParticleConfig.h"
#include "engine/particles/ParticleEmitter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::ParticleConfig config;
    if (!engine::parseParticleConfig(data, size, "fuzz.plist", config)) return 0;
    engine::decodeEmbeddedTexture(config, "fuzz.plist");
    engine::ParticleEmitter emitter(config, 7);
    std::vector<engine::Quad> quads;
    engine::Mat4 scaled;
    scaled.m[0] = 2;
    scaled.m[5] = 0.5f;
    for (int frame = 0; frame < 60; ++frame) {
        emitter.update(1.0f / 60, engine::Vec2(float(frame), 0));
        quads.resize(emitter.particles().size());
        emitter.buildQuads(scaled, engine::Mat4::identity(), engine::Vec2(3, 4), 1, quads.data());
    }
    return 0;
}
