#pragma once

#include <cairo.h>

#include <string>

namespace assetgen {

// One cairo ARGB32 picture with its drawing context.
class Raster final {
public:
    Raster(int width, int height);
    ~Raster();
    Raster(const Raster&) = delete;
    Raster& operator=(const Raster&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    cairo_t* cr() const { return cr_; }
    cairo_surface_t* surface() const { return surface_; }

    // PNG through libpng with fixed settings (no time chunk, fixed zlib level): the same
    // picture always gives the same bytes. Alpha is written straight (not premultiplied).
    bool writePng(const std::string& file) const;
    // Baseline JPEG, fixed quality, alpha dropped.
    bool writeJpeg(const std::string& file, int quality) const;

private:
    int width_;
    int height_;
    cairo_surface_t* surface_;
    cairo_t* cr_;
};

}  // namespace assetgen
