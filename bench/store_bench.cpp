// A slider drag as the store sees it: frame after frame, the tints the hue slider saves for the
// trees (categories 28 to 30, in one DesignChanges save), then the engine's frame
// (Director::mainLoop, whose scheduler gives the store its tick), through the real store on a
// real file. Two drags take turns in every round: one with the store free, one with a
// second process holding its write lock for the whole drag and letting go before the drag's last
// frame, whose changes must then be on storage.
//   store_bench [--frames N] [--rounds N]
// Prints, per round and as the median over the rounds: the median, p99 and max of the time a
// frame spent inside the store (the store's own figure, waits included), the most busy waits in a
// frame, and the median and max of the whole frame (writes and mainLoop, an empty scene drawn),
// all over every frame but the last, which is shown apart: in the held drag it is the frame after
// the other process let go, which writes everything that waited.
// Two-core figures: taskset -c 0,1 build/bench/bench/store_bench

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "children/Family.h"
#include "engine/app/EngineSetup.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "platform/NativeInterface.h"
#include "support/common/StoreHolder.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr float kFrame = 1.0f / 60;
constexpr int kTrees[] = {28, 29, 30};

struct Figures {
    double storeMedian = 0, storeP99 = 0, storeMax = 0;  // ms, every frame but the last
    double frameMedian = 0, frameMax = 0;                // ms, every frame but the last
    double lastFrameInStore = 0;                         // ms; when held, the frame that writes it all
    int mostWaits = 0;
    bool landed = false;
};

double percentile(std::vector<double> values, double share) {
    std::sort(values.begin(), values.end());
    const size_t rank = size_t(std::max(1.0, std::ceil(share * double(values.size()))));
    return values[std::min(rank, values.size()) - 1];
}

double median(std::vector<double> values) { return percentile(std::move(values), 0.5); }

// One drag of `frames` frames from 0 % up; with `holder`, held from the start and let go before
// the last frame.
Figures drag(int frames, testing_support::StoreHolder* holder) {
    engine::Director* director = engine::Director::getInstance();
    if (holder && !holder->hold()) {
        std::fprintf(stderr, "the second process could not take the store\n");
        std::exit(1);
    }
    std::vector<double> inStore, whole;
    Figures figures;
    float tint = 0;
    for (int frame = 0; frame < frames; ++frame) {
        if (holder && frame == frames - 1) holder->release();
        tint = float(frame % 101);
        const Clock::time_point start = Clock::now();
        DesignChanges trees;
        for (int tree : kTrees) trees.huePercentage(tree, tint);
        trees.save();
        director->mainLoop(kFrame);
        const double frameMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        const engine::UserDefault::FrameCost cost = engine::UserDefault::getInstance()->lastFrameCost();
        figures.mostWaits = std::max(figures.mostWaits, cost.busyWaits);
        if (frame == frames - 1) {
            figures.lastFrameInStore = cost.seconds * 1000;
            break;
        }
        whole.push_back(frameMs);
        inStore.push_back(cost.seconds * 1000);
    }
    figures.storeMedian = median(inStore);
    figures.storeP99 = percentile(inStore, 0.99);
    figures.storeMax = *std::max_element(inStore.begin(), inStore.end());
    figures.frameMedian = median(whole);
    figures.frameMax = *std::max_element(whole.begin(), whole.end());

    // Nothing waits any more, and a fresh store reads the last tint from the file.
    figures.landed = engine::UserDefault::getInstance()->pendingWrites() == 0;
    engine::UserDefault::destroyInstance();
    for (int tree : kTrees) figures.landed = figures.landed && NativeInterface::GetHUEPercentage(tree) == tint;
    return figures;
}

void print(const char* what, const Figures& f) {
    std::printf(
        "  %-5s in store: median %6.3f ms  p99 %6.3f ms  max %6.3f ms  busy waits/frame <= %d | "
        "frame: median %6.3f ms  max %6.3f ms | last frame in store %6.3f ms, %s\n",
        what, f.storeMedian, f.storeP99, f.storeMax, f.mostWaits, f.frameMedian, f.frameMax, f.lastFrameInStore,
        f.landed ? "landed" : "NOT ON STORAGE");
}

Figures medianOf(const std::vector<Figures>& rounds) {
    const auto pick = [&](double Figures::*field) {
        std::vector<double> values;
        for (const Figures& round : rounds) values.push_back(round.*field);
        return median(values);
    };
    Figures figures;
    figures.storeMedian = pick(&Figures::storeMedian);
    figures.storeP99 = pick(&Figures::storeP99);
    figures.storeMax = pick(&Figures::storeMax);
    figures.frameMedian = pick(&Figures::frameMedian);
    figures.frameMax = pick(&Figures::frameMax);
    figures.lastFrameInStore = pick(&Figures::lastFrameInStore);
    figures.landed = true;
    for (const Figures& round : rounds) {
        figures.mostWaits = std::max(figures.mostWaits, round.mostWaits);
        figures.landed = figures.landed && round.landed;
    }
    return figures;
}

}  // namespace

int main(int argc, char** argv) {
    int frames = 300, rounds = 5;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--frames") == 0) frames = std::max(2, std::atoi(argv[i + 1]));
        if (std::strcmp(argv[i], "--rounds") == 0) rounds = std::max(1, std::atoi(argv[i + 1]));
    }
    const fs::path home = fs::temp_directory_path() / ("verdalo-store-bench-" + std::to_string(getpid()));
    fs::create_directories(home / "data");
    const std::string storeFile = (home / "data" / "UserDefault.sqlite").string();
    // The second process starts before this one opens the store: a connection must not cross a fork.
    testing_support::StoreHolder holder(storeFile);

    setenv("HOME", home.c_str(), 1);
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "none", 1);
    engine::FileUtils::getInstance()->setWritablePath((home / "data").string() + "/");
    if (!engine::startEngine("store-bench", engine::Size(1024, 768))) return 1;
    engine::Director::getInstance()->runWithScene(engine::Scene::create());
    children::saveFamilyOnFirstStart();  // as the game's start does: the trees are the first child's
    for (int tree : kTrees) NativeInterface::SetHUEPercentage(tree, 0);

    std::printf("slider drag, %d frames, 3 tints in one save a frame, %d rounds (free, then held, in turns)\n", frames,
                rounds);
    std::vector<Figures> free, held;
    for (int round = 1; round <= rounds; ++round) {
        std::printf("round %d\n", round);
        free.push_back(drag(frames, nullptr));
        print("free", free.back());
        held.push_back(drag(frames, &holder));
        print("held", held.back());
    }
    std::printf("median of %d rounds\n", rounds);
    print("free", medianOf(free));
    print("held", medianOf(held));

    engine::stopEngine();
    engine::FileUtils::destroyInstance();
    fs::remove_all(home);
    return medianOf(free).landed && medianOf(held).landed ? 0 : 1;
}
