// The park's costs in a 1024 x 768 offscreen window with the generated art:
//  - ParkBuild: from the loading screen's call (PlayArea::createScene) to the first frame drawn,
//    with warm files but an empty texture cache, as after the loading screen;
//  - ParkIdleEngineCpu: what the engine does on the CPU for one frame of the idle park
//    (scheduler, actions, visiting and building the render commands), GL work outside the timing;
//  - ParkIdleFullFrame: the whole idle frame, GL included (glFinish: the offscreen driver does not
//    wait on swap); "PickerOpen" variants show the picker with one category's thumbnails.
// Counters: draw calls and quads of the last frame, texture memory of the park (MB).

#include <benchmark/benchmark.h>

#include <GLES2/gl2.h>

#include <string>

#include "ParkBenchHome.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/ActionManager.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scheduler.h"
#include "park/PlayArea.h"

namespace {

constexpr float kFrame = ParkBenchHome::kFrame;
const engine::Size kWindow = ParkBenchHome::kWindow;

struct Fixture {
    ParkBenchHome home{"park-bench"};

    static engine::Director* director() { return engine::Director::getInstance(); }

    // Ends the running park and empties the texture cache, as the scene change before it does.
    static void leavePark() {
        if (director()->getRunningScene())
            director()->replaceScene(engine::Scene::create());
        else
            director()->runWithScene(engine::Scene::create());
        director()->mainLoop(kFrame);
        director()->getTextureCache()->removeAllTextures();
    }

    static PlayArea* enterPark() {
        director()->replaceScene(PlayArea::createScene());
        director()->mainLoop(kFrame);
        glFinish();
        return dynamic_cast<PlayArea*>(director()->getRunningScene()->getChildren().front());
    }

    // Lets the picker's column settle and the particle systems fill.
    static void settle(float seconds) {
        for (float t = 0; t < seconds; t += kFrame) director()->mainLoop(kFrame);
        glFinish();
    }

    static void reportFrame(benchmark::State& state) {
        engine::Renderer* renderer = director()->getRenderer();
        state.counters["draw_calls"] = renderer->getDrawCalls();
        state.counters["quads"] = renderer->getDrawnQuads();
        state.counters["texture_MB"] = double(director()->getTextureCache()->getMemoryBytes()) / (1024 * 1024);
    }
};

void ParkBuild(benchmark::State& state) {
    Fixture fixture;
    Fixture::leavePark();
    Fixture::enterPark();  // warms the files
    for (auto _ : state) {
        state.PauseTiming();
        Fixture::leavePark();
        state.ResumeTiming();
        Fixture::enterPark();
    }
    Fixture::reportFrame(state);
}
BENCHMARK(ParkBuild)->Unit(benchmark::kMillisecond)->Iterations(10);

void openPickerIf(benchmark::State& state, PlayArea* park) {
    if (state.range(0) == 0) return;
    park->openPicker(static_cast<int>(state.range(0)));
}

void ParkIdleEngineCpu(benchmark::State& state) {
    Fixture fixture;
    Fixture::leavePark();
    openPickerIf(state, Fixture::enterPark());
    Fixture::settle(2);
    engine::Director* director = Fixture::director();
    engine::Renderer* renderer = director->getRenderer();
    for (auto _ : state) {
        director->getScheduler()->update(kFrame);
        director->getActionManager()->update(kFrame);
        renderer->setProjection(director->getProjection());
        renderer->setCullRect(engine::Rect(0, 0, kWindow.width, kWindow.height));
        director->getRunningScene()->visit(renderer, engine::Mat4::identity(), 0);
        state.PauseTiming();
        renderer->render();
        glFinish();
        state.ResumeTiming();
    }
    Fixture::reportFrame(state);
}
BENCHMARK(ParkIdleEngineCpu)->Unit(benchmark::kMicrosecond)->ArgName("picker")->Arg(0)->Arg(24);

void ParkIdleFullFrame(benchmark::State& state) {
    Fixture fixture;
    Fixture::leavePark();
    openPickerIf(state, Fixture::enterPark());
    Fixture::settle(2);
    for (auto _ : state) {
        Fixture::director()->mainLoop(kFrame);
        glFinish();
    }
    Fixture::reportFrame(state);
}
BENCHMARK(ParkIdleFullFrame)->Unit(benchmark::kMillisecond)->ArgName("picker")->Arg(0)->Arg(24);

}  // namespace

BENCHMARK_MAIN();
