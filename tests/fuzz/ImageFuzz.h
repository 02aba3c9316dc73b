#pragma once
// What the picture fuzzers check of any bytes: decoding never crashes, leaks or takes memory past
// the size limits; a decoded picture has the pixels its size promises; and where the file's
// header alone gives a size (the game lays out a picture by it before decoding it), that is the
// decoded size. A damaged file the decoder reads past may have no readable header: the game then
// shows nothing, as for any unreadable picture.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include "engine/image/Image.h"

namespace image_fuzz {

inline void require(bool condition, const char* what) {
    if (condition) return;
    std::cerr << "picture fuzzer: " << what << "\n";
    std::abort();
}

inline const std::string& probeFile() {
    static const std::string path = [] {
        const char* folder = std::getenv("TMPDIR");
        return std::string(folder && *folder ? folder : "/tmp") + "/verdalo_probe_" + std::to_string(getpid());
    }();
    return path;
}

inline void checkPicture(const uint8_t* data, size_t size) {
    const engine::Image image = engine::decodeImage(data, size, "fuzz");
    if (image.empty()) return;
    require(image.width > 0 && image.height > 0, "a decoded picture without a size");
    require(image.width <= engine::kMaxImageSide && image.height <= engine::kMaxImageSide,
            "a decoded picture past the side limit");
    require(image.rgba.size() == size_t(image.width) * size_t(image.height) * 4,
            "the pixels do not match the picture's size");

    FILE* file = std::fopen(probeFile().c_str(), "wb");
    require(file && std::fwrite(data, 1, size, file) == size && std::fclose(file) == 0, "cannot write the probe file");
    int width = 0, height = 0;
    const bool probed = engine::probeImageSize(probeFile(), width, height);
    std::remove(probeFile().c_str());
    require(!probed || (width == image.width && height == image.height), "the header's size is not the decoded size");
}

}  // namespace image_fuzz
