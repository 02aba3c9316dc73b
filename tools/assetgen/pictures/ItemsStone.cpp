// Lamps, street lights, statues, the fountain and the bridge.
#include "Items.h"

#include "park/ItemCatalogue.h"

#include <cmath>

namespace assetgen {

namespace {

// Draws the stone and metal park items as vector pictures with cairo. The Art functions at the end
// pair a picture size with a drawing function, which gets a cairo context and a Look whose shape,
// pattern, colours and variant choose between the versions of the item. The drawing functions work
// in fixed pixel coordinates with y growing downwards, and later strokes cover earlier ones, so
// they go from back to front, starting with the ground shadow. Lamps and street lights share one
// lantern head, while the two kinds of statue share the pedestal and the animal figure. The
// fountain differs in taking the place of its spout from the park catalogue.
constexpr double kPi = 3.14159265358979323846;

// The gradient and the circle share the radius r, so the light has faded to nothing exactly at the
// circle's edge and no rim shows. The path must be empty on entry, because cairo_arc draws a line
// from an existing current point to the start of the arc.
void glow(cairo_t* cr, double cx, double cy, double r, Color c) {
    cairo_pattern_t* g = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
    cairo_pattern_add_color_stop_rgba(g, 0, c.r, c.g, c.b, 0.55);
    cairo_pattern_add_color_stop_rgba(g, 1, c.r, c.g, c.b, 0.0);
    cairo_set_source(cr, g);
    cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
    cairo_fill(cr);
    // Drops only this function's own reference; the context keeps one of its own while the pattern
    // is its source.
    cairo_pattern_destroy(g);
}

// A lit lantern head centred at (cx, cy), by shape.
void lanternHead(cairo_t* cr, int shape, double cx, double cy, double s, const Look& look) {
    // All parts scale with s, roughly half the width of the head. The glow goes first, to lie
    // behind the lantern, and reaches 1.9 * s: for the lamp's s of 17 that is 32.3 pixels around x
    // = 36, which just fits the 72 pixel width.
    const Color light{1.0, 0.93, 0.55};
    glow(cr, cx, cy, s * 1.9, light);
    switch (shape) {
    case 0:  // globe
        ellipse(cr, cx, cy, s, s);
        paint(cr, light);
        roundedRect(cr, cx - s * 0.5, cy + s * 0.8, s, s * 0.4, 3);
        paint(cr, look.main);
        break;
    case 1:  // box lantern with a pointed cap
        roundedRect(cr, cx - s * 0.7, cy - s * 0.8, s * 1.4, s * 1.6, 4);
        paint(cr, light);
        cairo_move_to(cr, cx - s, cy - s * 0.8);
        cairo_line_to(cr, cx, cy - s * 1.6);
        cairo_line_to(cr, cx + s, cy - s * 0.8);
        cairo_close_path(cr);
        paint(cr, look.main);
        roundedRect(cr, cx - s * 0.8, cy + s * 0.75, s * 1.6, s * 0.3, 3);
        paint(cr, look.main);
        break;
    case 2:  // tulip
        cairo_move_to(cr, cx - s, cy - s * 0.6);
        cairo_line_to(cr, cx - s * 0.5, cy - s * 0.1);
        cairo_line_to(cr, cx, cy - s * 0.8);
        cairo_line_to(cr, cx + s * 0.5, cy - s * 0.1);
        cairo_line_to(cr, cx + s, cy - s * 0.6);
        cairo_curve_to(cr, cx + s, cy + s * 0.9, cx - s, cy + s * 0.9, cx - s, cy - s * 0.6);
        cairo_close_path(cr);
        paint(cr, light);
        ellipse(cr, cx, cy + s * 0.7, s * 0.35, s * 0.2);
        paint(cr, look.main);
        break;
    case 3:  // star
        star(cr, cx, cy, s * 1.15, s * 0.55, 5);
        paint(cr, light);
        break;
    // Any shape outside 0 to 3 ends up here, so an unexpected number still gives a complete
    // lantern.
    default:  // mushroom cap over a bulb
        ellipse(cr, cx, cy + s * 0.2, s * 0.6, s * 0.6);
        paint(cr, light);
        cairo_move_to(cr, cx - s * 1.2, cy - s * 0.2);
        cairo_curve_to(cr, cx - s * 1.2, cy - s * 1.4, cx + s * 1.2, cy - s * 1.4, cx + s * 1.2, cy - s * 0.2);
        cairo_close_path(cr);
        fillSoftKeep(cr, look.main);
        decorate(cr, 2, palette::kWhite, 0.8);
        outline(cr);
        break;
    }
}

void lamp(cairo_t* cr, const Look& look) {
    groundShadow(cr, 36, 164, 26, 6);
    roundedRect(cr, 20, 152, 32, 14, 5);
    paint(cr, look.main);
    roundedRect(cr, 31, 56, 10, 100, 5);
    fillSoftKeep(cr, palette::kMetal);
    // Only pattern 1 is passed on to the narrow pole; the other patterns are replaced by 0.
    decorate(cr, look.pattern == 1 ? 1 : 0, look.main, 0.8);
    outline(cr);
    // The head comes after the pole so that it covers the pole's top end, which starts at y = 56.
    lanternHead(cr, look.shape, 36, 36, 17, look);
}

void streetLight(cairo_t* cr, const Look& look) {
    // The coordinates below are laid out around x = 30; the shift moves that to 55, half of the
    // 110 pixel width, and leaves room on the right for the arm. It applies to everything drawn
    // afterwards in this context.
    cairo_translate(cr, 25, 0);  // the pole stands in the middle of the picture
    groundShadow(cr, 30, 206, 24, 6);
    roundedRect(cr, 16, 194, 28, 14, 5);
    paint(cr, look.main);
    roundedRect(cr, 25, 40, 10, 160, 5);
    fillSoftKeep(cr, palette::kMetal);
    decorate(cr, look.pattern == 1 ? 1 : 0, look.main, 0.8);
    outline(cr);
    // An arm to the right holding the head; the double shapes carry a second head.
    cairo_move_to(cr, 30, 46);
    cairo_curve_to(cr, 30, 24, 52, 20, 62, 34);
    cairo_set_line_width(cr, 6);
    setColor(cr, palette::kMetal);
    cairo_stroke(cr);
    lanternHead(cr, look.shape, 62, 48, 12, look);
    ellipse(cr, 30, 36, 7, 7);
    paint(cr, look.accent, 0.6);
}

// A friendly animal sitting on a pedestal: lion, bear, owl, rabbit, cat.
void animalFigure(cairo_t* cr, int kind, double cx, double base, double s, Color body, Color accent) {
    // The base is the y of the ground under the animal and s scales the whole figure. The wings
    // must come before the body: they reach 0.7 * s to each side and the body 0.55 * s, so only
    // their outer edges stay visible.
    if (kind == 2) {  // the owl's folded wings
        for (double d : {-1.0, 1.0}) {
            ellipse(cr, cx + d * s * 0.5, base - s * 0.6, s * 0.2, s * 0.42);
            paint(cr, darker(body, 0.15));
        }
    }
    ellipse(cr, cx, base - s * 0.55, s * 0.55, s * 0.6);
    fillSoftKeep(cr, body);
    outline(cr);
    // The head's centre. The head reaches down to 0.98 * s above the base and the body up to 1.15
    // * s, so the two overlap and no gap shows at the neck.
    const double hy = base - s * 1.35;
    // The mane and the ears are drawn before the head, which then hides their inner ends. The
    // mane's notches lie at 0.48 * s, outside the head's 0.4 * s, so it shows as a full ring.
    if (kind == 0) {  // mane
        star(cr, cx, hy, s * 0.62, s * 0.48, 12);
        paint(cr, accent);
    }
    if (kind == 1) {
        ellipse(cr, cx - s * 0.32, hy - s * 0.32, s * 0.15, s * 0.15);
        paint(cr, body);
        ellipse(cr, cx + s * 0.32, hy - s * 0.32, s * 0.15, s * 0.15);
        paint(cr, body);
    }
    if (kind == 3) {
        ellipse(cr, cx - s * 0.16, hy - s * 0.6, s * 0.1, s * 0.32);
        paint(cr, body);
        ellipse(cr, cx + s * 0.16, hy - s * 0.6, s * 0.1, s * 0.32);
        paint(cr, body);
    }
    // The owl shares the cat's pointed ears, as tufts. The factor d mirrors the triangle about cx.
    if (kind == 4 || kind == 2) {
        for (double d : {-1.0, 1.0}) {
            cairo_move_to(cr, cx + d * s * 0.38, hy - s * 0.05);
            cairo_line_to(cr, cx + d * s * 0.34, hy - s * 0.55);
            cairo_line_to(cr, cx + d * s * 0.1, hy - s * 0.3);
            cairo_close_path(cr);
            paint(cr, body);
        }
    }
    ellipse(cr, cx, hy, s * 0.4, s * 0.37);
    paint(cr, body);
    if (kind == 2) {  // owl: big eyes, beak
        for (double d : {-1.0, 1.0}) {
            ellipse(cr, cx + d * s * 0.17, hy, s * 0.14, s * 0.14);
            paint(cr, palette::kWhite, 0.5);
        }
        cairo_move_to(cr, cx - s * 0.07, hy + s * 0.1);
        cairo_line_to(cr, cx + s * 0.07, hy + s * 0.1);
        cairo_line_to(cr, cx, hy + s * 0.24);
        cairo_close_path(cr);
        paint(cr, palette::kOrange, 0.5);
    } else {
        ellipse(cr, cx, hy + s * 0.12, s * 0.15, s * 0.11);
        paint(cr, lighter(body, 0.5), 0.5);
    }
    // The pupils come after the face so that they land on top of the owl's white eyes.
    for (double d : {-1.0, 1.0}) {
        ellipse(cr, cx + d * s * 0.17, hy - s * 0.02, s * 0.05, s * 0.06);
        setColor(cr, palette::kInk);
        cairo_fill(cr);
    }
    for (double d : {-1.0, 1.0}) {  // paws
        ellipse(cr, cx + d * s * 0.25, base - s * 0.08, s * 0.17, s * 0.1);
        paint(cr, lighter(body, 0.2), 0.6);
    }
}

// Here base is the bottom of the block and h its height without the slabs. The upper slab's top
// edge is at base - h - 8, which is where a figure has to stand.
void pedestal(cairo_t* cr, double cx, double base, double w, double h, const Look& look) {
    roundedRect(cr, cx - w / 2, base - h, w, h, 6);
    fillSoftKeep(cr, palette::kStone);
    decorate(cr, look.pattern, look.main, 0.5);
    outline(cr);
    roundedRect(cr, cx - w / 2 - 6, base - h - 8, w + 12, 12, 5);
    paint(cr, lighter(palette::kStone, 0.2));
    roundedRect(cr, cx - w / 2 - 6, base - 10, w + 12, 12, 5);
    paint(cr, lighter(palette::kStone, 0.2));
}

void gateStatue(cairo_t* cr, const Look& look) {
    groundShadow(cr, 50, 176, 44, 7);
    pedestal(cr, 50, 178, 64, 58, look);
    // The figure's base of 112 is the top of the pedestal: 178 - 58 - 8. Change the two calls
    // together, or the animal floats or sinks.
    animalFigure(cr, look.shape, 50, 112, 58, mix(palette::kStone, look.main, 0.55), look.accent);
}

void statue(cairo_t* cr, const Look& look) {
    groundShadow(cr, 70, 222, 62, 9);
    pedestal(cr, 70, 224, 96, 70, look);
    const Color body = mix(palette::kStone, look.main, 0.6);
    // The top of the pedestal again, 224 - 70 - 8 = 146; the shapes below are placed upwards from
    // it.
    const double cx = 70, base = 146;
    switch (look.shape) {
    case 0:  // a big star
        star(cr, cx, base - 62, 62, 28, 5);
        fillSoftKeep(cr, body);
        outline(cr);
        break;
    case 1:  // a heart on a stem
        // The stem goes first so that the heart covers its upper end.
        cairo_rectangle(cr, cx - 5, base - 50, 10, 50);
        paint(cr, body);
        heart(cr, cx, base - 82, 48);
        fillSoftKeep(cr, body);
        outline(cr);
        break;
    case 2:  // a sitting bear
        animalFigure(cr, 1, cx, base, 70, body, look.accent);
        break;
    case 3:  // a dolphin leaping from a wave
        cairo_move_to(cr, cx - 50, base);
        cairo_curve_to(cr, cx - 40, base - 40, cx - 10, base - 110, cx + 30, base - 120);
        cairo_curve_to(cr, cx + 20, base - 100, cx + 40, base - 90, cx + 50, base - 96);
        cairo_curve_to(cr, cx + 20, base - 60, cx - 10, base - 30, cx - 20, base);
        cairo_close_path(cr);
        fillSoftKeep(cr, body);
        outline(cr);
        ellipse(cr, cx + 18, base - 104, 4, 4);
        setColor(cr, palette::kInk);
        cairo_fill(cr);
        break;
    default:  // a smiling sun
        // The rays reach 64 pixels and their notches 46, so the disc of radius 40 leaves a ring of
        // rays around it.
        star(cr, cx, base - 66, 64, 46, 12);
        paint(cr, body);
        ellipse(cr, cx, base - 66, 40, 40);
        paint(cr, lighter(body, 0.2));
        for (double d : {-1.0, 1.0}) {
            ellipse(cr, cx + d * 13, base - 72, 4, 5);
            setColor(cr, palette::kInk);
            cairo_fill(cr);
        }
        // With y pointing down, the angles from 0.2 to 0.8 pi run through the lowest point of the
        // circle, which bends the mouth into a smile.
        cairo_arc(cr, cx, base - 64, 16, 0.2 * kPi, 0.8 * kPi);
        outline(cr, 0.8);
        break;
    }
    shine(cr, cx - 50, base - 130, 60, 80);
}

// Shared by the drawing function and fountainArt, since the spout is placed relative to the
// picture's centre.
constexpr int kFountainW = 300, kFountainH = 340;

// Each case only builds a closed path; the shared lines at the end fill, decorate and outline it,
// so that path has to survive until the outline.
void basin(cairo_t* cr, int shape, double cx, double cy, double rx, double ry, Color c, int pattern) {
    switch (shape) {
    case 0: ellipse(cr, cx, cy, rx, ry); break;
    case 1: {  // scalloped
        cairo_new_sub_path(cr);
        for (int i = 0; i < 16; ++i) {
            const double a = i * kPi / 8;
            // Sixteen half circles facing outwards, which cairo joins with straight lines. Their
            // radius depends on rx alone, so the scallops stay round although the basin is
            // flattened.
            cairo_arc(cr, cx + rx * 0.9 * std::cos(a), cy + ry * 0.9 * std::sin(a), rx * 0.16, a - kPi / 2,
                      a + kPi / 2);
        }
        cairo_close_path(cr);
        break;
    }
    case 2: roundedRect(cr, cx - rx, cy - ry, 2 * rx, 2 * ry, ry * 0.5); break;
    case 3: {  // octagon
        // The corners are turned by pi / 8, which puts flat sides at the front, back, left and
        // right.
        cairo_new_sub_path(cr);
        for (int i = 0; i < 8; ++i)
            cairo_line_to(cr, cx + rx * std::cos(i * kPi / 4 + kPi / 8), cy + ry * std::sin(i * kPi / 4 + kPi / 8));
        cairo_close_path(cr);
        break;
    }
    default: {  // flower
        cairo_new_sub_path(cr);
        for (int i = 0; i <= 60; ++i) {
            // The factor k swings between 0.88 and 1.12 six times per turn, giving six petals.
            // Dividing by 1.1 brings the tips back to about 1.02 times the given radius.
            const double a = i * 2 * kPi / 60, k = 1 + 0.12 * std::cos(6 * a);
            cairo_line_to(cr, cx + rx * k * std::cos(a) / 1.1, cy + ry * k * std::sin(a) / 1.1);
        }
        cairo_close_path(cr);
        break;
    }
    }
    fillSoftKeep(cr, c);
    decorate(cr, pattern, palette::kWhite, 0.4);
    outline(cr);
}

void fountain(cairo_t* cr, const Look& look) {
    // The park's water emitter stands on the variant's spout: the nozzle is drawn right there.
    const catalogue::MapPoint centre = catalogue::fountain().pieces.front().position;
    const catalogue::MapPoint spout = catalogue::scenery::fountainSpout(look.variant);
    const double cx = kFountainW / 2.0, cy = kFountainH / 2.0;
    // One map unit is one pixel, but map y grows upwards, hence the minus. A spout 60 units above
    // the centre gives spoutY = 170 - 60 = 110.
    const double spoutX = cx + (spout.x - centre.x), spoutY = cy - (spout.y - centre.y);
    groundShadow(cr, cx, cy + 132, 140, 28);
    const Color stone = mix(palette::kStone, look.main, 0.45);
    // The big basin: a rim seen from slightly above with water inside.
    basin(cr, look.shape, cx, cy + 110, 136, 46, stone, look.pattern);
    ellipse(cr, cx, cy + 104, 112, 32);
    // The gradient spans exactly the height of the water ellipse, 104 - 32 = 72 to 104 + 32 = 136
    // below the centre.
    cairo_pattern_t* w = cairo_pattern_create_linear(0, cy + 72, 0, cy + 136);
    cairo_pattern_add_color_stop_rgb(w, 0, 0.55, 0.82, 0.97);
    cairo_pattern_add_color_stop_rgb(w, 1, 0.30, 0.62, 0.90);
    cairo_set_source(cr, w);
    cairo_fill(cr);
    cairo_pattern_destroy(w);
    for (double r : {0.45, 0.75}) {  // ripples
        ellipse(cr, cx, cy + 104, 112 * r, 32 * r);
        cairo_set_line_width(cr, 3);
        setColor(cr, palette::kWhite, 0.5);
        cairo_stroke(cr);
    }
    // The column up to the spout with a small bowl under it.
    const double bowlY = spoutY + 20;
    // The column ends at the middle of the water surface and is drawn after it, so it seems to
    // stand in the pool. Its height is positive only while the spout is less than 84 pixels below
    // the picture's centre.
    roundedRect(cr, spoutX - 14, bowlY, 28, cy + 104 - bowlY, 8);
    fillSoftKeep(cr, stone);
    outline(cr);
    cairo_move_to(cr, spoutX - 50, bowlY);
    cairo_curve_to(cr, spoutX - 44, bowlY + 26, spoutX + 44, bowlY + 26, spoutX + 50, bowlY);
    cairo_close_path(cr);
    paint(cr, lighter(stone, 0.15));
    ellipse(cr, spoutX, bowlY, 50, 9);
    paint(cr, {0.55, 0.82, 0.97}, 0.6);
    // The nozzle: a little ball, flower or fish mouth the water springs from.
    if (look.shape == 4) {
        star(cr, spoutX, spoutY + 6, 14, 8, 6);
    } else {
        ellipse(cr, spoutX, spoutY + 8, 10, 10);
    }
    paint(cr, look.accent, 0.7);
    // Falling water curtains from the bowl.
    cairo_set_line_width(cr, 5);
    setColor(cr, {0.75, 0.92, 1.0}, 0.8);
    // Each curtain starts just inside the bowl's edge and lands 66 pixels from the spout, within
    // the water's half width of 112 when the spout is near the middle.
    for (double d : {-1.0, 1.0}) {
        cairo_move_to(cr, spoutX + d * 46, bowlY + 4);
        cairo_curve_to(cr, spoutX + d * 60, bowlY + 20, spoutX + d * 64, cy + 80, spoutX + d * 66, cy + 98);
        cairo_stroke(cr);
    }
}

void bridge(cairo_t* cr, const Look& look) {
    groundShadow(cr, 150, 160, 140, 10);
    const Color deck = look.shape == 3 ? palette::kStone : mix(palette::kWood, look.main, 0.35);
    // Deck as an arch.
    cairo_move_to(cr, 8, 150);
    // A cubic curve rises to three quarters of its control points' height, so 80 pixels here give
    // a crown 60 above the ends, at y = 90. The underside's crown is at 112, making the deck 22
    // thick there and 16 at the ends.
    cairo_curve_to(cr, 80, 70, 220, 70, 292, 150);
    cairo_line_to(cr, 292, 166);
    cairo_curve_to(cr, 220, 94, 80, 94, 8, 166);
    cairo_close_path(cr);
    fillSoftKeep(cr, deck);
    decorate(cr, look.pattern == 0 ? 6 : look.pattern, palette::kWhite, 0.3);
    outline(cr);
    // Railing: posts along the arch and a rail, by shape.
    auto archY = [](double x) {
        // A parabola over x that meets the deck's upper curve at both ends and at the crown: x =
        // 150 gives t = 0.5 and y = 90. In between it follows the curve closely, within a few
        // pixels.
        const double t = (x - 8) / 284;
        return 150 - 4 * t * (1 - t) * 60;
    };
    if (look.shape == 3) {  // a solid stone parapet
        // One closed outline: up the left end, along the top from left to right, then back along
        // the deck.
        cairo_move_to(cr, 16, archY(16));
        for (double x = 16; x <= 284; x += 8) cairo_line_to(cr, x, archY(x) - 40);
        for (double x = 284; x >= 16; x -= 8) cairo_line_to(cr, x, archY(x));
        cairo_close_path(cr);
        fillSoftKeep(cr, lighter(palette::kStone, 0.1));
        decorate(cr, 6, look.main, 0.35);
        outline(cr);
    }
    // Nine posts from x = 20 to 280, none of them for the parapet. Upright posts reach 2 pixels
    // below the deck line so that no gap shows at their feet.
    for (int i = 0; i <= 8 && look.shape != 3; ++i) {
        const double x = 20 + i * 32.5, y = archY(x);
        if (look.shape == 2) {
            heart(cr, x, y - 26, 11);
            paint(cr, look.accent, 0.7);
        } else {
            roundedRect(cr, x - 5, y - 40, 10, 42, 4);
            paint(cr, look.accent, 0.7);
            if (look.shape == 4) {
                ellipse(cr, x, y - 44, 8, 8);
                paint(cr, look.main, 0.7);
            }
        }
    }
    cairo_move_to(cr, 20, archY(20) - 36);
    // For shape 1 the rail waves by up to 8 pixels. The sine passes half a period per post gap of
    // 32.5, so it is zero at each post, and the rail rises and dips in alternate gaps.
    for (double x = 20; x <= 280; x += 10)
        cairo_line_to(cr, x, archY(x) - 36 - (look.shape == 1 ? 8 * std::sin((x - 20) / 32.5 * kPi) : 0));
    cairo_set_line_width(cr, 12);
    setColor(cr, palette::kInk, 0.85);
    // The path is kept for a second, narrower stroke; 12 against 7 pixels leaves a dark edge of
    // 2.5 on both sides.
    cairo_stroke_preserve(cr);
    cairo_set_line_width(cr, 7);
    setColor(cr, look.main);
    cairo_stroke(cr);
}

}  // namespace

// The size must agree with the fixed coordinates in the drawing function: lamp is built around x =
// 36, half of 72. The same holds for the other items, except that the fountain takes its centre
// from the shared constants.
Art lampArt() { return {72, 172, lamp}; }
Art streetLightArt() { return {110, 214, streetLight}; }
Art gateStatueArt() { return {100, 184, gateStatue}; }
Art statueArt() { return {140, 232, statue}; }
Art fountainArt() { return {kFountainW, kFountainH, fountain}; }
Art bridgeArt() { return {300, 172, bridge}; }

}  // namespace assetgen
