#include <csetjmp>
#include <cstdio>
#include <cstdlib>
// jpeglib.h needs size_t and FILE declared first.
#include <jpeglib.h>

#include <algorithm>
#include <new>

#include "engine/image/ImageCodecs.h"

// libjpeg's default error handler exits the process; ours longjmps back to the function that
// started the work. As with PNG, the C++ objects live in a job struct owned by the caller, so the
// jump skips no destructor.

namespace engine::image_codecs {

namespace {

struct JpegErrors {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX] = "";
};

[[noreturn]] void onError(j_common_ptr cinfo) {
    auto* errors = reinterpret_cast<JpegErrors*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, errors->message);
    std::longjmp(errors->jump, 1);
}

// Level -1 is libjpeg's "corrupt data" warning (a truncated file, a bad marker): it would paint
// the missing part grey and carry on; a damaged picture is refused instead.
void onMessage(j_common_ptr cinfo, int level) {
    if (level < 0) onError(cinfo);
}

struct DecodeJob {
    jpeg_decompress_struct cinfo;
    JpegErrors errors;
    Image image;
};

struct EncodeJob {
    jpeg_compress_struct cinfo;
    JpegErrors errors;
    unsigned char* buffer = nullptr;
    unsigned long bufferSize = 0;
};

void installErrorHandler(jpeg_common_struct* cinfo, JpegErrors& errors) {
    cinfo->err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = onError;
    errors.manager.emit_message = onMessage;
}

[[noreturn]] void refuse(JpegErrors& errors, const char* reason) {
    std::snprintf(errors.message, sizeof errors.message, "%s", reason);
    std::longjmp(errors.jump, 1);
}

bool allocatePixels(Image& image, JDIMENSION width, JDIMENSION height, int channels) {
    try {
        image.rgba.resize(static_cast<size_t>(width) * height * size_t(channels));
    } catch (const std::bad_alloc&) {
        return false;
    }
    image.width = static_cast<int>(width);
    image.height = static_cast<int>(height);
    image.channels = channels;
    return true;
}

bool runDecode(DecodeJob& job, const uint8_t* data, size_t size, const DecodeOptions& options) {
    jpeg_decompress_struct& cinfo = job.cinfo;
    installErrorHandler(reinterpret_cast<jpeg_common_struct*>(&cinfo), job.errors);
    if (setjmp(job.errors.jump)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
    jpeg_read_header(&cinfo, TRUE);
    char refusal[120];
    if (!sizeAllowed(cinfo.image_width, cinfo.image_height, refusal, sizeof refusal)) refuse(job.errors, refusal);
    const int channels = options.rgbWhenOpaque ? 3 : 4;
    cinfo.out_color_space = channels == 3 ? JCS_RGB : JCS_EXT_RGBA;
    cinfo.scale_num = static_cast<unsigned>(std::clamp(options.eighths, 1, 8));
    cinfo.scale_denom = 8;
    jpeg_start_decompress(&cinfo);
    if (cinfo.output_components != channels) refuse(job.errors, "unexpected colour layout");
    if (!allocatePixels(job.image, cinfo.output_width, cinfo.output_height, channels))
        refuse(job.errors, "out of memory");
    const size_t stride = static_cast<size_t>(cinfo.output_width) * size_t(channels);
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = job.image.rgba.data() + cinfo.output_scanline * stride;
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return true;
}

// JPEG has no alpha: the fourth byte of every pixel is ignored.
bool runEncode(EncodeJob& job, const Image& image, int quality) {
    jpeg_compress_struct& cinfo = job.cinfo;
    installErrorHandler(reinterpret_cast<jpeg_common_struct*>(&cinfo), job.errors);
    if (setjmp(job.errors.jump)) {
        jpeg_destroy_compress(&cinfo);
        return false;
    }
    jpeg_create_compress(&cinfo);
    jpeg_mem_dest(&cinfo, &job.buffer, &job.bufferSize);
    cinfo.image_width = static_cast<JDIMENSION>(image.width);
    cinfo.image_height = static_cast<JDIMENSION>(image.height);
    cinfo.input_components = 4;
    cinfo.in_color_space = JCS_EXT_RGBA;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    // Colour at full resolution: the park's drawn edges between saturated colours would bleed
    // with halved colour samples.
    cinfo.comp_info[0].h_samp_factor = 1;
    cinfo.comp_info[0].v_samp_factor = 1;
    jpeg_start_compress(&cinfo, TRUE);
    const size_t stride = static_cast<size_t>(image.width) * 4;
    while (cinfo.next_scanline < cinfo.image_height) {
        auto row = const_cast<JSAMPROW>(image.rgba.data() + cinfo.next_scanline * stride);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return true;
}

}  // namespace

bool isJpeg(const uint8_t* data, size_t size) {
    return size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF;
}

Image decodeJpeg(const uint8_t* data, size_t size, const DecodeOptions& options, std::string* reason) {
    DecodeJob job;
    if (runDecode(job, data, size, options)) return std::move(job.image);
    *reason = job.errors.message;
    return {};
}

std::vector<uint8_t> encodeJpeg(const Image& image, int quality, std::string* reason) {
    EncodeJob job;
    std::vector<uint8_t> encoded;
    if (runEncode(job, image, quality))
        encoded.assign(job.buffer, job.buffer + job.bufferSize);
    else
        *reason = job.errors.message;
    std::free(job.buffer);  // jpeg_mem_dest leaves its buffer to the caller, also after an error
    return encoded;
}

}  // namespace engine::image_codecs
