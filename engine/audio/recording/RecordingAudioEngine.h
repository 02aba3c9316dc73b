#pragma once
// The engine of the tests: plays nothing and records every call in order, so a test can say
// exactly which sounds started, with which parameters, in which order. An effect counts as
// playing until it is stopped, or, when a duration provider knows its length, until advance()
// has moved time past its end (a looping effect plays until stopped).

#include "engine/audio/AudioEngine.h"

#include <map>
#include <vector>

namespace engine {

enum class AudioCallKind {
    music,  // playBackgroundMusic: file, loop
    stopMusic,
    musicVolume,  // value
    effect,       // playEffect: file, loop, pitch, pan, gain; id is the one returned
    stopEffect,   // id
    stopAll,
    effectsVolume,  // value
    voice,          // playVoice: file, gain; id is the one returned
    voiceVolume,    // value
    openStream,     // id returned, value = sample rate, count = channels
    queueStream,    // id, count = frames
    closeStream,    // id
};

struct AudioCall {
    AudioCallKind kind = AudioCallKind::effect;
    std::string file;
    bool loop = false;
    float pitch = 1.0f;
    float pan = 0.0f;
    float gain = 1.0f;
    unsigned id = 0;
    float value = 0.0f;
    size_t count = 0;
};

class RecordingAudioEngine final : public AudioEngine {
public:
    // Length in seconds of a sound file; 0 or less when unknown (the effect then plays until
    // stopped).
    using DurationProvider = std::function<float(const std::string& file)>;

    RecordingAudioEngine() = default;
    explicit RecordingAudioEngine(DurationProvider durations) : _durations(std::move(durations)) {}

    const std::vector<AudioCall>& calls() const { return _calls; }
    std::vector<AudioCall> callsOf(AudioCallKind kind) const;
    // The files of the effects started (playEffect and playVoice calls), in order.
    std::vector<std::string> effectFiles() const;
    // The music that plays now: the file of the last playBackgroundMusic, "" after a stop.
    const std::string& currentMusic() const { return _music; }
    // Forgets the recorded calls; what plays keeps playing.
    void clear() { _calls.clear(); }
    // Moves time on for the effects of known length.
    void advance(float seconds);

    void playBackgroundMusic(const std::string& file, bool loop) override;
    void stopBackgroundMusic() override;
    bool isBackgroundMusicPlaying() const override { return !_music.empty(); }
    void setBackgroundMusicVolume(float volume) override;
    float getBackgroundMusicVolume() const override { return _musicVolume; }

    unsigned playEffect(const std::string& file, bool loop = false, float pitch = 1.0f, float pan = 0.0f,
                        float gain = 1.0f) override;
    void stopEffect(unsigned id) override;
    void stopAllEffects() override;
    void setEffectsVolume(float volume) override;
    float getEffectsVolume() const override { return _effectsVolume; }
    bool isEffectPlaying(unsigned id) const override;

    unsigned playVoice(const std::string& file, float gain = 1.0f) override;
    void setVoiceVolume(float volume) override;
    float getVoiceVolume() const override { return _voiceVolume; }

    unsigned openStream(int sampleRate, int channels) override;
    void queueStream(unsigned stream, const int16_t* samples, size_t frames) override;
    double streamQueuedSeconds(unsigned stream) const override;
    void closeStream(unsigned stream) override;

private:
    AudioCall& record(AudioCallKind kind);
    unsigned start(AudioCall& call);  // an effect or a voice: its id, playing for its length

    DurationProvider _durations;
    std::vector<AudioCall> _calls;
    std::string _music;
    float _musicVolume = 1.0f;
    float _effectsVolume = 1.0f;
    float _voiceVolume = 1.0f;
    unsigned _lastEffectId = 0;
    unsigned _lastStreamId = 0;
    // Playing effects by id: seconds left, or a negative number for "until stopped".
    std::map<unsigned, float> _playing;
};

}  // namespace engine
