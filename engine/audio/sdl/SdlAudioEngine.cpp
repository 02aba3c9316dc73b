/*
 * Plays sound through SDL_mixer: one music track, cached effect chunks on a growing set of
 * channels, and PCM streams that a post-mix callback adds on top. create() opens the device and
 * passes on the format it really got, to which the streams are converted. Effects and voices both
 * go through start(), which loads the chunk, finds a free channel and notes id, gain and kind
 * there; stops, queries and volume changes later go by that note. The mixer thread reads the
 * streams too, so _streamMutex guards them.
 */
#include "engine/audio/sdl/SdlAudioEngine.h"

#include "engine/base/Log.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr int requestedRate = 44100;
constexpr int requestedChannels = 2;
// About 23 ms of sound at 44100 Hz.
constexpr int chunkFrames = 1024;
constexpr int initialChannels = 32;
// More effects at once than this are dropped: a child tapping fast cannot exhaust memory.
constexpr int maximumChannels = 256;

// Maps 0..1 to the mixer's 0..128: 0.5 gives 64, and a tiny "off" such as 1e-7 rounds to 0. The
// lower bound matters, because SDL_mixer takes a negative volume as a question and changes
// nothing.
int mixerVolume(float volume) {
    if (!std::isfinite(volume)) return 0;
    return std::clamp(static_cast<int>(std::lround(volume * MIX_MAX_VOLUME)), 0, MIX_MAX_VOLUME);
}

// Full level on the side the sound leans to, less on the other.
void applyPan(int channel, float pan) {
    if (!std::isfinite(pan)) pan = 0.0f;
    pan = std::clamp(pan, -1.0f, 1.0f);
    // A pan of 0.5 gives 128 on the left and 255 on the right; 0 leaves both sides at 255.
    auto left = static_cast<Uint8>(std::lround(255.0f * std::min(1.0f, 1.0f - pan)));
    auto right = static_cast<Uint8>(std::lround(255.0f * std::min(1.0f, 1.0f + pan)));
    Mix_SetPanning(channel, left, right);
}

// Opened here rather than by SDL_mixer, whose error for a missing file does not say so.
SDL_RWops* openFile(const std::string& path) {
    SDL_RWops* source = SDL_RWFromFile(path.c_str(), "rb");
    if (!source) Mix_SetError("%s", SDL_GetError());
    return source;
}

}  // namespace

std::unique_ptr<SdlAudioEngine> SdlAudioEngine::create(std::string& reason) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        reason = stringFormat("no audio driver: %s", SDL_GetError());
        return nullptr;
    }
    // Not a reason to fail: sounds in other formats can still play.
    if ((Mix_Init(MIX_INIT_MP3) & MIX_INIT_MP3) == 0) {
        log("AudioEngine: SDL_mixer has no MP3 decoder (%s)", Mix_GetError());
    }
    if (Mix_OpenAudio(requestedRate, AUDIO_S16SYS, requestedChannels, chunkFrames) != 0) {
        // The reason is taken before the clean-up calls, which could change the error text. What
        // was started is then shut down in reverse order.
        reason = stringFormat("no sound device: %s", Mix_GetError());
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    int rate = requestedRate;
    Uint16 format = AUDIO_S16SYS;
    int channels = requestedChannels;
    // The device may run at another rate or channel count than requested.
    Mix_QuerySpec(&rate, &format, &channels);
    return std::unique_ptr<SdlAudioEngine>(new SdlAudioEngine(rate, format, channels));
}

SdlAudioEngine::SdlAudioEngine(int deviceRate, Uint16 deviceFormat, int deviceChannels)
    : _deviceRate(deviceRate), _deviceFormat(deviceFormat), _deviceChannels(deviceChannels) {
    // An index in _channels is a mixer channel number, so the list takes the size the mixer really
    // granted.
    _channels.resize(static_cast<size_t>(Mix_AllocateChannels(initialChannels)));
    Mix_VolumeMusic(mixerVolume(_musicVolume));
    // Room for a few mixer chunks, so that the mixer thread need not allocate.
    _mixBuffer.resize(static_cast<size_t>(4 * chunkFrames * deviceChannels * SDL_AUDIO_BITSIZE(deviceFormat) / 8));
    // Comes last, since the mixer thread may call back at once and needs the buffer in place.
    Mix_SetPostMix(&SdlAudioEngine::mixStreams, this);
}

SdlAudioEngine::~SdlAudioEngine() {
    // The order matters: channels and music stop before their data is freed, and the streams are
    // freed after the callback is removed and the device closed, when the mixer thread can no
    // longer read them.
    Mix_HaltChannel(-1);
    freeMusic();
    for (auto& entry : _chunks) Mix_FreeChunk(entry.second);
    Mix_SetPostMix(nullptr, nullptr);
    Mix_CloseAudio();
    for (auto& entry : _streams) SDL_FreeAudioStream(entry.second.audio);
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioEngine::freeMusic() {
    if (!_music) return;
    Mix_HaltMusic();
    Mix_FreeMusic(_music);
    _music = nullptr;
}

void SdlAudioEngine::playBackgroundMusic(const std::string& file, bool loop) {
    // The old music goes before the new file is opened, so a file that cannot be loaded leaves
    // silence.
    freeMusic();
    std::string path = resolvePath(file);
    SDL_RWops* source = openFile(path);
    // The 1 makes SDL_mixer close the source, also when loading fails, so it must not be closed
    // here.
    _music = source ? Mix_LoadMUS_RW(source, 1) : nullptr;
    if (!_music) {
        log("AudioEngine: cannot play music %s (%s)", path.c_str(), Mix_GetError());
        return;
    }
    // This number counts plays, while the one for Mix_PlayChannel counts repeats; a single play is
    // therefore 1 here and 0 there.
    if (Mix_PlayMusic(_music, loop ? -1 : 1) != 0) {
        log("AudioEngine: cannot play music %s (%s)", path.c_str(), Mix_GetError());
    }
}

void SdlAudioEngine::stopBackgroundMusic() { freeMusic(); }

bool SdlAudioEngine::isBackgroundMusicPlaying() const { return _music && Mix_PlayingMusic(); }

void SdlAudioEngine::setBackgroundMusicVolume(float volume) {
    _musicVolume = volume;
    Mix_VolumeMusic(mixerVolume(volume));
}

// Chunks are cached by resolved path and stay until the destructor, as a channel may still be
// playing one.
Mix_Chunk* SdlAudioEngine::loadChunk(const std::string& file) {
    std::string path = resolvePath(file);
    auto cached = _chunks.find(path);
    if (cached != _chunks.end()) return cached->second;
    // Failures are not cached: the file may arrive later, when the resources are unpacked.
    SDL_RWops* source = openFile(path);
    Mix_Chunk* chunk = source ? Mix_LoadWAV_RW(source, 1) : nullptr;
    if (!chunk) {
        log("AudioEngine: cannot play effect %s (%s)", path.c_str(), Mix_GetError());
        return nullptr;
    }
    _chunks.emplace(path, chunk);
    return chunk;
}

// Takes the lowest idle channel, or doubles the channels when all are busy: with 32 in use it
// allocates 64 and returns 32, the first new one. Returns -1 at the maximum or when the mixer
// grants no more.
int SdlAudioEngine::freeChannel() {
    for (size_t channel = 0; channel < _channels.size(); ++channel) {
        if (!Mix_Playing(static_cast<int>(channel))) return static_cast<int>(channel);
    }
    int count = static_cast<int>(_channels.size());
    if (count >= maximumChannels) return -1;
    _channels.resize(static_cast<size_t>(Mix_AllocateChannels(count * 2)));
    return static_cast<int>(_channels.size()) > count ? count : -1;
}

// A channel keeps its note after the sound has ended, so a match does not mean the effect still
// plays; isEffectPlaying() asks the mixer as well. Once a newer sound takes the channel, the older
// id is no longer found.
int SdlAudioEngine::channelOf(unsigned effect) const {
    for (size_t channel = 0; channel < _channels.size(); ++channel) {
        if (_channels[channel].effect == effect) return static_cast<int>(channel);
    }
    return -1;
}

void SdlAudioEngine::applyVolume(int channel) {
    const Channel& playing = _channels[static_cast<size_t>(channel)];
    // An effects volume of 0.5 and a gain of 0.5 make 0.25, which is 32 for the mixer.
    Mix_Volume(channel, mixerVolume((playing.voice ? _voiceVolume : _effectsVolume) * playing.gain));
}

void SdlAudioEngine::applyVolumes() {
    // Idle channels are set too, which has no lasting effect: start() sets the volume again before
    // it plays.
    for (size_t channel = 0; channel < _channels.size(); ++channel) applyVolume(static_cast<int>(channel));
}

unsigned SdlAudioEngine::playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) {
    if (pitch != 1.0f && !_pitchLogged) {
        log("AudioEngine: SDL_mixer cannot change the pitch; effects play at pitch 1");
        _pitchLogged = true;
    }
    return start(file, loop, pan, gain, false);
}

unsigned SdlAudioEngine::playVoice(const std::string& file, float gain) { return start(file, false, 0.0f, gain, true); }

unsigned SdlAudioEngine::start(const std::string& file, bool loop, float pan, float gain, bool voice) {
    // Taken before anything can fail, so a sound that never starts still has an id of its own.
    unsigned id = ++_lastEffectId;
    Mix_Chunk* chunk = loadChunk(file);
    if (!chunk) return id;
    int channel = freeChannel();
    if (channel < 0) {
        log("AudioEngine: no free channel for %s", file.c_str());
        return id;
    }
    // Volume and pan are set before the start, so the first samples already sound right.
    _channels[static_cast<size_t>(channel)] = Channel{id, gain, voice};
    applyVolume(channel);
    applyPan(channel, pan);
    if (Mix_PlayChannel(channel, chunk, loop ? -1 : 0) < 0) {
        log("AudioEngine: cannot play effect %s (%s)", file.c_str(), Mix_GetError());
    }
    return id;
}

void SdlAudioEngine::stopEffect(unsigned id) {
    int channel = id == 0 ? -1 : channelOf(id);
    if (channel >= 0) Mix_HaltChannel(channel);
}

// -1 means all channels. Music does not run on one, so it plays on.
void SdlAudioEngine::stopAllEffects() { Mix_HaltChannel(-1); }

void SdlAudioEngine::setEffectsVolume(float volume) {
    _effectsVolume = volume;
    applyVolumes();
}

void SdlAudioEngine::setVoiceVolume(float volume) {
    _voiceVolume = volume;
    applyVolumes();
}

bool SdlAudioEngine::isEffectPlaying(unsigned id) const {
    int channel = id == 0 ? -1 : channelOf(id);
    return channel >= 0 && Mix_Playing(channel);
}

unsigned SdlAudioEngine::openStream(int sampleRate, int channels) {
    // Checked before the count is narrowed to a Uint8 below.
    if (sampleRate <= 0 || channels <= 0 || channels > 8) {
        log("AudioEngine: cannot open a stream of %d Hz, %d channels", sampleRate, channels);
        return 0;
    }
    SDL_AudioStream* audio = SDL_NewAudioStream(AUDIO_S16SYS, static_cast<Uint8>(channels), sampleRate, _deviceFormat,
                                                static_cast<Uint8>(_deviceChannels), _deviceRate);
    if (!audio) {
        log("AudioEngine: cannot open a stream of %d Hz, %d channels (%s)", sampleRate, channels, SDL_GetError());
        return 0;
    }
    // Locked once the converter exists, so the mixer thread does not wait while it is built.
    std::lock_guard<std::mutex> lock(_streamMutex);
    unsigned id = ++_lastStreamId;
    _streams.emplace(id, Stream{audio, channels});
    return id;
}

void SdlAudioEngine::queueStream(unsigned stream, const int16_t* samples, size_t frames) {
    if (!samples || frames == 0) return;
    std::lock_guard<std::mutex> lock(_streamMutex);
    auto found = _streams.find(stream);
    if (found == _streams.end()) return;
    // 1024 stereo frames are 4096 bytes. SDL takes the size as an int, so a larger block is
    // dropped whole.
    size_t bytes = frames * static_cast<size_t>(found->second.channels) * sizeof(int16_t);
    if (bytes > static_cast<size_t>(INT32_MAX)) return;
    if (SDL_AudioStreamPut(found->second.audio, samples, static_cast<int>(bytes)) != 0) {
        log("AudioEngine: cannot queue stream sound (%s)", SDL_GetError());
    }
}

double SdlAudioEngine::streamQueuedSeconds(unsigned stream) const {
    std::lock_guard<std::mutex> lock(_streamMutex);
    auto found = _streams.find(stream);
    if (found == _streams.end()) return 0.0;
    // The sound waiting in the stream is counted in the device's format: with 16-bit stereo a
    // frame is 4 bytes, so 176400 bytes at 44100 Hz are one second.
    double frameBytes = _deviceChannels * SDL_AUDIO_BITSIZE(_deviceFormat) / 8.0;
    return SDL_AudioStreamAvailable(found->second.audio) / frameBytes / _deviceRate;
}

void SdlAudioEngine::closeStream(unsigned stream) {
    // The lock keeps the mixer thread from reading the stream while it is freed; sound not yet
    // played is lost.
    std::lock_guard<std::mutex> lock(_streamMutex);
    auto found = _streams.find(stream);
    if (found == _streams.end()) return;
    SDL_FreeAudioStream(found->second.audio);
    _streams.erase(found);
}

void SdlAudioEngine::mixStreams(void* engine, Uint8* output, int bytes) {
    static_cast<SdlAudioEngine*>(engine)->mixStreamsInto(output, bytes);
}

// Runs on the mixer thread after music and effects are mixed: adds what each stream has ready.
void SdlAudioEngine::mixStreamsInto(Uint8* output, int bytes) {
    std::lock_guard<std::mutex> lock(_streamMutex);
    if (_streams.empty() || bytes <= 0) return;
    if (_mixBuffer.size() < static_cast<size_t>(bytes)) _mixBuffer.resize(static_cast<size_t>(bytes));
    for (auto& entry : _streams) {
        // Gives fewer bytes than asked when the stream runs dry. Just those are mixed in, and the
        // rest of the output keeps its music and effects.
        int got = SDL_AudioStreamGet(entry.second.audio, _mixBuffer.data(), bytes);
        if (got > 0) {
            // Adds to the output at full level, so the music, effects and voice volumes do not
            // reach streams.
            SDL_MixAudioFormat(output, _mixBuffer.data(), _deviceFormat, static_cast<Uint32>(got), SDL_MIX_MAXVOLUME);
        }
    }
}

}  // namespace engine
