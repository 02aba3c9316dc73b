// Playground parts, the swing, the chair and the benches.
#include "Items.h"

#include <cmath>

namespace assetgen {

namespace {

constexpr double kPi = 3.14159265358979323846;

void post(cairo_t* cr, double x, double y0, double y1, double w, Color c) {
    // y0 is the top and y1 the foot, with x the middle; a corner radius of half the width rounds
    // both ends.
    roundedRect(cr, x - w / 2, y0, w, y1 - y0, w / 2);
    paint(cr, c);
}

// The roof of a tower or house over [x0, x1] resting on y, by shape.
void roof(cairo_t* cr, int shape, double x0, double x1, double y, double height, const Look& look) {
    const double cx = (x0 + x1) / 2, w = x1 - x0;
    switch (shape) {
    case 0:  // gable
        cairo_move_to(cr, x0 - w * 0.1, y);
        cairo_line_to(cr, cx, y - height);
        cairo_line_to(cr, x1 + w * 0.1, y);
        cairo_close_path(cr);
        break;
    case 1:  // dome
        cairo_move_to(cr, x0 - w * 0.05, y);
        // A curve with both controls at 1.2 heights rises to three quarters of that, so the dome
        // tops out at 0.9 of the height.
        cairo_curve_to(cr, x0 - w * 0.05, y - height * 1.2, x1 + w * 0.05, y - height * 1.2, x1 + w * 0.05, y);
        cairo_close_path(cr);
        break;
    case 2: {  // castle battlements
        const double top = y - height * 0.6, notch = w / 5;
        cairo_move_to(cr, x0, y);
        cairo_line_to(cr, x0, top);
        for (int i = 0; i < 5; ++i) {
            // Each fifth goes half along the wall top, then half at merlon height, raised when i
            // is even, so three merlons stand up. Over the slide w is 92: a notch is 18.4 and a
            // merlon rises 11.
            const double nx = x0 + i * notch;
            cairo_line_to(cr, nx + notch * 0.5, top);
            cairo_line_to(cr, nx + notch * 0.5, top + (i % 2 == 0 ? -notch * 0.6 : 0));
            cairo_line_to(cr, nx + notch, top + (i % 2 == 0 ? -notch * 0.6 : 0));
        }
        cairo_line_to(cr, x1, top);
        cairo_line_to(cr, x1, y);
        cairo_close_path(cr);
        break;
    }
    case 3:  // tall cone with a pennant
        cairo_move_to(cr, x0 - w * 0.08, y);
        cairo_curve_to(cr, cx - w * 0.2, y - height * 0.6, cx - w * 0.05, y - height * 1.2, cx, y - height * 1.5);
        cairo_curve_to(cr, cx + w * 0.05, y - height * 1.2, cx + w * 0.2, y - height * 0.6, x1 + w * 0.08, y);
        cairo_close_path(cr);
        break;
    default:  // mushroom cap
        cairo_move_to(cr, x0 - w * 0.25, y);
        cairo_curve_to(cr, x0 - w * 0.25, y - height * 1.3, x1 + w * 0.25, y - height * 1.3, x1 + w * 0.25, y);
        cairo_curve_to(cr, cx + w * 0.3, y + height * 0.12, cx - w * 0.3, y + height * 0.12, x0 - w * 0.25, y);
        cairo_close_path(cr);
        break;
    }
    // A mushroom cap is red whatever the look says; the other roofs take its accent.
    fillSoftKeep(cr, shape == 4 ? palette::kRed : look.accent);
    if (shape == 4) {
        cairo_save(cr);
        cairo_clip_preserve(cr);
        setColor(cr, palette::kWhite, 0.95);
        for (int i = 0; i < 3; ++i)
            ellipse(cr, x0 + w * (0.1 + i * 0.4), y - height * (0.45 + (i % 2) * 0.25), w * 0.11, height * 0.14);
        cairo_fill(cr);
        cairo_restore(cr);
    } else {
        // The roof gets pattern 1 where the look has pattern 0, and pattern 0 elsewhere, so it
        // differs from the walls below, which use the look's own pattern.
        decorate(cr, look.pattern == 0 ? 1 : 0, palette::kWhite, 0.3);
    }
    outline(cr);
    if (shape == 3) {
        // The pole runs from the cone's tip at 1.5 heights up to 1.85, and the flag hangs from its
        // top down to 1.65, in the main colour against the accent of the cone.
        cairo_move_to(cr, cx, y - height * 1.5);
        cairo_line_to(cr, cx, y - height * 1.85);
        outline(cr, 0.6);
        cairo_move_to(cr, cx, y - height * 1.85);
        cairo_line_to(cr, cx + w * 0.3, y - height * 1.75);
        cairo_line_to(cr, cx, y - height * 1.65);
        cairo_close_path(cr);
        paint(cr, look.main, 0.6);
    }
}

// Paints from back to front: posts and rungs, the cabin over them, the roof on the cabin, and the
// chute last so that its upper end covers part of the cabin's right edge.
void slide(cairo_t* cr, const Look& look) {
    groundShadow(cr, 140, 214, 120, 14);
    const Color trim = look.trim;
    post(cr, 40, 90, 218, 12, trim);
    post(cr, 112, 90, 218, 12, trim);
    // Rungs fall at y 120, 144, 168 and 192; the cabin, which reaches down to 148, then hides the
    // first two.
    for (double y = 120; y < 215; y += 24) {  // ladder rungs
        cairo_move_to(cr, 40, y);
        cairo_line_to(cr, 112, y);
        cairo_set_line_width(cr, 7);
        setColor(cr, darker(trim, 0.15));
        cairo_stroke(cr);
    }
    roundedRect(cr, 28, 96, 98, 52, 10);
    fillSoftKeep(cr, look.accent);
    decorate(cr, look.pattern, palette::kWhite);
    outline(cr);
    ellipse(cr, 76, 122, 13, 13);
    paint(cr, lighter(palette::kBlue, 0.5));
    roof(cr, look.shape, 30, 122, 96, 48, look);
    // The chute, curving down to the right.
    cairo_move_to(cr, 112, 104);
    // The outline goes down the upper edge and returns along the lower one, from 30 deep at the
    // cabin to 22 at the end.
    cairo_curve_to(cr, 170, 104, 185, 200, 252, 196);
    cairo_line_to(cr, 252, 218);
    cairo_curve_to(cr, 175, 222, 160, 132, 112, 134);
    cairo_close_path(cr);
    fillSoftKeep(cr, look.main);
    // The chute gets pattern 0 or 1 and no other: any decoration of the look becomes pattern 1
    // here.
    decorate(cr, look.pattern == 0 ? 0 : 1, palette::kWhite, 0.35);
    outline(cr);
    cairo_move_to(cr, 118, 112);
    cairo_curve_to(cr, 166, 114, 182, 196, 246, 203);
    cairo_set_line_width(cr, 4);
    setColor(cr, palette::kWhite, 0.6);
    cairo_stroke(cr);
}

void seesawPivot(cairo_t* cr, int shape, double cx, double base, Color c) {
    switch (shape) {
    case 0:
        cairo_move_to(cr, cx - 30, base);
        cairo_line_to(cr, cx, base - 48);
        cairo_line_to(cr, cx + 30, base);
        cairo_close_path(cr);
        break;
    case 1:
        // With y down, the angles from pi to 2 pi pass over the top, so this is the upper half of
        // a circle standing on base.
        cairo_arc(cr, cx, base, 34, kPi, 2 * kPi);
        cairo_close_path(cr);
        break;
    case 2: heart(cr, cx, base - 28, 30); break;
    case 3: star(cr, cx, base - 26, 34, 15, 5); break;
    default: roundedRect(cr, cx - 26, base - 46, 52, 46, 12); break;
    }
    paint(cr, c);
}

void seesaw(cairo_t* cr, const Look& look) {
    groundShadow(cr, 125, 136, 112, 12);
    seesawPivot(cr, look.shape, 125, 138, look.accent);
    cairo_save(cr);
    // From here the origin is the pivot bolt at (125, 92), so the board's coordinates are
    // symmetric about 0. A turn of -0.2 radians, about 11 degrees, lifts the right end: 118 out,
    // it rises some 23 pixels.
    cairo_translate(cr, 125, 92);
    cairo_rotate(cr, -0.2);
    for (double x : {-98.0, 98.0}) {  // handles
        cairo_move_to(cr, x, -8);
        cairo_line_to(cr, x, -34);
        cairo_set_line_width(cr, 7);
        setColor(cr, palette::kMetal);
        cairo_stroke(cr);
        ellipse(cr, x, -36, 9, 6);
        paint(cr, look.accent, 0.7);
    }
    roundedRect(cr, -118, -10, 236, 20, 10);
    fillSoftKeep(cr, look.main);
    decorate(cr, look.pattern, palette::kWhite);
    outline(cr);
    // The seats cover -108..-78 and 78..108, mirrored about the bolt, and overlap the board's top
    // edge at -10.
    for (double x : {-108.0, 78.0}) {
        roundedRect(cr, x, -20, 30, 14, 6);
        paint(cr, look.trim, 0.7);
    }
    cairo_restore(cr);
    // Painted after the restore, at the very point the board turned about, so the bolt marks its
    // axis.
    ellipse(cr, 125, 92, 7, 7);
    paint(cr, palette::kMetal, 0.6);
}

void playhouse(cairo_t* cr, const Look& look) {
    groundShadow(cr, 120, 226, 104, 12);
    roundedRect(cr, 42, 112, 156, 114, 8);
    fillSoftKeep(cr, look.main);
    decorate(cr, look.pattern, palette::kWhite, 0.4);
    outline(cr);
    // The roof comes after the walls and its base lies 2 pixels below their top at 112, which
    // hides the join.
    roof(cr, look.shape, 42, 198, 114, 70, look);
    // Door and window.
    cairo_move_to(cr, 96, 226);
    cairo_line_to(cr, 96, 176);
    // The arc starts at (96, 176), where the line ended, and leaves at (144, 176), so the door's
    // round top joins its sides without a step.
    cairo_arc(cr, 120, 176, 24, kPi, 2 * kPi);
    cairo_line_to(cr, 144, 226);
    cairo_close_path(cr);
    paint(cr, look.trim);
    ellipse(cr, 137, 204, 4, 4);
    setColor(cr, palette::kInk);
    cairo_fill(cr);
    roundedRect(cr, 58, 130, 30, 30, 6);
    paint(cr, lighter(palette::kBlue, 0.55));
    roundedRect(cr, 152, 130, 30, 30, 15);
    paint(cr, lighter(palette::kBlue, 0.55));
}

void springRider(cairo_t* cr, const Look& look) {
    groundShadow(cr, 85, 160, 60, 9);
    ellipse(cr, 85, 158, 34, 8);
    paint(cr, palette::kMetal);
    cairo_move_to(cr, 85, 154);
    // Even and odd steps swing between x 71 and 99 while y climbs from 150 to 115, then the line
    // returns to the middle. The body painted later covers the upper coils.
    for (int i = 0; i < 8; ++i) cairo_line_to(cr, 85 + (i % 2 ? 14 : -14), 150 - i * 5);
    cairo_line_to(cr, 85, 112);
    cairo_set_line_width(cr, 6);
    setColor(cr, palette::kMetal);
    cairo_stroke(cr);
    const Color body = look.main;
    // Tail, body, legs.
    ellipse(cr, 30, 86, 12, 9);
    paint(cr, look.accent);
    ellipse(cr, 80, 98, 52, 26);
    fillSoftKeep(cr, body);
    decorate(cr, look.pattern, palette::kWhite, 0.45);
    outline(cr);
    // Ears by animal: horse, bunny, bear, cat, duck.
    const double hx = 128, hy = 62;
    // Ears go on before the head, whose ellipse then covers their roots. Shape 4 has none and gets
    // a beak below instead of a muzzle.
    switch (look.shape) {
    case 0:
        cairo_move_to(cr, hx - 14, hy - 18);
        cairo_line_to(cr, hx - 8, hy - 42);
        cairo_line_to(cr, hx + 2, hy - 20);
        cairo_close_path(cr);
        paint(cr, body);
        break;
    case 1:
        ellipse(cr, hx - 12, hy - 38, 8, 24);
        paint(cr, body);
        ellipse(cr, hx + 8, hy - 38, 8, 24);
        paint(cr, body);
        break;
    case 2:
        ellipse(cr, hx - 20, hy - 20, 11, 11);
        paint(cr, body);
        ellipse(cr, hx + 18, hy - 20, 11, 11);
        paint(cr, body);
        break;
    case 3:
        cairo_move_to(cr, hx - 24, hy - 10);
        cairo_line_to(cr, hx - 20, hy - 40);
        cairo_line_to(cr, hx - 4, hy - 24);
        cairo_close_path(cr);
        paint(cr, body);
        cairo_move_to(cr, hx + 24, hy - 10);
        cairo_line_to(cr, hx + 20, hy - 40);
        cairo_line_to(cr, hx + 4, hy - 24);
        cairo_close_path(cr);
        paint(cr, body);
        break;
    default: break;
    }
    ellipse(cr, hx, hy, 27, 25);
    paint(cr, body);
    if (look.shape == 4) {
        ellipse(cr, hx + 26, hy + 6, 16, 7);
        paint(cr, palette::kOrange);
    } else {
        ellipse(cr, hx + 14, hy + 10, 11, 8);
        paint(cr, lighter(body, 0.5), 0.6);
    }
    ellipse(cr, hx + 6, hy - 6, 4.5, 5.5);
    setColor(cr, palette::kInk);
    cairo_fill(cr);
    ellipse(cr, hx - 10, hy + 6, 6, 4);
    setColor(cr, palette::kPink, 0.7);
    cairo_fill(cr);
    // Handle and legs.
    cairo_move_to(cr, hx - 30, hy + 4);
    cairo_line_to(cr, hx - 44, hy - 6);
    cairo_set_line_width(cr, 6);
    setColor(cr, palette::kMetal);
    cairo_stroke(cr);
    // The legs come after the body and lie over its lower edge, a little darker so that they stand
    // out from it.
    for (double x : {52.0, 104.0}) {
        roundedRect(cr, x - 8, 110, 16, 22, 8);
        paint(cr, darker(body, 0.1), 0.8);
    }
}

void sandbox(cairo_t* cr, const Look& look) {
    groundShadow(cr, 120, 128, 116, 26);
    const double cx = 120, cy = 94, rx = 104, ry = 46;
    // The switch leaves the box outline as the current path for the three calls after it. A new
    // shape must do the same and paint its extras first, as the turtle does.
    switch (look.shape) {
    case 0: roundedRect(cr, cx - rx, cy - ry, 2 * rx, 2 * ry, 16); break;
    case 1: ellipse(cr, cx, cy, rx, ry); break;
    case 2:
        cairo_move_to(cr, cx - rx, cy);
        cairo_line_to(cr, cx - rx * 0.55, cy - ry);
        cairo_line_to(cr, cx + rx * 0.55, cy - ry);
        cairo_line_to(cr, cx + rx, cy);
        cairo_line_to(cr, cx + rx * 0.55, cy + ry);
        cairo_line_to(cr, cx - rx * 0.55, cy + ry);
        cairo_close_path(cr);
        break;
    case 3:  // boat
        cairo_move_to(cr, cx - rx, cy - ry * 0.7);
        cairo_line_to(cr, cx + rx, cy - ry * 0.7);
        cairo_curve_to(cr, cx + rx * 0.8, cy + ry, cx - rx * 0.8, cy + ry, cx - rx, cy - ry * 0.7);
        cairo_close_path(cr);
        break;
    default:  // turtle: head and feet first, then the shell
        ellipse(cr, cx + rx + 6, cy - 4, 20, 16);
        paint(cr, palette::kGreen);
        for (double fx : {-0.6, 0.6}) {
            ellipse(cr, cx + rx * fx, cy + ry + 2, 16, 10);
            paint(cr, palette::kGreen);
        }
        ellipse(cr, cx + rx + 12, cy - 8, 3.5, 3.5);
        setColor(cr, palette::kInk);
        cairo_fill(cr);
        ellipse(cr, cx, cy, rx, ry);
        break;
    }
    fillSoftKeep(cr, look.main);
    decorate(cr, look.pattern, palette::kWhite, 0.45);
    outline(cr);
    // The sand is one ellipse for all five boxes, 78% of the half width and 62% of the half
    // height: about 81 x 29 around (120, 96).
    ellipse(cr, cx, cy + 2, rx * 0.78, ry * 0.62);
    paint(cr, {0.98, 0.87, 0.56}, 0.6);
    // Bucket and spade.
    cairo_move_to(cr, cx - 46, cy - 12);
    cairo_line_to(cr, cx - 18, cy - 12);
    cairo_line_to(cr, cx - 22, cy + 16);
    cairo_line_to(cr, cx - 42, cy + 16);
    cairo_close_path(cr);
    paint(cr, look.accent, 0.7);
    cairo_move_to(cr, cx + 20, cy + 14);
    cairo_line_to(cr, cx + 50, cy - 20);
    cairo_set_line_width(cr, 5);
    setColor(cr, palette::kWood);
    cairo_stroke(cr);
    ellipse(cr, cx + 16, cy + 18, 10, 7);
    paint(cr, look.trim, 0.7);
}

// The swing's frame over two seats, by shape.
void swing(cairo_t* cr, const Look& look) {
    groundShadow(cr, 120, 190, 112, 10);
    const Color frame = look.shape == 4 ? palette::kWood : look.accent;
    const double top = 34;
    switch (look.shape) {
    case 0:
    case 3:
        for (double x : {26.0, 214.0}) {
            cairo_move_to(cr, x - 18, 194);
            cairo_line_to(cr, x, top);
            cairo_line_to(cr, x + 18, 194);
            cairo_set_line_width(cr, 12);
            setColor(cr, palette::kInk, 0.85);
            cairo_stroke_preserve(cr);
            cairo_set_line_width(cr, 7);
            setColor(cr, frame);
            cairo_stroke(cr);
        }
        roundedRect(cr, 14, top - 8, 212, 16, 8);
        paint(cr, frame);
        // Shape 3 reuses the A-frames of shape 0 and adds a gable from y 30 up to 0, the top edge
        // of the picture.
        if (look.shape == 3) {
            cairo_move_to(cr, 6, top - 4);
            cairo_line_to(cr, 120, top - 34);
            cairo_line_to(cr, 234, top - 4);
            cairo_close_path(cr);
            fillSoftKeep(cr, look.main);
            decorate(cr, 1, palette::kWhite, 0.35);
            outline(cr);
        }
        break;
    case 1:
    case 2: {
        const int bands = look.shape == 2 ? 4 : 1;
        const Color rainbow[] = {palette::kRed, palette::kYellow, palette::kGreen, palette::kBlue};
        for (int i = 0; i < bands; ++i) {
            // Bands have radii 104, 95, 86 and 77. With four bands the ink is 10 wide for a step
            // of 9, so neighbours overlap by 1 and no gap shows between them.
            const double inset = i * 9.0;
            // Clears the current point, which cairo_arc would otherwise join to the arc's start.
            cairo_new_path(cr);
            cairo_arc(cr, 120, 120, 104 - inset, kPi, 2 * kPi);
            cairo_set_line_width(cr, bands == 1 ? 16 : 10);
            setColor(cr, palette::kInk, 0.85);
            cairo_stroke_preserve(cr);
            cairo_set_line_width(cr, bands == 1 ? 10 : 6);
            setColor(cr, bands == 1 ? frame : rainbow[i]);
            cairo_stroke(cr);
        }
        // The posts start at 118, 2 above the ends of the arc at y 120, and stand at its outer
        // radius: 120 - 104 is 16, 120 + 104 is 224.
        for (double x : {16.0, 224.0}) post(cr, x, 118, 196, 14, frame);
        break;
    }
    default:
        post(cr, 30, 40, 196, 20, palette::kWood);
        post(cr, 210, 40, 196, 20, palette::kWood);
        roundedRect(cr, 10, 26, 220, 22, 11);
        paint(cr, palette::kWood);
        for (double x : {16.0, 60.0, 186.0, 228.0}) {
            ellipse(cr, x, 24, 16, 12);
            fillSoftKeep(cr, mix(palette::kLeaf, look.accent, 0.25));
            decorate(cr, look.pattern, palette::kWhite, 0.6);
            outline(cr);
        }
        break;
    }
    // Frames with a straight bar take the ropes at 38, inside the bar's 26..42, or 26..48 for
    // shape 4; the arches use 34.
    const double ropeTop = look.shape == 1 || look.shape == 2 ? 34 : top + 4;
    for (double x : {80.0, 160.0}) {
        // The ropes end at 152, inside the seat or tyre, which is then painted over their ends.
        cairo_move_to(cr, x - 18, ropeTop);
        cairo_line_to(cr, x - 18, 152);
        cairo_move_to(cr, x + 18, ropeTop);
        cairo_line_to(cr, x + 18, 152);
        cairo_set_line_width(cr, 3.5);
        setColor(cr, palette::kInk);
        cairo_stroke(cr);
        if (look.shape == 4) {
            ellipse(cr, x, 156, 26, 12);
            // With even-odd, the smaller ellipse becomes a hole in the tyre when both are filled.
            // The rule belongs to the context, so it is set back afterwards; otherwise later
            // overlapping shapes would get holes too.
            cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
            ellipse(cr, x, 155, 12, 5);
            paint(cr, mix({0.3, 0.3, 0.34}, look.main, 0.45));
            cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
        } else {
            roundedRect(cr, x - 26, 148, 52, 16, 7);
            fillSoftKeep(cr, look.main);
            decorate(cr, look.pattern, palette::kWhite, 0.5);
            outline(cr);
        }
    }
}

// A seat back over [x0, x1] from y (its bottom) up by height, by shape.
void backrest(cairo_t* cr, int shape, double x0, double x1, double y, double height) {
    // Builds the path without painting it: up the left side, across the top by shape, down the
    // right. A new case starts at (x0, y) and has to end on x1, since the closing lines below
    // serve all cases.
    const double cx = (x0 + x1) / 2, w = x1 - x0, top = y - height;
    cairo_move_to(cr, x0, y);
    switch (shape) {
    case 0:
        cairo_line_to(cr, x0, top + 10);
        cairo_curve_to(cr, x0, top - 12, x1, top - 12, x1, top + 10);
        break;
    case 1:
        cairo_line_to(cr, x0, top);
        cairo_line_to(cr, x1, top);
        break;
    case 2:
        cairo_line_to(cr, x0, top + height * 0.35);
        cairo_curve_to(cr, x0, top - height * 0.25, cx - w * 0.05, top - height * 0.2, cx, top + height * 0.2);
        cairo_curve_to(cr, cx + w * 0.05, top - height * 0.2, x1, top - height * 0.25, x1, top + height * 0.35);
        break;
    case 3:
        cairo_line_to(cr, x0, top + 8);
        for (int i = 0; i < 4; ++i) {
            // The four scallops share their end points, so the edge is unbroken; controls at top -
            // 12 lift each to about 7 above top.
            const double a = x0 + w * i / 4, b = x0 + w * (i + 1) / 4;
            cairo_curve_to(cr, a, top - 12, b, top - 12, b, top + 8);
        }
        break;
    default:
        cairo_line_to(cr, x0, top + height * 0.3);
        // The peak stands a quarter of the height above top: for the chair, top is 24 and the peak
        // 11.5.
        cairo_line_to(cr, cx, top - height * 0.25);
        cairo_line_to(cr, x1, top + height * 0.3);
        break;
    }
    cairo_line_to(cr, x1, y);
    cairo_close_path(cr);
}

void chair(cairo_t* cr, const Look& look) {
    groundShadow(cr, 75, 112, 66, 8);
    for (double x : {28.0, 122.0}) post(cr, x, 70, 114, 9, look.trim);
    // The backrest ends at 74 and the legs begin at 70, so the seat, from 70 to 92, covers both
    // joins.
    backrest(cr, look.shape, 20, 130, 74, 50);
    fillSoftKeep(cr, look.main);
    decorate(cr, look.pattern, palette::kWhite, 0.45);
    outline(cr);
    roundedRect(cr, 12, 70, 126, 22, 10);
    paint(cr, look.accent);
    for (double x : {12.0, 126.0}) {  // armrests
        roundedRect(cr, x, 56, 12, 30, 6);
        paint(cr, look.trim);
    }
}

void bench(cairo_t* cr, const Look& look, bool front) {
    groundShadow(cr, 85, 100, 78, 9);
    const Color wood = look.main;
    auto legs = [&] {
        for (double x : {26.0, 144.0}) post(cr, x, 60, 104, 10, palette::kMetal);
    };
    auto seat = [&](double y) {
        roundedRect(cr, 10, y, 150, 18, 8);
        fillSoftKeep(cr, wood);
        decorate(cr, look.pattern, palette::kWhite, 0.4);
        outline(cr);
    };
    auto back = [&](double y, double h) {
        backrest(cr, look.shape, 14, 156, y, h);
        fillSoftKeep(cr, wood);
        decorate(cr, look.pattern, palette::kWhite, 0.4);
        outline(cr);
        // Starts 0.65 of the height up and steps by 0.3, stopping more than 6 short of the foot.
        // The front view (58, 44) gives y 29.4 and 42.6, the rear view (86, 62) 45.7 and 64.3.
        for (double s = y - h * 0.65; s < y - 6; s += h * 0.3) {  // slats
            cairo_move_to(cr, 22, s);
            cairo_line_to(cr, 148, s);
        }
        cairo_set_line_width(cr, 3);
        setColor(cr, palette::kInk, 0.3);
        cairo_stroke(cr);
    };
    // The nearest part goes last. From the front that is the seat; from behind it is the back,
    // which reaches down to 86 and so covers most of the seat at 54 to 72.
    if (front) {
        back(58, 44);
        legs();
        seat(58);
    } else {
        legs();
        seat(54);
        back(86, 62);
    }
    for (double x : {10.0, 148.0}) {
        roundedRect(cr, x, front ? 46 : 40, 12, 26, 6);
        paint(cr, look.accent, 0.8);
    }
}

}  // namespace

// Parts are numbered from 1; 5 and any other number give the sandbox. The sizes go with the fixed
// coordinates in the drawers, which don't scale, so change both together.
Art playgroundArt(int part) {
    switch (part) {
    case 1: return {260, 230, slide};
    case 2: return {250, 150, seesaw};
    case 3: return {240, 240, playhouse};
    case 4: return {170, 172, springRider};
    default: return {240, 150, sandbox};
    }
}

Art swingArt() { return {240, 200, swing}; }
Art chairArt() { return {150, 122, chair}; }
Art benchArt(bool front) {
    return {170, 112, [front](cairo_t* cr, const Look& look) { bench(cr, look, front); }};
}

}  // namespace assetgen
