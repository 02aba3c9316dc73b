#include "engine/ui/VideoDecoder.h"

#include <dlfcn.h>

#include <mutex>

namespace engine::ui {

namespace {

using OpenStream = decltype(&verdalo_open_video_stream);

struct Module {
    std::mutex mutex;
    std::string file;
    bool tried = false;
    OpenStream open = nullptr;
    std::string failure;
};

Module& module() {
    static Module theModule;
    return theModule;
}

// Loaded once and kept for the rest of the run: the streams' code and FFmpeg's own state live in
// it. A module that cannot be loaded is not tried again until another file is named.
OpenStream loadedEntry(std::string& reason) {
    Module& m = module();
    std::lock_guard<std::mutex> lock(m.mutex);
    if (!m.tried) {
        m.tried = true;
        if (m.file.empty()) {
            m.failure = "no video module was named";
        } else if (void* handle = dlopen(m.file.c_str(), RTLD_NOW | RTLD_LOCAL)) {
            m.open = reinterpret_cast<OpenStream>(dlsym(handle, "verdalo_open_video_stream"));
            if (!m.open) m.failure = "the video module " + m.file + " has no decoder";
        } else {
            const char* error = dlerror();
            m.failure = "the video module cannot be loaded: " + std::string(error ? error : m.file);
        }
    }
    if (!m.open) reason = m.failure;
    return m.open;
}

}  // namespace

void VideoDecoder::setModuleFile(const std::string& file) {
    Module& m = module();
    std::lock_guard<std::mutex> lock(m.mutex);
    m.file = file;
    if (!m.open) m.tried = false;  // another file may load where the last one did not
}

VideoDecoder::VideoDecoder(const std::string& path) : _worker([this, path] { open(path); }) {}

VideoDecoder::~VideoDecoder() {
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _stopping = true;
        if (_stream) _stream->stop();
    }
    _worker.join();
}

// On the worker: the module first (loaded once), then the file; a file that opens is decoded here
// until it ends or the decoder goes.
void VideoDecoder::open(const std::string& path) {
    std::string reason;
    std::unique_ptr<VideoStream> opened;
    if (OpenStream openStream = loadedEntry(reason)) opened.reset(openStream(path.c_str(), &_stopping, &reason));
    VideoStream* stream = opened.get();
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _stream = std::move(opened);
        _failure = reason;
        _state = stream ? State::Open : State::Failed;
        if (_stopping) stream = nullptr;
    }
    _opened.notify_all();
    if (stream) stream->run();
}

VideoDecoder::State VideoDecoder::state() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _state;
}

VideoDecoder::State VideoDecoder::waitUntilOpened() {
    std::unique_lock<std::mutex> lock(_mutex);
    _opened.wait(lock, [this] { return _state != State::Opening; });
    return _state;
}

std::string VideoDecoder::failure() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _failure;
}

VideoStream* VideoDecoder::stream() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _stream.get();
}

}  // namespace engine::ui
