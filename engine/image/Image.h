#pragma once
// Pictures in memory, and the PNG and JPEG files they come from and go to.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

struct Image {
    int width = 0, height = 0;
    // Rows top to bottom of `channels` bytes a pixel: straight (not premultiplied) RGBA, or RGB
    // for an opaque picture decoded with DecodeOptions::rgbWhenOpaque.
    std::vector<uint8_t> rgba;
    int channels = 4;
    bool empty() const { return rgba.empty(); }
};

struct DecodeOptions {
    // Opaque pictures (JPEG; PNG with neither alpha nor a transparent colour) come as RGB.
    bool rgbWhenOpaque = false;
    // A JPEG comes at eighths / 8 of its size (1 to 8), each side rounded up, by libjpeg's scaled
    // decoding: no larger picture is ever held. Other pictures come whole.
    int eighths = 8;
};

// Pictures larger than this are refused before any pixel memory is taken (decompression bombs).
constexpr int kMaxImageSide = 16384;
constexpr long long kMaxImagePixels = 256LL * 1024 * 1024;

// PNG or JPEG by content (signature), any PNG colour type/bit depth (palette, grey, 16-bit,
// interlaced, with tRNS). Damaged, truncated or hostile data -> empty Image and one log line naming
// `nameForLog` and the reason. Never crashes.
Image decodeImage(const uint8_t* data, size_t size, const std::string& nameForLog, const DecodeOptions& options = {});
Image loadImageFile(const std::string& path, const DecodeOptions& options = {});
// Whether the file holds a JPEG picture (by its first bytes).
bool isJpegFile(const std::string& path);
// The size of a PNG or JPEG file from its header alone; false when the header is not readable.
bool probeImageSize(const std::string& path, int& width, int& height);
// Writes through a temporary file renamed into place (an earlier file is never left half-written).
// False and one log line when the picture is malformed or the file cannot be written.
bool saveJpeg(const Image& image, const std::string& path, int quality = 90);
bool savePng(const Image& image, const std::string& path);

}  // namespace engine
