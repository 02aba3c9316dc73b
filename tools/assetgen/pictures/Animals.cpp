// The children's animals: round badges a child taps on the title and finds again in a corner of
// the park. Each animal is drawn face on, in its main colour from the game's table, with big
// eyes, over a pale disk of its own colour inside a white ring. Drawn in the 260 x 260 design
// units of the title's badge; the pictures are twice their design size.
#include "Animals.h"

#include "children/Animals.h"

#include <cmath>
#include <cstdio>
#include <functional>
#include <string_view>
#include <tuple>
#include <utility>

namespace assetgen {

namespace {

constexpr double kPi = 3.14159265358979323846;
// Both badges are drawn in the same 260 units; kSmallBadge only sets the size of the picture, so
// its drawing is the big one scaled down.
constexpr double kBadge = 260, kSmallBadge = 96;  // design units
constexpr double kC = kBadge / 2;                 // the badge's centre
constexpr double kRing = 120, kDisk = 105;        // radii of the white ring and the coloured disk
constexpr double kLine = 0.8;                     // the soft outline, at 4 design units
constexpr Color kBlush{0.98, 0.52, 0.62};
constexpr Color kBill{0.98, 0.58, 0.20};
constexpr Color kEarPink{0.98, 0.74, 0.80};
constexpr Color kDarkHead{0.27, 0.22, 0.30};

Color colourOf(children::Rgb c) { return {c.r / 255.0, c.g / 255.0, c.b / 255.0}; }

// One silhouette from several overlapping parts: the outline of every part first, then the fill
// of every part over it, so that no line runs where two parts meet.
template <typename Parts>
void silhouette(cairo_t* cr, Color c, Parts parts) {
    // The parts are laid down twice because outlining uses up the path. The outline is asked for
    // at double strength, since the fill that follows covers whatever part of it lies inside the
    // shape.
    parts();
    outline(cr, kLine * 2);
    parts();
    fillSoft(cr, c);
}

// Strokes and then clears the current path. Segments gathered before one call form a single
// stroke, so a translucent line does not darken where they cross. The width, cap and join stay set
// on the context afterwards.
void line(cairo_t* cr, double width, Color c, double alpha = 1.0) {
    cairo_set_line_width(cr, width);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    setColor(cr, c, alpha);
    cairo_stroke(cr);
}

// Fills and clears the current path, so callers may gather several ellipses first and colour them
// with one call; a path needed again must be built again.
void fill(cairo_t* cr, Color c, double alpha = 1.0) {
    setColor(cr, c, alpha);
    cairo_fill(cr);
}

// A big shiny eye, a little taller than wide.
void eye(cairo_t* cr, double x, double y, double r) {
    // For r = 12 the eye is 12 by 14.16 in radius, with a glint of radius 5.04 up and to the left
    // and a faint one of 2.04 down and to the right. Eyes are placed by position, not mirrored, so
    // both catch the light from the same side.
    ellipse(cr, x, y, r, r * 1.18);
    fill(cr, palette::kInk);
    ellipse(cr, x - r * 0.3, y - r * 0.42, r * 0.42, r * 0.42);
    fill(cr, palette::kWhite);
    ellipse(cr, x + r * 0.34, y + r * 0.4, r * 0.17, r * 0.17);
    fill(cr, palette::kWhite, 0.85);
}

// `apart` is measured from the centre line to each eye: 36 puts them at x = 94 and 166.
void eyes(cairo_t* cr, double y, double apart, double r) {
    eye(cr, kC - apart, y, r);
    eye(cr, kC + apart, y, r);
}

void cheeks(cairo_t* cr, double y, double apart, double r) {
    for (double side : {-1.0, 1.0}) ellipse(cr, kC + side * apart, y, r, r * 0.62);
    fill(cr, kBlush, 0.55);
}

void smile(cairo_t* cr, double y, double halfWidth) {
    // The curve dips to three quarters of its control points' depth: a half width of 14 puts them
    // 10.5 below y, and the smile sinks about 7.9.
    cairo_move_to(cr, kC - halfWidth, y);
    cairo_curve_to(cr, kC - halfWidth * 0.5, y + halfWidth * 0.75, kC + halfWidth * 0.5, y + halfWidth * 0.75,
                   kC + halfWidth, y);
    line(cr, 4, palette::kInk);
}

// The little "w" under a nose.
void mouthW(cairo_t* cr, double y, double halfWidth) {
    // Two arcs share the point (kC, y), which makes the peak of the "w". A stem drawn down from a
    // nose must therefore end at this same y.
    cairo_move_to(cr, kC - halfWidth, y);
    cairo_curve_to(cr, kC - halfWidth * 0.8, y + halfWidth * 0.8, kC - halfWidth * 0.1, y + halfWidth * 0.8, kC, y);
    cairo_curve_to(cr, kC + halfWidth * 0.1, y + halfWidth * 0.8, kC + halfWidth * 0.8, y + halfWidth * 0.8,
                   kC + halfWidth, y);
    line(cr, 4, palette::kInk);
}

// A rounded triangle nose pointing down, with a glint.
void nose(cairo_t* cr, double y, double halfWidth, Color c) {
    // `y` lies inside the nose, not at its top: the shape reaches about 0.79 of the half width
    // above it and 0.55 below. The fox's, at 182 with half width 13, runs from about 172 to 189,
    // clear of its mouth at 192.
    cairo_move_to(cr, kC - halfWidth, y - halfWidth * 0.45);
    cairo_curve_to(cr, kC - halfWidth, y - halfWidth * 0.9, kC + halfWidth, y - halfWidth * 0.9, kC + halfWidth,
                   y - halfWidth * 0.45);
    cairo_curve_to(cr, kC + halfWidth, y, kC + halfWidth * 0.25, y + halfWidth * 0.55, kC, y + halfWidth * 0.55);
    cairo_curve_to(cr, kC - halfWidth * 0.25, y + halfWidth * 0.55, kC - halfWidth, y, kC - halfWidth,
                   y - halfWidth * 0.45);
    cairo_close_path(cr);
    fillSoft(cr, c);
    ellipse(cr, kC - halfWidth * 0.3, y - halfWidth * 0.45, halfWidth * 0.28, halfWidth * 0.16);
    fill(cr, palette::kWhite, 0.6);
}

// Both sides of a symmetric part: `part(side)` with side -1 on the left, 1 on the right.
template <typename Part>
void bothSides(Part part) {
    // The left part comes first, so where the two overlap the right one lies on top. A part may
    // also just add to the path and leave one stroke or fill to the caller.
    part(-1.0);
    part(1.0);
}

// A pointed ear: base corners (x0, y0) and (x1, y1), tip (tx, ty), gently curved sides.
void pointedEar(cairo_t* cr, double x0, double y0, double tx, double ty, double x1, double y1) {
    // Only builds the path; the caller colours it. The straight closing edge between the base
    // corners is meant to lie under the head, so ears are drawn before it.
    cairo_new_sub_path(cr);
    cairo_move_to(cr, x0, y0);
    cairo_curve_to(cr, x0 + (tx - x0) * 0.2, y0 + (ty - y0) * 0.6, tx - (tx - x0) * 0.12, ty + 6, tx, ty);
    cairo_curve_to(cr, tx + (x1 - tx) * 0.12, ty + 6, x1 - (x1 - tx) * 0.2, y1 + (ty - y1) * 0.6, x1, y1);
    cairo_close_path(cr);
}

// Maps x to kC + side * (x - kC). The ears are written in left-half coordinates, so side 1 leaves
// them there and side -1 flips them: the fox's ear tip at x = 58 lands at 202. The change stays on
// the context, so callers wrap it in cairo_save and cairo_restore.
void mirror(cairo_t* cr, double side) {
    cairo_translate(cr, kC, 0);
    cairo_scale(cr, side, 1);
    cairo_translate(cr, -kC, 0);
}

void fox(cairo_t* cr, Color fur) {
    bothSides([&](double side) {
        cairo_save(cr);
        mirror(cr, side);
        pointedEar(cr, 56, 112, 58, 26, 118, 70);
        paint(cr, fur, kLine);
        pointedEar(cr, 70, 100, 66, 46, 106, 76);
        fill(cr, palette::kCream);
        cairo_restore(cr);
    });
    // A lambda because the outline is needed twice: once to fill and clip, and once more for the
    // line on top.
    auto head = [&] {
        cairo_move_to(cr, kC, 62);
        cairo_curve_to(cr, 168, 60, 196, 74, 206, 104);
        cairo_curve_to(cr, 214, 126, 220, 146, 234, 164);
        cairo_curve_to(cr, 206, 176, 178, 210, kC, 214);
        cairo_curve_to(cr, 82, 210, 54, 176, 26, 164);
        cairo_curve_to(cr, 40, 146, 46, 126, 54, 104);
        cairo_curve_to(cr, 64, 74, 92, 60, kC, 62);
        cairo_close_path(cr);
    };
    head();
    // The path has to survive this fill, because cairo_clip below takes it as the clip region and
    // then clears it.
    fillSoftKeep(cr, fur);
    cairo_save(cr);
    cairo_clip(cr);
    // The white cheeks and chin, meeting under the eyes.
    cairo_move_to(cr, 20, 166);
    // The cream area runs well past the face, from x = 20 to 240 and down to y = 240; the clip
    // cuts it to the head's shape.
    cairo_curve_to(cr, 60, 140, 106, 136, kC, 168);
    cairo_curve_to(cr, 154, 136, 200, 140, 240, 166);
    cairo_line_to(cr, 240, 240);
    cairo_line_to(cr, 20, 240);
    cairo_close_path(cr);
    fillSoft(cr, palette::kCream);
    cairo_restore(cr);
    // Drawn after the cream and outside the clip, so the cheeks cannot cover the inner half of the
    // line.
    head();
    outline(cr, kLine);
    eyes(cr, 130, 36, 12);
    cheeks(cr, 172, 66, 13);
    nose(cr, 182, 13, palette::kInk);
    mouthW(cr, 192, 12);
}

void bear(cairo_t* cr, Color fur) {
    bothSides([&](double side) {
        ellipse(cr, kC + side * 62, 70, 32, 32);
        paint(cr, fur, kLine);
        ellipse(cr, kC + side * 62, 72, 17, 17);
        fillSoft(cr, mix(fur, kEarPink, 0.55));
    });
    ellipse(cr, kC, 144, 94, 84);
    paint(cr, fur, kLine);
    ellipse(cr, kC, 178, 44, 34);
    paint(cr, mix(fur, palette::kCream, 0.7), kLine * 0.7);
    eyes(cr, 130, 38, 11);
    cheeks(cr, 166, 66, 14);
    nose(cr, 168, 16, palette::kInk);
    // The stem joins nose and mouth: it starts at 176, just inside the nose's lower tip at 176.8,
    // and ends at 186, the peak of the "w".
    cairo_move_to(cr, kC, 176);
    cairo_line_to(cr, kC, 186);
    line(cr, 4, palette::kInk);
    mouthW(cr, 186, 13);
}

void rabbit(cairo_t* cr, Color fur) {
    bothSides([&](double side) {
        cairo_save(cr);
        // The origin moves to the ear's root, so the turn swings the tip outwards. The ear reaches
        // 34 units below the root, and the head, drawn later, hides that end.
        cairo_translate(cr, kC + side * 34, 88);
        cairo_rotate(cr, side * 0.14);
        ellipse(cr, 0, -20, 23, 54);
        paint(cr, fur, kLine);
        ellipse(cr, 0, -16, 11, 40);
        fillSoft(cr, kEarPink);
        cairo_restore(cr);
    });
    ellipse(cr, kC, 164, 84, 70);
    paint(cr, fur, kLine);
    eyes(cr, 154, 34, 11);
    cheeks(cr, 184, 58, 14);
    // Two front teeth under the mouth.
    roundedRect(cr, kC - 9, 190, 18, 16, 4);
    fill(cr, palette::kWhite);
    // The fill above used up the rectangle, so it is built again; the gap between the teeth joins
    // the same stroke. Nose and mouth come afterwards, to lie over the teeth's upper edge.
    roundedRect(cr, kC - 9, 190, 18, 16, 4);
    cairo_move_to(cr, kC, 190);
    cairo_line_to(cr, kC, 206);
    line(cr, 2.5, palette::kInk, 0.7);
    nose(cr, 178, 10, palette::kPink);
    mouthW(cr, 188, 11);
    // Three dots a side, 24, 31 and 38 from the centre, with the middle one 6 lower. All six share
    // the one fill.
    for (double side : {-1.0, 1.0})
        for (int i = 0; i < 3; ++i) ellipse(cr, kC + side * (24 + i * 7), 184 + (i % 2) * 6, 2.2, 2.2);
    fill(cr, palette::kInk, 0.6);
}

void owl(cairo_t* cr, Color feathers) {
    // Wings behind the body, then the body with its two ear tufts.
    bothSides([&](double side) {
        cairo_save(cr);
        cairo_translate(cr, kC + side * 84, 170);
        // The minus sign tips the top of each wing inwards, so the lower end stands out from the
        // body.
        cairo_rotate(cr, -side * 0.3);
        ellipse(cr, 0, 0, 26, 54);
        paint(cr, darker(feathers, 0.2), kLine);
        cairo_restore(cr);
    });
    // Body and tufts are one closed path, with corners at (58, 34) and (202, 34) for the tufts, so
    // no seam shows between them.
    cairo_move_to(cr, 58, 34);
    cairo_curve_to(cr, 80, 50, 98, 60, kC, 60);
    cairo_curve_to(cr, 162, 60, 180, 50, 202, 34);
    cairo_curve_to(cr, 214, 70, 218, 110, 216, 146);
    cairo_curve_to(cr, 214, 206, 178, 236, kC, 236);
    cairo_curve_to(cr, 82, 236, 46, 206, 44, 146);
    cairo_curve_to(cr, 42, 110, 46, 70, 58, 34);
    cairo_close_path(cr);
    paint(cr, feathers, kLine);
    // A pale belly with a few feather scallops.
    ellipse(cr, kC, 186, 52, 42);
    fillSoft(cr, lighter(feathers, 0.6));
    // The first element spells out std::pair so that the list's type can be deduced; the bare
    // braces after it take that type.
    for (auto [x, y] : {std::pair{112.0, 178.0}, {148.0, 178.0}, {130.0, 196.0}, {98.0, 198.0}, {162.0, 198.0}}) {
        cairo_move_to(cr, x - 8, y);
        cairo_curve_to(cr, x - 4, y + 6, x + 4, y + 6, x + 8, y);
        line(cr, 3, darker(feathers, 0.1), 0.7);
    }
    // Two round face disks around the big eyes.
    bothSides([&](double side) {
        // The disks share the eyes' centres, 36 from the middle. With a radius of 38 they overlap
        // by 4 units there, and the bill drawn later covers part of the join.
        ellipse(cr, kC + side * 36, 118, 38, 38);
        paint(cr, lighter(feathers, 0.72), kLine * 0.7);
    });
    eyes(cr, 118, 36, 18);
    cairo_move_to(cr, kC - 10, 136);
    cairo_line_to(cr, kC + 10, 136);
    cairo_line_to(cr, kC, 156);
    cairo_close_path(cr);
    paint(cr, kBill, kLine * 0.6);
    bothSides([&](double side) {
        // Toes sit 18, 26 and 34 from the centre on each side, at the body's lower edge, and go on
        // last so that they show in front of it.
        for (int toe = -1; toe <= 1; ++toe) ellipse(cr, kC + side * 26 + toe * 8, 236, 5, 7);
    });
    fill(cr, kBill);
}

void cat(cairo_t* cr, Color fur) {
    bothSides([&](double side) {
        cairo_save(cr);
        mirror(cr, side);
        pointedEar(cr, 46, 124, 62, 40, 118, 80);
        paint(cr, fur, kLine);
        pointedEar(cr, 60, 110, 68, 60, 104, 86);
        fill(cr, kEarPink);
        cairo_restore(cr);
    });
    ellipse(cr, kC, 150, 96, 78);
    paint(cr, fur, kLine);
    // Tabby stripes on the forehead and the cheeks.
    const Color stripe = darker(fur, 0.3);
    // The outer stripes lean inwards and are shorter: for dx = 16 the line runs from x = 146 to
    // 142.8 and ends at y = 91.6, while the middle one reaches 98.
    for (double dx : {-16.0, 0.0, 16.0}) {
        cairo_move_to(cr, kC + dx, 76);
        cairo_line_to(cr, kC + dx * 0.8, 98 - std::abs(dx) * 0.4);
    }
    line(cr, 7, stripe, 0.8);
    bothSides([&](double side) {
        for (double y : {138.0, 152.0}) {
            cairo_move_to(cr, kC + side * 92, y);
            cairo_line_to(cr, kC + side * 74, y + 3);
        }
    });
    line(cr, 6, stripe, 0.8);
    ellipse(cr, kC, 178, 40, 28);
    fillSoft(cr, lighter(fur, 0.6));
    eyes(cr, 140, 40, 12);
    cheeks(cr, 172, 68, 13);
    nose(cr, 170, 9, palette::kPink);
    mouthW(cr, 178, 11);
    bothSides([&](double side) {
        // Whiskers fan out as they leave the muzzle: the upper goes from y = 177 to 162.8, the
        // lower from 183 to 189.2.
        for (double dy : {-6.0, 6.0}) {
            cairo_move_to(cr, kC + side * 48, 180 + dy * 0.5);
            cairo_line_to(cr, kC + side * 96, 176 + dy * 2.2);
        }
    });
    line(cr, 2.5, palette::kInk, 0.7);
}

void frog(cairo_t* cr, Color skin) {
    // The eye bumps reach down to y = 124 and the head starts at 88, so they overlap well;
    // silhouette hides the lines inside.
    silhouette(cr, skin, [&] {
        ellipse(cr, kC - 48, 90, 36, 34);
        ellipse(cr, kC + 48, 90, 36, 34);
        ellipse(cr, kC, 158, 104, 70);
    });
    bothSides([&](double side) {
        ellipse(cr, kC + side * 48, 88, 24, 23);
        paint(cr, palette::kWhite, kLine * 0.6);
        eye(cr, kC + side * 48, 90, 13);
    });
    for (double side : {-1.0, 1.0}) ellipse(cr, kC + side * 76, 168, 14, 9);
    fill(cr, kBlush, 0.8);
    for (double side : {-1.0, 1.0}) ellipse(cr, kC + side * 10, 134, 3.5, 2.5);
    fill(cr, darker(skin, 0.5));
    cairo_move_to(cr, kC - 52, 160);
    cairo_curve_to(cr, kC - 26, 190, kC + 26, 190, kC + 52, 160);
    line(cr, 5, palette::kInk);
}

void duck(cairo_t* cr, Color feathers) {
    // A little tuft of three feathers on top.
    for (auto [dx, turn] : {std::pair{-14.0, -0.5}, {0.0, 0.0}, {14.0, 0.5}}) {
        // Each feather turns about a point near y = 60 and reaches 4 units below it. The head's
        // top is at 58, so the head drawn next covers the roots.
        cairo_save(cr);
        cairo_translate(cr, kC + dx * 0.7, 60);
        cairo_rotate(cr, turn);
        ellipse(cr, 0, -14, 9, 18);
        paint(cr, feathers, kLine);
        cairo_restore(cr);
    }
    ellipse(cr, kC, 142, 88, 84);
    paint(cr, feathers, kLine);
    eyes(cr, 124, 36, 12);
    cheeks(cr, 156, 66, 14);
    // The bill: upper and lower halves, wide and flat.
    auto bill = [&](double top, double bottom, double halfWidth) {
        cairo_move_to(cr, kC - halfWidth, top);
        cairo_curve_to(cr, kC - halfWidth * 0.5, top - 10, kC + halfWidth * 0.5, top - 10, kC + halfWidth, top);
        cairo_curve_to(cr, kC + halfWidth * 1.1, bottom, kC + halfWidth * 0.3, bottom + 8, kC, bottom + 6);
        cairo_curve_to(cr, kC - halfWidth * 0.3, bottom + 8, kC - halfWidth * 1.1, bottom, kC - halfWidth, top);
        cairo_close_path(cr);
    };
    // The lower half goes first: the upper one reaches y = 180 in the middle and covers the lower
    // one's top edge, which makes the bill look closed.
    bill(176, 196, 40);
    paint(cr, darker(kBill, 0.1), kLine);
    bill(158, 174, 48);
    paint(cr, kBill, kLine);
    for (double side : {-1.0, 1.0}) ellipse(cr, kC + side * 12, 162, 4, 2.5);
    fill(cr, darker(kBill, 0.45));
}

void pig(cairo_t* cr, Color skin) {
    bothSides([&](double side) {
        cairo_save(cr);
        mirror(cr, side);
        pointedEar(cr, 44, 112, 50, 40, 104, 76);
        paint(cr, skin, kLine);
        pointedEar(cr, 58, 102, 58, 60, 92, 80);
        fill(cr, darker(skin, 0.12));
        cairo_restore(cr);
    });
    ellipse(cr, kC, 148, 96, 82);
    paint(cr, skin, kLine);
    eyes(cr, 126, 42, 11);
    cheeks(cr, 168, 72, 14);
    // The snout ends at y = 197, which leaves room for the smile that starts at 206.
    ellipse(cr, kC, 170, 38, 27);
    paint(cr, mix(skin, palette::kRed, 0.2), kLine);
    for (double side : {-1.0, 1.0}) ellipse(cr, kC + side * 13, 170, 6, 10);
    fill(cr, darker(skin, 0.55));
    smile(cr, 206, 14);
}

void elephant(cairo_t* cr, Color skin) {
    bothSides([&](double side) {
        cairo_save(cr);
        cairo_translate(cr, kC + side * 68, 132);
        cairo_rotate(cr, side * 0.15);
        ellipse(cr, 0, 0, 46, 58);
        paint(cr, skin, kLine);
        // The inner ear is shifted 6 units outwards, because the head covers the side next to it.
        ellipse(cr, side * 6, 2, 28, 38);
        fillSoft(cr, mix(skin, kEarPink, 0.6));
        cairo_restore(cr);
    });
    ellipse(cr, kC, 124, 70, 68);
    paint(cr, skin, kLine);
    // The trunk starts between the eyes and curls up at its end: a thick line drawn twice, the
    // outline, then the skin.
    auto trunk = [&] {
        cairo_move_to(cr, kC, 144);
        cairo_curve_to(cr, kC + 2, 180, kC - 6, 204, kC + 10, 214);
        cairo_curve_to(cr, kC + 24, 222, kC + 36, 212, kC + 32, 198);
    };
    trunk();
    // A stroke 34 wide under one of 26 leaves a rim of 4 units on each side of the trunk.
    line(cr, 26 + 8, palette::kInk, 0.85);
    trunk();
    // line() takes only a flat colour, so this stroke is made by hand. It relies on the round cap
    // and join that the line() call above left set. The gradient runs down the trunk's height,
    // from 140 to 226.
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 140, 0, 226);
    cairo_pattern_add_color_stop_rgb(g, 0, skin.r, skin.g, skin.b);
    const Color low = darker(skin, 0.15);
    cairo_pattern_add_color_stop_rgb(g, 1, low.r, low.g, low.b);
    cairo_set_source(cr, g);
    cairo_set_line_width(cr, 26);
    cairo_stroke(cr);
    // Gives up this function's own reference; cairo keeps one of its own for as long as the
    // pattern is the context's source.
    cairo_pattern_destroy(g);
    for (double y : {180.0, 192.0}) {
        cairo_move_to(cr, kC - 9, y);
        cairo_line_to(cr, kC + 7, y + 2);
    }
    line(cr, 2.5, darker(skin, 0.35), 0.7);
    eyes(cr, 120, 30, 11);
    cheeks(cr, 150, 46, 12);
    // The three hairs start at y = 58, just inside the head's top edge at 56, and spread from 4
    // units off the centre to 16.
    for (double dx : {-8.0, 0.0, 8.0}) {
        cairo_move_to(cr, kC + dx * 0.5, 58);
        cairo_curve_to(cr, kC + dx, 48, kC + dx * 1.6, 44, kC + dx * 2, 40);
    }
    line(cr, 3, palette::kInk, 0.8);
}

void ladybird(cairo_t* cr, Color shell) {
    // Antennae with round tips, then the dark head with its face, then the shell below it.
    bothSides([&](double side) {
        cairo_move_to(cr, kC + side * 18, 64);
        cairo_curve_to(cr, kC + side * 24, 40, kC + side * 34, 30, kC + side * 46, 26);
        line(cr, 5, kDarkHead);
        ellipse(cr, kC + side * 48, 26, 9, 9);
        paint(cr, kDarkHead, kLine * 0.6);
    });
    ellipse(cr, kC, 88, 54, 44);
    paint(cr, kDarkHead, kLine);
    // The white patch is needed behind each eye, which would otherwise sit straight on the dark
    // head.
    bothSides([&](double side) {
        ellipse(cr, kC + side * 22, 82, 14, 15);
        fill(cr, palette::kWhite);
        eye(cr, kC + side * 22, 84, 9);
    });
    cheeks(cr, 102, 38, 9);
    cairo_move_to(cr, kC - 12, 106);
    cairo_curve_to(cr, kC - 6, 114, kC + 6, 114, kC + 12, 106);
    line(cr, 3.5, palette::kWhite);
    auto shellPath = [&] {
        cairo_move_to(cr, kC, 116);
        cairo_curve_to(cr, 186, 110, 216, 150, 214, 178);
        cairo_curve_to(cr, 212, 214, 176, 238, kC, 238);
        cairo_curve_to(cr, 84, 238, 48, 214, 46, 178);
        cairo_curve_to(cr, 44, 150, 74, 110, kC, 116);
        cairo_close_path(cr);
    };
    shellPath();
    // As with the fox, the path is kept for the clip, the markings go inside it, and the outline
    // is drawn last over their edges.
    fillSoftKeep(cr, shell);
    cairo_save(cr);
    cairo_clip(cr);
    for (auto [x, y, r] : {std::tuple{96.0, 150.0, 15.0},
                           {164.0, 150.0, 15.0},
                           {78.0, 196.0, 12.0},
                           {182.0, 196.0, 12.0},
                           {112.0, 214.0, 11.0},
                           {148.0, 214.0, 11.0}})
        ellipse(cr, x, y, r, r);
    fill(cr, kDarkHead);
    cairo_restore(cr);
    // With its round caps of radius 2, a line from 118 to 236 reaches exactly from the shell's
    // notch at 116 to its lower edge at 238.
    cairo_move_to(cr, kC, 118);
    cairo_line_to(cr, kC, 236);
    line(cr, 4, kDarkHead);
    shellPath();
    outline(cr, kLine);
    shine(cr, 60, 122, 70, 70);
}

void penguin(cairo_t* cr, Color feathers) {
    bothSides([&](double side) {
        // Feet and flippers come before the body, which ends at y = 238 and so leaves only the
        // lower rim of the feet, down to 243, in view.
        ellipse(cr, kC + side * 24, 234, 18, 9);
        paint(cr, kBill, kLine * 0.7);
        cairo_save(cr);
        cairo_translate(cr, kC + side * 76, 166);
        cairo_rotate(cr, -side * 0.45);
        ellipse(cr, 0, 0, 17, 46);
        paint(cr, feathers, kLine);
        cairo_restore(cr);
    });
    ellipse(cr, kC, 148, 80, 90);
    paint(cr, feathers, kLine);
    // The white face, two round lobes over the eyes, running into the white front.
    auto front = [&] {
        ellipse(cr, kC - 22, 122, 28, 30);
        ellipse(cr, kC + 22, 122, 28, 30);
        ellipse(cr, kC, 188, 44, 46);
    };
    cairo_save(cr);
    // Painting the body used up its path, so the same ellipse is built again as a clip. It must
    // match the body above: change both together, or the white front is cut to the wrong shape.
    ellipse(cr, kC, 148, 80, 90);
    cairo_clip(cr);
    // Outline first and fill second, as in silhouette, so the three lobes merge without inner
    // lines; the clip keeps the outline from spilling over the body's edge.
    front();
    outline(cr, kLine * 1.4);
    front();
    fillSoft(cr, palette::kWhite);
    cairo_restore(cr);
    eyes(cr, 120, 22, 11);
    cheeks(cr, 146, 40, 10);
    cairo_move_to(cr, kC - 13, 136);
    cairo_curve_to(cr, kC - 6, 132, kC + 6, 132, kC + 13, 136);
    cairo_line_to(cr, kC, 154);
    cairo_close_path(cr);
    paint(cr, kBill, kLine * 0.6);
}

using Drawing = void (*)(cairo_t*, Color);

// Ties a name in the game's animal table to the function that draws it.
struct AnimalDrawing {
    std::string_view name;
    Drawing draw;
};

// Entries are found by name, so their order is free, but each name must equal the one in the
// game's table: an animal without an entry here makes addAnimalArts fail.
constexpr AnimalDrawing kDrawings[] = {
    {"fox", fox},           {"bear", bear},         {"rabbit", rabbit},   {"owl", owl},
    {"cat", cat},           {"frog", frog},         {"duck", duck},       {"pig", pig},
    {"elephant", elephant}, {"ladybird", ladybird}, {"penguin", penguin},
};

// Compares the characters of the names, not their addresses; nullptr tells the caller that no
// drawing exists.
Drawing drawingOf(std::string_view name) {
    for (const AnimalDrawing& d : kDrawings)
        if (d.name == name) return d.draw;
    return nullptr;
}

// The badge behind every animal: a soft shadow, the white ring, the disk in a pale tint.
void badge(cairo_t* cr, Color disk) {
    // The shadow is 5 units lower than the ring and 2 wider, so its lowest point is 135 + 122 =
    // 257, still inside the 260 of the picture.
    ellipse(cr, kC, kC + 5, kRing + 2, kRing + 2);
    fill(cr, palette::kInk, 0.3);
    ellipse(cr, kC, kC, kRing, kRing);
    fillSoft(cr, palette::kWhite);
    ellipse(cr, kC, kC, kDisk, kDisk);
    // The disk's path is kept for its rim: a stroke 3 wide on radius 105 covers 103.5 to 106.5.
    fillSoftKeep(cr, disk);
    cairo_set_line_width(cr, 3);
    setColor(cr, darker(disk, 0.2));
    cairo_stroke(cr);
}

Color diskFor(Color main) { return mix(lighter(main, 0.5), {0.86, 0.93, 1.0}, 0.2); }

// A picture of `pixels` square showing the badge's 260 design units.
Art badgeArt(int pixels, std::function<void(cairo_t*)> draw) {
    // The drawing runs later, when the art is rendered, so `pixels` and `draw` are captured by
    // value. Dividing by the double kBadge keeps the fraction: 520 pixels give a scale of 2, and
    // 192 give about 0.74.
    return {pixels, pixels, [pixels, draw](cairo_t* cr, const Look&) {
                cairo_scale(cr, pixels / kBadge, pixels / kBadge);
                draw(cr);
            }};
}

// The grown-ups' badges: an empty badge with a dashed rim and a sign in the middle.
void emptyBadge(cairo_t* cr) {
    badge(cr, {0.93, 0.95, 0.92});
    // cairo_arc draws a line from any current point to the start of the arc, so the path must be
    // empty here.
    cairo_new_path(cr);
    cairo_arc(cr, kC, kC, kDisk - 14, 0, 2 * kPi);
    const double dash[] = {14, 12};
    cairo_set_dash(cr, dash, 2, 0);
    line(cr, 5, palette::kInk, 0.25);
    // Dashes stay set on the context; without this reset the white strokes of crossSign would come
    // out broken.
    cairo_set_dash(cr, nullptr, 0, 0);
}

void plusSign(cairo_t* cr) {
    auto plus = [&] {
        // Two bars 34 thick with corners of 17, half the thickness, get fully round ends. They
        // cross in the middle, which is why they go through silhouette.
        roundedRect(cr, kC - 17, kC - 62, 34, 124, 17);
        roundedRect(cr, kC - 62, kC - 17, 124, 34, 17);
    };
    silhouette(cr, palette::kGreen, plus);
}

void crossSign(cairo_t* cr) {
    ellipse(cr, kC, kC, 52, 52);
    paint(cr, palette::kRed, kLine);
    cairo_move_to(cr, kC - 20, kC - 20);
    cairo_line_to(cr, kC + 20, kC + 20);
    cairo_move_to(cr, kC + 20, kC - 20);
    cairo_line_to(cr, kC - 20, kC + 20);
    line(cr, 14, palette::kWhite);
}

int pixelsOf(double designUnits) { return static_cast<int>(designUnits * 2); }

}  // namespace

// Appends a big and a small picture for each animal, then the two signs for grown-ups, which exist
// only in the small size. On a missing drawing it returns false at once, and the pictures already
// added stay in `arts`.
bool addAnimalArts(std::vector<NamedArt>& arts) {
    for (const children::Animal& animal : children::animals()) {
        const Drawing draw = drawingOf(animal.name);
        if (draw == nullptr) {
            std::fprintf(stderr, "assetgen: the animal \"%s\" has no drawing\n", animal.name);
            return false;
        }
        const Color main = colourOf(animal.colour);
        // Copies the function pointer and the colour, because `animal` and these locals are gone
        // by the time the picture is drawn. Both sizes share it.
        auto picture = [draw, main](cairo_t* cr) {
            badge(cr, diskFor(main));
            draw(cr, main);
        };
        arts.push_back({animal.picture, badgeArt(pixelsOf(kBadge), picture)});
        arts.push_back({animal.smallPicture, badgeArt(pixelsOf(kSmallBadge), picture)});
    }
    arts.push_back({children::kAddChildPicture, badgeArt(pixelsOf(kSmallBadge), [](cairo_t* cr) {
                        emptyBadge(cr);
                        plusSign(cr);
                    })});
    arts.push_back({children::kRemoveChildPicture, badgeArt(pixelsOf(kSmallBadge), [](cairo_t* cr) {
                        emptyBadge(cr);
                        crossSign(cr);
                    })});
    return true;
}

}  // namespace assetgen
