// The process-wide engine: the factory's fallback to silence, and the backends a test installs.

#include "engine/audio/AudioEngine.h"
#include "engine/audio/recording/RecordingAudioEngine.h"
#include "engine/audio/silent/SilentAudioEngine.h"
#include "support/common/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using engine::AudioEngine;

// Checks which engine the process-wide accessor hands out, when it has to create one itself and
// when a test has installed one. The instance outlives a test body, so the fixture destroys it
// afterwards and the next test starts without it. The silent engine is also used directly, without
// the accessor.
class AudioFactory : public ::testing::Test {
protected:
    void TearDown() override { AudioEngine::destroyInstance(); }
};

TEST_F(AudioFactory, WithoutAnAudioDriverFallsBackToSilenceWithOneLogLine) {
    // SDL has no audio driver of this name, so opening a device fails. The instance is destroyed
    // after this, so that the next getInstance has to create one under the new setting.
    setenv("SDL_AUDIODRIVER", "none", 1);
    AudioEngine::destroyInstance();
    testing_support::LogCapture log;

    AudioEngine* first = AudioEngine::getInstance();
    AudioEngine* again = AudioEngine::getInstance();

    EXPECT_NE(dynamic_cast<engine::SilentAudioEngine*>(first), nullptr);
    EXPECT_EQ(first, again);
    // Two calls of getInstance but one line: the second returns the existing engine and does not
    // try the device again.
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.count("silent audio backend"), 1);
    EXPECT_EQ(log.count("none"), 1) << "the line names the reason";
}

TEST_F(AudioFactory, AnInstalledEngineIsTheOneEveryoneGets) {
    auto recording = std::make_unique<engine::RecordingAudioEngine>();
    // The raw pointer is taken before the move, since the unique_ptr is empty afterwards; it stays
    // usable while the engine is installed.
    auto* installed = recording.get();
    AudioEngine::setInstance(std::move(recording));

    AudioEngine::getInstance()->playEffect("btn.mp3");

    EXPECT_EQ(AudioEngine::getInstance(), installed);
    EXPECT_EQ(installed->effectFiles(), std::vector<std::string>{"btn.mp3"});
}

TEST(SilentAudioEngine, AcceptsEverythingAndPlaysNothing) {
    engine::SilentAudioEngine audio;
    audio.playBackgroundMusic("title_bg.mp3", true);
    unsigned a = audio.playEffect("btn.mp3", true, 2.0f, 1.0f, 0.5f);
    unsigned b = audio.playEffect("btn.mp3");
    unsigned stream = audio.openStream(22050, 1);
    int16_t samples[4] = {};
    audio.queueStream(stream, samples, 4);

    // Callers still get distinct, non-zero ids, though nothing is ever reported as playing.
    EXPECT_NE(a, 0u);
    EXPECT_NE(a, b);
    EXPECT_FALSE(audio.isEffectPlaying(a));
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    EXPECT_NE(stream, 0u);
    // Four samples were queued, yet none count as waiting, so a caller that waits for the stream
    // to run dry is not held up.
    EXPECT_EQ(audio.streamQueuedSeconds(stream), 0.0);
    audio.stopEffect(a);
    audio.stopAllEffects();
    audio.closeStream(stream);
    audio.stopBackgroundMusic();
}

}  // namespace
