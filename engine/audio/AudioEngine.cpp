#include "engine/audio/AudioEngine.h"

#include "engine/audio/sdl/SdlAudioEngine.h"
#include "engine/audio/silent/SilentAudioEngine.h"
#include "engine/base/Log.h"

namespace engine {

namespace {

std::unique_ptr<AudioEngine>& instance() {
    static std::unique_ptr<AudioEngine> engine;
    return engine;
}

std::function<std::string(const std::string&)>& fileResolver() {
    static std::function<std::string(const std::string&)> resolver;
    return resolver;
}

// SDL_mixer first; without a sound device (or driver) the game goes on silently.
std::unique_ptr<AudioEngine> createAudioEngine() {
    std::string reason;
    if (auto sdl = SdlAudioEngine::create(reason)) return sdl;
    log("AudioEngine: SDL_mixer passed over (%s); using the silent audio backend", reason.c_str());
    return std::make_unique<SilentAudioEngine>();
}

}  // namespace

AudioEngine* AudioEngine::getInstance() {
    auto& engine = instance();
    if (!engine) engine = createAudioEngine();
    return engine.get();
}

void AudioEngine::setInstance(std::unique_ptr<AudioEngine> engine) {
    // The old engine goes first: two SDL_mixer engines cannot have the device open at once.
    instance().reset();
    instance() = std::move(engine);
}

void AudioEngine::destroyInstance() { instance().reset(); }

void AudioEngine::setFileResolver(std::function<std::string(const std::string&)> resolver) {
    fileResolver() = std::move(resolver);
}

std::string AudioEngine::resolvePath(const std::string& file) {
    const auto& resolver = fileResolver();
    return resolver ? resolver(file) : file;
}

}  // namespace engine
