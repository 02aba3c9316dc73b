#include "engine/ui/VideoDecoder.h"

#include <dlfcn.h>

#include <mutex>

namespace engine::ui {

namespace {

using OpenDecoder = decltype(&verdalo_open_video_decoder);

struct Module {
    std::mutex mutex;
    std::string file;
    bool tried = false;
    OpenDecoder open = nullptr;
    std::string failure;
};

Module& module() {
    static Module theModule;
    return theModule;
}

// Loaded once and kept for the rest of the run: its decoders' threads and FFmpeg's own state live
// in it. A module that cannot be loaded is not tried again until another file is named.
OpenDecoder loadedEntry(std::string& reason) {
    Module& m = module();
    std::lock_guard<std::mutex> lock(m.mutex);
    if (!m.tried) {
        m.tried = true;
        if (m.file.empty()) {
            m.failure = "no video module was named";
        } else if (void* handle = dlopen(m.file.c_str(), RTLD_NOW | RTLD_LOCAL)) {
            m.open = reinterpret_cast<OpenDecoder>(dlsym(handle, "verdalo_open_video_decoder"));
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

std::unique_ptr<VideoDecoder> VideoDecoder::open(const std::string& path, std::string& reason) {
    OpenDecoder openDecoder = loadedEntry(reason);
    if (!openDecoder) return nullptr;
    return std::unique_ptr<VideoDecoder>(openDecoder(path.c_str(), &reason));
}

}  // namespace engine::ui
