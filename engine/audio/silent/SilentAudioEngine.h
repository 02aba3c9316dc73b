#pragma once
// The engine of a machine without sound: accepts every call, plays nothing, keeps the volumes
// and hands out ids. No effect is ever playing and no stream ever holds queued sound.

#include "engine/audio/AudioEngine.h"

namespace engine {

class SilentAudioEngine final : public AudioEngine {
public:
    void playBackgroundMusic(const std::string& file, bool loop) override;
    void stopBackgroundMusic() override;
    bool isBackgroundMusicPlaying() const override { return false; }
    void setBackgroundMusicVolume(float volume) override { _musicVolume = volume; }
    float getBackgroundMusicVolume() const override { return _musicVolume; }

    unsigned playEffect(const std::string& file, bool loop = false, float pitch = 1.0f, float pan = 0.0f,
                        float gain = 1.0f) override;
    void stopEffect(unsigned id) override;
    void stopAllEffects() override;
    void setEffectsVolume(float volume) override { _effectsVolume = volume; }
    float getEffectsVolume() const override { return _effectsVolume; }
    bool isEffectPlaying(unsigned id) const override;

    unsigned playVoice(const std::string& file, float gain = 1.0f) override;
    void setVoiceVolume(float volume) override { _voiceVolume = volume; }
    float getVoiceVolume() const override { return _voiceVolume; }

    unsigned openStream(int sampleRate, int channels) override;
    void queueStream(unsigned stream, const int16_t* samples, size_t frames) override;
    double streamQueuedSeconds(unsigned stream) const override;
    void closeStream(unsigned stream) override;

private:
    float _musicVolume = 1.0f;
    float _effectsVolume = 1.0f;
    float _voiceVolume = 1.0f;
    unsigned _lastEffectId = 0;
    unsigned _lastStreamId = 0;
};

}  // namespace engine
