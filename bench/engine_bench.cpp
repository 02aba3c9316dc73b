// The engine's own cost per frame: 150 sprites over 40 textures in a 1024 x 768 offscreen window.
// "EngineCpu" times what the engine does on the CPU (scheduler, actions, visiting and building the
// render commands); the GL work runs outside the timed part. "FullFrame" times the whole frame,
// GL included (glFinish, since the offscreen driver does not wait on swap).

#include <benchmark/benchmark.h>

#include <GLES2/gl2.h>

#include <cstdlib>
#include <vector>

#include "engine/app/EngineSetup.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/ActionManager.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scheduler.h"
#include "engine/scene/Sprite.h"

namespace {

constexpr int kSprites = 150, kTextures = 40, kPictureSize = 64;

engine::Scene* buildScene() {
    std::vector<engine::Texture2D*> textures;
    std::vector<uint8_t> pixels(size_t(kPictureSize * kPictureSize * 4));
    for (int t = 0; t < kTextures; ++t) {
        for (size_t i = 0; i < pixels.size(); i += 4) {
            pixels[i] = uint8_t(t * 6);
            pixels[i + 1] = uint8_t(255 - t * 6);
            pixels[i + 2] = uint8_t(i % 255);
            pixels[i + 3] = (i / 4) % 7 ? 255 : 128;
        }
        textures.push_back(engine::Texture2D::createWithRGBA(pixels.data(), kPictureSize, kPictureSize, "bench"));
    }
    engine::Scene* scene = engine::Scene::create();
    for (int i = 0; i < kSprites; ++i) {
        // Sprites of one texture stand next to each other in drawing order, as a park's items of
        // one category do.
        engine::Sprite* sprite = engine::Sprite::createWithTexture(textures[size_t(i * kTextures / kSprites)]);
        sprite->setPosition(float(30 + (i * 37) % 980), float(30 + (i * 53) % 720));
        sprite->setRotation(float(i % 30));
        scene->addChild(sprite, i);
    }
    return scene;
}

struct Fixture {
    Fixture() {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_AUDIODRIVER", "none", 1);
        engine::startEngine("bench", engine::Size(1024, 768));
        engine::Director::getInstance()->runWithScene(buildScene());
        engine::Director::getInstance()->mainLoop(1.0f / 60);
    }
    ~Fixture() { engine::stopEngine(); }
};

void EngineCpu(benchmark::State& state) {
    Fixture fixture;
    auto* director = engine::Director::getInstance();
    engine::Renderer* renderer = director->getRenderer();
    for (auto _ : state) {
        director->getScheduler()->update(1.0f / 60);
        director->getActionManager()->update(1.0f / 60);
        renderer->setProjection(director->getProjection());
        renderer->setCullRect(engine::Rect(0, 0, 1024, 768));
        director->getRunningScene()->visit(renderer, engine::Mat4::identity(), 0);
        state.PauseTiming();
        renderer->render();
        glFinish();
        state.ResumeTiming();
    }
    state.counters["draw_calls"] = renderer->getDrawCalls();
    state.counters["quads"] = renderer->getDrawnQuads();
}
BENCHMARK(EngineCpu)->Unit(benchmark::kMicrosecond);

void FullFrame(benchmark::State& state) {
    Fixture fixture;
    auto* director = engine::Director::getInstance();
    for (auto _ : state) {
        director->mainLoop(1.0f / 60);
        glFinish();
    }
    state.counters["draw_calls"] = director->getRenderer()->getDrawCalls();
}
BENCHMARK(FullFrame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
