// Playing a video asks nothing slow of the frame: the decoding module loads and the file opens on
// the decoder's worker while the frames go on. Here the module takes as long to load as the test
// wants (it waits for a byte through a named pipe): play() returns, half a second of frames runs
// without a picture or an event, and once the module has loaded the clip plays from its start.
// A program of its own, so that no earlier video of the process has loaded a module already.
// ctest-labels: threads

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "UiTestFiles.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/VideoDecoder.h"
#include "engine/ui/VideoPlayer.h"
#include "support/Harness.h"

namespace {

using engine::ui::VideoPlayer;
using testing_support::Harness;
using Type = VideoPlayer::EventType;

const std::string kSlowModule = VERDALO_SLOW_VIDEO_MODULE, kModule = VERDALO_VIDEO_MODULE_FOR_TESTS;

bool loaded(const std::string& module) {
    void* handle = dlopen(module.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (handle) dlclose(handle);
    return handle != nullptr;
}

TEST(VideoOpening, TheFramesGoOnWhileTheModuleLoadsAndTheClipPlaysOnceItHas) {
    for (const std::string& module : {kSlowModule, kModule})
        if (loaded(module)) GTEST_SKIP() << module << " is loaded already (by an earlier test of this process)";
    Harness harness;
    ui_test::TestFiles files;
    ASSERT_TRUE(files.clip("clip.mp4")) << "the ffmpeg tool could not make the clip";
    const std::string gate = files.path("gate");
    ASSERT_EQ(mkfifo(gate.c_str(), 0600), 0);
    setenv("VERDALO_SLOW_MODULE_GATE", gate.c_str(), 1);
    setenv("VERDALO_VIDEO_MODULE_BEHIND", kModule.c_str(), 1);
    engine::ui::VideoDecoder::setModuleFile(kSlowModule);

    engine::Scene* scene = engine::Scene::create();
    VideoPlayer* player = VideoPlayer::create();
    player->setPosition(512, 384);
    player->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    player->setContentSize(engine::Size(1024, 768));
    player->setFileName("clip.mp4");
    scene->addChild(player);
    std::vector<Type> events;
    player->addEventListener([&events](engine::Ref*, Type type) { events.push_back(type); });

    player->play();
    // Frames as a display paces them, which do not wait for the decoder (the harness's would).
    engine::Director* director = engine::Director::getInstance();
    director->runWithScene(scene);
    for (int frame = 0; frame < 30; ++frame) director->mainLoop(Harness::kFrame);
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(player->isPlaying());
    EXPECT_EQ(player->getCurrentTime(), 0.0);

    // Lets the module load; the next frames wait for what they show, as the harness's do.
    const int fd = open(gate.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, "x", 1), 1);
    close(fd);
    harness.step();
    EXPECT_EQ(events, std::vector<Type>{Type::PLAYING});
    harness.step(29);
    EXPECT_TRUE(ui_test::sameColour(Harness::pixelAt(harness.screenshot(), engine::Vec2(512, 384)),
                                    ui_test::TestFiles::kClipColour, 12))
        << "the clip's picture half a second in";
    harness.step(30);
    EXPECT_EQ(events, (std::vector<Type>{Type::PLAYING, Type::COMPLETED}));

    unsetenv("VERDALO_SLOW_MODULE_GATE");
    unsetenv("VERDALO_VIDEO_MODULE_BEHIND");
}

}  // namespace
