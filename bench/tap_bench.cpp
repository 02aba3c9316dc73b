// Touching the park in a 1024 x 768 offscreen window with the generated art:
//  - WorstTap: a touch down and up at the window point where a tap runs the most pixel tests:
//    the most tap-target rectangles cover it and no picture is drawn there, so every one of them
//    pays its pixel test and the tap finds nothing (the goal: at most 4 ms);
//  - SliderEvent: one step of a drag on the hue slider with lamps (13 sprites, two store writes
//    with flush) or a tree (three trees, four writes) open; each step stores the tint and makes
//    one program state per sprite (the goal: at most 1 ms median);
//  - FirstTapOnItem: the first tap on an item of a park just built (the tree on the right) and
//    the frames of its picker sliding in, whose thumbnails are decoded as they first show; the
//    longest of those frames as a counter;
//  - PickVariant: a variant chosen for the trees or the walkways and the frame that shows it,
//    for a variant not shown before (its pictures decoded) and for the one shown before the last
//    (kept by the texture cache, nothing decoded).
// WorstTap's counters: the pixel tests of the worst tap, its point, and the most pixel tests of any
// tap of the window (one that ends on a drawn picture included).

#include <benchmark/benchmark.h>

#include <GLES2/gl2.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "ParkBenchHome.h"
#include "engine/app/TouchInput.h"
#include "engine/base/Random.h"
#include "engine/base/Ref.h"
#include "engine/input/Touch.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Slider.h"
#include "park/HitDetectHelper.h"
#include "park/ItemCatalogue.h"
#include "park/PlayArea.h"
#include "platform/NativeInterface.h"

namespace {

constexpr float kFrame = ParkBenchHome::kFrame;
const engine::Size kWindow = ParkBenchHome::kWindow;

struct Fixture {
    ParkBenchHome home{"tap-bench"};
    PlayArea* park = nullptr;
    engine::TouchInput input;

    Fixture() {
        engine::seedRandom(12345);  // the same clouds every run
        engine::Director* director = engine::Director::getInstance();
        director->runWithScene(PlayArea::createScene());
        park = dynamic_cast<PlayArea*>(director->getRunningScene()->getChildren().front());
        settle(0.5f);
    }
    static void settle(float seconds) {
        for (float t = 0; t < seconds; t += kFrame) engine::Director::getInstance()->mainLoop(kFrame);
        glFinish();
    }
};

// The sprites a tap tests, in the tap's order; playground part 3 takes its rectangle alone.
struct Target {
    engine::Sprite* sprite;
    bool byBox;
};

std::vector<Target> tapOrder(const PlayArea* park) {
    std::vector<Target> order;
    for (engine::Sprite* cloud : park->getClouds()) order.push_back({cloud, false});
    for (engine::Sprite* car : park->getCars()) order.push_back({car, false});
    for (engine::Sprite* boat : park->getBoats()) order.push_back({boat, false});
    for (const catalogue::PieceRange& group : catalogue::tapOrder()) {
        const bool byBox = catalogue::category(group.category).tap.hitTest == catalogue::HitTest::BoundingBox;
        for (int piece = group.firstPiece; piece <= group.lastPiece; ++piece)
            order.push_back({park->parkSprite({group.category, piece}), byBox});
    }
    return order;
}

// A tap at a point: how many rectangles hold it, and how many pixel tests it runs before the first
// target that takes it (all of them when none does).
struct Coverage {
    int rectangles = 0;
    int pixelTests = 0;
    bool taken = false;
};

Coverage coverageAt(const std::vector<Target>& order, const engine::Vec2& point, bool withPixels) {
    engine::RefPtr<engine::Touch> touch(engine::Touch::create(0, point));
    Coverage coverage;
    for (const Target& target : order) {
        if (!HitDetectHelper::hitTestJustBounds(target.sprite, touch.get(), 0, 0)) continue;
        ++coverage.rectangles;
        if (!withPixels || coverage.taken) continue;
        if (target.byBox) {
            coverage.taken = true;
            continue;
        }
        ++coverage.pixelTests;
        coverage.taken = HitDetectHelper::hitTestJustPixels(target.sprite, touch.get());
    }
    return coverage;
}

// The point of a 4-point grid where a tap runs the most pixel tests and takes nothing (so that it
// can be repeated); `anyTap` is the most pixel tests of any tap, taken or not.
engine::Vec2 worstPoint(const PlayArea* park, Coverage& found, int& anyTap) {
    const std::vector<Target> order = tapOrder(park);
    std::vector<std::pair<int, engine::Vec2>> ranked;
    for (float x = 2; x < kWindow.width; x += 4)
        for (float y = 2; y < kWindow.height; y += 4)
            ranked.push_back({coverageAt(order, {x, y}, false).rectangles, {x, y}});
    std::sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    engine::Vec2 worst;
    anyTap = 0;
    for (const auto& [rectangles, point] : ranked) {
        if (rectangles <= found.pixelTests) break;  // a tap runs at most one test per rectangle
        const Coverage coverage = coverageAt(order, point, true);
        anyTap = std::max(anyTap, coverage.pixelTests);
        if (!coverage.taken && coverage.pixelTests > found.pixelTests) {
            found = coverage;
            worst = point;
        }
    }
    return worst;
}

void WorstTap(benchmark::State& state) {
    Fixture fixture;
    Coverage coverage;
    int anyTap = 0;
    const engine::Vec2 point = worstPoint(fixture.park, coverage, anyTap);
    for (auto _ : state) {
        fixture.input.down(0, point);
        fixture.input.up(0, point);
        engine::AutoreleasePool::instance().drain();  // as the end of the frame does
    }
    state.counters["pixel_tests"] = coverage.pixelTests;
    state.counters["most_of_any_tap"] = anyTap;
    state.counters["x"] = point.x;
    state.counters["y"] = point.y;
    state.counters["selected"] = fixture.park->getSelectedCategory();  // stays 0: nothing reacted
}
BENCHMARK(WorstTap)->Unit(benchmark::kMillisecond);

// One of the worst tap's pixel tests on its own, for comparison.
void OnePixelTestInPark(benchmark::State& state) {
    Fixture fixture;
    Coverage coverage;
    int anyTap = 0;
    const engine::Vec2 point = worstPoint(fixture.park, coverage, anyTap);
    engine::RefPtr<engine::Touch> touch(engine::Touch::create(0, point));
    engine::Sprite* tree = fixture.park->parkSprite({29, 1});
    for (auto _ : state) benchmark::DoNotOptimize(HitDetectHelper::hitTestJustPixels(tree, touch.get()));
}
BENCHMARK(OnePixelTestInPark)->Unit(benchmark::kMicrosecond);

void SliderEvent(benchmark::State& state) {
    Fixture fixture;
    fixture.park->openPicker(int(state.range(0)));
    Fixture::settle(0.6f);
    engine::ui::Slider* slider = fixture.park->getHueSlider();
    const auto along = [slider](int percent) {
        const engine::Size size = slider->getContentSize();
        return slider->convertToWorldSpace(engine::Vec2(size.width * float(percent) / 100, size.height / 2));
    };
    const engine::Vec2 low = along(40), high = along(60);
    fixture.input.down(0, low);
    bool up = false;
    for (auto _ : state) {
        fixture.input.move(0, up ? low : high);  // one percent change, one slider event
        up = !up;
        engine::AutoreleasePool::instance().drain();  // as the end of the frame does
    }
    fixture.input.up(0, low);
    state.counters["percent"] = slider->getPercent();
}
BENCHMARK(SliderEvent)
    ->Unit(benchmark::kMicrosecond)
    ->ArgName("category")
    ->Arg(6)
    ->Arg(29)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The picker slides in within 0.5 s.
constexpr float kPickerSlideSeconds = 0.6f;

double frameMilliseconds() {
    const auto start = std::chrono::steady_clock::now();
    engine::Director::getInstance()->mainLoop(kFrame);
    glFinish();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void FirstTapOnItem(benchmark::State& state) {
    constexpr catalogue::SpriteRef kTree{29, 1};
    double longest = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto fixture = std::make_unique<Fixture>();
        const engine::Sprite* tree = fixture->park->parkSprite(kTree);
        const engine::Size size = tree->getContentSize();
        const engine::Vec2 point = tree->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2));
        state.ResumeTiming();
        fixture->input.down(0, point);
        fixture->input.up(0, point);
        for (float t = 0; t < kPickerSlideSeconds; t += kFrame) longest = std::max(longest, frameMilliseconds());
        state.PauseTiming();
        if (fixture->park->getSelectedCategory() != kTree.category) state.SkipWithError("the tap opened no picker");
        fixture.reset();
        state.ResumeTiming();
    }
    state.counters["longest_frame_ms"] = longest;
}
BENCHMARK(FirstTapOnItem)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);

void showVariant(PlayArea* park, int variant) {
    for (int category : catalogue::category(park->getSelectedCategory()).variantSavedFor)
        NativeInterface::SetItemNumber(category, variant);
    park->ApplyTexture(0);
}

// range(0): the category; range(1): 1 for a variant shown before the last one, 0 for a new one.
void PickVariant(benchmark::State& state) {
    const int category = int(state.range(0));
    const bool shownBefore = state.range(1) == 1;
    Fixture fixture;
    fixture.park->openPicker(category);
    Fixture::settle(kPickerSlideSeconds);
    int variant = 1;
    if (shownBefore) {
        for (variant = 2; variant <= 3; ++variant) {
            showVariant(fixture.park, variant);
            Fixture::settle(kPickerSlideSeconds);
        }
        variant = 3;
    }
    for (auto _ : state) {
        // Back and forth between 2 and 3, or on to the next one.
        variant = shownBefore ? 5 - variant : variant + 1;
        showVariant(fixture.park, variant);
        frameMilliseconds();
        state.PauseTiming();
        Fixture::settle(kPickerSlideSeconds);  // the pop ends
        state.ResumeTiming();
    }
}
// Nine variants are new after the first.
BENCHMARK(PickVariant)
    ->Unit(benchmark::kMillisecond)
    ->ArgNames({"category", "shown_before"})
    ->Args({28, 0})
    ->Args({25, 0})
    ->Args({28, 1})
    ->Args({25, 1})
    ->Iterations(9)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
