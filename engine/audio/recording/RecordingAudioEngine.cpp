/*
 * Writes sound calls into a list instead of playing them, and simulates which effects still sound.
 * Effects and voices share start(), which hands out the id and notes the time left in _playing;
 * advance() counts that time down, and the stop calls remove entries.
 */
#include "engine/audio/recording/RecordingAudioEngine.h"

namespace engine {

namespace {
// Compared exactly in advance(). A time left cannot be mistaken for it, since entries that reach
// zero or less are erased.
constexpr float untilStopped = -1.0f;
}

// The reference points into the vector, so fill it in before the next record(), which may move the
// entries.
AudioCall& RecordingAudioEngine::record(AudioCallKind kind) {
    _calls.emplace_back();
    _calls.back().kind = kind;
    return _calls.back();
}

std::vector<AudioCall> RecordingAudioEngine::callsOf(AudioCallKind kind) const {
    std::vector<AudioCall> matching;
    for (const auto& call : _calls) {
        if (call.kind == kind) matching.push_back(call);
    }
    return matching;
}

std::vector<std::string> RecordingAudioEngine::effectFiles() const {
    std::vector<std::string> files;
    for (const auto& call : _calls) {
        if (call.kind == AudioCallKind::effect || call.kind == AudioCallKind::voice) files.push_back(call.file);
    }
    return files;
}

void RecordingAudioEngine::advance(float seconds) {
    for (auto it = _playing.begin(); it != _playing.end();) {
        if (it->second == untilStopped) {
            ++it;
            continue;
        }
        // A 0.5 s effect has 0.25 left after advance(0.25) and is erased by the next one, as
        // exactly zero counts as ended.
        it->second -= seconds;
        it = it->second > 0.0f ? std::next(it) : _playing.erase(it);
    }
}

void RecordingAudioEngine::playBackgroundMusic(const std::string& file, bool loop) {
    auto& call = record(AudioCallKind::music);
    call.file = file;
    call.loop = loop;
    // Music counts as playing while this name is not empty. advance() leaves it alone, so music
    // that does not loop also plays until stopped.
    _music = file;
}

void RecordingAudioEngine::stopBackgroundMusic() {
    record(AudioCallKind::stopMusic);
    _music.clear();
}

void RecordingAudioEngine::setBackgroundMusicVolume(float volume) {
    record(AudioCallKind::musicVolume).value = volume;
    _musicVolume = volume;
}

unsigned RecordingAudioEngine::playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) {
    auto& call = record(AudioCallKind::effect);
    call.file = file;
    call.loop = loop;
    call.pitch = pitch;
    call.pan = pan;
    call.gain = gain;
    return start(call);
}

unsigned RecordingAudioEngine::playVoice(const std::string& file, float gain) {
    auto& call = record(AudioCallKind::voice);
    call.file = file;
    call.gain = gain;
    return start(call);
}

// Reads the file and loop fields, so the caller must have filled them in.
unsigned RecordingAudioEngine::start(AudioCall& call) {
    call.id = ++_lastEffectId;
    float length = !call.loop && _durations ? _durations(call.file) : 0.0f;
    _playing[call.id] = length > 0.0f ? length : untilStopped;
    return call.id;
}

void RecordingAudioEngine::stopEffect(unsigned id) {
    // Recorded also for an id that has ended or never existed.
    record(AudioCallKind::stopEffect).id = id;
    _playing.erase(id);
}

void RecordingAudioEngine::stopAllEffects() {
    record(AudioCallKind::stopAll);
    _playing.clear();
}

void RecordingAudioEngine::setEffectsVolume(float volume) {
    record(AudioCallKind::effectsVolume).value = volume;
    _effectsVolume = volume;
}

void RecordingAudioEngine::setVoiceVolume(float volume) {
    record(AudioCallKind::voiceVolume).value = volume;
    _voiceVolume = volume;
}

bool RecordingAudioEngine::isEffectPlaying(unsigned id) const { return _playing.count(id) != 0; }

unsigned RecordingAudioEngine::openStream(int sampleRate, int channels) {
    auto& call = record(AudioCallKind::openStream);
    call.value = static_cast<float>(sampleRate);
    // A refused stream is still recorded, with id 0. A negative count is noted as 0, since it
    // would turn into a huge size_t.
    call.count = channels > 0 ? static_cast<size_t>(channels) : 0;
    if (sampleRate > 0 && channels > 0) call.id = ++_lastStreamId;
    return call.id;
}

void RecordingAudioEngine::queueStream(unsigned stream, const int16_t*, size_t frames) {
    auto& call = record(AudioCallKind::queueStream);
    call.id = stream;
    call.count = frames;
}

double RecordingAudioEngine::streamQueuedSeconds(unsigned) const { return 0.0; }

void RecordingAudioEngine::closeStream(unsigned stream) { record(AudioCallKind::closeStream).id = stream; }

}  // namespace engine
