// The help video's cost per frame in a 1024 x 768 offscreen window. "UploadFrame" times handing
// one 1024 x 768 RGBA picture to its texture; "PlayFrame" times a whole engine frame while a
// 1024 x 768 H.264 clip plays full-window (decoding runs ahead on the player's worker thread; the
// frame never waits for it, and the benchmark lets it catch up between frames, untimed, so that
// every frame has its picture: the hand-over, the upload and the drawing are timed).
// Both call glFinish, since the offscreen driver does not wait on swap. A frame of the game has
// 16 ms.

#include <benchmark/benchmark.h>

#include <GLES2/gl2.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/app/EngineSetup.h"
#include "engine/base/Ref.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/VideoDecoder.h"
#include "engine/ui/VideoPlayer.h"

namespace {

constexpr int kWidth = 1024, kHeight = 768;

struct Fixture {
    Fixture() {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_AUDIODRIVER", "none", 1);
        engine::startEngine("bench", engine::Size(kWidth, kHeight));
    }
    ~Fixture() {
        engine::stopEngine();
        engine::AutoreleasePool::instance().drain();
    }
};

std::vector<uint8_t> pattern(int shift) {
    std::vector<uint8_t> rgba(size_t(kWidth) * kHeight * 4);
    for (size_t i = 0; i < rgba.size(); i += 4) {
        rgba[i] = uint8_t(i / 4 + size_t(shift));
        rgba[i + 1] = uint8_t(i / 4096);
        rgba[i + 2] = uint8_t(shift * 7);
        rgba[i + 3] = 255;
    }
    return rgba;
}

void UploadFrame(benchmark::State& state) {
    Fixture fixture;
    std::vector<uint8_t> frames[2] = {pattern(0), pattern(1)};
    engine::RefPtr<engine::Texture2D> texture =
        engine::Texture2D::createWithRGBA(frames[0].data(), kWidth, kHeight, "bench video");
    size_t n = 0;
    for (auto _ : state) {
        texture->updatePixels(frames[++n % 2].data());
        glFinish();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kWidth * kHeight * 4);
}
BENCHMARK(UploadFrame)->Unit(benchmark::kMillisecond);

// A 10 s, 30 fps clip: enough frames for the measurement, restarted if it runs out.
std::string makeClip() {
    std::string dir = (std::filesystem::temp_directory_path() / "verdalo_video_bench").string();
    std::filesystem::create_directories(dir);
    std::string path = dir + "/clip_1024x768.mp4";
    if (!std::filesystem::exists(path)) {
        std::string command =
            "ffmpeg -v error -y -f lavfi -i testsrc2=duration=10:size=1024x768:rate=30 "
            "-f lavfi -i sine=frequency=440:duration=10 -c:v libx264 -preset veryfast "
            "-pix_fmt yuv420p -c:a aac -shortest '" +
            path + ".part.mp4' && mv '" + path + ".part.mp4' '" + path + "'";
        if (std::system(command.c_str()) != 0) return "";
    }
    return path;
}

void PlayFrame(benchmark::State& state) {
    std::string clip = makeClip();
    if (clip.empty()) {
        state.SkipWithError("the ffmpeg tool could not make the clip");
        return;
    }
    Fixture fixture;
    engine::ui::VideoDecoder::setModuleFile(VERDALO_VIDEO_MODULE);
    auto* director = engine::Director::getInstance();
    engine::Scene* scene = engine::Scene::create();
    engine::ui::VideoPlayer* player = engine::ui::VideoPlayer::create();
    player->setPosition(kWidth / 2.0f, kHeight / 2.0f);
    player->setContentSize(engine::Size(kWidth, kHeight));
    player->setKeepAspectRatioEnabled(true);
    player->setFileName(clip);
    scene->addChild(player);
    director->runWithScene(scene);
    player->play();
    director->mainLoop(1.0f / 30);
    for (auto _ : state) {
        state.PauseTiming();
        if (!player->isPlaying()) player->play();
        engine::ui::VideoPlayer::waitForDecoders(1.0f / 30);
        state.ResumeTiming();
        director->mainLoop(1.0f / 30);
        glFinish();
    }
}
BENCHMARK(PlayFrame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
