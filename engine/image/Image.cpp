/*
 * Turns PNG or JPEG bytes into an Image and writes an Image back to disk. Loading reads the whole
 * file into memory, and the signature in those bytes, not the file name, picks the codec. Saving
 * checks the picture, encodes it in memory, and only then touches the disk. The inner steps hand a
 * failure up as a reason string, empty meaning success, and the public load and save functions log
 * it.
 */
#include "engine/image/Image.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "engine/base/Log.h"
#include "engine/image/ImageCodecs.h"
#include "engine/platform/AtomicFile.h"
#include "engine/platform/RegularFile.h"

namespace engine {

namespace image_codecs {

// The side limits are tested before the product, so the multiplication cannot overflow. 16384 x
// 16384 still passes: it is exactly 268435456 pixels, the pixel limit.
bool sizeAllowed(long long width, long long height, char* reason, size_t capacity) {
    if (width <= 0 || height <= 0) {
        std::snprintf(reason, capacity, "the picture has no pixels (%lld x %lld)", width, height);
        return false;
    }
    if (width > kMaxImageSide || height > kMaxImageSide || width * height > kMaxImagePixels) {
        std::snprintf(reason, capacity, "the picture is %lld x %lld pixels, more than %d x %d", width, height,
                      kMaxImageSide, kMaxImageSide);
        return false;
    }
    return true;
}

}  // namespace image_codecs

namespace {

// Empty when the whole file was read, otherwise the reason.
std::string readWholeFile(const std::string& path, std::vector<uint8_t>* bytes) {
    std::string reason;
    FILE* file = openRegularFile(path, &reason);
    if (!file) return reason;
    uint8_t chunk[64 * 1024];
    size_t count;
    while ((count = std::fread(chunk, 1, sizeof chunk, file)) > 0) bytes->insert(bytes->end(), chunk, chunk + count);
    // fread returns 0 both at the end of the file and on an error, so ferror tells them apart.
    // errno is read before fclose, which may change it.
    reason = std::ferror(file) ? std::strerror(errno) : "";
    std::fclose(file);
    return reason;
}

// The picture replaces an earlier one whole or not at all. Empty on success, otherwise the reason.
std::string writeThroughTemporary(const std::string& path, const std::vector<uint8_t>& bytes) {
    AtomicFile file(path);
    if (file.write(bytes.data(), bytes.size()) && file.publish()) return {};
    return file.error();
}

// The encoders step through the rows at four bytes a pixel without checking bounds, so the buffer
// must match exactly: 2 x 3 pixels need 24 bytes. An RGB picture is refused too.
std::string malformedReason(const Image& image) {
    char reason[120];
    if (!image_codecs::sizeAllowed(image.width, image.height, reason, sizeof reason)) return reason;
    if (image.channels != 4 || image.rgba.size() != static_cast<size_t>(image.width) * image.height * 4)
        return stringFormat("%zu bytes of pixels for %d x %d RGBA", image.rgba.size(), image.width, image.height);
    return {};
}

template <typename Encode>
bool saveEncoded(const Image& image, const std::string& path, Encode encode) {
    std::string reason = malformedReason(image);
    if (reason.empty()) {
        // An encoder reports failure through `reason`, and then nothing is written to `path`.
        std::vector<uint8_t> bytes = encode(&reason);
        if (reason.empty()) reason = writeThroughTemporary(path, bytes);
    }
    if (reason.empty()) return true;
    log("Image: cannot save %s: %s", path.c_str(), reason.c_str());
    return false;
}

}  // namespace

Image decodeImage(const uint8_t* data, size_t size, const std::string& nameForLog, const DecodeOptions& options) {
    std::string reason;
    Image image;
    if (!data || size == 0)
        reason = "no data (empty file)";
    else if (image_codecs::isPng(data, size))
        image = image_codecs::decodePng(data, size, options, &reason);
    else if (image_codecs::isJpeg(data, size))
        image = image_codecs::decodeJpeg(data, size, options, &reason);
    else
        reason = "neither a PNG nor a JPEG picture";
    // The picture's emptiness decides, not `reason`.
    if (image.empty()) log("Image: cannot decode %s: %s", nameForLog.c_str(), reason.c_str());
    return image;
}

Image loadImageFile(const std::string& path, const DecodeOptions& options) {
    std::vector<uint8_t> bytes;
    std::string reason = readWholeFile(path, &bytes);
    // Returning here keeps a failed read to one log line, as decodeImage would add its own for the
    // empty data.
    if (!reason.empty()) {
        log("Image: cannot read %s: %s", path.c_str(), reason.c_str());
        return {};
    }
    return decodeImage(bytes.data(), bytes.size(), path, options);
}

bool isJpegFile(const std::string& path) {
    uint8_t start[3] = {};
    FILE* file = openRegularFile(path);
    if (!file) return false;
    size_t read = std::fread(start, 1, sizeof start, file);
    std::fclose(file);
    // A file shorter than three bytes gives a smaller `read`, which isJpeg rejects.
    return image_codecs::isJpeg(start, read);
}

bool saveJpeg(const Image& image, const std::string& path, int quality) {
    int clamped = std::clamp(quality, 1, 100);
    return saveEncoded(image, path,
                       [&](std::string* reason) { return image_codecs::encodeJpeg(image, clamped, reason); });
}

bool savePng(const Image& image, const std::string& path) {
    return saveEncoded(image, path, [&](std::string* reason) { return image_codecs::encodePng(image, reason); });
}

}  // namespace engine
