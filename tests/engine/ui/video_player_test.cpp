// The video player on a real offscreen window with a real file: a one-second H.264 + AAC clip made
// here with the ffmpeg tool (one steady colour, so that its place on the window can be checked, and
// a 440 Hz tone). The harness's fixed frame time is the
// player's clock, so the clip plays in exactly 60 frames.
// ctest-labels: threads

#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "UiTestFiles.h"
#include "engine/scene/Scene.h"
#include "engine/ui/VideoPlayer.h"
#include "support/Harness.h"

namespace {

using engine::AudioCallKind;
using engine::Vec2;
using engine::ui::VideoPlayer;
using testing_support::Harness;
using Type = VideoPlayer::EventType;

struct VideoScene {
    Harness harness;
    ui_test::TestFiles files;
    engine::Scene* scene = nullptr;
    VideoPlayer* player = nullptr;
    std::vector<Type> events;

    // Set up as the park's help video: centred, the window's size, not touchable.
    explicit VideoScene(const std::string& file, engine::Size size = engine::Size(1024, 768), bool keepAspect = true) {
        scene = engine::Scene::create();
        player = VideoPlayer::create();
        player->setPosition(512, 384);
        player->setAnchorPoint(Vec2(0.5f, 0.5f));
        player->setContentSize(size);
        player->setFileName(file);
        scene->addChild(player);
        player->addEventListener([this](engine::Ref* sender, Type type) {
            EXPECT_EQ(sender, player);
            events.push_back(type);
        });
        player->setKeepAspectRatioEnabled(keepAspect);
        player->setTouchEnabled(false);
    }

    std::string clip() {
        EXPECT_TRUE(files.clip("clip.mp4")) << "the ffmpeg tool could not make the clip";
        return "clip.mp4";
    }

    size_t streamedFrames() const {
        size_t frames = 0;
        for (const engine::AudioCall& call : const_cast<Harness&>(harness).audio().callsOf(AudioCallKind::queueStream))
            frames += call.count;
        return frames;
    }
};

bool isBlack(engine::Color4B c) { return c.r < 16 && c.g < 16 && c.b < 16; }
bool isClip(engine::Color4B c) { return ui_test::sameColour(c, ui_test::TestFiles::kClipColour, 12); }

TEST(VideoPlayerTest, PlaysTheClipInSixtyFramesThenCompletes) {
    VideoScene s("");
    s.player->setFileName(s.clip());
    s.player->play();
    EXPECT_TRUE(s.events.empty()) << "events come with the frame, not inside play()";
    s.harness.run(s.scene);
    EXPECT_EQ(s.events, std::vector<Type>{Type::PLAYING});
    EXPECT_TRUE(s.player->isPlaying());

    s.harness.step(29);
    engine::Image shot = s.harness.screenshot();  // frame 31, half a second in
    EXPECT_TRUE(isClip(Harness::pixelAt(shot, Vec2(512, 384)))) << "a decoded picture is shown";
    EXPECT_EQ(s.events, std::vector<Type>{Type::PLAYING});

    s.harness.step(28);  // frame 59
    EXPECT_EQ(s.events, std::vector<Type>{Type::PLAYING});
    s.harness.step();  // frame 60: one second of frame time
    EXPECT_EQ(s.events, (std::vector<Type>{Type::PLAYING, Type::COMPLETED}));
    EXPECT_FALSE(s.player->isPlaying());

    // The sound track went to the mixer as 44.1 kHz stereo, about a second of it, and the stream
    // was closed with the end.
    auto opened = s.harness.audio().callsOf(AudioCallKind::openStream);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].value, 44100.0f);
    EXPECT_EQ(opened[0].count, 2u);
    EXPECT_NEAR(double(s.streamedFrames()), 44100.0, 44100.0 * 0.1);
    EXPECT_EQ(s.harness.audio().callsOf(AudioCallKind::closeStream).size(), 1u);

    // Stopping a completed player sends nothing more.
    s.player->stop();
    s.harness.advance(0.5f);
    EXPECT_EQ(s.events, (std::vector<Type>{Type::PLAYING, Type::COMPLETED}));
}

TEST(VideoPlayerTest, FileThatCannotPlayLogsOneLineAndCompletesOnTheNextFrame) {
    const struct {
        const char* name;
        const char* contents;  // nullptr: the file does not exist
    } cases[] = {{"missing.mp4", nullptr}, {"broken.mp4", "this is not a video file"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        VideoScene s(c.name);
        if (c.contents) std::ofstream(s.files.path(c.name)) << c.contents;
        s.harness.logs().clear();
        s.player->play();
        EXPECT_TRUE(s.events.empty());
        s.harness.run(s.scene);
        EXPECT_EQ(s.events, std::vector<Type>{Type::COMPLETED});
        EXPECT_EQ(s.harness.logs().count(std::string("VideoPlayer: cannot play ") + c.name), 1);
        EXPECT_EQ(s.harness.logs().lines().size(), 1u);
        EXPECT_TRUE(s.harness.audio().callsOf(AudioCallKind::openStream).empty());
    }
}

TEST(VideoPlayerTest, StopAndRemovalEndThePlayback) {
    const struct {
        const char* name;
        bool remove;
        std::vector<Type> events;
    } cases[] = {
        {"stopped", false, {Type::PLAYING, Type::STOPPED}},
        {"taken out of the scene", true, {Type::PLAYING}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        VideoScene s("");
        s.player->setFileName(s.clip());
        s.player->play();
        s.harness.run(s.scene);
        s.harness.advance(0.2f);
        if (c.remove) {
            s.player->removeFromParent();
        } else {
            s.player->stop();
        }
        s.harness.advance(1.5f);
        EXPECT_EQ(s.events, c.events);
        EXPECT_EQ(s.harness.audio().callsOf(AudioCallKind::closeStream).size(), 1u);
    }
}

TEST(VideoPlayerTest, PauseHoldsTheClockAndResumeGoesOn) {
    VideoScene s("");
    s.player->setFileName(s.clip());
    s.player->play();
    s.harness.run(s.scene);
    s.harness.step(11);
    double at = s.player->getCurrentTime();
    s.player->pause();
    s.harness.advance(2.0f);
    EXPECT_EQ(s.player->getCurrentTime(), at);
    s.player->play();  // from where it paused
    s.harness.advance(1.0f);
    EXPECT_EQ(s.events, (std::vector<Type>{Type::PLAYING, Type::PAUSED, Type::PLAYING, Type::COMPLETED}));
}

TEST(VideoPlayerTest, KeepAspectRatioLeavesBandsBesideThePicture) {
    // A 4:3 clip in a wide 1024 x 400 rectangle: kept, it is 533 points wide and centred.
    const struct {
        bool keep;
        bool bandAtTheSide;
    } cases[] = {{true, true}, {false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keep ? "kept" : "stretched");
        VideoScene s("", engine::Size(1024, 400), c.keep);
        s.player->setFileName(s.clip());
        s.player->play();
        s.harness.run(s.scene);
        s.harness.step(10);
        engine::Image shot = s.harness.screenshot();
        EXPECT_EQ(isBlack(Harness::pixelAt(shot, Vec2(100, 384))), c.bandAtTheSide);
        EXPECT_EQ(isClip(Harness::pixelAt(shot, Vec2(100, 384))), !c.bandAtTheSide);
        EXPECT_TRUE(isClip(Harness::pixelAt(shot, Vec2(512, 384))));
        EXPECT_TRUE(isBlack(Harness::pixelAt(shot, Vec2(512, 600)))) << "nothing above the rectangle";
    }
}

}  // namespace
