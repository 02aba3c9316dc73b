// The recording backend: every call in order with its parameters, and when an effect counts as
// playing.

#include "engine/audio/recording/RecordingAudioEngine.h"

#include <gtest/gtest.h>

namespace {

using engine::AudioCallKind;
using engine::RecordingAudioEngine;

// Each call gets its own file name or number, so a parameter stored in the wrong field or a call
// recorded out of order shows up in one of the checks below.
TEST(RecordingAudioEngine, RecordsEveryCallInOrderWithItsParameters) {
    RecordingAudioEngine audio;
    audio.playBackgroundMusic("title_bg.mp3", true);
    unsigned click = audio.playEffect("btn.mp3");
    unsigned rain = audio.playEffect("rain_cloud.mp3", true, 1.5f, -0.25f, 0.75f);
    audio.stopEffect(rain);
    unsigned praise = audio.playVoice("Great.mp3", 0.5f);
    // The two tiny volumes differ from each other and from zero, and are compared for equality
    // later, so rounding, clamping or mixing up the two levels would fail the test.
    audio.setBackgroundMusicVolume(1e-8f);
    audio.setEffectsVolume(1e-7f);
    audio.setVoiceVolume(0.25f);
    audio.stopAllEffects();
    audio.stopBackgroundMusic();

    const auto& calls = audio.calls();
    std::vector<AudioCallKind> kinds;
    for (const auto& call : calls) kinds.push_back(call.kind);
    // The whole order is compared first, because the numbered lookups that follow rely on it:
    // index 3 must be the stop, index 4 the voice, and 5 to 7 the three volumes.
    EXPECT_EQ(kinds, (std::vector<AudioCallKind>{
                         AudioCallKind::music, AudioCallKind::effect, AudioCallKind::effect, AudioCallKind::stopEffect,
                         AudioCallKind::voice, AudioCallKind::musicVolume, AudioCallKind::effectsVolume,
                         AudioCallKind::voiceVolume, AudioCallKind::stopAll, AudioCallKind::stopMusic}));

    EXPECT_EQ(calls[0].file, "title_bg.mp3");
    EXPECT_TRUE(calls[0].loop);
    const auto& first = calls[1];
    EXPECT_EQ(first.file, "btn.mp3");
    EXPECT_FALSE(first.loop);
    // The call named only a file, so these are the default arguments, recorded as if they had been
    // passed: normal pitch, centred, full gain.
    EXPECT_EQ(first.pitch, 1.0f);
    EXPECT_EQ(first.pan, 0.0f);
    EXPECT_EQ(first.gain, 1.0f);
    EXPECT_EQ(first.id, click);
    const auto& second = calls[2];
    EXPECT_EQ(second.file, "rain_cloud.mp3");
    EXPECT_TRUE(second.loop);
    EXPECT_EQ(second.pitch, 1.5f);
    EXPECT_EQ(second.pan, -0.25f);
    EXPECT_EQ(second.gain, 0.75f);
    EXPECT_EQ(second.id, rain);
    EXPECT_EQ(calls[3].id, rain);
    EXPECT_EQ(calls[4].file, "Great.mp3");
    EXPECT_EQ(calls[4].gain, 0.5f);
    EXPECT_EQ(calls[4].id, praise);
    EXPECT_NE(praise, rain);
    EXPECT_EQ(calls[5].value, 1e-8f);
    EXPECT_EQ(calls[6].value, 1e-7f);
    EXPECT_EQ(calls[7].value, 0.25f);

    // A voice counts among the effect files, in the order of the calls, yet has its own kind:
    // three files are listed here while only two calls are of kind effect.
    EXPECT_EQ(audio.effectFiles(), (std::vector<std::string>{"btn.mp3", "rain_cloud.mp3", "Great.mp3"}));
    EXPECT_EQ(audio.callsOf(AudioCallKind::effect).size(), 2u);
    EXPECT_EQ(audio.getBackgroundMusicVolume(), 1e-8f);
    EXPECT_EQ(audio.getEffectsVolume(), 1e-7f);
    EXPECT_EQ(audio.getVoiceVolume(), 0.25f);

    // Clearing empties the call list and the file list that goes with it.
    audio.clear();
    EXPECT_TRUE(audio.calls().empty());
    EXPECT_TRUE(audio.effectFiles().empty());
}

TEST(RecordingAudioEngine, GivesEveryEffectANewNonZeroId) {
    RecordingAudioEngine audio;
    unsigned a = audio.playEffect("btn.mp3");
    unsigned b = audio.playEffect("btn.mp3");
    EXPECT_NE(a, 0u);
    EXPECT_NE(b, 0u);
    EXPECT_NE(a, b);
}

TEST(RecordingAudioEngine, AnEffectPlaysUntilStopped) {
    RecordingAudioEngine audio;
    unsigned kept = audio.playEffect("particle.mp3");
    unsigned stopped = audio.playEffect("btn.mp3");
    audio.stopEffect(stopped);
    // No length function was given to this engine, so no amount of time ends an effect; after 1000
    // seconds only the stopped one is silent.
    audio.advance(1000.0f);
    EXPECT_TRUE(audio.isEffectPlaying(kept));
    EXPECT_FALSE(audio.isEffectPlaying(stopped));
    // Zero is the id of no effect, so asking for it answers false.
    EXPECT_FALSE(audio.isEffectPlaying(0));

    audio.stopAllEffects();
    EXPECT_FALSE(audio.isEffectPlaying(kept));
}

TEST(RecordingAudioEngine, AnEffectOfKnownLengthEndsWhenItsTimeHasPassed) {
    // The function gives the length of a file in seconds, and 0 stands for unknown: the horn lasts
    // one second, while the other file plays on until it is stopped.
    RecordingAudioEngine audio([](const std::string& file) { return file == "horn.mp3" ? 1.0f : 0.0f; });
    unsigned horn = audio.playEffect("horn.mp3");
    unsigned loopingHorn = audio.playEffect("horn.mp3", true);
    unsigned unknown = audio.playEffect("other.mp3");

    // Time adds up over the calls: 0.6 is still short of the one-second horn, 1.2 is past it. The
    // looping horn has the same length but does not end.
    audio.advance(0.6f);
    EXPECT_TRUE(audio.isEffectPlaying(horn));
    audio.advance(0.6f);
    EXPECT_FALSE(audio.isEffectPlaying(horn));
    EXPECT_TRUE(audio.isEffectPlaying(loopingHorn));
    EXPECT_TRUE(audio.isEffectPlaying(unknown));
}

TEST(RecordingAudioEngine, KnowsWhichMusicPlays) {
    RecordingAudioEngine audio;
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    audio.playBackgroundMusic("title_bg.mp3", true);
    EXPECT_EQ(audio.currentMusic(), "title_bg.mp3");
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    audio.stopBackgroundMusic();
    EXPECT_EQ(audio.currentMusic(), "");
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
}

TEST(RecordingAudioEngine, RecordsTheStreamOfAVideo) {
    RecordingAudioEngine audio;
    unsigned stream = audio.openStream(44100, 2);
    // 512 frames of two channels make 1024 samples. The count passed and recorded is in frames, so
    // it stays 512.
    std::vector<int16_t> samples(2 * 512);
    audio.queueStream(stream, samples.data(), 512);
    audio.closeStream(stream);

    ASSERT_EQ(audio.calls().size(), 3u);
    EXPECT_NE(stream, 0u);
    // For an opened stream the sample rate is kept in the value and the number of channels in the
    // count.
    EXPECT_EQ(audio.calls()[0].value, 44100.0f);
    EXPECT_EQ(audio.calls()[0].count, 2u);
    EXPECT_EQ(audio.calls()[1].kind, AudioCallKind::queueStream);
    EXPECT_EQ(audio.calls()[1].count, 512u);
    EXPECT_EQ(audio.calls()[2].kind, AudioCallKind::closeStream);
    EXPECT_EQ(audio.calls()[2].id, stream);
    // A rate of zero is refused with id 0, which a caller can tell from any stream that was
    // opened.
    EXPECT_EQ(audio.openStream(0, 2), 0u);
}

}  // namespace
