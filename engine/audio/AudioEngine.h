#pragma once
// The game's sound: looping background music, one-shot or looping effects with an id, voices (the
// spoken praise: effects on a level of their own), music, effect and voice volumes, and a PCM
// stream for a video's sound track. One process-wide engine; the
// backend (SDL_mixer, silent, recording) is chosen once by the factory behind getInstance().

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace engine {

class AudioEngine {
public:
    virtual ~AudioEngine() = default;
    AudioEngine(const AudioEngine&) = delete;
    AudioEngine& operator=(const AudioEngine&) = delete;

    // The process-wide engine, created on first use: SDL_mixer when a device opens, otherwise
    // the silent backend, with one log line naming why SDL_mixer was passed over.
    static AudioEngine* getInstance();
    // Replaces the process-wide engine (tests install the recording backend); nullptr destroys it.
    static void setInstance(std::unique_ptr<AudioEngine> engine);
    static void destroyInstance();
    // How a sound's file name becomes a path (the game's file lookup); by default the name itself.
    static void setFileResolver(std::function<std::string(const std::string&)> resolver);

    virtual void playBackgroundMusic(const std::string& file, bool loop) = 0;
    virtual void stopBackgroundMusic() = 0;
    virtual bool isBackgroundMusicPlaying() const = 0;
    // 0..1, kept exactly as given (the title screen's "off" is 1e-8, not a mute).
    virtual void setBackgroundMusicVolume(float volume) = 0;
    virtual float getBackgroundMusicVolume() const = 0;

    // Starts an effect and returns its id: non-zero and new on every call, also when the file
    // cannot be played (the id is then simply never playing). pan runs from -1 (left) to 1
    // (right); the effect sounds at effects volume x gain.
    virtual unsigned playEffect(const std::string& file, bool loop = false, float pitch = 1.0f, float pan = 0.0f,
                                float gain = 1.0f) = 0;
    // An id that has ended, or whose channel now plays a newer effect, stops nothing.
    virtual void stopEffect(unsigned id) = 0;
    virtual void stopAllEffects() = 0;
    // 0..1, kept exactly as given (the title screen's "off" is 1e-7, not a mute).
    virtual void setEffectsVolume(float volume) = 0;
    virtual float getEffectsVolume() const = 0;
    virtual bool isEffectPlaying(unsigned id) const = 0;

    // Starts a voice: an effect that sounds at voice volume x gain, whatever the effects volume.
    // Its id is one of the effects' ids (stopEffect, stopAllEffects and isEffectPlaying take it).
    virtual unsigned playVoice(const std::string& file, float gain = 1.0f) = 0;
    // 0..1, kept exactly as given; reaches the voices that play.
    virtual void setVoiceVolume(float volume) = 0;
    virtual float getVoiceVolume() const = 0;

    // A stream of interleaved signed 16-bit PCM (a video's sound track), mixed with the music
    // and the effects: opened, fed, closed. openStream returns 0 for a rate or channel count
    // it cannot take; the other calls ignore an unknown stream.
    virtual unsigned openStream(int sampleRate, int channels) = 0;
    virtual void queueStream(unsigned stream, const int16_t* samples, size_t frames) = 0;
    // Seconds of queued sound not yet played.
    virtual double streamQueuedSeconds(unsigned stream) const = 0;
    virtual void closeStream(unsigned stream) = 0;

protected:
    AudioEngine() = default;
    static std::string resolvePath(const std::string& file);
};

}  // namespace engine
