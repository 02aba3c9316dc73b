/*
 * Plays nothing: the calls that start a sound or stream hand out ids from two counters, and the
 * other calls here are ignored or answered as idle.
 */
#include "engine/audio/silent/SilentAudioEngine.h"

namespace engine {

void SilentAudioEngine::playBackgroundMusic(const std::string&, bool) {}

void SilentAudioEngine::stopBackgroundMusic() {}

// The first id is 1. playVoice draws on the same counter, so an effect and then a voice get 1 and
// 2.
unsigned SilentAudioEngine::playEffect(const std::string&, bool, float, float, float) { return ++_lastEffectId; }

void SilentAudioEngine::stopEffect(unsigned) {}

void SilentAudioEngine::stopAllEffects() {}

bool SilentAudioEngine::isEffectPlaying(unsigned) const { return false; }

unsigned SilentAudioEngine::playVoice(const std::string&, float) { return ++_lastEffectId; }

unsigned SilentAudioEngine::openStream(int sampleRate, int channels) {
    if (sampleRate <= 0 || channels <= 0) return 0;
    return ++_lastStreamId;
}

void SilentAudioEngine::queueStream(unsigned, const int16_t*, size_t) {}

double SilentAudioEngine::streamQueuedSeconds(unsigned) const { return 0.0; }

void SilentAudioEngine::closeStream(unsigned) {}

}  // namespace engine
