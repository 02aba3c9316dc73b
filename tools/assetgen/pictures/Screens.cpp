// Title, loading, splash, panels, buttons and the hue slider; sizes in design units of the
// 1024 x 768 canvas.
#include "Screens.h"

#include "Scenery.h"

#include <cmath>
#include <tuple>
#include <utility>

namespace assetgen {

namespace {

// Cairo measures angles in radians from the x axis toward positive y, which points down in these
// pictures. So 0.5 * kPi is straight down, 1.5 * kPi is straight up, and an arc with growing
// angles runs clockwise on the screen.
constexpr double kPi = 3.14159265358979323846;

// Lays the outline of the text as a path and paints nothing, so the caller strokes or fills it.
// The ink box, not the baseline, is centred on (cx, cy): the bearings are the offset from the text
// origin to that box and are taken off again. With width 40 and x_bearing 2 around cx 100, the
// origin is 78 and the ink runs from 80 to 120. Any path still open on entry would be painted
// along with the letters.
void textPath(cairo_t* cr, const std::string& text, double cx, double cy, double size) {
    cairo_select_font_face(cr, "Lato", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t e;
    cairo_text_extents(cr, text.c_str(), &e);
    cairo_move_to(cr, cx - e.width / 2 - e.x_bearing, cy - e.height / 2 - e.y_bearing);
    cairo_text_path(cr, text.c_str());
}

}  // namespace

// A round candy button with a white ring; the icon is drawn on top by the caller.
void roundButton(cairo_t* cr, double size, Color c) {
    // The discs are stacked from the back: shadow, white, colour. The white ring is what the
    // colour disc leaves uncovered, from 0.82 to 0.94 of the radius, so about 5 units wide on a
    // button of 84.
    const double r = size / 2;
    ellipse(cr, r, r + size * 0.03, r * 0.96, r * 0.96);
    setColor(cr, palette::kInk, 0.35);
    cairo_fill(cr);
    ellipse(cr, r, r, r * 0.94, r * 0.94);
    setColor(cr, palette::kWhite);
    cairo_fill(cr);
    ellipse(cr, r, r, r * 0.82, r * 0.82);
    fillSoftKeep(cr, c);
    cairo_set_line_width(cr, size * 0.02);
    setColor(cr, darker(c, 0.25));
    cairo_stroke(cr);
    // cairo_arc joins its start to a current point with a straight line if there is one, so the
    // gleam starts from an empty path. Its angles run from just above the left side to just short
    // of the top.
    cairo_new_path(cr);
    cairo_arc(cr, r, r, r * 0.66, 1.1 * kPi, 1.45 * kPi);
    cairo_set_line_width(cr, size * 0.07);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    setColor(cr, palette::kWhite, 0.45);
    cairo_stroke(cr);
}

// Uses up the current path, so a shape that needs several pieces in one colour has to be laid
// completely before this call. The edge is 3 units wide whatever the size of the icon.
void iconFill(cairo_t* cr) {
    setColor(cr, palette::kWhite);
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 3);
    setColor(cr, palette::kInk, 0.35);
    cairo_stroke(cr);
}

// For open lines rather than closed shapes. The stroke clears the path, but the round caps and
// joins stay set on the context and also affect strokes made after it.
void iconStroke(cairo_t* cr, double width) {
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_width(cr, width);
    setColor(cr, palette::kWhite);
    cairo_stroke(cr);
}

// A cream board with a soft coloured frame.
void board(cairo_t* cr, double x, double y, double w, double h, Color frame) {
    // The shadow is narrower than the frame but ends 8 units lower, so it shows below. The cream
    // field is inset by 18 on every side; its height is h - 42 because the frame itself is only h
    // - 6 tall. For y = 6 and h = 548 the cream ends at 530, the frame at 548 and the shadow at
    // 556.
    roundedRect(cr, x + 4, y + 10, w - 8, h - 8, 36);
    setColor(cr, palette::kInk, 0.3);
    cairo_fill(cr);
    roundedRect(cr, x, y, w, h - 6, 36);
    fillSoftKeep(cr, frame);
    cairo_set_line_width(cr, 5);
    setColor(cr, darker(frame, 0.3));
    cairo_stroke(cr);
    roundedRect(cr, x + 18, y + 18, w - 36, h - 42, 24);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, y, 0, y + h);
    cairo_pattern_add_color_stop_rgb(g, 0, 1.0, 0.99, 0.94);
    cairo_pattern_add_color_stop_rgb(g, 1, 1.0, 0.93, 0.80);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    // The context holds its own reference to the pattern from cairo_set_source on, so ours can be
    // dropped once the fill is done. Without this call each board would leak a pattern.
    cairo_pattern_destroy(g);
}

namespace {

enum class Icon {
    Play,
    MusicOn,
    MusicOff,
    SoundOn,
    SoundOff,
    Parent,
    Close,
    Setting,
    Back,
    Save,
    View,
    Reset,
    HowTo,
    Rate,
    More,
    Language,
    Voice
};

// The diagonal is stroked twice from one path, which is why the first stroke preserves it. White
// at 0.12 under red at 0.07 leaves a rim of 0.025 of the size on each side, about 2 units at 84,
// which keeps the red apart from the icon beneath.
void slash(cairo_t* cr, double s) {
    cairo_move_to(cr, s * 0.28, s * 0.28);
    cairo_line_to(cr, s * 0.72, s * 0.72);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, s * 0.12);
    setColor(cr, palette::kWhite);
    cairo_stroke_preserve(cr);
    cairo_set_line_width(cr, s * 0.07);
    setColor(cr, palette::kRed);
    cairo_stroke(cr);
}

void icon(cairo_t* cr, Icon which, double s) {
    const double c = s / 2;
    switch (which) {
    case Icon::Play:
        cairo_move_to(cr, c - s * 0.14, c - s * 0.22);
        cairo_line_to(cr, c + s * 0.25, c);
        cairo_line_to(cr, c - s * 0.14, c + s * 0.22);
        cairo_close_path(cr);
        iconFill(cr);
        break;
    case Icon::MusicOn:
    case Icon::MusicOff:
        ellipse(cr, c - s * 0.12, c + s * 0.16, s * 0.09, s * 0.07);
        ellipse(cr, c + s * 0.14, c + s * 0.10, s * 0.09, s * 0.07);
        iconFill(cr);
        cairo_move_to(cr, c - s * 0.04, c + s * 0.15);
        cairo_line_to(cr, c - s * 0.04, c - s * 0.2);
        cairo_line_to(cr, c + s * 0.22, c - s * 0.26);
        cairo_line_to(cr, c + s * 0.22, c + s * 0.09);
        iconStroke(cr, s * 0.05);
        if (which == Icon::MusicOff) slash(cr, s);
        break;
    case Icon::SoundOn:
    case Icon::SoundOff:
        cairo_move_to(cr, c - s * 0.24, c - s * 0.08);
        cairo_line_to(cr, c - s * 0.12, c - s * 0.08);
        cairo_line_to(cr, c + s * 0.02, c - s * 0.2);
        cairo_line_to(cr, c + s * 0.02, c + s * 0.2);
        cairo_line_to(cr, c - s * 0.12, c + s * 0.08);
        cairo_line_to(cr, c - s * 0.24, c + s * 0.08);
        cairo_close_path(cr);
        iconFill(cr);
        if (which == Icon::SoundOn) {
            for (double r : {0.12, 0.2}) {
                cairo_new_path(cr);
                cairo_arc(cr, c + s * 0.04, c, s * r, -0.3 * kPi, 0.3 * kPi);
                iconStroke(cr, s * 0.045);
            }
        } else {
            slash(cr, s);
        }
        break;
    case Icon::Parent:  // a padlock: for grown-ups
        roundedRect(cr, c - s * 0.18, c - s * 0.04, s * 0.36, s * 0.26, s * 0.05);
        iconFill(cr);
        cairo_new_path(cr);
        cairo_arc(cr, c, c - s * 0.06, s * 0.11, kPi, 2 * kPi);
        iconStroke(cr, s * 0.05);
        ellipse(cr, c, c + s * 0.08, s * 0.035, s * 0.035);
        setColor(cr, palette::kInk, 0.7);
        cairo_fill(cr);
        break;
    case Icon::Close:
        cairo_move_to(cr, c - s * 0.16, c - s * 0.16);
        cairo_line_to(cr, c + s * 0.16, c + s * 0.16);
        cairo_move_to(cr, c + s * 0.16, c - s * 0.16);
        cairo_line_to(cr, c - s * 0.16, c + s * 0.16);
        iconStroke(cr, s * 0.09);
        break;
    case Icon::Setting:  // a gear
        star(cr, c, c, s * 0.27, s * 0.2, 8);
        iconFill(cr);
        ellipse(cr, c, c, s * 0.08, s * 0.08);
        setColor(cr, palette::kBlue);
        cairo_fill(cr);
        break;
    case Icon::Back:  // an arrow home
        cairo_move_to(cr, c + s * 0.2, c);
        cairo_line_to(cr, c - s * 0.16, c);
        iconStroke(cr, s * 0.09);
        cairo_move_to(cr, c - s * 0.02, c - s * 0.16);
        cairo_line_to(cr, c - s * 0.2, c);
        cairo_line_to(cr, c - s * 0.02, c + s * 0.16);
        iconStroke(cr, s * 0.09);
        break;
    case Icon::Save:  // a camera
        roundedRect(cr, c - s * 0.25, c - s * 0.13, s * 0.5, s * 0.32, s * 0.06);
        roundedRect(cr, c - s * 0.1, c - s * 0.2, s * 0.2, s * 0.1, s * 0.03);
        iconFill(cr);
        ellipse(cr, c, c + s * 0.03, s * 0.1, s * 0.1);
        setColor(cr, palette::kBlue);
        cairo_fill(cr);
        break;
    case Icon::View:  // an eye
        cairo_move_to(cr, c - s * 0.28, c);
        cairo_curve_to(cr, c - s * 0.1, c - s * 0.22, c + s * 0.1, c - s * 0.22, c + s * 0.28, c);
        cairo_curve_to(cr, c + s * 0.1, c + s * 0.22, c - s * 0.1, c + s * 0.22, c - s * 0.28, c);
        cairo_close_path(cr);
        iconFill(cr);
        ellipse(cr, c, c, s * 0.09, s * 0.09);
        setColor(cr, palette::kInk);
        cairo_fill(cr);
        break;
    case Icon::Reset:  // a round arrow
        cairo_new_path(cr);
        cairo_arc(cr, c, c, s * 0.18, -0.35 * kPi, 1.35 * kPi);
        iconStroke(cr, s * 0.07);
        cairo_move_to(cr, c + s * 0.04, c - s * 0.3);
        cairo_line_to(cr, c + s * 0.18, c - s * 0.15);
        cairo_line_to(cr, c - s * 0.02, c - s * 0.1);
        cairo_close_path(cr);
        iconFill(cr);
        break;
    case Icon::HowTo:  // a film screen with a play mark
        roundedRect(cr, c - s * 0.26, c - s * 0.18, s * 0.52, s * 0.36, s * 0.05);
        iconFill(cr);
        cairo_move_to(cr, c - s * 0.06, c - s * 0.1);
        cairo_line_to(cr, c + s * 0.1, c);
        cairo_line_to(cr, c - s * 0.06, c + s * 0.1);
        cairo_close_path(cr);
        setColor(cr, palette::kRed);
        cairo_fill(cr);
        break;
    case Icon::Rate:
        star(cr, c, c + s * 0.02, s * 0.27, s * 0.12, 5);
        setColor(cr, palette::kYellow);
        cairo_fill_preserve(cr);
        cairo_set_line_width(cr, s * 0.03);
        setColor(cr, palette::kWhite);
        cairo_stroke(cr);
        break;
    case Icon::Language:  // a globe: its rim, the equator, a meridian and two parallels
        cairo_set_line_width(cr, s * 0.05);
        setColor(cr, palette::kWhite);
        cairo_arc(cr, c, c, s * 0.24, 0, 2 * kPi);
        cairo_stroke(cr);
        cairo_save(cr);
        cairo_translate(cr, c, c);
        cairo_scale(cr, 0.45, 1);
        cairo_arc(cr, 0, 0, s * 0.24, 0, 2 * kPi);
        cairo_restore(cr);
        cairo_stroke(cr);
        for (double y : {-0.12, 0.0, 0.12}) {
            const double half = std::sqrt(0.24 * 0.24 - y * y) * s;
            cairo_move_to(cr, c - half, c + y * s);
            cairo_line_to(cr, c + half, c + y * s);
        }
        cairo_stroke(cr);
        break;
    case Icon::More:  // four little app tiles
        for (int i = 0; i < 4; ++i)
            roundedRect(cr, c - s * 0.2 + (i % 2) * s * 0.22, c - s * 0.2 + (i / 2) * s * 0.22, s * 0.18, s * 0.18,
                        s * 0.04);
        iconFill(cr);
        break;
    case Icon::Voice:  // a speech bubble with a star in it: the spoken praise
        roundedRect(cr, c - s * 0.26, c - s * 0.22, s * 0.52, s * 0.34, s * 0.12);
        cairo_move_to(cr, c - s * 0.12, c + s * 0.1);
        cairo_line_to(cr, c - s * 0.2, c + s * 0.26);
        cairo_line_to(cr, c + s * 0.02, c + s * 0.1);
        cairo_close_path(cr);
        iconFill(cr);
        star(cr, c, c - s * 0.05, s * 0.12, s * 0.055, 5);
        setColor(cr, palette::kYellow);
        cairo_fill_preserve(cr);
        cairo_set_line_width(cr, s * 0.02);
        setColor(cr, palette::kOrange);
        cairo_stroke(cr);
        break;
    }
}

// Nothing is painted here: the result carries the picture's size and a function that paints it
// later. The function captures copies, so it does not depend on the arguments still being alive.
// The size is cut to whole units for the picture, which loses nothing with the whole sizes used in
// screenArts.
Art button(double size, Color c, Icon which) {
    const int n = static_cast<int>(size);
    return {n, n, [size, c, which](cairo_t* cr, const Look&) {
                roundButton(cr, size, c);
                icon(cr, which, size);
            }};
}

// Same as button() but with a caption in place of an icon. The text is captured as its own string,
// so it outlives the call.
Art textButton(double size, Color c, std::string text, double textSize) {
    const int n = static_cast<int>(size);
    return {n, n, [size, c, text, textSize](cairo_t* cr, const Look&) {
                roundButton(cr, size, c);
                drawLabel(cr, text, size / 2, size / 2, textSize, palette::kWhite, palette::kInk, 4);
            }};
}

// The sign of a resting parental gate, worn by the lock button: a sleeping alarm clock (its bells,
// two "z"s floating off it) whose white face is left free for the seconds the game writes on it,
// centred at (30, 36).
void restingClock(cairo_t* cr, const Look&) {
    const double cx = 30, cy = 36, r = 22;
    for (double side : {-1.0, 1.0}) {
        cairo_new_path(cr);
        cairo_move_to(cr, cx + side * 12, cy + 16);
        cairo_line_to(cr, cx + side * 17, cy + 25);
        cairo_set_line_width(cr, 4);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        setColor(cr, palette::kInk, 0.8);
        cairo_stroke(cr);
        ellipse(cr, cx + side * 16, cy - 18, 8, 6.5);
        paint(cr, palette::kYellow, 0.6);
    }
    ellipse(cr, cx, cy, r, r);
    paint(cr, palette::kPurple, 0.8);
    ellipse(cr, cx, cy, r - 5, r - 5);
    setColor(cr, palette::kWhite);
    cairo_fill(cr);
    for (int tick = 0; tick < 12; ++tick) {
        const double a = tick * kPi / 6, inner = tick % 3 == 0 ? r - 9 : r - 7.5;
        cairo_move_to(cr, cx + std::cos(a) * inner, cy + std::sin(a) * inner);
        cairo_line_to(cr, cx + std::cos(a) * (r - 6), cy + std::sin(a) * (r - 6));
    }
    cairo_set_line_width(cr, 1.5);
    setColor(cr, palette::kInk, 0.45);
    cairo_stroke(cr);
    // The "z"s of sleep, drawn as strokes: no letter a child needs to read.
    for (const auto& [x, y, size] : {std::tuple{50.0, 15.0, 7.0}, std::tuple{58.0, 5.0, 5.0}}) {
        cairo_move_to(cr, x - size / 2, y - size / 2);
        cairo_line_to(cr, x + size / 2, y - size / 2);
        cairo_line_to(cr, x - size / 2, y + size / 2);
        cairo_line_to(cr, x + size / 2, y + size / 2);
    }
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_width(cr, 4.5);
    setColor(cr, palette::kWhite);
    cairo_stroke_preserve(cr);
    cairo_set_line_width(cr, 2);
    setColor(cr, palette::kBlue);
    cairo_stroke(cr);
}

// The keypad's square keys: digits 1-9, 0, clear and submit.
Art keypadKey(int key) {
    // Expects key 1 to 12. Keys 1 to 10 take their colour from (key - 1) % 3, so 1, 4, 7 and 10
    // are blue, and a key of 0 would index before the table. Key 10 shows "0" through key % 10,
    // while 11 and 12 have fixed colours and drawn signs.
    return {84, 84, [key](cairo_t* cr, const Look&) {
                const Color colours[] = {palette::kBlue, palette::kGreen, palette::kOrange};
                const Color c = key == 11 ? palette::kRed : key == 12 ? palette::kGreen : colours[(key - 1) % 3];
                roundedRect(cr, 4, 7, 76, 74, 18);
                setColor(cr, palette::kInk, 0.35);
                cairo_fill(cr);
                roundedRect(cr, 4, 3, 76, 74, 18);
                fillSoftKeep(cr, c);
                cairo_set_line_width(cr, 3);
                setColor(cr, palette::kWhite);
                cairo_stroke(cr);
                if (key <= 10) {
                    drawLabel(cr, std::to_string(key % 10), 42, 40, 46, palette::kWhite, palette::kInk, 4);
                } else if (key == 11) {  // clear: a backspace arrow
                    cairo_move_to(cr, 60, 26);
                    cairo_line_to(cr, 34, 26);
                    cairo_line_to(cr, 20, 40);
                    cairo_line_to(cr, 34, 54);
                    cairo_line_to(cr, 60, 54);
                    cairo_close_path(cr);
                    iconFill(cr);
                    cairo_move_to(cr, 40, 33);
                    cairo_line_to(cr, 52, 47);
                    cairo_move_to(cr, 52, 33);
                    cairo_line_to(cr, 40, 47);
                    cairo_set_line_width(cr, 5);
                    setColor(cr, palette::kRed);
                    cairo_stroke(cr);
                } else {  // submit: a tick
                    cairo_move_to(cr, 22, 42);
                    cairo_line_to(cr, 36, 56);
                    cairo_line_to(cr, 62, 26);
                    iconStroke(cr, 10);
                }
            }};
}

// The scatter is computed, not random, so the same arguments give the same picture in each run. As
// 37 and 100 share no factor, the first 100 flowers land on different hundredths of the width:
// seed 1 gives 11, 48, 85, 22. The flowers fall on seven rows, from y down to y + 2.4 * size. The
// seed must not be negative, since it also picks the colour index.
void scatterFlowers(cairo_t* cr, double x0, double x1, double y, double size, int count, int seed) {
    const Color colours[] = {palette::kRed,    palette::kYellow, palette::kPink,
                             palette::kPurple, palette::kWhite,  palette::kOrange};
    for (int i = 0; i < count; ++i) {
        const double x = x0 + (x1 - x0) * ((i * 37 + seed * 11) % 100) / 100.0;
        const double yy = y + ((i * 53 + seed) % 7) * size * 0.4;
        // Five petals go into one path and are filled together. Neighbours are about 0.59 * size
        // apart with radii of 0.38 * size, so they overlap, and the yellow middle covers the small
        // gap left at the centre.
        for (int k = 0; k < 5; ++k) {
            const double a = k * 2 * kPi / 5;
            ellipse(cr, x + std::cos(a) * size * 0.5, yy + std::sin(a) * size * 0.5, size * 0.38, size * 0.38);
        }
        setColor(cr, colours[(i + seed) % 6]);
        cairo_fill(cr);
        ellipse(cr, x, yy, size * 0.3, size * 0.3);
        setColor(cr, palette::kYellow);
        cairo_fill(cr);
    }
}

// r is the radius of the disc alone. The rays reach 1.45 * r and need that much room around the
// centre. They are drawn first, so the disc hides the inside of the star.
void sun(cairo_t* cr, double cx, double cy, double r) {
    star(cr, cx, cy, r * 1.45, r * 1.12, 14);
    setColor(cr, {1.0, 0.88, 0.4}, 0.8);
    cairo_fill(cr);
    ellipse(cr, cx, cy, r, r);
    fillSoftKeep(cr, palette::kYellow);
    cairo_set_line_width(cr, 4);
    setColor(cr, palette::kOrange, 0.7);
    cairo_stroke(cr);
    for (double d : {-1.0, 1.0}) {
        ellipse(cr, cx + d * r * 0.33, cy - r * 0.1, r * 0.08, r * 0.11);
        setColor(cr, palette::kInk);
        cairo_fill(cr);
        ellipse(cr, cx + d * r * 0.55, cy + r * 0.2, r * 0.14, r * 0.09);
        setColor(cr, palette::kPink, 0.6);
        cairo_fill(cr);
    }
    cairo_new_path(cr);
    // With y pointing down these angles lie in the lower half of the circle, which turns the arc
    // into a smile.
    cairo_arc(cr, cx, cy + r * 0.1, r * 0.35, 0.15 * kPi, 0.85 * kPi);
    cairo_set_line_width(cr, r * 0.07);
    setColor(cr, palette::kInk);
    cairo_stroke(cr);
}

// The title, loading and splash backgrounds and the dimming overlay are scaled by the window's
// width, so a portrait window (768 x 1024, at 0.75 on the title screen) needs more rows than the
// 1024 x 768 canvas: the pictures are 1366 rows tall, with the canvas in the middle 768 rows
// (what a landscape window shows) and sky and lawn carried on above and below.
constexpr int kBackdropW = 1024, kBackdropH = 1366;
// This is 299 rows. In canvas coordinates the pictures therefore run from row -299 to row 1067.
// The height of 1366 is 1024 / 0.75 rounded up, the rows a portrait window needs at that scale.
constexpr double kCanvasTop = (kBackdropH - 768) / 2.0;

// The point (x, y) is the bottom of the crown, not the foot: the trunk goes on to y + 30. The
// crown is painted second and hides the top 20 units of the trunk. A tree that should stand on a
// line at height b is placed at b - 30.
void tree(cairo_t* cr, double x, double y, Color crown) {
    roundedRect(cr, x - 7, y - 20, 14, 50, 6);
    paint(cr, palette::kBrown, 0.6);
    ellipse(cr, x, y - 44, 40, 44);
    paint(cr, crown, 0.6);
}

// Three puffs under one outline: the outline is stroked first and the fill covers its inner arcs.
void bush(cairo_t* cr, double x, double y, double s) {
    // The puffs reach about 1.05 * s to the left and right, 0.71 * s up and 0.55 * s down from (x,
    // y). A bush of size 46 at row 840 therefore stands on about row 865.
    auto puffs = [&] {
        for (auto [dx, dy, r] : {std::tuple{-0.55, 0.1, 0.5}, {0.55, 0.1, 0.5}, {0.0, -0.15, 0.62}})
            ellipse(cr, x + dx * s, y + dy * s, r * s, r * s * 0.9);
    };
    puffs();
    outline(cr, 1.2);
    puffs();
    fillSoft(cr, Color{0.30, 0.62, 0.30});
}

// The sandy walk of the loading screen: it leaves the far hill and widens toward the viewer,
// swinging right, so that it lies under the red "Loading..." words in both orientations
// (canvas x 512 at canvas row 618 in landscape; x 640 at row 746 in portrait).
void walk(cairo_t* cr, double bottom) {
    // The path goes down the left edge, along the bottom, up the right edge and over a rounded far
    // end, 30 units wide at row 472 and 570 at the bottom. Where two long curves meet, the
    // neighbouring control points lie on one line with the joint, as (300, 600), (330, 690) and
    // (360, 780) do. Move the three together, or the edge gets a kink.
    cairo_move_to(cr, 503, 472);
    cairo_curve_to(cr, 420, 540, 300, 600, 330, 690);
    cairo_curve_to(cr, 360, 780, 440, 850, 430, bottom);
    cairo_line_to(cr, 1000, bottom);
    cairo_curve_to(cr, 960, 860, 860, 760, 760, 680);
    cairo_curve_to(cr, 660, 600, 560, 540, 533, 472);
    cairo_curve_to(cr, 526, 463, 510, 463, 503, 472);
    cairo_close_path(cr);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 470, 0, bottom);
    cairo_pattern_add_color_stop_rgb(g, 0, 0.93, 0.86, 0.70);
    cairo_pattern_add_color_stop_rgb(g, 1, 0.99, 0.93, 0.78);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    cairo_set_line_width(cr, 4);
    setColor(cr, Color{0.78, 0.66, 0.45});
    cairo_stroke(cr);
}

// A sunny (or evening) park for the title and loading screens: sky, hills, trees, flowers.
// Drawn in canvas coordinates (the middle 768 rows), reaching up to -kCanvasTop and down to
// 768 + kCanvasTop.
void landscape(cairo_t* cr, bool evening) {
    const double w = kBackdropW, top = -kCanvasTop, bottom = 768 + kCanvasTop;
    cairo_pattern_t* sky = cairo_pattern_create_linear(0, top, 0, 768);
    // The share of the gradient that lies above the canvas, 299 / 1067 or about 0.28. The middle
    // colour therefore sits exactly on canvas row 0, and a landscape window starts with it, while
    // a portrait window sees the darker sky above.
    const double canvasStop = kCanvasTop / (768 + kCanvasTop);
    if (evening) {
        cairo_pattern_add_color_stop_rgb(sky, 0, 0.44, 0.50, 0.90);
        cairo_pattern_add_color_stop_rgb(sky, canvasStop, 0.55, 0.62, 0.95);
        cairo_pattern_add_color_stop_rgb(sky, 1, 1.0, 0.80, 0.70);
    } else {
        cairo_pattern_add_color_stop_rgb(sky, 0, 0.30, 0.62, 0.95);
        cairo_pattern_add_color_stop_rgb(sky, canvasStop, 0.42, 0.74, 0.98);
        cairo_pattern_add_color_stop_rgb(sky, 1, 0.80, 0.94, 1.0);
    }
    cairo_set_source(cr, sky);
    cairo_paint(cr);
    cairo_pattern_destroy(sky);
    // The evening sun is meant to be partly covered. At x 250 the ridge of the first hill lies
    // near row 414, above the sun's centre at 430, so the hills painted afterwards leave only its
    // upper part. The sun therefore has to come before the hills.
    if (evening)
        sun(cr, 250, 430, 62);
    else
        sun(cr, w * 0.84, 154, 62);
    // The last three clouds have negative rows and so lie above the canvas, where only a taller
    // window shows them. The first row of the list fixes the type for the others, so its numbers
    // need their decimal point: a plain 120 would turn that column into int.
    for (auto [x, y, s] : {std::tuple{120.0, 120.0, 1.0},
                           {420.0, 70.0, 0.8},
                           {700.0, 150.0, 0.7},
                           {230.0, -170.0, 0.9},
                           {640.0, -250.0, 0.75},
                           {860.0, -120.0, 0.6}}) {
        cloudShape(cr, x, y, 190 * s, 100 * s);
        setColor(cr, palette::kWhite, 0.95);
        cairo_fill(cr);
    }
    const Color hills[] = {{0.58, 0.84, 0.45}, {0.47, 0.76, 0.36}, {0.40, 0.70, 0.32}};
    // Hills are painted from far to near, each over the foot of the one before, with bases at
    // about rows 445, 538 and 630. The two sine waves move a ridge by at most 60 rows, and the i
    // terms shift them so that the ridges do not run parallel. Each hill is filled down to the
    // bottom of the picture, which gives the lawn below the canvas its ground.
    for (int i = 0; i < 3; ++i) {
        const double base = 768 * (0.58 + i * 0.12);
        cairo_move_to(cr, 0, bottom);
        cairo_line_to(cr, 0, base);
        // The step of 16 divides the width of 1024, so the last point falls on the right edge.
        // Another step could leave a slanting gap there.
        for (int x = 0; x <= w; x += 16)
            cairo_line_to(cr, x, base - 40 * std::sin(x / 180.0 + i * 2.1) - 20 * std::sin(x / 70.0 + i));
        cairo_line_to(cr, w, bottom);
        cairo_close_path(cr);
        fillSoft(cr, hills[i]);
        // The trees belong to the middle hill and are painted inside the loop, in front of that
        // hill and before the nearest one. The 30 taken off puts the foot of the trunk on the
        // hill's base row.
        if (i == 1)
            for (double x : {90.0, 260.0, 760.0, 940.0})
                tree(cr, x, base - 30, x < 500 ? palette::kLeaf : Color{0.36, 0.66, 0.38});
    }
    scatterFlowers(cr, 20, w - 20, 768 * 0.9, 9, 30, evening ? 3 : 1);
    // The lawn below the canvas is seen only in a portrait window: flowers, bushes (and a tree
    // by day), larger as they come nearer; the evening's walk keeps the right side free.
    scatterFlowers(cr, 30, w - 30, 800, 11, 24, evening ? 6 : 2);
    scatterFlowers(cr, 30, w - 30, 900, 13, 20, evening ? 7 : 4);
    scatterFlowers(cr, 30, w - 30, 1000, 15, 16, evening ? 8 : 5);
    if (evening) {
        // The walk comes after the flowers so that it covers those that fall on it, and before the
        // bushes, which may overlap its edge.
        walk(cr, bottom);
        for (auto [x, y, s] : {std::tuple{70.0, 840.0, 46.0}, {990.0, 770.0, 34.0}, {200.0, 1010.0, 60.0}})
            bush(cr, x, y, s);
    } else {
        for (auto [x, y, s] :
             {std::tuple{70.0, 840.0, 46.0}, {950.0, 860.0, 52.0}, {160.0, 1000.0, 60.0}, {880.0, 1010.0, 58.0}})
            bush(cr, x, y, s);
        tree(cr, 600, 950, palette::kLeaf);
    }
}

Art backdrop(bool evening) {
    return {kBackdropW, kBackdropH, [evening](cairo_t* cr, const Look&) {
                // landscape() works in canvas rows, so the origin moves down by 299 first. The sky
                // still covers the whole picture because cairo_paint ignores where the origin is.
                cairo_translate(cr, 0, kCanvasTop);
                landscape(cr, evening);
            }};
}

// The whole word is measured once to find its left end, then each letter is placed by its own
// advance, so that it can have its own colour, tilt and bounce. The baseline lies 0.35 * size
// below cy, which puts cy near the middle of the letters. The tilt is centred on letter 3, so a
// word of another length needs another middle index.
void titleWord(cairo_t* cr, double cx, double cy, double size) {
    const std::string word = "Verdalo";
    const Color colours[] = {palette::kRed,  palette::kOrange, palette::kYellow, palette::kGreen,
                             palette::kTeal, palette::kBlue,   palette::kPurple};
    cairo_select_font_face(cr, "Lato", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t all;
    cairo_text_extents(cr, word.c_str(), &all);
    double x = cx - all.x_advance / 2;
    for (size_t i = 0; i < word.size(); ++i) {
        const std::string letter(1, word[i]);
        cairo_text_extents_t e;
        cairo_text_extents(cr, letter.c_str(), &e);
        const double bounce = (i % 2 ? -1 : 1) * size * 0.05;
        // Each pass lays the letter again because a stroke uses up its path. At size 150 the dark
        // stroke reaches 15 units outside the letter and the white one 9, which leaves a dark rim
        // of 6, and the fill covers the inner halves of both. Since all three passes finish before
        // the next letter, its border lies over the one before.
        for (int pass = 0; pass < 3; ++pass) {
            // cairo_restore brings back the transform but keeps the path, so the letter stays
            // turned and moved while the stroke and fill below work in the picture's own units.
            cairo_save(cr);
            cairo_translate(cr, x + e.x_advance / 2, cy + bounce);
            // The cast is needed because i is unsigned: i - 3 would wrap to a huge number for the
            // first three letters. The tilt runs from -0.105 to 0.105 radians, about 6 degrees
            // each way.
            cairo_rotate(cr, (static_cast<int>(i) - 3) * 0.035);
            cairo_move_to(cr, -e.x_advance / 2, size * 0.35);
            cairo_text_path(cr, letter.c_str());
            cairo_restore(cr);
            if (pass == 0) {
                cairo_set_line_width(cr, size * 0.2);
                cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
                setColor(cr, palette::kInk, 0.8);
                cairo_stroke(cr);
            } else if (pass == 1) {
                cairo_set_line_width(cr, size * 0.12);
                setColor(cr, palette::kWhite);
                cairo_stroke(cr);
            } else {
                fillSoft(cr, colours[i % 7]);
            }
        }
        x += e.x_advance;
    }
}

Art plain(int w, int h, Color c, double alpha) {
    return {w, h, [c, alpha](cairo_t* cr, const Look&) {
                setColor(cr, c, alpha);
                cairo_paint(cr);
            }};
}

constexpr int kVerifyW = 580, kVerifyH = 560;
// Maps the game's local x to the panel's pixels, with local 512 on the panel's middle, 290. For
// example 344 becomes 122. The division by 2.0 keeps a half unit if the width ever becomes odd.
double verifyX(double lx) { return lx - 512 + kVerifyW / 2.0; }
// The same for y, but flipped, because the game's y points up and the picture's down. Local 545
// becomes 119 and 461 becomes 203, so the larger local value is the upper edge.
double verifyY(double ly) { return 384 - ly + kVerifyH / 2.0; }

// A sunken dark field for the white question and answer labels: a deep gradient, a soft
// shadow along its inner top edge and a thin light rim against the cream board.
void sunkenField(cairo_t* cr, double x, double y, double w, double h, Color deep, Color rim) {
    roundedRect(cr, x, y, w, h, 20);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, y, 0, y + h);
    const Color low = lighter(deep, 0.12);
    cairo_pattern_add_color_stop_rgb(g, 0, deep.r, deep.g, deep.b);
    cairo_pattern_add_color_stop_rgb(g, 1, low.r, low.g, low.b);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    cairo_save(cr);
    // The clip uses up the path that the fill preserved and keeps the shadow strokes inside the
    // field. The save and restore around it remove the clip again; otherwise the outer half of the
    // rim would be cut off.
    cairo_clip(cr);
    // Five faint strokes add up to a soft shadow. Stroke i is shifted down by 1.6 * i and widened
    // by 2.5 * i, so at the top edge they reach from about 3 to 14 units into the field and
    // overlap most at the edge itself. At the bottom they reach less than 4 units, because the
    // shift moves them out of the clip.
    for (int i = 1; i <= 5; ++i) {
        // Undoes the shift after each stroke. Without it the shifts would add up from one stroke
        // to the next.
        cairo_save(cr);
        cairo_translate(cr, 0, i * 1.6);
        roundedRect(cr, x, y - 2, w, h, 20);
        cairo_set_line_width(cr, 4 + i * 2.5);
        cairo_set_source_rgba(cr, 0, 0, 0, 0.07);
        cairo_stroke(cr);
        cairo_restore(cr);
    }
    cairo_restore(cr);
    roundedRect(cr, x, y, w, h, 20);
    cairo_set_line_width(cr, 4);
    setColor(cr, rim);
    cairo_stroke(cr);
}

// The gate's panel, its heading left to the game (drawn in the family's language at local y 712,
// above the question); its keypad and labels are placed by the game in "white.png"'s local
// coordinates (y up), with the panel's centre at local (512, 384). The labels are centred on
// their points: operands, operator and equals sign at x 394-570, the answer at x 640, all at
// y 503, in white at size 60.
void verifyPanel(cairo_t* cr, const Look&) {
    board(cr, 6, 6, kVerifyW - 12, kVerifyH - 12, palette::kBlue);
    const double rowTop = verifyY(545), rowHeight = verifyY(461) - rowTop;
    sunkenField(cr, verifyX(344), rowTop, verifyX(594) - verifyX(344), rowHeight, {0.13, 0.24, 0.47},
                lighter(palette::kBlue, 0.45));
    sunkenField(cr, verifyX(599), rowTop, verifyX(682) - verifyX(599), rowHeight, {0.06, 0.33, 0.36}, palette::kYellow);
    // The keypad's tray behind its keys (columns 373-555 and 650, rows 210-393).
    roundedRect(cr, verifyX(320), verifyY(440), verifyX(700) - verifyX(320), 280, 26);
    setColor(cr, lighter(palette::kBlue, 0.75));
    cairo_fill(cr);
}

// The grown-ups' panel is stretched by the game to the shape its groups take in the window, a
// board cut in nine: its corners (kSettingEdge pixels square) stay as drawn, its edges stretch
// along and its middle both ways. Flowers grow on its frame's lower corners, where stretching
// leaves them whole; its cream middle keeps 24 pixels from the sides and the top, 30 from the
// bottom.
constexpr int kSettingSide = 200, kSettingEdge = 72;

void settingPanel(cairo_t* cr, const Look&) {
    board(cr, 6, 6, kSettingSide - 12, kSettingSide - 12, palette::kGreen);
    scatterFlowers(cr, 16, 60, kSettingSide - 17, 5, 3, 2);
    scatterFlowers(cr, kSettingSide - 60, kSettingSide - 16, kSettingSide - 17, 5, 3, 3);
}

// A group of the grown-ups' panel (the child's, the sound's, the game's): a pale card, stretched
// like the panel, its corners kGroupEdge pixels square.
constexpr int kGroupSide = 96, kGroupEdge = 30;

void settingGroup(cairo_t* cr, const Look&) {
    roundedRect(cr, 3, 5, kGroupSide - 6, kGroupSide - 7, 22);
    setColor(cr, palette::kInk, 0.12);
    cairo_fill(cr);
    roundedRect(cr, 3, 3, kGroupSide - 6, kGroupSide - 8, 22);
    setColor(cr, palette::kWhite, 0.75);
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 3);
    setColor(cr, lighter(palette::kGreen, 0.35));
    cairo_stroke(cr);
}

// A slider's knob: a white button of `radius` around (`centre`, `centre`) on its shadow, ringed in
// `ring`, a yellow star in it.
void starKnob(cairo_t* cr, double centre, double radius, double starRadius, const Color& ring) {
    ellipse(cr, centre, centre + 2, radius + 1, radius + 1);
    setColor(cr, palette::kInk, 0.35);
    cairo_fill(cr);
    ellipse(cr, centre, centre - 1, radius, radius);
    fillSoftKeep(cr, palette::kWhite);
    cairo_set_line_width(cr, 5);
    setColor(cr, ring);
    cairo_stroke(cr);
    star(cr, centre, centre, starRadius, 5, 5);
    setColor(cr, palette::kYellow);
    cairo_fill(cr);
}

// The grown-ups' sound levels: a bar that grows from silent at its left end to full at its right,
// pale behind and filled in the sound's colour up to the level; its knob a small star button.
constexpr int kLevelW = 300, kLevelH = 40;

void levelWedge(cairo_t* cr) {
    cairo_move_to(cr, 8, kLevelH / 2.0 + 4);
    cairo_line_to(cr, kLevelW - 10, kLevelH - 4);
    cairo_arc(cr, kLevelW - 14, kLevelH / 2.0, kLevelH / 2.0 - 4, 0.5 * kPi, 1.5 * kPi);
    cairo_line_to(cr, 8, kLevelH / 2.0 - 4);
    cairo_arc_negative(cr, 8, kLevelH / 2.0, 4, 1.5 * kPi, 0.5 * kPi);
    cairo_close_path(cr);
}

void levelBar(cairo_t* cr, const Look&) {
    levelWedge(cr);
    setColor(cr, palette::kWhite);
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 3);
    setColor(cr, palette::kInk, 0.3);
    cairo_stroke(cr);
}

void levelFill(cairo_t* cr, const Look&) {
    levelWedge(cr);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, kLevelW, 0);
    cairo_pattern_add_color_stop_rgb(g, 0, palette::kTeal.r, palette::kTeal.g, palette::kTeal.b);
    cairo_pattern_add_color_stop_rgb(g, 1, palette::kGreen.r, palette::kGreen.g, palette::kGreen.b);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    cairo_set_line_width(cr, 3);
    setColor(cr, darker(palette::kTeal, 0.3));
    cairo_stroke(cr);
}

void levelKnob(cairo_t* cr, const Look&) { starKnob(cr, 28, 23, 11, palette::kTeal); }

// The grown-ups' page of the children, of the gate's size: a board without words (the game writes
// its heading and questions in the player's language) and without drawings, since the badges
// move over all of it.
void familyPanel(cairo_t* cr, const Look&) { board(cr, 6, 6, kVerifyW - 12, kVerifyH - 12, palette::kPurple); }

// Shown at the window centre; the close button stands over its lower part (design y 339), so
// the picture and the words (the game's, at (270, 190)) keep to the upper part.
constexpr int kPhotoW = 540, kPhotoH = 440;

void photoSavedPanel(cairo_t* cr, const Look&) {
    board(cr, 6, 6, kPhotoW - 12, kPhotoH - 12, palette::kOrange);
    cairo_save(cr);
    cairo_translate(cr, kPhotoW / 2.0, 100);
    cairo_rotate(cr, -0.06);
    cairo_scale(cr, 0.85, 0.85);
    roundedRect(cr, -110, -70, 220, 140, 10);
    setColor(cr, palette::kWhite);
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 4);
    setColor(cr, palette::kInk, 0.5);
    cairo_stroke(cr);
    roundedRect(cr, -96, -58, 192, 116, 6);
    setColor(cr, lighter(palette::kBlue, 0.4));
    cairo_fill(cr);
    cairo_move_to(cr, -96, 30);
    cairo_curve_to(cr, -30, 0, 30, 10, 96, 20);
    cairo_line_to(cr, 96, 58);
    cairo_line_to(cr, -96, 58);
    cairo_close_path(cr);
    setColor(cr, palette::kLeaf);
    cairo_fill(cr);
    ellipse(cr, 40, -20, 18, 18);
    setColor(cr, palette::kYellow);
    cairo_fill(cr);
    ellipse(cr, -40, 10, 22, 26);
    setColor(cr, palette::kDarkLeaf);
    cairo_fill(cr);
    cairo_restore(cr);
    for (auto [x, y] : {std::pair{100.0, 70.0}, {440.0, 80.0}, {80.0, 330.0}, {460.0, 340.0}}) {
        star(cr, x, y, 22, 10, 5);
        paint(cr, palette::kYellow, 0.6);
    }
}

void sidePanel(cairo_t* cr, const Look&) {
    roundedRect(cr, 6, 4, 190, 760, 40);
    setColor(cr, palette::kInk, 0.3);
    cairo_fill(cr);
    roundedRect(cr, 0, 0, 190, 768, 40);
    // The gradient ends at x 160, and from there to the right edge cairo carries on the last
    // colour.
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 160, 0);
    cairo_pattern_add_color_stop_rgb(g, 0, 1.0, 0.90, 0.55);
    cairo_pattern_add_color_stop_rgb(g, 1, 1.0, 0.80, 0.40);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    cairo_set_line_width(cr, 6);
    setColor(cr, palette::kOrange);
    cairo_stroke(cr);
    roundedRect(cr, 14, 120, 160, 560, 26);
    setColor(cr, palette::kWhite, 0.55);
    cairo_fill(cr);
    for (int i = 0; i < 6; ++i) {
        // The stars stand in two columns at x 30 and 90. i / 2 is an integer division that moves
        // each pair 230 down, and i * 12 staggers them, which gives y 40, 52, 294, 306, 548 and
        // 560.
        star(cr, 30 + (i % 2) * 60, 40 + i * 12 + (i / 2) * 230, 10, 4.5, 5);
        setColor(cr, palette::kWhite, 0.8);
        cairo_fill(cr);
    }
}

// The list of languages: a plain board for the game to write the names on.
void languagePanel(cairo_t* cr, const Look&) {
    board(cr, 6, 6, 608, 548, palette::kTeal);
    roundedRect(cr, 26, 82, 568, 452, 24);
    setColor(cr, darker(palette::kTeal, 0.25));
    cairo_fill(cr);
}

void shareBottom(cairo_t* cr, const Look&) {
    const int w = 1024, h = 96;
    cairo_move_to(cr, 0, h);
    cairo_line_to(cr, 0, 30);
    for (int x = 0; x <= w; x += 16) cairo_line_to(cr, x, 30 - 10 * std::sin(x / 60.0));
    cairo_line_to(cr, w, h);
    cairo_close_path(cr);
    fillSoft(cr, palette::kLeaf);
    scatterFlowers(cr, 20, w - 20, 34, 8, 26, 4);
}

void spinner(cairo_t* cr, const Look&) {
    const Color colours[] = {palette::kRed,  palette::kOrange, palette::kYellow, palette::kGreen,
                             palette::kTeal, palette::kBlue,   palette::kPurple, palette::kPink};
    // The dots grow clockwise from radius 11 to 22.2, which gives the ring a visible head and
    // tail. There is no room for larger ones: the last two radii add up to 42.8, and the centres
    // are about 42.9 apart.
    for (int i = 0; i < 8; ++i) {
        const double a = i * kPi / 4;
        const double r = 11 + i * 1.6;
        ellipse(cr, 80 + std::cos(a) * 56, 80 + std::sin(a) * 56, r, r);
        paint(cr, colours[i]);
    }
}

void hueBar(cairo_t* cr, const Look&) {
    const int w = 420, h = 40;
    roundedRect(cr, 2, 2, w - 4, h - 4, 18);
    // The colours run from x 16 to 404 and the rounded ends beyond are filled with the end colour.
    // The hue under a point is (x - 16) / 388 * 360, so the middle at x 210 is 180 degrees.
    cairo_pattern_t* g = cairo_pattern_create_linear(16, 0, w - 16, 0);
    for (int i = 0; i <= 6; ++i) {
        // Hue 0..360 along the bar.
        const double hue = i / 6.0 * 6;
        // The whole part of hue picks a sixth of the colour circle and f is the position within
        // it; the remainder brings 6 back to the first sixth. With f = 0 the stops are red,
        // yellow, green, cyan, blue, magenta and red again. Seven stops are enough, because only
        // one channel changes between neighbours and cairo blends it in a straight line.
        const int sector = static_cast<int>(hue) % 6;
        const double f = hue - std::floor(hue);
        double r = 0, gg = 0, b = 0;
        switch (sector) {
        case 0:
            r = 1;
            gg = f;
            break;
        case 1:
            r = 1 - f;
            gg = 1;
            break;
        case 2:
            gg = 1;
            b = f;
            break;
        case 3:
            gg = 1 - f;
            b = 1;
            break;
        case 4:
            r = f;
            b = 1;
            break;
        default:
            r = 1;
            b = 1 - f;
            break;
        }
        if (i == 6) {
            r = 1;
            gg = 0;
            b = 0;
        }
        // Lifts each channel from 0..1 to 0.15..1, so pure red becomes (1, 0.15, 0.15) and the bar
        // looks softer than the full colours.
        cairo_pattern_add_color_stop_rgb(g, i / 6.0, 0.15 + 0.85 * r, 0.15 + 0.85 * gg, 0.15 + 0.85 * b);
    }
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    cairo_set_line_width(cr, 4);
    setColor(cr, palette::kWhite);
    cairo_stroke(cr);
}

void sliderKnob(cairo_t* cr, const Look&) { starKnob(cr, 30, 25, 12, palette::kPurple); }

// Behind the splash's sun and name: a glow and, low down, a deep green lawn on which the white
// "Loading" words read (canvas row 668 in landscape, 796 in portrait).
void splashGround(cairo_t* cr, const Look&) {
    // The glow is centred on the picture, row 683, which is canvas row 384. It is painted before
    // the origin moves, hence the kBackdropH here and canvas rows further down. The corners lie
    // about 854 from the centre, beyond the outer radius of 820, and get the plain end colour.
    cairo_pattern_t* g = cairo_pattern_create_radial(512, kBackdropH / 2.0, 60, 512, kBackdropH / 2.0, 820);
    cairo_pattern_add_color_stop_rgb(g, 0, 1.0, 0.97, 0.80);
    cairo_pattern_add_color_stop_rgb(g, 1, 0.55, 0.85, 0.50);
    cairo_set_source(cr, g);
    cairo_paint(cr);
    cairo_pattern_destroy(g);
    cairo_translate(cr, 0, kCanvasTop);
    const double lawn = 600, bottom = 768 + kCanvasTop;
    cairo_move_to(cr, 0, bottom);
    for (int x = 0; x <= kBackdropW; x += 16)
        cairo_line_to(cr, x, lawn - 14 * std::sin(x / 150.0) - 6 * std::sin(x / 55.0));
    cairo_line_to(cr, kBackdropW, bottom);
    cairo_close_path(cr);
    // The gradient starts at lawn - 20 because the two waves can lift the edge by 14 + 6 rows.
    cairo_pattern_t* grass = cairo_pattern_create_linear(0, lawn - 20, 0, bottom);
    cairo_pattern_add_color_stop_rgb(grass, 0, 0.36, 0.64, 0.30);
    cairo_pattern_add_color_stop_rgb(grass, 1, 0.22, 0.46, 0.22);
    cairo_set_source(cr, grass);
    cairo_fill(cr);
    cairo_pattern_destroy(grass);
    // The three bands of flowers cover about rows 604 to 626, 726 to 752 and 856 to 887. The words
    // at rows 668 and 796 fall into the gaps between them, so keep these clear when moving a band.
    scatterFlowers(cr, 20, kBackdropW - 20, lawn + 4, 9, 30, 5);
    scatterFlowers(cr, 30, kBackdropW - 30, 726, 11, 22, 6);
    scatterFlowers(cr, 30, kBackdropW - 30, 856, 13, 18, 7);
}

}  // namespace

// A stroke lies half inside and half outside the outline, so the width is doubled and the fill
// then covers the inner half. An edgeWidth of 4 strokes 8 and shows 4 around the letters. Filling
// first would let the stroke eat into them. Round joins prevent spikes at sharp corners.
void drawLabel(cairo_t* cr, const std::string& text, double cx, double cy, double size, Color fill, Color edge,
               double edgeWidth) {
    textPath(cr, text, cx, cy, size);
    cairo_set_line_width(cr, edgeWidth * 2);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    setColor(cr, edge);
    cairo_stroke_preserve(cr);
    setColor(cr, fill);
    cairo_fill(cr);
}

std::vector<NamedArt> screenArts() {
    using namespace palette;
    std::vector<NamedArt> arts = {
        {"title_bg.jpg", backdrop(false), true},
        {"loading_screen_bg.jpg", backdrop(true), true},
        {"title.png", {640, 260, [](cairo_t* cr, const Look&) { titleWord(cr, 320, 120, 150); }}},
        {"loading.png", {160, 160, spinner}},
        {"overlay.png", plain(kBackdropW, kBackdropH, {0.10, 0.08, 0.18}, 0.55)},
        {"white.png", plain(1024, 768, kWhite, 1.0)},
        {"white1.png", plain(3200, 2000, kWhite, 1.0)},
        {"side_pannel.png", {196, 768, sidePanel}},
        {"bg_verify.png", {kVerifyW, kVerifyH, verifyPanel}},
        {"bg_setting.png", {kSettingSide, kSettingSide, settingPanel}},
        {"bg_setting_group.png", {kGroupSide, kGroupSide, settingGroup}},
        {"bg_family.png", {kVerifyW, kVerifyH, familyPanel}},
        {"bg_language.png", {620, 560, languagePanel}},
        {"photo_save_to_bg.png", {kPhotoW, kPhotoH, photoSavedPanel}},
        {"share_bg_bottom.png", {1024, 96, shareBottom}},
        {"btn_play.png", button(170, kGreen, Icon::Play)},
        {"btn_music_on.png", button(84, kPurple, Icon::MusicOn)},
        {"btn_music_off.png", button(84, {0.62, 0.60, 0.68}, Icon::MusicOff)},
        {"btn_sound_on.png", button(84, kOrange, Icon::SoundOn)},
        {"btn_sound_off.png", button(84, {0.62, 0.60, 0.68}, Icon::SoundOff)},
        {"btn_for_parent.png", button(100, kTeal, Icon::Parent)},
        {"lock_rest.png", {64, 64, restingClock}},
        {"btn_2plus.png", textButton(100, kPink, "2+", 44)},
        {"btn_5plus.png", textButton(100, kBlue, "5+", 44)},
        {"btn_close.png", button(80, kRed, Icon::Close)},
        {"btn_setting.png", button(84, kBlue, Icon::Setting)},
        {"btn_back.png", button(84, kOrange, Icon::Back)},
        {"btn_save.png", button(84, kPink, Icon::Save)},
        {"btn_view.png", button(84, kTeal, Icon::View)},
        {"btn_reset.png", button(84, kPurple, Icon::Reset)},
        {"btn_how_to_play.png", button(110, kRed, Icon::HowTo)},
        {"btn_rate.png", button(90, kOrange, Icon::Rate)},
        {"btn_more_app.png", button(90, kBlue, Icon::More)},
        {"btn_language.png", button(90, kGreen, Icon::Language)},
        {"slider_hue.png", {420, 40, hueBar}},
        {"slider_btn.png", {60, 64, sliderKnob}},
        {"slider_level.png", {kLevelW, kLevelH, levelBar}},
        {"slider_level_fill.png", {kLevelW, kLevelH, levelFill}},
        {"slider_level_btn.png", {56, 60, levelKnob}},
        {"icon_music.png", button(90, kPurple, Icon::MusicOn)},
        {"icon_sounds.png", button(90, kOrange, Icon::SoundOn)},
        {"icon_voice.png", button(90, kPink, Icon::Voice)},
    };
    for (int key = 1; key <= 12; ++key) arts.push_back({"btn_" + std::to_string(key) + ".png", keypadKey(key)});
    return arts;
}

std::vector<NamedArt> splashArts() {
    return {
        {"SplashAndroid-01.png", {kBackdropW, kBackdropH, splashGround}},
        {"SplashAndroid-02.png",
         {560, 768,
          [](cairo_t* cr, const Look&) {
              // The rays reach 174 from the centre, so the sun takes rows 126 to 474 and stays
              // above the middle of the word at 520.
              sun(cr, 280, 300, 120);
              titleWord(cr, 280, 520, 120);
          }}},
    };
}

}  // namespace assetgen
