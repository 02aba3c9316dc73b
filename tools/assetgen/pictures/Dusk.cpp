// The resting scene's pictures: a dusk veil, stars, a sleeping moon and the sun asleep under a
// cloud. Sizes in design units of the 1024 x 768 canvas; the moon and the sun at 2x.
#include "Dusk.h"

#include <cmath>
#include <cstdint>
#include <tuple>
#include <utility>

namespace assetgen {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kTintW = 256, kTintH = 192;
constexpr int kStarsW = 1024, kStarsH = 300;
constexpr double kMoon = 150;               // design units
constexpr double kSunW = 300, kSunH = 220;  // design units
constexpr Color kStarlight{1.0, 0.94, 0.70};
constexpr Color kSleep{0.55, 0.50, 0.86};  // the floating "z"s

void stop(cairo_pattern_t* g, double at, Color c, double alpha) {
    cairo_pattern_add_color_stop_rgba(g, at, c.r, c.g, c.b, alpha);
}

// Deep blue-violet at the top, through violet and rose to a warm orange near the bottom, with
// the edges a little darker: laid over the park it is the light of a late evening.
void tint(cairo_t* cr, const Look&) {
    cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, kTintH);
    stop(sky, 0.0, {0.10, 0.09, 0.30}, 0.70);
    stop(sky, 0.45, {0.26, 0.18, 0.46}, 0.50);
    stop(sky, 0.78, {0.72, 0.36, 0.50}, 0.36);
    stop(sky, 1.0, {1.0, 0.60, 0.32}, 0.40);
    cairo_set_source(cr, sky);
    cairo_paint(cr);
    cairo_pattern_destroy(sky);
    cairo_save(cr);
    cairo_scale(cr, kTintW / 2.0, kTintH / 2.0);
    cairo_pattern_t* edges = cairo_pattern_create_radial(1, 1, 0.55, 1, 1, 1.45);
    stop(edges, 0, {0.06, 0.05, 0.18}, 0);
    stop(edges, 1, {0.06, 0.05, 0.18}, 0.35);
    cairo_set_source(cr, edges);
    cairo_paint(cr);
    cairo_pattern_destroy(edges);
    cairo_restore(cr);
}

// A star with a soft halo and rounded points.
void glowStar(cairo_t* cr, double x, double y, double r) {
    cairo_pattern_t* halo = cairo_pattern_create_radial(x, y, 0, x, y, r * 2.4);
    stop(halo, 0, kStarlight, 0.5);
    stop(halo, 1, kStarlight, 0);
    cairo_set_source(cr, halo);
    cairo_arc(cr, x, y, r * 2.4, 0, 2 * kPi);
    cairo_fill(cr);
    cairo_pattern_destroy(halo);
    star(cr, x, y, r, r * 0.5, 5);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_width(cr, r * 0.35);
    setColor(cr, kStarlight);
    cairo_stroke_preserve(cr);
    fillSoft(cr, lighter(kStarlight, 0.5));
}

void dot(cairo_t* cr, double x, double y, double r, double alpha) {
    cairo_pattern_t* g = cairo_pattern_create_radial(x, y, 0, x, y, r);
    stop(g, 0, palette::kWhite, alpha);
    stop(g, 0.5, kStarlight, alpha * 0.8);
    stop(g, 1, kStarlight, 0);
    cairo_set_source(cr, g);
    cairo_arc(cr, x, y, r, 0, 2 * kPi);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
}

// A few big stars and many small points, fewer and fainter toward the bottom edge, none where
// the moon hangs. A fixed sequence of numbers places them, so every run draws the same sky.
void stars(cairo_t* cr, const Look&) {
    uint32_t seed = 20240101;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) / static_cast<double>(1 << 24);
    };
    int big = 0, small = 0;
    while (big < 16 || small < 70) {
        const double x = 16 + next() * (kStarsW - 32), y = 14 + std::pow(next(), 1.6) * (kStarsH - 40);
        const double size = next();
        if (std::hypot(x - kDuskMoonX, y - kDuskMoonY) < kDuskMoonClear) continue;
        const double fade = 1 - y / kStarsH * 0.6;
        if (big < 16 && size > 0.55) {
            glowStar(cr, x, y, (5 + size * 7) * fade);
            ++big;
        } else if (small < 70) {
            dot(cr, x, y, 2.5 + size * 3.5, 0.9 * fade);
            ++small;
        }
    }
}

// A sleeping eye: a lid curving down, with three short lashes.
void closedEye(cairo_t* cr, double x, double y, double r, double width) {
    cairo_new_path(cr);
    cairo_arc_negative(cr, x, y - r * 0.4, r, 0.85 * kPi, 0.15 * kPi);
    for (double a : {0.3, 0.5, 0.7}) {
        const double ex = x + r * std::cos(a * kPi), ey = y - r * 0.4 + r * std::sin(a * kPi);
        cairo_move_to(cr, ex, ey);
        cairo_line_to(cr, ex + (ex - x) * 0.35, ey + r * 0.4);
    }
    cairo_set_line_width(cr, width);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    setColor(cr, palette::kInk);
    cairo_stroke(cr);
}

void blush(cairo_t* cr, double x, double y, double r) {
    ellipse(cr, x, y, r, r * 0.62);
    setColor(cr, {0.98, 0.52, 0.62}, 0.55);
    cairo_fill(cr);
}

// A "z" of three strokes, slightly turned.
void sleepyZ(cairo_t* cr, double x, double y, double size) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_rotate(cr, -0.2);
    cairo_move_to(cr, -size / 2, -size / 2);
    cairo_line_to(cr, size / 2, -size / 2);
    cairo_line_to(cr, -size / 2, size / 2);
    cairo_line_to(cr, size / 2, size / 2);
    cairo_restore(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, size * 0.42);
    setColor(cr, palette::kWhite);
    cairo_stroke_preserve(cr);
    cairo_set_line_width(cr, size * 0.2);
    setColor(cr, kSleep);
    cairo_stroke(cr);
}

double turn(double angle) { return angle - 2 * kPi * std::floor(angle / (2 * kPi)); }

// Whether the way from angle `from` to `to`, by growing angles, passes `through`.
bool passes(double from, double to, double through) { return turn(through - from) < turn(to - from); }

struct Disk {
    double x, y, r;
};

// The part of `moon` that `shade` does not cover (the shade's centre inside the moon, its
// rim crossing the moon's in two points): along the moon's rim away from the shade, back along
// the shade's rim.
void crescent(cairo_t* cr, Disk moon, Disk shade) {
    const double dx = shade.x - moon.x, dy = shade.y - moon.y, d = std::hypot(dx, dy);
    const double a = (moon.r * moon.r - shade.r * shade.r + d * d) / (2 * d);
    const double h = std::sqrt(moon.r * moon.r - a * a);
    const double mx = moon.x + a * dx / d, my = moon.y + a * dy / d;
    double p[2][2] = {{mx - h * dy / d, my + h * dx / d}, {mx + h * dy / d, my - h * dx / d}};
    const double away = std::atan2(-dy, -dx);
    auto angleOn = [](Disk disk, const double* point) { return std::atan2(point[1] - disk.y, point[0] - disk.x); };
    if (!passes(angleOn(moon, p[0]), angleOn(moon, p[1]), away)) std::swap(p[0], p[1]);
    cairo_new_sub_path(cr);
    cairo_arc(cr, moon.x, moon.y, moon.r, angleOn(moon, p[0]), angleOn(moon, p[1]));
    const double from = angleOn(shade, p[1]), to = angleOn(shade, p[0]);
    if (passes(from, to, away))
        cairo_arc(cr, shade.x, shade.y, shade.r, from, to);
    else
        cairo_arc_negative(cr, shade.x, shade.y, shade.r, from, to);
    cairo_close_path(cr);
}

void moon(cairo_t* cr, const Look&) {
    cairo_scale(cr, 2, 2);
    cairo_pattern_t* halo = cairo_pattern_create_radial(75, 75, 30, 75, 75, 75);
    stop(halo, 0, kStarlight, 0.45);
    stop(halo, 1, kStarlight, 0);
    cairo_set_source(cr, halo);
    cairo_arc(cr, 75, 75, 75, 0, 2 * kPi);
    cairo_fill(cr);
    cairo_pattern_destroy(halo);
    crescent(cr, {75, 78, 56}, {104, 62, 50});
    paint(cr, {1.0, 0.88, 0.48}, 0.7);
    closedEye(cr, 50, 84, 9, 2.6);
    blush(cr, 46, 104, 7);
    cairo_new_path(cr);
    cairo_arc(cr, 64, 108, 6, 0.1 * kPi, 0.8 * kPi);
    cairo_set_line_width(cr, 2.6);
    setColor(cr, palette::kInk);
    cairo_stroke(cr);
    // Little craters on the back of the crescent.
    for (auto [x, y, r] : {std::tuple{34.0, 62.0, 5.0}, {56.0, 40.0, 3.5}, {34.0, 100.0, 3.0}}) {
        ellipse(cr, x, y, r, r);
        setColor(cr, {0.93, 0.76, 0.36}, 0.5);
        cairo_fill(cr);
    }
    sleepyZ(cr, 126, 96, 11);
    sleepyZ(cr, 140, 76, 8);
}

// The sun, asleep, tucked in under a cloud like a blanket, with the "z"s of sleep above.
void sleepingSun(cairo_t* cr, const Look&) {
    cairo_scale(cr, 2, 2);
    const double cx = 140, cy = 100, r = 62;
    star(cr, cx, cy, r * 1.42, r * 1.12, 14);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_width(cr, 10);
    setColor(cr, {1.0, 0.84, 0.42});
    cairo_stroke_preserve(cr);
    cairo_fill(cr);
    ellipse(cr, cx, cy, r, r);
    paint(cr, palette::kYellow, 0.8);
    for (double side : {-1.0, 1.0}) {
        closedEye(cr, cx + side * 24, cy - 8, 12, 4);
        blush(cr, cx + side * 38, cy + 12, 10);
    }
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy + 8, 9, 0.15 * kPi, 0.85 * kPi);
    cairo_set_line_width(cr, 4);
    setColor(cr, palette::kInk);
    cairo_stroke(cr);
    // The cloud blanket, with a few stars sewn on: puffs along the top, a rounded bottom.
    auto blanket = [&] {
        cairo_new_sub_path(cr);
        cairo_move_to(cr, 40, 208);
        cairo_curve_to(cr, 6, 208, 4, 160, 34, 158);
        cairo_curve_to(cr, 34, 134, 66, 124, 84, 140);
        cairo_curve_to(cr, 98, 120, 130, 120, 140, 138);
        cairo_curve_to(cr, 152, 120, 186, 120, 198, 140);
        cairo_curve_to(cr, 218, 124, 252, 134, 248, 160);
        cairo_curve_to(cr, 278, 164, 276, 208, 242, 208);
        cairo_curve_to(cr, 180, 216, 100, 216, 40, 208);
        cairo_close_path(cr);
    };
    blanket();
    paint(cr, {0.96, 0.96, 1.0}, 0.8);
    for (auto [x, y] : {std::pair{66.0, 176.0}, {120.0, 186.0}, {176.0, 172.0}, {226.0, 186.0}}) {
        star(cr, x, y, 8, 4, 5);
        setColor(cr, palette::kYellow, 0.9);
        cairo_fill(cr);
    }
    sleepyZ(cr, 218, 62, 16);
    sleepyZ(cr, 244, 36, 22);
    sleepyZ(cr, 276, 10 + 4, 12);
}

}  // namespace

std::vector<NamedArt> duskArts() {
    return {
        {"dusk_tint.png", {kTintW, kTintH, tint}},
        {"dusk_stars.png", {kStarsW, kStarsH, stars}},
        {"dusk_moon.png", {static_cast<int>(kMoon * 2), static_cast<int>(kMoon * 2), moon}},
        {"dusk_sleeping_sun.png", {static_cast<int>(kSunW * 2), static_cast<int>(kSunH * 2), sleepingSun}},
    };
}

}  // namespace assetgen
