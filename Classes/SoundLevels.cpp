/*
 * Turns a channel's percent and its on/off switch into a volume of the audio engine. Setting a
 * level stores it first and then applies it, because applying reads the level back from the store.
 * Both that path and a dragged slider end in the same function, the one place where the switch is
 * weighed against the level.
 */
#include "SoundLevels.h"

#include <algorithm>

#include "Globals.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/platform/UserDefault.h"

namespace {

// "Off" is a volume too low to hear rather than a mute, so the sounds keep their timing.
constexpr float kMusicOffVolume = 1e-8f;
constexpr float kSoundOffVolume = 1e-7f;

struct Channel {
    const char* key;
    const bool* switchedOn;
    float offVolume;
    void (engine::AudioEngine::*setVolume)(float);
};

// Rows stand in the order of SoundChannel, whose value is the index; a new channel needs its row
// at the same place.
const Channel kChannels[] = {
    {"MusicLevel", &isMusicOn, kMusicOffVolume, &engine::AudioEngine::setBackgroundMusicVolume},
    {"SoundLevel", &isSoundOn, kSoundOffVolume, &engine::AudioEngine::setEffectsVolume},
    {"VoiceLevel", &isSoundOn, kSoundOffVolume, &engine::AudioEngine::setVoiceVolume},
};

const Channel& channelOf(SoundChannel channel) { return kChannels[static_cast<int>(channel)]; }

}  // namespace

namespace SoundLevels {

const char* key(SoundChannel channel) { return channelOf(channel).key; }

int level(SoundChannel channel) {
    const char* name = key(channel);
    const int stored = engine::UserDefault::getInstance()->getIntegerForKey(name, kFull);
    const int level = std::clamp(stored, kSilent, kFull);
    if (level != stored) engine::log("%s holds %d, which is no sound level: playing at %d", name, stored, level);
    return level;
}

void setLevel(SoundChannel channel, int percent) {
    engine::UserDefault::getInstance()->setIntegerForKey(key(channel), std::clamp(percent, kSilent, kFull));
    apply(channel);
}

void apply(SoundChannel channel) { hear(channel, level(channel)); }

void hear(SoundChannel channel, int percent) {
    const Channel& row = channelOf(channel);
    // The switch is read through its pointer on each call, so flipping it is heard only after the
    // channel is applied again. The cast comes before the division: 40 gives 0.4, where whole
    // numbers would give 0.
    const float volume = *row.switchedOn ? float(std::clamp(percent, kSilent, kFull)) / kFull : row.offVolume;
    (engine::AudioEngine::getInstance()->*row.setVolume)(volume);
}

void applyAll() {
    for (SoundChannel channel : {SoundChannel::Music, SoundChannel::Sounds, SoundChannel::Voice}) apply(channel);
}

}  // namespace SoundLevels
