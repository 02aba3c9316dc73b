// The cost of the pixel-accurate hit test on a real offscreen GL context. The worst tap of the
// park lands where many item rectangles overlap but on none of their drawn pixels, so every
// item in the tap order pays a pixel test: "OnePixelTest" times one of them, "WorstTap" a run of
// 20 in a row over 20 overlapping items (the goal for the whole tap is at most 4 ms).

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "engine/app/EngineSetup.h"
#include "engine/input/Touch.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "park/HitDetectHelper.h"

namespace {

constexpr int kItems = 20, kPictureSize = 384;
const engine::Vec2 kTap(512, 384);

// A ring: opaque where a park picture has its drawing, transparent in the middle and corners.
engine::Texture2D* ringTexture(int variant) {
    std::vector<uint8_t> rgba(size_t(kPictureSize * kPictureSize * 4));
    const float centre = kPictureSize / 2.0f;
    for (int y = 0; y < kPictureSize; ++y)
        for (int x = 0; x < kPictureSize; ++x) {
            float dx = float(x) - centre, dy = float(y) - centre;
            float r2 = dx * dx + dy * dy;
            bool drawn = r2 > 60.0f * 60.0f && r2 < centre * centre;
            uint8_t* p = &rgba[size_t((y * kPictureSize + x) * 4)];
            p[0] = uint8_t(40 + variant * 9);
            p[1] = uint8_t(200 - variant * 7);
            p[2] = uint8_t(x % 256);
            p[3] = drawn ? 255 : 0;
        }
    return engine::Texture2D::createWithRGBA(rgba.data(), kPictureSize, kPictureSize, "ring");
}

struct Park {
    std::vector<engine::Sprite*> items;  // owned by the scene
    engine::RefPtr<engine::Touch> touch;

    Park() {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_AUDIODRIVER", "none", 1);
        engine::startEngine("bench", engine::Size(1024, 768));
        engine::Scene* scene = engine::Scene::create();
        for (int i = 0; i < kItems; ++i) {
            engine::Sprite* item = engine::Sprite::createWithTexture(ringTexture(i));
            // Every rectangle holds the tap, every ring's hole lies under it.
            item->setPosition(kTap + engine::Vec2(float(i % 5 - 2) * 6, float(i / 5 - 2) * 6));
            item->setScale(0.9f + 0.02f * float(i));
            item->setRotation(float(i * 7));
            scene->addChild(item, i);
            items.push_back(item);
        }
        engine::Director::getInstance()->runWithScene(scene);
        engine::Director::getInstance()->mainLoop(1.0f / 60);
        touch = engine::Touch::create(0, kTap);
        // The first test makes the shared target; the park's taps come after.
        HitDetectHelper::hitTest(items.front(), touch, 0, 0);
    }
    ~Park() {
        touch.reset();
        engine::stopEngine();
    }
};

void OnePixelTest(benchmark::State& state) {
    Park park;
    int hits = 0;
    for (auto _ : state) hits += HitDetectHelper::hitTest(park.items.front(), park.touch, 0, 0);
    state.counters["hits"] = hits;
}
BENCHMARK(OnePixelTest)->Unit(benchmark::kMicrosecond);

void WorstTap(benchmark::State& state) {
    Park park;
    int hits = 0;
    for (auto _ : state)
        for (engine::Sprite* item : park.items) hits += HitDetectHelper::hitTest(item, park.touch, 0, 0);
    state.counters["pixel_tests"] = kItems;
    state.counters["hits"] = hits;
}
BENCHMARK(WorstTap)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
