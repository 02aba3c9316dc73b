#pragma once
// Sound through SDL_mixer: music as Mix_Music, effects as cached chunks on mixer channels, the
// video's PCM stream converted by an SDL audio stream and added after the mix.

#include "engine/audio/AudioEngine.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <map>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace engine {

class SdlAudioEngine final : public AudioEngine {
public:
    // Opens the sound device; nullptr, with the reason, when there is no driver or no device.
    static std::unique_ptr<SdlAudioEngine> create(std::string& reason);
    ~SdlAudioEngine() override;

    void playBackgroundMusic(const std::string& file, bool loop) override;
    void stopBackgroundMusic() override;
    bool isBackgroundMusicPlaying() const override;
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
    struct Channel {
        unsigned effect = 0;  // id of the effect started last on the channel
        float gain = 1.0f;
        bool voice = false;  // at voice volume rather than effects volume
    };
    struct Stream {
        SDL_AudioStream* audio = nullptr;
        int channels = 0;
    };

    SdlAudioEngine(int deviceRate, Uint16 deviceFormat, int deviceChannels);
    Mix_Chunk* loadChunk(const std::string& file);
    unsigned start(const std::string& file, bool loop, float pan, float gain, bool voice);
    int freeChannel();
    int channelOf(unsigned effect) const;
    void applyVolume(int channel);
    void applyVolumes();
    void freeMusic();
    static void mixStreams(void* engine, Uint8* output, int bytes);
    void mixStreamsInto(Uint8* output, int bytes);

    int _deviceRate;
    Uint16 _deviceFormat;
    int _deviceChannels;

    Mix_Music* _music = nullptr;
    float _musicVolume = 1.0f;

    std::unordered_map<std::string, Mix_Chunk*> _chunks;  // by path, kept until shutdown
    std::vector<Channel> _channels;
    float _effectsVolume = 1.0f;
    float _voiceVolume = 1.0f;
    unsigned _lastEffectId = 0;
    bool _pitchLogged = false;

    // The mixer thread reads the streams while the game feeds them.
    mutable std::mutex _streamMutex;
    std::map<unsigned, Stream> _streams;
    std::vector<Uint8> _mixBuffer;
    unsigned _lastStreamId = 0;
};

}  // namespace engine
