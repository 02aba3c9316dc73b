// One skeleton update (advance the track, pose every timeline, world transforms) for the game's
// two rigs: the butterfly that flies all the time and the 48-piece confetti. Target: at most
// 0.05 ms an update. Drawing (building the quads) is timed apart.

#include <benchmark/benchmark.h>

#include <cstdlib>

#include "engine/app/EngineSetup.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Renderer.h"
#include "engine/skeleton/SkeletonAnimation.h"

namespace {

constexpr float kFrame = 1.0f / 60;

struct Fixture {
    engine::RefPtr<engine::SkeletonAnimation> skeleton;

    Fixture(const char* json, const char* atlas, const char* animation) {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_AUDIODRIVER", "none", 1);
        engine::startEngine("bench", engine::Size(1024, 768));
        engine::FileUtils::getInstance()->setSearchPaths({VERDALO_BUILD_DIR "/Resources"});
        skeleton = engine::SkeletonAnimation::createWithJsonFile(json, atlas, 1);
        if (skeleton->getData() && skeleton->getData()->findSkin("b1")) skeleton->setSkin("b1");
        skeleton->setAnimation(0, animation, true);
    }
    ~Fixture() {
        skeleton.reset();
        engine::stopEngine();
    }
};

void SkeletonUpdate(benchmark::State& state, const char* json, const char* atlas, const char* animation) {
    Fixture fixture(json, atlas, animation);
    if (!fixture.skeleton->isLoaded()) state.SkipWithError("skeleton not loaded (generate the assets first)");
    for (auto _ : state) fixture.skeleton->update(kFrame);
}
BENCHMARK_CAPTURE(SkeletonUpdate, butterfly, "butterfly.json", "butterfly.atlas", "animation1")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(SkeletonUpdate, confetti, "confeti.json", "confeti.atlas", "bum")->Unit(benchmark::kMicrosecond);

void SkeletonCommands(benchmark::State& state, const char* json, const char* atlas, const char* animation) {
    Fixture fixture(json, atlas, animation);
    if (!fixture.skeleton->isLoaded()) state.SkipWithError("skeleton not loaded (generate the assets first)");
    fixture.skeleton->setPosition(512, 700);
    engine::Renderer renderer;  // no GL: render() only empties the queue
    for (auto _ : state) {
        fixture.skeleton->visit(&renderer, engine::Mat4::identity(), 0);
        renderer.render();
    }
}
BENCHMARK_CAPTURE(SkeletonCommands, confetti, "confeti.json", "confeti.atlas", "bum")->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
