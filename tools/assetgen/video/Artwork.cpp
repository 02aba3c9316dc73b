/*
 * Loads PNG and JPEG pictures into cairo surfaces fitted to a box, and shifts the hue of a loaded
 * picture. loadArtwork picks the decoder by file extension, turns a portrait picture if asked to,
 * and scales last. Failures end in one line on stderr and a null Surface, which callers must
 * expect. libjpeg reports errors through a callback, so loadJpeg leaves it with a long jump and
 * releases its resources by hand.
 */
#include "video/Artwork.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <iostream>

#include <jpeglib.h>

namespace assetgen {
namespace {

bool endsWith(const std::string& text, const std::string& suffix) {
    // The size test comes first because the subtraction would wrap around for a text shorter than
    // the suffix.
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// `manager` must stay the first member: libjpeg only knows a pointer to it, which onJpegError
// casts back to the whole struct.
struct JpegError {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// Replaces libjpeg's default handler, which exits the program. libjpeg does not expect this
// function to return, so it saves the message and jumps back into loadJpeg.
void onJpegError(j_common_ptr info) {
    JpegError* error = reinterpret_cast<JpegError*>(info->err);
    info->err->format_message(info, error->message);
    std::longjmp(error->jump, 1);
}

// Decodes at a reduced scale when the picture is much larger than it will be shown.
Surface loadJpeg(const std::string& file, int wantedWidth, std::string& reason) {
    FILE* input = std::fopen(file.c_str(), "rb");
    if (!input) {
        reason = std::strerror(errno);
        return nullptr;
    }
    jpeg_decompress_struct info;
    JpegError error;
    info.err = jpeg_std_error(&error.manager);
    // Must follow jpeg_std_error, which fills in the default handlers.
    error.manager.error_exit = onJpegError;
    // Set after setjmp and read after a longjmp, hence volatile; the row buffer belongs to
    // libjpeg, which frees it in jpeg_destroy_decompress.
    cairo_surface_t* volatile decoded = nullptr;
    // Reached a second time when a libjpeg call below fails. The jump needs this frame to be live
    // and set up before the first of those calls.
    if (setjmp(error.jump)) {
        reason = error.message;
        jpeg_destroy_decompress(&info);
        std::fclose(input);
        if (decoded) cairo_surface_destroy(decoded);
        return nullptr;
    }
    jpeg_create_decompress(&info);
    jpeg_stdio_src(&info, input);
    jpeg_read_header(&info, TRUE);
    // Output settings belong between reading the header, which sets their defaults, and starting
    // decompression, which fixes the output size.
    info.out_color_space = JCS_RGB;
    info.scale_num = 1;
    info.scale_denom = 1;
    // Halves the size while the result is still at least as wide as wanted, down to an eighth at
    // most. For a 4000-pixel picture wanted at 900, 2000 and 1000 are wide enough but 500 is not,
    // so it stops at a denominator of 4.
    while (info.scale_denom < 8 && info.image_width / (info.scale_denom * 2) >= static_cast<unsigned>(wantedWidth))
        info.scale_denom *= 2;
    jpeg_start_decompress(&info);
    decoded = cairo_image_surface_create(CAIRO_FORMAT_RGB24, info.output_width, info.output_height);
    unsigned char* pixels = cairo_image_surface_get_data(decoded);
    const int stride = cairo_image_surface_get_stride(decoded);
    JSAMPARRAY row =
        (*info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE, info.output_width * 3, 1);
    while (info.output_scanline < info.output_height) {
        // Taken before the read, which moves output_scanline on to the next row. The stride is
        // used because cairo may pad its rows.
        uint32_t* out = reinterpret_cast<uint32_t*>(pixels + stride * info.output_scanline);
        jpeg_read_scanlines(&info, row, 1);
        for (unsigned x = 0; x < info.output_width; ++x)
            out[x] = 0xff000000u | (row[0][x * 3] << 16) | (row[0][x * 3 + 1] << 8) | row[0][x * 3 + 2];
    }
    // cairo has to be told about pixels written behind its back.
    cairo_surface_mark_dirty(decoded);
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    std::fclose(input);
    // The surface is owned by a raw pointer until here, because a long jump would not run a
    // Surface's destructor.
    return Surface(decoded);
}

// Turns the picture clockwise. Rotation alone would put it left of the origin, so it is moved
// right by the old height: point (x, y) lands at (height - y, x), and the top left corner becomes
// the top right.
Surface turnQuarter(cairo_surface_t* source) {
    const int width = cairo_image_surface_get_width(source);
    const int height = cairo_image_surface_get_height(source);
    Surface turned(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, height, width));
    cairo_t* cr = cairo_create(turned.get());
    cairo_translate(cr, height, 0);
    cairo_rotate(cr, M_PI / 2);
    cairo_set_source_surface(cr, source, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    return turned;
}

// With `cover` the larger ratio fills the box and the overhang is cropped equally on both sides;
// otherwise the smaller ratio applies and the result shrinks to the picture. A 400x300 picture in
// a 200x200 box is scaled by 2/3 and loses about 33 pixels left and right, or is scaled by 1/2 to
// 200x150.
Surface scaleToBox(cairo_surface_t* source, int width, int height, bool cover) {
    const double sourceWidth = cairo_image_surface_get_width(source);
    const double sourceHeight = cairo_image_surface_get_height(source);
    const double scale = cover ? std::max(width / sourceWidth, height / sourceHeight)
                               : std::min(width / sourceWidth, height / sourceHeight);
    // At least one pixel, as a very thin picture could round to 0.
    const int outWidth = cover ? width : std::max(1, static_cast<int>(std::lround(sourceWidth * scale)));
    const int outHeight = cover ? height : std::max(1, static_cast<int>(std::lround(sourceHeight * scale)));
    Surface scaled(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, outWidth, outHeight));
    cairo_t* cr = cairo_create(scaled.get());
    cairo_translate(cr, (outWidth - sourceWidth * scale) / 2, (outHeight - sourceHeight * scale) / 2);
    cairo_scale(cr, scale, scale);
    cairo_set_source_surface(cr, source, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_paint(cr);
    cairo_destroy(cr);
    return scaled;
}

}  // namespace

Surface loadArtwork(const std::string& file, int width, int height, Fit fit) {
    Surface picture;
    // Stands as the message when neither extension matches; the test is case-sensitive and does
    // not know ".jpeg".
    std::string reason = "not a PNG or JPEG file";
    if (endsWith(file, ".png")) {
        picture.reset(cairo_image_surface_create_from_png(file.c_str()));
        // cairo returns an error surface instead of null, so failure shows only in its status,
        // which must be read before the surface is released.
        if (cairo_surface_status(picture.get()) != CAIRO_STATUS_SUCCESS) {
            reason = cairo_status_to_string(cairo_surface_status(picture.get()));
            picture.reset();
        }
    } else if (endsWith(file, ".jpg")) {
        picture = loadJpeg(file, width, reason);
    }
    if (!picture) {
        std::cerr << "assetgen: help video draws a stand-in for " << file << ": " << reason << "\n";
        return nullptr;
    }
    const bool portrait = cairo_image_surface_get_height(picture.get()) > cairo_image_surface_get_width(picture.get());
    // Turned before scaling, since turning swaps the sides that are fitted to the box.
    if (fit == Fit::Landscape && portrait) picture = turnQuarter(picture.get());
    return scaleToBox(picture.get(), width, height, fit == Fit::Cover);
}

// Returns a new surface and leaves the picture's pixels as they are. Each matrix row adds up to 1
// for any angle, so greys keep their value, and 0 degrees changes nothing.
Surface rotateHue(cairo_surface_t* picture, double degrees) {
    const int width = cairo_image_surface_get_width(picture);
    const int height = cairo_image_surface_get_height(picture);
    Surface turned(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
    // Finishes pending drawing before the pixels are read directly.
    cairo_surface_flush(picture);
    const double c = std::cos(degrees * M_PI / 180), s = std::sin(degrees * M_PI / 180);
    // Rotation about the grey axis that keeps luminance (Rec. 709 weights).
    const double m[3][3] = {
        {0.213 + 0.787 * c - 0.213 * s, 0.715 - 0.715 * c - 0.715 * s, 0.072 - 0.072 * c + 0.928 * s},
        {0.213 - 0.213 * c + 0.143 * s, 0.715 + 0.285 * c + 0.140 * s, 0.072 - 0.072 * c - 0.283 * s},
        {0.213 - 0.213 * c - 0.787 * s, 0.715 - 0.715 * c + 0.715 * s, 0.072 + 0.928 * c + 0.072 * s}};
    const unsigned char* in = cairo_image_surface_get_data(picture);
    unsigned char* out = cairo_image_surface_get_data(turned.get());
    const int inStride = cairo_image_surface_get_stride(picture);
    const int outStride = cairo_image_surface_get_stride(turned.get());
    for (int y = 0; y < height; ++y) {
        const uint32_t* source = reinterpret_cast<const uint32_t*>(in + y * inStride);
        uint32_t* target = reinterpret_cast<uint32_t*>(out + y * outStride);
        for (int x = 0; x < width; ++x) {
            const uint32_t pixel = source[x];
            const double alpha = pixel >> 24;
            const double rgb[3] = {double((pixel >> 16) & 0xff), double((pixel >> 8) & 0xff), double(pixel & 0xff)};
            uint32_t result = pixel & 0xff000000u;
            for (int channel = 0; channel < 3; ++channel) {
                const double value = m[channel][0] * rgb[0] + m[channel][1] * rgb[1] + m[channel][2] * rgb[2];
                // ARGB32 colours are already multiplied by alpha, so none may exceed it; the
                // matrix is linear and needs no division first. Opaque red turned by 180 degrees
                // gives about -146, 109 and 109, and the clamp makes it 0, 109 and 109. The shift
                // is 16, 8 and 0 for red, green and blue.
                result |= static_cast<uint32_t>(std::lround(std::clamp(value, 0.0, alpha))) << (16 - 8 * channel);
            }
            target[x] = result;
        }
    }
    cairo_surface_mark_dirty(turned.get());
    return turned;
}

}  // namespace assetgen
