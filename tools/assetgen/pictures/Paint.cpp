/*
 * Supplies the shared drawing helpers that pictures are composed from on top of cairo: colour
 * blending, shape paths, soft fills, outlines and inner patterns. Builders such as ellipse only
 * append to the context's current path; a later fill or stroke turns it into pixels. fillSoftKeep
 * and decorate leave that path in place, so one shape can be filled, decorated and then closed off
 * by outline, which consumes it. The cairo context carries all the state, so a colour, line width
 * or cap set by outline stays in force for the caller.
 */
#include "Paint.h"

#include <algorithm>
#include <cmath>

namespace assetgen {

namespace {
constexpr double kPi = 3.14159265358979323846;
constexpr double kInkUser = 5.0;    // outline width at map scale
constexpr double kInkDevice = 2.0;  // never thinner than this on the picture itself
}  // namespace

Color mix(Color a, Color b, double t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }
Color lighter(Color c, double t) { return mix(c, palette::kWhite, t); }
Color darker(Color c, double t) { return mix(c, {0.12, 0.06, 0.10}, t); }

void setColor(cairo_t* cr, Color c, double alpha) { cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha); }

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    // Half the shorter side is the largest radius whose corners do not overlap: a 20 x 10 box
    // asked for radius 8 gets 5 and becomes a pill.
    r = std::min({r, w / 2, h / 2});
    // Drops the current point, so the first arc is not joined by a line to a shape already in the
    // path. Between the four arcs that same joining draws the straight sides.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -kPi / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, kPi / 2);
    cairo_arc(cr, x + r, y + h - r, r, kPi / 2, kPi);
    cairo_arc(cr, x + r, y + r, r, kPi, 1.5 * kPi);
    cairo_close_path(cr);
}

// Scales a unit circle into the ellipse. The path is not part of what cairo_save keeps, so the
// shape survives the restore, while a later stroke runs under the caller's own matrix and has an
// even width. Both radii must be non-zero, or cairo rejects the scale and the context stays in
// error.
void ellipse(cairo_t* cr, double cx, double cy, double rx, double ry) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
    cairo_close_path(cr);
    cairo_restore(cr);
}

void star(cairo_t* cr, double cx, double cy, double outer, double inner, int points, double turn) {
    cairo_new_sub_path(cr);
    for (int i = 0; i < points * 2; ++i) {
        // Corners alternate between the outer and inner radius, kPi / points apart, starting
        // straight up because y runs down. Five points give ten corners 36 degrees apart; a
        // positive turn rotates clockwise on the picture.
        const double a = -kPi / 2 + turn + i * kPi / points;
        const double r = (i % 2 == 0) ? outer : inner;
        cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
    }
    cairo_close_path(cr);
}

void heart(cairo_t* cr, double cx, double cy, double s) {
    cairo_new_sub_path(cr);
    // Starts at the bottom tip, climbs the left lobe to the notch 0.35 s above the centre, then
    // mirrors the curve back down the right.
    cairo_move_to(cr, cx, cy + s * 0.9);
    cairo_curve_to(cr, cx - s * 1.3, cy + s * 0.1, cx - s * 0.9, cy - s * 1.0, cx, cy - s * 0.35);
    cairo_curve_to(cr, cx + s * 0.9, cy - s * 1.0, cx + s * 1.3, cy + s * 0.1, cx, cy + s * 0.9);
    cairo_close_path(cr);
}

void cloudShape(cairo_t* cr, double x, double y, double w, double h) {
    // Puffs along the top over a flat-ish round bottom.
    const double base = y + h * 0.72;
    cairo_new_sub_path(cr);
    // Control points reach slightly outside the box, such as 1.02 w on the right, so callers
    // should leave a small margin.
    cairo_move_to(cr, x + w * 0.12, base);
    cairo_curve_to(cr, x - w * 0.02, base, x, y + h * 0.40, x + w * 0.18, y + h * 0.42);
    cairo_curve_to(cr, x + w * 0.18, y + h * 0.12, x + w * 0.42, y + h * 0.05, x + w * 0.48, y + h * 0.25);
    cairo_curve_to(cr, x + w * 0.56, y - h * 0.04, x + w * 0.84, y + h * 0.06, x + w * 0.80, y + h * 0.36);
    cairo_curve_to(cr, x + w * 1.02, y + h * 0.34, x + w * 1.02, base, x + w * 0.86, base);
    cairo_curve_to(cr, x + w * 0.80, y + h * 0.98, x + w * 0.20, y + h * 0.98, x + w * 0.12, base);
    cairo_close_path(cr);
}

double inkWidth(cairo_t* cr) {
    // Measures a two-pixel step along the picture's x axis in user units; hypot keeps the length
    // right under rotation. At scale 0.25 the step is 8 units, which beats kInkUser, while at
    // scale 1 it is 2 and the width stays 5.
    double dx = kInkDevice, dy = 0;
    cairo_device_to_user_distance(cr, &dx, &dy);
    return std::max(kInkUser, std::hypot(dx, dy));
}

void fillSoftKeep(cairo_t* cr, Color c) {
    double x0, y0, x1, y1;
    // Extents come back in user space, so the gradient turns and scales together with the shape.
    cairo_fill_extents(cr, &x0, &y0, &x1, &y1);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, y0, 0, y1);
    const Color top = lighter(c, 0.30), bottom = darker(c, 0.12);
    cairo_pattern_add_color_stop_rgb(g, 0.0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(g, 0.55, c.r, c.g, c.b);
    cairo_pattern_add_color_stop_rgb(g, 1.0, bottom.r, bottom.g, bottom.b);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    // The context holds its own reference to the pattern, so this only gives up ours.
    cairo_pattern_destroy(g);
}

void fillSoft(cairo_t* cr, Color c) {
    fillSoftKeep(cr, c);
    cairo_new_path(cr);
}

void outline(cairo_t* cr, double widthScale) {
    cairo_set_line_width(cr, inkWidth(cr) * widthScale);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    setColor(cr, palette::kInk, 0.85);
    cairo_stroke(cr);
}

void paint(cairo_t* cr, Color c, double widthScale) {
    // Fill goes first: the stroke is centred on the path, and its inner half has to cover the edge
    // of the gradient.
    fillSoftKeep(cr, c);
    outline(cr, widthScale);
}

void shine(cairo_t* cr, double x, double y, double w, double h) {
    cairo_save(cr);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // The streak is 12% of the shorter side, so a 60 x 40 box gets 4.8. A path still pending would
    // be stroked along with it, so call this after the shape has been painted.
    cairo_set_line_width(cr, std::max(2.0, std::min(w, h) * 0.12));
    setColor(cr, palette::kWhite, 0.45);
    cairo_move_to(cr, x + w * 0.18, y + h * 0.55);
    cairo_curve_to(cr, x + w * 0.18, y + h * 0.30, x + w * 0.28, y + h * 0.20, x + w * 0.45, y + h * 0.18);
    cairo_stroke(cr);
    cairo_restore(cr);
}

void decorate(cairo_t* cr, int pattern, Color ink, double alpha) {
    if (pattern <= 0) return;
    double x0, y0, x1, y1;
    cairo_fill_extents(cr, &x0, &y0, &x1, &y1);
    const double w = x1 - x0, h = y1 - y0;
    // About three motifs fit across the shorter side: 64 x 160 gives a step of 20. The floor of 8
    // also keeps the loops advancing when an extent is zero.
    const double step = std::max(8.0, std::min(w, h) / 3.2);
    cairo_save(cr);
    cairo_clip_preserve(cr);
    // The shape now serves as the clip, so its path is set aside and cleared; otherwise the motifs
    // would be filled or stroked together with it.
    cairo_path_t* keep = cairo_copy_path(cr);
    cairo_new_path(cr);
    setColor(cr, ink, alpha);
    switch (pattern) {
    case 1:  // stripes
        cairo_set_line_width(cr, step * 0.35);
        // Each stripe leans right by h on its way up, so starting at -h lets the first one reach
        // the top left corner.
        for (double s = -h; s < w + h; s += step) {
            cairo_move_to(cr, x0 + s, y1);
            cairo_line_to(cr, x0 + s + h, y0);
        }
        cairo_stroke(cr);
        break;
    case 2:  // dots
        // Odd rows shift by half a step, which staggers the dots.
        for (double y = y0 + step / 2; y < y1; y += step)
            for (double x = x0 + step / 2 + (static_cast<int>((y - y0) / step) % 2) * step / 2; x < x1; x += step)
                ellipse(cr, x, y, step * 0.18, step * 0.18);
        cairo_fill(cr);
        break;
    case 3:  // stars
        for (double y = y0 + step / 2; y < y1; y += step)
            for (double x = x0 + step / 2; x < x1; x += step) star(cr, x, y, step * 0.3, step * 0.13, 5);
        cairo_fill(cr);
        break;
    case 4:  // hearts
        for (double y = y0 + step / 2; y < y1; y += step)
            for (double x = x0 + step / 2; x < x1; x += step) heart(cr, x, y, step * 0.22);
        cairo_fill(cr);
        break;
    case 5:  // zigzag
        cairo_set_line_width(cr, step * 0.16);
        for (double y = y0 + step / 2; y < y1; y += step) {
            cairo_move_to(cr, x0, y);
            // Points alternate 0.2 step below and above the row, and the line runs past the right
            // edge for the clip to trim.
            for (double x = x0; x < x1 + step; x += step / 2)
                cairo_line_to(cr, x, y + ((static_cast<int>((x - x0) / (step / 2)) % 2) ? -step * 0.2 : step * 0.2));
        }
        cairo_stroke(cr);
        break;
    case 6:  // checks
        // Odd rows start one cell further right, which gives a chessboard.
        for (double y = y0; y < y1; y += step)
            for (double x = x0 + (static_cast<int>((y - y0) / step) % 2) * step; x < x1; x += step * 2)
                cairo_rectangle(cr, x, y, step, step);
        cairo_fill(cr);
        break;
    default:  // waves
        cairo_set_line_width(cr, step * 0.16);
        for (double y = y0 + step / 2; y < y1; y += step) {
            cairo_move_to(cr, x0, y);
            // Each piece leaves and arrives in the same direction, so the waves join without a
            // kink.
            for (double x = x0; x < x1; x += step)
                cairo_curve_to(cr, x + step * 0.25, y - step * 0.25, x + step * 0.75, y + step * 0.25, x + step, y);
        }
        cairo_stroke(cr);
        break;
    }
    cairo_restore(cr);
    cairo_new_path(cr);
    // Put back after the restore, when the clip is gone and the matrix is the one the path was
    // copied under.
    cairo_append_path(cr, keep);
    cairo_path_destroy(keep);
}

void groundShadow(cairo_t* cr, double cx, double cy, double rx, double ry) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    // In the scaled space the gradient and the circle both have radius 1, so the shadow fades to
    // nothing exactly at the ellipse's rim.
    cairo_pattern_t* g = cairo_pattern_create_radial(0, 0, 0, 0, 0, 1);
    cairo_pattern_add_color_stop_rgba(g, 0, 0.15, 0.25, 0.10, 0.35);
    cairo_pattern_add_color_stop_rgba(g, 1, 0.15, 0.25, 0.10, 0.0);
    cairo_set_source(cr, g);
    cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    cairo_restore(cr);
}

}  // namespace assetgen
