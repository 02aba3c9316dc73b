#pragma once
// The codecs behind Image.h. Each returns an empty result and sets `reason` on failure.

#include <string>
#include <vector>

#include "engine/image/Image.h"

namespace engine::image_codecs {

bool isPng(const uint8_t* data, size_t size);
bool isJpeg(const uint8_t* data, size_t size);
// False, with the reason written into `reason`, when a picture of this size must not be decoded.
// A plain buffer because the codecs call it where a longjmp may follow.
bool sizeAllowed(long long width, long long height, char* reason, size_t capacity);

Image decodePng(const uint8_t* data, size_t size, const DecodeOptions& options, std::string* reason);
Image decodeJpeg(const uint8_t* data, size_t size, const DecodeOptions& options, std::string* reason);
std::vector<uint8_t> encodePng(const Image& image, std::string* reason);
std::vector<uint8_t> encodeJpeg(const Image& image, int quality, std::string* reason);

}  // namespace engine::image_codecs
