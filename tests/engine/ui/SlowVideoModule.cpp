// A video module that takes as long to load as its test wants: loading it waits until a byte comes
// through the named pipe VERDALO_SLOW_MODULE_GATE names. It then opens files with the module that
// VERDALO_VIDEO_MODULE_BEHIND names.

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>

#include "engine/ui/VideoDecoder.h"

namespace {

__attribute__((constructor)) void waitAtTheGate() {
    const char* gate = std::getenv("VERDALO_SLOW_MODULE_GATE");
    const int fd = gate ? open(gate, O_RDONLY) : -1;
    if (fd < 0) return;
    char byte;
    [[maybe_unused]] const ssize_t got = read(fd, &byte, 1);
    close(fd);
}

}  // namespace

extern "C" __attribute__((visibility("default"))) engine::ui::VideoStream* verdalo_open_video_stream(
    const char* path, const std::atomic<bool>* stopping, std::string* reason) {
    const char* behind = std::getenv("VERDALO_VIDEO_MODULE_BEHIND");
    void* module = behind ? dlopen(behind, RTLD_NOW | RTLD_LOCAL) : nullptr;
    auto open = module
                    ? reinterpret_cast<decltype(&verdalo_open_video_stream)>(dlsym(module, "verdalo_open_video_stream"))
                    : nullptr;
    if (!open) {
        *reason = "the slow module has no module behind it";
        return nullptr;
    }
    return open(path, stopping, reason);
}
