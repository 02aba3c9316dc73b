// Flower beds, trees and the garden fence.
#include "Items.h"

#include <algorithm>
#include <cmath>
#include <tuple>
#include <utility>

namespace assetgen {

namespace {

constexpr double kPi = 3.14159265358979323846;

struct BedSize {
    int w, h;
};
constexpr BedSize kBedSizes[11] = {{250, 140}, {180, 110}, {180, 110}, {160, 100}, {180, 110}, {160, 100},
                                   {160, 100}, {150, 95},  {150, 95},  {180, 110}, {170, 105}};

// One flower seen from the front, its bloom centred at (x, y) with radius r.
void flower(cairo_t* cr, int kind, double x, double y, double r, Color c) {
    // The stem runs from the bloom's centre to 2r below it and goes down first, so the bloom
    // painted later hides its upper end.
    cairo_move_to(cr, x, y);
    cairo_line_to(cr, x, y + r * 2.0);
    cairo_set_line_width(cr, std::max(2.0, r * 0.3));
    setColor(cr, palette::kDarkLeaf);
    cairo_stroke(cr);
    ellipse(cr, x + r * 0.45, y + r * 1.4, r * 0.45, r * 0.22);
    setColor(cr, palette::kLeaf);
    cairo_fill(cr);
    switch (kind) {
    case 0:  // tulip
        cairo_move_to(cr, x - r, y - r * 0.7);
        cairo_line_to(cr, x - r * 0.45, y - r * 0.2);
        cairo_line_to(cr, x, y - r * 0.9);
        cairo_line_to(cr, x + r * 0.45, y - r * 0.2);
        cairo_line_to(cr, x + r, y - r * 0.7);
        cairo_curve_to(cr, x + r, y + r * 0.8, x - r, y + r * 0.8, x - r, y - r * 0.7);
        cairo_close_path(cr);
        paint(cr, c, 0.6);
        break;
    case 1:  // daisy
        // The eight petals, 45 degrees apart, gather in one path and are painted together; the
        // yellow heart goes on last, over their inner ends.
        for (int i = 0; i < 8; ++i) {
            const double a = i * kPi / 4;
            ellipse(cr, x + std::cos(a) * r * 0.6, y + std::sin(a) * r * 0.6, r * 0.42, r * 0.42);
        }
        paint(cr, c, 0.5);
        ellipse(cr, x, y, r * 0.45, r * 0.45);
        paint(cr, palette::kYellow, 0.5);
        break;
    case 2:  // rose
        ellipse(cr, x, y, r, r * 0.9);
        paint(cr, c, 0.6);
        // Without a fresh path cairo would join the spiral to whatever point came before. The
        // radius grows with t over two turns, up to 0.8r across and 0.7r down, which stays inside
        // the bloom.
        cairo_new_path(cr);
        for (double t = 0; t < 4 * kPi; t += 0.3)
            cairo_line_to(cr, x + std::cos(t) * r * t / (4 * kPi) * 0.8, y + std::sin(t) * r * t / (4 * kPi) * 0.7);
        cairo_set_line_width(cr, std::max(1.5, r * 0.14));
        setColor(cr, darker(c, 0.35), 0.8);
        cairo_stroke(cr);
        break;
    case 3:  // sunflower-like: pointed petals round a big brown heart
        star(cr, x, y, r * 1.1, r * 0.6, 10);
        paint(cr, c, 0.5);
        ellipse(cr, x, y, r * 0.5, r * 0.5);
        paint(cr, palette::kBrown, 0.5);
        break;
    default:  // bell
        cairo_move_to(cr, x - r * 0.8, y + r * 0.6);
        cairo_curve_to(cr, x - r * 0.8, y - r * 1.1, x + r * 0.8, y - r * 1.1, x + r * 0.8, y + r * 0.6);
        cairo_line_to(cr, x + r * 0.4, y + r * 0.3);
        cairo_line_to(cr, x, y + r * 0.7);
        cairo_line_to(cr, x - r * 0.4, y + r * 0.3);
        cairo_close_path(cr);
        paint(cr, c, 0.6);
        break;
    }
}

// The bed's outline by the bed's own shape: stones, box, heart, pot, star, bricks.
void bedPath(cairo_t* cr, int shape, double w, double h) {
    const double cx = w / 2, cy = h * 0.62;
    switch (shape) {
    case 0: ellipse(cr, cx, cy, w * 0.47, h * 0.34); break;
    case 1: roundedRect(cr, w * 0.04, h * 0.36, w * 0.92, h * 0.56, 8); break;
    case 2: {
        // The scaling bends the path only: cairo stores points already transformed, so after the
        // restore the heart keeps its stretch while the outline is stroked with an even width. A
        // 180 x 110 bed gets 1.47 across and 0.62 down.
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        cairo_scale(cr, w / h * 0.9, 0.62);
        heart(cr, 0, -h * 0.08, h * 0.52);
        cairo_restore(cr);
        break;
    }
    case 3:
        cairo_move_to(cr, w * 0.1, h * 0.38);
        cairo_line_to(cr, w * 0.9, h * 0.38);
        cairo_line_to(cr, w * 0.8, h * 0.96);
        cairo_line_to(cr, w * 0.2, h * 0.96);
        cairo_close_path(cr);
        break;
    case 4: {
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        cairo_scale(cr, 1, 0.55);
        star(cr, 0, 0, w * 0.48, w * 0.3, 6, kPi / 6);
        cairo_restore(cr);
        break;
    }
    default: roundedRect(cr, w * 0.04, h * 0.34, w * 0.92, h * 0.6, h * 0.3); break;
    }
}

void flowerBed(cairo_t* cr, const Look& look, int bed, int w, int h) {
    // Six shapes serve the bed numbers in turn: bed 7 is an ellipse like bed 1, bed 11 a star like
    // bed 5.
    const int shape = (bed - 1) % 6;
    groundShadow(cr, w / 2.0, h * 0.82, w * 0.46, h * 0.16);
    bedPath(cr, shape, w, h);
    const Color rim = shape == 1 || shape == 3 ? palette::kWood : palette::kStone;
    fillSoftKeep(cr, rim);
    decorate(cr, look.variant > 5 ? 2 : 0, palette::kWhite, 0.4);
    outline(cr);
    // The soil.
    cairo_save(cr);
    // Scales about (w/2, 0.62h), the centre bedPath uses, so the soil has the bed's own shape at
    // 84% width and 78% height and leaves a rim showing.
    cairo_translate(cr, w / 2.0, h * 0.62);
    cairo_scale(cr, 0.84, 0.78);
    cairo_translate(cr, -w / 2.0, -h * 0.62);
    bedPath(cr, shape, w, h);
    cairo_restore(cr);
    setColor(cr, {0.55, 0.38, 0.25});
    cairo_fill(cr);
    // Flowers in rows, back to front; variants 6-10 mix two colours.
    const int kind = look.shape;
    const double r = h * 0.1;
    const int rows = 3;
    for (int row = 0; row < rows; ++row) {
        const double y = h * (0.28 + row * 0.15);
        const double span = w * (0.62 + 0.12 * (row == 1));
        // Flowers sit at least 2.3 radii apart. For the 250 x 140 bed r is 14: the outer rows span
        // 155 and take 4, the middle one spans 185 and takes 5.
        const int count = static_cast<int>(span / (r * 2.3));
        for (int i = 0; i < count; ++i) {
            // The middle row is shifted by a quarter of a spacing, so the blooms of neighbouring
            // rows don't stand in straight columns.
            const double x = w / 2.0 - span / 2 + (i + 0.5 + (row % 2) * 0.25) * span / count;
            const bool second = look.variant > 5 && (i + row) % 2 == 1;
            flower(cr, kind, x, y, r, second ? look.accent : look.main);
        }
    }
}

Color canopyColor(int variant) {
    constexpr Color kCanopies[10] = {{0.42, 0.76, 0.32}, {0.24, 0.58, 0.34}, {0.56, 0.80, 0.28}, {0.36, 0.70, 0.36},
                                     {0.30, 0.66, 0.42}, {0.97, 0.66, 0.80}, {0.96, 0.58, 0.22}, {0.98, 0.82, 0.28},
                                     {0.28, 0.70, 0.62}, {0.72, 0.58, 0.90}};
    // The leaf colour follows the variant and not the look's main colour, so a tree variant looks
    // the same in every category. Variant 6 gives entry 5, the pink.
    return kCanopies[(variant - 1) % 10];
}

void tree(cairo_t* cr, const Look& look) {
    const double w = 280, h = 380, cx = w / 2;
    const Color leaf = canopyColor(look.variant);
    groundShadow(cr, cx, h - 10, 80, 12);
    // Trunk: its foot is the bottom middle of the picture, where the tree stands.
    cairo_move_to(cr, cx - 24, h - 2);
    cairo_curve_to(cr, cx - 12, h - 60, cx - 14, h - 120, cx - 12, h - 170);
    cairo_line_to(cr, cx + 12, h - 170);
    cairo_curve_to(cr, cx + 14, h - 120, cx + 12, h - 60, cx + 24, h - 2);
    cairo_close_path(cr);
    paint(cr, palette::kBrown);
    switch (look.shape) {
    case 0:  // round puffs
        for (auto [x, y, r] :
             {std::tuple{cx - 66, 150.0, 62.0}, {cx + 66, 150.0, 62.0}, {cx, 92.0, 78.0}, {cx, 176.0, 70.0}}) {
            ellipse(cr, x, y, r, r * 0.92);
            paint(cr, leaf);
        }
        break;
    case 1:  // pine
        for (int i = 0; i < 3; ++i) {
            // Tiers start at y 14, 80 and 146 with half widths 70, 104 and 138. Going down, a
            // wider tier starts 64 above the foot of the one before and overlaps it; the last
            // spans 2..278 of the 280 grid.
            const double top = 14 + i * 66, half = 70 + i * 34, bottom = top + 130;
            cairo_move_to(cr, cx, top);
            cairo_curve_to(cr, cx + half * 0.4, top + 40, cx + half * 0.8, bottom - 30, cx + half, bottom);
            cairo_curve_to(cr, cx + half * 0.3, bottom + 12, cx - half * 0.3, bottom + 12, cx - half, bottom);
            cairo_curve_to(cr, cx - half * 0.8, bottom - 30, cx - half * 0.4, top + 40, cx, top);
            cairo_close_path(cr);
            paint(cr, leaf);
        }
        break;
    case 2:  // tall oval
        ellipse(cr, cx, 128, 82, 120);
        paint(cr, leaf);
        break;
    case 3:  // wide umbrella
        cairo_move_to(cr, cx - 134, 170);
        cairo_curve_to(cr, cx - 130, 20, cx + 130, 20, cx + 134, 170);
        cairo_curve_to(cr, cx + 80, 200, cx - 80, 200, cx - 134, 170);
        cairo_close_path(cr);
        paint(cr, leaf);
        break;
    default:  // lollipop swirl
        ellipse(cr, cx, 120, 110, 106);
        paint(cr, leaf);
        cairo_new_path(cr);
        // Two and a half turns: t ends near 15.6, so the spiral reaches about 103 across and 100
        // down, and its 8-wide stroke still fits the 110 x 106 ellipse.
        for (double t = 0; t < 5 * kPi; t += 0.2)
            cairo_line_to(cr, cx + std::cos(t) * t * 6.6, 120 + std::sin(t) * t * 6.4);
        cairo_set_line_width(cr, 8);
        setColor(cr, lighter(leaf, 0.4), 0.8);
        cairo_stroke(cr);
        break;
    }
    // Leaf texture, then fruit or blossoms by pattern.
    if (look.shape != 4) {
        for (int i = 0; i < 9; ++i) {
            // A 3 x 3 field of arcs, the middle row moved 20 to the right. Running from 198 to 342
            // degrees with y down, an arc is a small arch over its centre.
            const double x = cx - 70 + (i % 3) * 70 + (i / 3 % 2) * 20, y = 80 + (i / 3) * 50;
            cairo_arc(cr, x, y, 14, kPi * 1.1, kPi * 1.9);
            cairo_set_line_width(cr, 4);
            setColor(cr, lighter(leaf, 0.35), 0.7);
            cairo_stroke(cr);
        }
    }
    // Patterns 0 and 1 leave the tree without fruit, which by lookFor's table means variants 1, 3
    // and 4.
    if (look.pattern != 0 && look.pattern != 1) {
        const Color fruit = look.variant > 5 ? palette::kWhite : palette::kRed;
        for (int i = 0; i < 7; ++i) {
            // Remainders scatter seven fruits in the same places on each run. For i = 3, 159 % 130
            // is 29 and 111 % 130 is 111, so the fruit sits at (109, 181).
            const double x = cx - 60 + (i * 53) % 130, y = 70 + (i * 37) % 130;
            if (look.pattern == 3 || look.pattern == 6)
                star(cr, x, y, 10, 4.5, 5);
            else if (look.pattern == 4)
                heart(cr, x, y, 9);
            else
                ellipse(cr, x, y, 9, 9);
            paint(cr, fruit, 0.5);
        }
    }
    shine(cr, cx - 100, 30, 120, 160);
}

void gardenFence(cairo_t* cr, const Look& look) {
    const double w = 420;
    // Pickets along a gentle arc, with two rails.
    auto arcY = [&](double x) {
        // t runs from -1 to 1 across the width, so the line lies at y 118 at the ends and 78 in
        // the middle.
        const double t = (x - w / 2) / (w / 2);
        return 118 - 40 * (1 - t * t);
    };
    const Color wood = look.main;
    auto rail = [&](double dy) {
        cairo_new_path(cr);
        for (double x = 14; x <= w - 14; x += 6) cairo_line_to(cr, x, arcY(x) + dy);
        // Two strokes over one path: 11 of ink, then 6 of wood, leave a 2.5 edge on both sides.
        // The first stroke must therefore preserve the path.
        cairo_set_line_width(cr, 11);
        setColor(cr, palette::kInk, 0.85);
        cairo_stroke_preserve(cr);
        cairo_set_line_width(cr, 6);
        setColor(cr, lighter(wood, 0.2));
        cairo_stroke(cr);
    };
    // This rail goes behind the pickets, the one at offset 0 in front of them.
    rail(-22);
    // Seventeen pickets, from x 18 to 402, with their feet 14 below the arc. The switch only lays
    // the path; the fill, decoration and outline after it share that path.
    for (double x = 18; x <= w - 18; x += 24) {
        const double base = arcY(x) + 14, top = base - 56;
        switch (look.shape) {
        case 0:
            cairo_move_to(cr, x - 8, base);
            cairo_line_to(cr, x - 8, top + 10);
            cairo_line_to(cr, x, top);
            cairo_line_to(cr, x + 8, top + 10);
            cairo_line_to(cr, x + 8, base);
            cairo_close_path(cr);
            break;
        case 1: roundedRect(cr, x - 8, top, 16, base - top, 8); break;
        case 2:
            cairo_rectangle(cr, x - 6, top + 16, 12, base - top - 16);
            heart(cr, x, top + 10, 10);
            break;
        case 3: cairo_rectangle(cr, x - 8, top + 4, 16, base - top - 4); break;
        default:
            cairo_rectangle(cr, x - 5, top + 16, 10, base - top - 16);
            star(cr, x, top + 10, 12, 5, 5);
            break;
        }
        fillSoftKeep(cr, wood);
        decorate(cr, look.pattern, palette::kWhite, 0.5);
        outline(cr, 0.8);
    }
    rail(0);
}

}  // namespace

Art flowerBedArt(int bed) {
    // The modulo applies to the size; the drawer gets the bed number itself and picks its shape
    // from that. Both are captured by value because the lambda outlives this call.
    const BedSize s = kBedSizes[(bed - 1) % 11];
    return {s.w, s.h, [bed, s](cairo_t* cr, const Look& look) { flowerBed(cr, look, bed, s.w, s.h); }};
}
Art treeArt() {
    constexpr int kW = 230, kH = 312;  // drawn on a 280 x 380 grid
    return {kW, kH, [](cairo_t* cr, const Look& look) {
                // Shrinks the grid to about 0.82 both ways. The scale stays on the context
                // afterwards, so a caller that draws more has to save before and restore after.
                cairo_scale(cr, kW / 280.0, kH / 380.0);
                tree(cr, look);
            }};
}
Art gardenFenceArt() { return {420, 170, gardenFence}; }

}  // namespace assetgen
