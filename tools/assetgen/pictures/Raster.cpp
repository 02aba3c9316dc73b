/*
 * Owns a cairo image with its context and encodes the finished picture as PNG or JPEG. Callers
 * draw through cr(); a writer then flushes the surface, walks its rows in memory and turns each
 * pixel word into the bytes its format wants. PNG rows go through straightRgbaRow to undo the
 * premultiplied alpha, while JPEG rows take the colour bytes as they are. Both return false when
 * the file cannot be opened or the last flush fails.
 */
#include "Raster.h"

#include <jpeglib.h>
#include <png.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

namespace assetgen {

namespace {

// Closes the file on each way out of a writer. unique_ptr skips the deleter for null, so a failed
// fopen does not reach fclose.
struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// Cairo keeps premultiplied native-endian ARGB words; files want straight RGBA bytes.
std::vector<uint8_t> straightRgbaRow(const uint8_t* row, int width) {
    std::vector<uint8_t> out(static_cast<size_t>(width) * 4);
    const auto* px = reinterpret_cast<const uint32_t*>(row);
    for (int x = 0; x < width; ++x) {
        const uint32_t p = px[x];
        const uint32_t a = p >> 24;
        uint32_t r = (p >> 16) & 0xff, g = (p >> 8) & 0xff, b = p & 0xff;
        // Alpha 0 has no colour to recover and would divide by zero; at 255 the stored values are
        // already straight.
        if (a != 0 && a != 255) {
            // Adding a / 2 rounds to nearest: a stored 64 at alpha 128 gives (16320 + 64) / 128 =
            // 128.
            r = (r * 255 + a / 2) / a;
            g = (g * 255 + a / 2) / a;
            b = (b * 255 + a / 2) / a;
        }
        uint8_t* o = &out[static_cast<size_t>(x) * 4];
        o[0] = static_cast<uint8_t>(r > 255 ? 255 : r);
        o[1] = static_cast<uint8_t>(g > 255 ? 255 : g);
        o[2] = static_cast<uint8_t>(b > 255 ? 255 : b);
        o[3] = static_cast<uint8_t>(a);
    }
    return out;
}

}  // namespace

Raster::Raster(int width, int height)
    : width_(width),
      height_(height),
      surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)),
      cr_(cairo_create(surface_)) {}

Raster::~Raster() {
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
}

bool Raster::writePng(const std::string& file) const {
    // Finishes any pending drawing before the pixels are read directly from memory.
    cairo_surface_flush(surface_);
    File f(std::fopen(file.c_str(), "wb"));
    if (!f) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // Covers both failures, since info also stays null when png could not be created.
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, f.get());
    png_set_compression_level(png, 6);
    // The filter set and level affect the file's bytes, so changing either changes each PNG even
    // when the pixels are equal.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB | PNG_FILTER_UP | PNG_FILTER_PAETH);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width_), static_cast<png_uint_32>(height_), 8, PNG_COLOR_TYPE_RGBA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    png_write_info(png, info);
    const uint8_t* data = cairo_image_surface_get_data(surface_);
    const int stride = cairo_image_surface_get_stride(surface_);
    for (int y = 0; y < height_; ++y) {
        // Rows are found by stride, which may be larger than width * 4.
        std::vector<uint8_t> row = straightRgbaRow(data + static_cast<size_t>(y) * stride, width_);
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return std::fflush(f.get()) == 0;
}

bool Raster::writeJpeg(const std::string& file, int quality) const {
    cairo_surface_flush(surface_);
    File f(std::fopen(file.c_str(), "wb"));
    if (!f) return false;
    jpeg_compress_struct cinfo;
    jpeg_error_mgr jerr;
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, f.get());
    cinfo.image_width = static_cast<JDIMENSION>(width_);
    cinfo.image_height = static_cast<JDIMENSION>(height_);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    // Reads in_color_space, so that must be set first; it also resets the other settings, so
    // quality and DCT method have to follow.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    cinfo.dct_method = JDCT_ISLOW;
    jpeg_start_compress(&cinfo, TRUE);
    const uint8_t* data = cairo_image_surface_get_data(surface_);
    const int stride = cairo_image_surface_get_stride(surface_);
    std::vector<uint8_t> rgb(static_cast<size_t>(width_) * 3);
    while (cinfo.next_scanline < cinfo.image_height) {
        const auto* px = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(cinfo.next_scanline) * stride);
        for (int x = 0; x < width_; ++x) {
            // Colours stay premultiplied while alpha is dropped, so transparent parts come out as
            // if laid over black.
            rgb[x * 3 + 0] = static_cast<uint8_t>((px[x] >> 16) & 0xff);
            rgb[x * 3 + 1] = static_cast<uint8_t>((px[x] >> 8) & 0xff);
            rgb[x * 3 + 2] = static_cast<uint8_t>(px[x] & 0xff);
        }
        JSAMPROW row = rgb.data();
        // Advances next_scanline, which is what ends the loop.
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return std::fflush(f.get()) == 0;
}

}  // namespace assetgen
