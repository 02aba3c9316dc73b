// Ten particle systems of 200 live particles each, as a busy park frame might hold (wind,
// fountain, rain, sparkles): the CPU cost per frame of updating them and building their render
// commands (one command a system). The GL draw is not timed. Target: at most 0.5 ms a frame.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "engine/app/EngineSetup.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Director.h"

namespace {

constexpr int kSystems = 10, kLiveParticles = 200;
constexpr float kFrame = 1.0f / 60;

// Index 2, 5 and 8 get the radius emitter and the other seven the gravity one; the parameters of
// both modes are filled in whichever is chosen.
engine::ParticleConfig busyEmitter(int index) {
    engine::ParticleConfig config;
    config.maxParticles = kLiveParticles;
    config.life = 4;
    // 200 / 4 * 1.5 = 75 particles a second. Over one 4 s life that would be 300, more than the
    // 200 slots, so expired particles are soon replaced.
    config.emissionRate = kLiveParticles / config.life * 1.5f;  // the pool stays full
    config.emitterType =
        index % 3 == 2 ? engine::ParticleConfig::EmitterType::RADIUS : engine::ParticleConfig::EmitterType::GRAVITY;
    config.angle = 90;
    config.angleVariance = 60;
    config.speed = 120;
    config.speedVariance = 40;
    config.gravity = engine::Vec2(0, -60);
    config.radialAcceleration = 10;
    config.tangentialAcceleration = 5;
    config.maxRadius = 100;
    config.minRadius = 10;
    config.rotatePerSecond = 90;
    config.startSize = 20;
    config.finishSize = 8;
    config.endSpin = 180;
    config.startColor = engine::Color4F(1, 0.9f, 0.6f, 1);
    config.finishColor = engine::Color4F(1, 1, 1, 0);
    config.sourcePositionVariance = engine::Vec2(40, 10);
    return config;
}

// `root` keeps the systems alive; `systems` holds plain pointers to the same nodes, valid only
// while `root` is.
struct Fixture {
    engine::RefPtr<engine::Node> root;
    std::vector<engine::ParticleSystem*> systems;

    Fixture() {
        // Set before the engine starts, because SDL reads its driver choice when it initialises.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_AUDIODRIVER", "none", 1);
        engine::startEngine("bench", engine::Size(1024, 768));
        std::vector<uint8_t> white(32 * 32 * 4, 255);
        engine::Texture2D* texture = engine::Texture2D::createWithRGBA(white.data(), 32, 32, "bench");
        root = engine::Node::create();
        for (int i = 0; i < kSystems; ++i) {
            auto* system = engine::ParticleSystem::createWithConfig(busyEmitter(i), texture);
            // Odd systems are RELATIVE and even ones FREE, so both position types are in the
            // measured mix.
            system->setPositionType(i % 2 ? engine::ParticleSystem::PositionType::RELATIVE
                                          : engine::ParticleSystem::PositionType::FREE);
            // x runs from 100 to 910, which keeps each emitter inside the 1024 wide cull
            // rectangle.
            system->setPosition(float(100 + i * 90), 300);
            root->addChild(system);
            systems.push_back(system);
            while (system->getParticleCount() < size_t(kLiveParticles)) system->update(kFrame);
        }
    }
    ~Fixture() {
        // Members are destroyed after this body, so without the reset the nodes would outlive the
        // engine.
        root.reset();
        engine::stopEngine();
    }
};

// The fixture fills the pools before the loop, so start-up is not timed.
void TenSystemsUpdateAndCommands(benchmark::State& state) {
    Fixture fixture;
    engine::Renderer renderer;  // no GL: render() only empties the queue
    renderer.setCullRect(engine::Rect(0, 0, 1024, 768));
    size_t particles = 0;
    for (auto _ : state) {
        for (engine::ParticleSystem* system : fixture.systems) system->update(kFrame);
        fixture.root->visit(&renderer, engine::Mat4::identity(), 0);
        // Emptying the queue each pass keeps commands from piling up over the iterations.
        renderer.render();
        // Restarted each pass, so the counter shows the last frame's total (10 full pools give
        // 2000), not a sum over iterations.
        particles = 0;
        for (engine::ParticleSystem* system : fixture.systems) particles += system->getParticleCount();
    }
    state.counters["live_particles"] = double(particles);
}
BENCHMARK(TenSystemsUpdateAndCommands)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
