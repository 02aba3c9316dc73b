/*
 * Paints the application icon with cairo and saves it as a PNG. writeIcon checks the size, scales
 * a 256-unit grid to the raster, clips to the rounded tile, then lays sky, sun, lawn and tree over
 * one another from back to front. The clip has to be lifted before the border is stroked.
 */
#include "Icon.h"

#include "Items.h"
#include "Raster.h"

#include <iostream>

namespace assetgen {

namespace {

constexpr double kGrid = 256;  // the icon is drawn on a 256 x 256 grid, then scaled
constexpr double kInset = 8, kSide = kGrid - 2 * kInset, kCorner = 56;

void tile(cairo_t* cr) { roundedRect(cr, kInset, kInset, kSide, kSide, kCorner); }

void sky(cairo_t* cr) {
    cairo_pattern_t* gradient = cairo_pattern_create_linear(0, kInset, 0, kGrid * 0.7);
    cairo_pattern_add_color_stop_rgb(gradient, 0, 0.42, 0.74, 0.98);
    cairo_pattern_add_color_stop_rgb(gradient, 1, 0.80, 0.94, 1.0);
    cairo_set_source(cr, gradient);
    cairo_paint(cr);
    cairo_pattern_destroy(gradient);
}

void sun(cairo_t* cr) {
    ellipse(cr, 204, 56, 24, 24);
    paint(cr, palette::kYellow, 0.8);
}

void lawn(cairo_t* cr) {
    cairo_move_to(cr, 0, kGrid);
    cairo_line_to(cr, 0, 186);
    cairo_curve_to(cr, 60, 160, 196, 160, kGrid, 184);
    cairo_line_to(cr, kGrid, kGrid);
    cairo_close_path(cr);
    paint(cr, palette::kLawn, 0.8);
}

// The park's tree standing on the lawn, its trunk at the middle of the icon.
void tree(cairo_t* cr) {
    const Art art = treeArt();
    const double height = 176, scale = height / art.height;
    cairo_save(cr);
    // The tree picture is 312 high, so the scale is about 0.56; its top lands at y 22 and its foot
    // at 198.
    cairo_translate(cr, kGrid / 2 - art.width * scale / 2, 198 - height);
    cairo_scale(cr, scale, scale);
    art.draw(cr, lookFor(firstCategoryDrawn(catalogue::Drawing::Tree), 1));  // tree 1's first variant
    cairo_restore(cr);
}

}  // namespace

bool writeIcon(const std::string& pngFile, int size) {
    if (size < 16 || size > 1024) {
        std::cerr << "assetgen: icon size " << size << " is not in 16..1024\n";
        return false;
    }
    Raster raster(size, size);
    cairo_t* cr = raster.cr();
    cairo_scale(cr, size / kGrid, size / kGrid);
    cairo_save(cr);
    tile(cr);
    cairo_clip(cr);
    sky(cr);
    sun(cr);
    lawn(cr);
    tree(cr);
    cairo_restore(cr);
    // cairo_clip used up the path, so the tile is laid again; with the clip gone, the stroke keeps
    // its outer half.
    tile(cr);
    outline(cr, 1.2);
    if (raster.writePng(pngFile)) return true;
    std::cerr << "assetgen: cannot write " << pngFile << "\n";
    return false;
}

}  // namespace assetgen
