#include <png.h>

#include <cstdio>
#include <cstring>
#include <new>

#include "engine/image/ImageCodecs.h"

// libpng reports an error by longjmp back to the setjmp of the call that started the work. The
// functions holding a setjmp keep their C++ objects in a job struct owned by their caller, and no
// callback holds an object with a destructor, so the jump skips no destructor.

namespace engine::image_codecs {

namespace {

// Deflate cannot expand data by more than about 1032 times; a picture whose rows need more bytes
// than that from the file it came in is a bomb or a lie.
constexpr unsigned long long kMaxDeflateRatio = 1032;

struct PngJob {
    const uint8_t* data = nullptr;
    size_t size = 0;
    size_t offset = 0;
    char error[200] = "";
    Image image;
    std::vector<png_bytep> rows;
    std::vector<uint8_t> encoded;
};

[[noreturn]] void onError(png_structp png, png_const_charp message) {
    auto* job = static_cast<PngJob*>(png_get_error_ptr(png));
    std::snprintf(job->error, sizeof job->error, "%s", message);
    png_longjmp(png, 1);
}

// Warnings are about things libpng can decode past (an unknown chunk, a gamma oddity).
void onWarning(png_structp, png_const_charp) {}

void readFromMemory(png_structp png, png_bytep out, png_size_t length) {
    auto* job = static_cast<PngJob*>(png_get_io_ptr(png));
    if (length > job->size - job->offset) png_error(png, "the data ends early (truncated)");
    std::memcpy(out, job->data + job->offset, length);
    job->offset += length;
}

void writeToMemory(png_structp png, png_bytep bytes, png_size_t length) {
    auto* job = static_cast<PngJob*>(png_get_io_ptr(png));
    job->encoded.insert(job->encoded.end(), bytes, bytes + length);
}

void flushMemory(png_structp) {}

// Asks libpng for 8-bit RGBA whatever the file holds, or RGB for an opaque picture when allowed;
// returns the bytes a pixel.
int requestRgb8(png_structp png, png_infop info, bool rgbWhenOpaque) {
    int colorType = png_get_color_type(png, info);
    int bitDepth = png_get_bit_depth(png, info);
    bool hasTransparency = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    bool opaque = !(colorType & PNG_COLOR_MASK_ALPHA) && !hasTransparency;
    if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (hasTransparency) png_set_tRNS_to_alpha(png);
    if (bitDepth == 16) png_set_scale_16(png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    const bool rgb = opaque && rgbWhenOpaque;
    if (opaque && !rgb) png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    return rgb ? 3 : 4;
}

void checkPictureSize(png_structp png, png_infop info, const PngJob& job) {
    png_uint_32 width = png_get_image_width(png, info);
    png_uint_32 height = png_get_image_height(png, info);
    char refusal[120];
    if (!sizeAllowed(width, height, refusal, sizeof refusal)) png_error(png, refusal);
    unsigned long long rawBytes = (static_cast<unsigned long long>(png_get_rowbytes(png, info)) + 1) * height;
    if (rawBytes / kMaxDeflateRatio > job.size) png_error(png, "the picture claims more pixels than its data holds");
}

// Returns false when the rows cannot be allocated.
bool allocatePixels(PngJob& job, png_uint_32 width, png_uint_32 height, int channels) {
    const size_t stride = static_cast<size_t>(width) * size_t(channels);
    try {
        job.image.rgba.resize(stride * height);
        job.rows.resize(height);
    } catch (const std::bad_alloc&) {
        return false;
    }
    for (png_uint_32 y = 0; y < height; ++y) job.rows[y] = job.image.rgba.data() + y * stride;
    job.image.width = static_cast<int>(width);
    job.image.height = static_cast<int>(height);
    job.image.channels = channels;
    return true;
}

// libpng takes the memory a chunk's length field names before it reads the chunk, so a few bytes
// claiming a 2 GB text chunk would take 2 GB. No chunk may claim more than the bytes after it.
bool chunksFitTheData(const uint8_t* data, size_t size) {
    constexpr size_t kSignature = 8, kFraming = 12;  // length, type and CRC around the chunk's data
    for (size_t at = kSignature; at + 8 <= size;) {
        const size_t length =
            size_t(data[at]) << 24 | size_t(data[at + 1]) << 16 | size_t(data[at + 2]) << 8 | data[at + 3];
        if (size - at < kFraming + length) return false;
        if (std::memcmp(data + at + 4, "IEND", 4) == 0) break;
        at += kFraming + length;
    }
    return true;
}

bool runDecode(PngJob& job, const DecodeOptions& options) {
    if (!chunksFitTheData(job.data, job.size)) {
        std::snprintf(job.error, sizeof job.error, "the data ends early (truncated)");
        return false;
    }
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &job, onError, onWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        std::snprintf(job.error, sizeof job.error, "out of memory");
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, &job, readFromMemory);
    png_read_info(png, info);
    checkPictureSize(png, info, job);
    const int channels = requestRgb8(png, info, options.rgbWhenOpaque);
    png_uint_32 width = png_get_image_width(png, info);
    png_uint_32 height = png_get_image_height(png, info);
    if (png_get_rowbytes(png, info) != static_cast<size_t>(width) * size_t(channels))
        png_error(png, "unexpected row layout");
    if (!allocatePixels(job, width, height, channels)) png_error(png, "out of memory");
    png_read_image(png, job.rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

bool runEncode(PngJob& job, const Image& image) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &job, onError, onWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        std::snprintf(job.error, sizeof job.error, "out of memory");
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &job, writeToMemory, flushMemory);
    png_set_IHDR(png, info, image.width, image.height, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < image.height; ++y)
        png_write_row(png, image.rgba.data() + static_cast<size_t>(y) * image.width * 4);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

bool isPng(const uint8_t* data, size_t size) { return size >= 8 && png_sig_cmp(data, 0, 8) == 0; }

Image decodePng(const uint8_t* data, size_t size, const DecodeOptions& options, std::string* reason) {
    PngJob job;
    job.data = data;
    job.size = size;
    if (runDecode(job, options)) return std::move(job.image);
    *reason = job.error;
    return {};
}

std::vector<uint8_t> encodePng(const Image& image, std::string* reason) {
    PngJob job;
    if (runEncode(job, image)) return std::move(job.encoded);
    *reason = job.error;
    return {};
}

}  // namespace engine::image_codecs
