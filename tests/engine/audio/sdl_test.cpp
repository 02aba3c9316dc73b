// The SDL_mixer backend on SDL's dummy driver: a real device that plays into nothing, with
// sound files the tests write themselves.
// ctest-labels: threads

#include "SoundFiles.h"
#include "engine/audio/recording/RecordingAudioEngine.h"
#include "engine/audio/sdl/SdlAudioEngine.h"
#include "engine/audio/silent/SilentAudioEngine.h"
#include "support/common/LogCapture.h"
#include "support/common/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

namespace {

using engine::AudioEngine;
using engine::SdlAudioEngine;

// The driver variable has to be set before the engine is created, as SDL reads it when it opens
// its audio. A failure is reported with EXPECT, since ASSERT cannot be used in a function that
// returns a value; the callers check the pointer themselves.
std::unique_ptr<SdlAudioEngine> openDummyDevice() {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::string reason;
    auto audio = SdlAudioEngine::create(reason);
    EXPECT_NE(audio, nullptr) << reason;
    return audio;
}

// Names resolve inside one folder of sounds, as the game's file lookup resolves its resources.
class SdlAudio : public ::testing::Test {
protected:
    // The sounds are written once and shared by the tests of this fixture. The 30-second tone is
    // long enough not to run out while a test looks at it, even when it does not loop.
    static void SetUpTestSuite() {
        sounds = std::make_unique<testing_support::TempDir>();
        audio_test::writeToneWav(sounds->file("tone.wav"), 30.0);
        audio_test::writeToneWav(sounds->file("short.wav"), 0.2);
        // The MP3 is made from the WAV, so it has to come after it. The result is only kept here,
        // so that a missing encoder fails the tests that need the MP3 and leaves the others to
        // run.
        mp3Encoded = audio_test::encodeMp3(sounds->file("tone.wav"), sounds->file("tone.mp3"));
        audio_test::writeGarbage(sounds->file("broken.mp3"));
    }
    static void TearDownTestSuite() { sounds.reset(); }

    void SetUp() override {
        // The resolver belongs to all engines rather than to this one, so it is set for each test
        // and taken away again in TearDown; it reads the shared folder, which outlives every test
        // of the suite.
        AudioEngine::setFileResolver([](const std::string& name) { return sounds->file(name); });
        audio = openDummyDevice();
        ASSERT_NE(audio, nullptr);
    }
    void TearDown() override {
        // The engine goes first, so the resolver stays in place for as long as this engine exists.
        audio.reset();
        AudioEngine::setFileResolver(nullptr);
    }

    // The mixer channel that plays the effect now; -1 when none does.
    static int playingChannel() {
        // Passing -1 asks the mixer for its number of channels without changing it. The lowest
        // playing channel wins, so the answer is clear only while a single sound plays.
        for (int channel = 0; channel < Mix_AllocateChannels(-1); ++channel) {
            if (Mix_Playing(channel)) return channel;
        }
        return -1;
    }

    static std::unique_ptr<testing_support::TempDir> sounds;
    static bool mp3Encoded;
    std::unique_ptr<SdlAudioEngine> audio;
};

std::unique_ptr<testing_support::TempDir> SdlAudio::sounds;
bool SdlAudio::mp3Encoded = false;

TEST_F(SdlAudio, PlaysWavAndMp3EffectsUntilStopped) {
    ASSERT_TRUE(mp3Encoded) << "lame could not encode the test tone";
    for (const char* file : {"tone.wav", "tone.mp3"}) {
        SCOPED_TRACE(file);
        unsigned id = audio->playEffect(file);
        EXPECT_NE(id, 0u);
        EXPECT_TRUE(audio->isEffectPlaying(id));
        // Stopping also clears the way for the next file, and the id must answer false at once,
        // without waiting for the device to play on.
        audio->stopEffect(id);
        EXPECT_FALSE(audio->isEffectPlaying(id));
    }
}

TEST_F(SdlAudio, AStaleIdNeverStopsANewerSoundOnTheSameChannel) {
    unsigned old = audio->playEffect("tone.wav", true);
    audio->stopEffect(old);
    // The first effect has given up its channel, so the new one can land on it. Were ids no more
    // than channel numbers, the second stop of the old id would silence the newer sound.
    unsigned newer = audio->playEffect("tone.wav", true);

    audio->stopEffect(old);

    EXPECT_NE(old, newer);
    EXPECT_TRUE(audio->isEffectPlaying(newer));
    EXPECT_FALSE(audio->isEffectPlaying(old));
}

TEST_F(SdlAudio, StopAllEndsEveryEffect) {
    // One effect loops and one plays once; both must end.
    unsigned a = audio->playEffect("tone.wav", true);
    unsigned b = audio->playEffect("tone.wav");
    audio->stopAllEffects();
    EXPECT_FALSE(audio->isEffectPlaying(a));
    EXPECT_FALSE(audio->isEffectPlaying(b));
}

TEST_F(SdlAudio, AFileThatCannotPlayLogsOneLineNamingItAndGivesAnIdThatIsNotPlaying) {
    for (const char* file : {"missing.mp3", "broken.mp3"}) {
        SCOPED_TRACE(file);
        // A fresh capture for each file starts the count at zero, so the single line expected
        // belongs to this file alone.
        testing_support::LogCapture log;
        unsigned id = audio->playEffect(file);
        EXPECT_NE(id, 0u);
        EXPECT_FALSE(audio->isEffectPlaying(id));
        EXPECT_EQ(log.lines().size(), 1u);
        EXPECT_EQ(log.count(file), 1);
    }
    testing_support::LogCapture log;
    // Music gives no id to ask about, so the failure shows as no music playing and a log line
    // naming the file.
    audio->playBackgroundMusic("missing.mp3", true);
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    EXPECT_EQ(log.count("missing.mp3"), 1);
}

TEST_F(SdlAudio, AnEffectSoundsAtEffectsVolumeTimesGain) {
    struct Case {
        float effectsVolume, gain;
        int mixerVolume;  // of 128
    };
    // The expected level is 128 times volume times gain: 0.5 x 0.5 gives 32, and 1e-7 falls so far
    // below one step that the mixer gets 0.
    const Case cases[] = {{1.0f, 1.0f, 128}, {1.0f, 0.5f, 64}, {0.5f, 0.5f, 32}, {1e-7f, 1.0f, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.effectsVolume << " x " << c.gain);
        audio->setEffectsVolume(c.effectsVolume);
        audio->playEffect("tone.wav", false, 1.0f, 0.0f, c.gain);
        int channel = playingChannel();
        ASSERT_GE(channel, 0);
        // A volume of -1 reads the channel's level and leaves it as it is.
        EXPECT_EQ(Mix_Volume(channel, -1), c.mixerVolume);
        // Without this the next round could find the channel of this round's tone, which would
        // still be playing.
        audio->stopAllEffects();
    }
}

TEST_F(SdlAudio, ANewEffectsVolumeReachesTheEffectsThatPlay) {
    audio->playEffect("tone.wav", true, 1.0f, 0.0f, 0.5f);
    // The gain given at the start must still count after the change: 128 x 0.5 x 0.5 is 32, while
    // a level set from the new volume alone would be 64.
    audio->setEffectsVolume(0.5f);
    int channel = playingChannel();
    ASSERT_GE(channel, 0);
    EXPECT_EQ(Mix_Volume(channel, -1), 32);
}

// The mixer channel of an effect and of a voice that play together: each follows its own volume.
TEST_F(SdlAudio, AVoiceSoundsAtVoiceVolumeTimesGainAndEffectsAtTheirs) {
    struct Case {
        float effectsVolume, voiceVolume, voiceGain;
        int effectMixerVolume, voiceMixerVolume;  // of 128
    };
    // Effects have gain 1 here, so their level is 128 times the effects volume, and the voice's is
    // 128 times voice volume times voice gain. In the fourth case that gives 64 and 128 x 1 x 0.5
    // = 64; in the fifth the effects are mute and the voice stays at 128.
    const Case cases[] = {
        {1.0f, 1.0f, 1.0f, 128, 128}, {1.0f, 0.5f, 1.0f, 128, 64}, {1.0f, 0.0f, 1.0f, 128, 0},
        {0.5f, 1.0f, 0.5f, 64, 64},   {0.0f, 1.0f, 1.0f, 0, 128},  {1e-7f, 1e-7f, 1.0f, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "effects " << c.effectsVolume << ", voice " << c.voiceVolume << " x "
                                        << c.voiceGain);
        // Both start at full and are then set, as the levels reach sounds that play already.
        audio->setEffectsVolume(1.0f);
        audio->setVoiceVolume(1.0f);
        audio->playEffect("tone.wav", true);
        // The channel has to be looked up before the voice starts, while the effect is the only
        // sound playing.
        const int effect = playingChannel();
        const unsigned voice = audio->playVoice("tone.wav", c.voiceGain);
        ASSERT_GE(effect, 0);
        // The voice is on the one other channel that plays; -1 remains if it never started, and
        // the check after the loop stops the test.
        int voiceChannel = -1;
        for (int channel = 0; channel < Mix_AllocateChannels(-1); ++channel)
            if (channel != effect && Mix_Playing(channel)) voiceChannel = channel;
        ASSERT_GE(voiceChannel, 0);
        // A voice is asked about and stopped through the same calls as an effect, by its id.
        EXPECT_TRUE(audio->isEffectPlaying(voice));
        audio->setEffectsVolume(c.effectsVolume);
        audio->setVoiceVolume(c.voiceVolume);
        EXPECT_EQ(Mix_Volume(effect, -1), c.effectMixerVolume);
        EXPECT_EQ(Mix_Volume(voiceChannel, -1), c.voiceMixerVolume);
        audio->stopEffect(voice);
        EXPECT_FALSE(audio->isEffectPlaying(voice));
        audio->stopAllEffects();
    }
}

TEST_F(SdlAudio, APitchOtherThanOneIsLoggedOnceAndTheEffectStillPlays) {
    testing_support::LogCapture log;
    // Two different pitches are asked for, yet only one line mentions pitch: the notice comes once
    // for the engine, not once for each effect or value.
    unsigned first = audio->playEffect("tone.wav", false, 1.5f);
    audio->playEffect("tone.wav", false, 0.5f);
    EXPECT_TRUE(audio->isEffectPlaying(first));
    EXPECT_EQ(log.count("pitch"), 1);
}

TEST_F(SdlAudio, PlaysAndStopsMusic) {
    ASSERT_TRUE(mp3Encoded);
    audio->playBackgroundMusic("tone.mp3", true);
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    audio->stopBackgroundMusic();
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
}

TEST_F(SdlAudio, AStreamHoldsWhatWasQueuedUntilItIsPlayed) {
    unsigned stream = audio->openStream(22050, 1);
    ASSERT_NE(stream, 0u);
    // Ten seconds in mono are 220500 samples. With one channel a frame is one sample, so the size
    // of the vector is also the frame count the call takes.
    std::vector<int16_t> tenSeconds(22050 * 10, 1000);
    audio->queueStream(stream, tenSeconds.data(), tenSeconds.size());

    // The device may already have taken some of the sound, so the test asks only for more than
    // nothing and at most the ten seconds, with a hundredth to spare.
    double queued = audio->streamQueuedSeconds(stream);
    EXPECT_GT(queued, 0.0);
    EXPECT_LE(queued, 10.01);

    audio->closeStream(stream);
    // A closed stream holds nothing, and asking about its old id is allowed.
    EXPECT_EQ(audio->streamQueuedSeconds(stream), 0.0);
}

TEST_F(SdlAudio, RefusesAStreamItCannotTake) {
    // No rate, no channels, a negative rate and far too many channels each give id 0. The first
    // pair is spelled out because the type of the whole list is deduced from it.
    for (auto [rate, channels] : {std::pair{0, 2}, {44100, 0}, {-5, 1}, {44100, 100}}) {
        EXPECT_EQ(audio->openStream(rate, channels), 0u) << rate << " Hz, " << channels;
    }
}

// What every backend promises alike.
using Maker = std::function<std::unique_ptr<AudioEngine>()>;

// One engine to test: the name ends up in the test's name, and the maker builds a new engine for
// each test, so no volume or id carries over.
struct Backend {
    const char* name;
    Maker make;
};

// GoogleTest finds this function by the type of its argument and uses it to print the parameter;
// otherwise it would dump the bytes of the struct.
void PrintTo(const Backend& backend, std::ostream* out) { *out << backend.name; }

class EveryBackend : public ::testing::TestWithParam<Backend> {};

TEST_P(EveryBackend, KeepsVolumesExactlyAsGiven) {
    auto audio = GetParam().make();
    ASSERT_NE(audio, nullptr);
    // The getters must return the very number that was set, even where a mixer of 128 steps would
    // round it to 0. The voice gets half the value, so a level shared with the effects would show.
    for (float volume : {1e-8f, 1e-7f, 0.0f, 0.25f, 1.0f}) {
        audio->setBackgroundMusicVolume(volume);
        audio->setEffectsVolume(volume);
        audio->setVoiceVolume(volume / 2);
        EXPECT_EQ(audio->getBackgroundMusicVolume(), volume);
        EXPECT_EQ(audio->getEffectsVolume(), volume);
        EXPECT_EQ(audio->getVoiceVolume(), volume / 2);
    }
}

TEST_P(EveryBackend, GivesANewNonZeroIdForEveryEffectEvenOneThatCannotPlay) {
    auto audio = GetParam().make();
    ASSERT_NE(audio, nullptr);
    // The path leads nowhere on purpose: ids are handed out whether or not a sound starts, and
    // voices draw theirs from the same set as effects.
    unsigned a = audio->playEffect("/nowhere/missing.mp3");
    unsigned b = audio->playEffect("/nowhere/missing.mp3");
    unsigned voice = audio->playVoice("/nowhere/missing.mp3");
    EXPECT_NE(a, 0u);
    EXPECT_NE(b, 0u);
    EXPECT_NE(a, b);
    EXPECT_NE(voice, 0u);
    EXPECT_NE(voice, a);
    EXPECT_NE(voice, b);
    audio->stopEffect(12345);  // an id never given stops nothing and does no harm
    audio->stopEffect(0);
}

// This maker can give null when no device opens, which is why the tests check the pointer before
// using it.
std::unique_ptr<AudioEngine> makeSdl() { return openDummyDevice(); }
std::unique_ptr<AudioEngine> makeSilent() { return std::make_unique<engine::SilentAudioEngine>(); }
std::unique_ptr<AudioEngine> makeRecording() { return std::make_unique<engine::RecordingAudioEngine>(); }

// The last argument names each run after its backend instead of its index; such names must be
// unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Backends, EveryBackend,
                         ::testing::Values(Backend{"sdl", makeSdl}, Backend{"silent", makeSilent},
                                           Backend{"recording", makeRecording}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
