#pragma once

#include <memory>
#include <string>

#include <cairo.h>

namespace assetgen {

struct SurfaceDeleter {
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;

enum class Fit {
    Inside,     // the whole picture inside the box, aspect kept
    Cover,      // the box filled, aspect kept, the rest cropped
    Landscape,  // as Inside, a portrait picture first turned a quarter to lie on its side
};

// Loads a PNG or JPEG picture that the generator has written and scales it to a box of
// width x height. Null, with one line on stderr, when the file cannot be read, so that the
// caller can draw a stand-in.
Surface loadArtwork(const std::string& file, int width, int height, Fit fit = Fit::Inside);

// A copy of a premultiplied ARGB picture with its hues turned by `degrees`, the same turn the
// game's hue slider gives a park item.
Surface rotateHue(cairo_surface_t* picture, double degrees);

}  // namespace assetgen
