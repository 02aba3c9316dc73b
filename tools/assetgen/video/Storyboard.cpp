/*
 * Draws the how-to-play film as a function of time: a finger taps a tree, picks a new look, slides
 * its colour and saves the picture. The constructor loads or draws the pictures once, and `draw`
 * then paints a frame from the back layer to the front. Positions and sizes come from the given
 * time through easing functions, not from the previous frame; the kept state is a tinted tree and
 * a snapshot of the park, both made when first needed. The times and places in the tables and in
 * the drawing methods depend on each other and must be changed together.
 */
#include "video/Storyboard.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include <pango/pangocairo.h>

#include "engine/locale/Catalogue.h"

namespace assetgen {
namespace {

// Positions are in film pixels. The tree is given by its middle and its foot, so that it can
// change height and still stand on the ground.
constexpr double kTreeX = 250, kTreeBottom = 425;
// The panel's left edge at rest and out of sight; the two differ by exactly its width, 500 + 140 =
// 640.
constexpr double kPanelShown = 500, kPanelHidden = 640, kPanelWidth = 140;
// The left end and length of the knob's travel, then the height of the slider's centre when shown
// and when hidden. The finger's keys for the drag repeat these numbers: x from 110 to 290 at y
// 440.
constexpr double kSliderLeft = 110, kSliderLength = 300, kSliderShown = 440, kSliderHidden = 530;
// The save button's centre, which is also where the finger's path stops at 13.2 s.
constexpr double kSaveX = 60, kSaveY = 62;
constexpr double kSliderValue = 0.6;  // where the finger leaves the hue slider

// When each step begins, with its caption.
struct Step {
    // In seconds. The first step starts at 0 and the others must rise, as `drawCaption` walks
    // forward through them.
    double start;
    TextKey caption;
};
// TRANSLATORS: the captions of the how-to-play film, one a step, on a band about 300 pixels wide.
const Step kSteps[] = {{0.0, {"help film", NC_("help film", "Tap an item")}},
                       {4.0, {"help film", NC_("help film", "Pick a new look")}},
                       {8.0, {"help film", NC_("help film", "Slide the colour")}},
                       {12.0, {"help film", NC_("help film", "Save your picture")}}};
// TRANSLATORS: shown big in the how-to-play film when the picture has been saved.
const TextKey kSaved{"help film", NC_("help film", "Saved!")};
// The captions' widest line, pixels of the film.
constexpr double kCaptionWidth = 290;

// A time in seconds and a place in film pixels. Times must rise strictly, since the path divides
// by the gap between neighbours; two keys with the same place make the finger rest.
struct Key {
    double time, x, y;
};
// The fingertip's path; between two keys it eases from one to the other.
const Key kFinger[] = {{0.0, 700, 560},  {0.6, 700, 560}, {1.8, 255, 300},  {2.6, 255, 300},  {3.4, 400, 400},
                       {4.4, 400, 400},  {5.3, 570, 385}, {5.9, 570, 385},  {6.8, 430, 330},  {8.5, 430, 330},
                       {9.2, 110, 440},  {9.4, 110, 440}, {11.0, 290, 440}, {11.5, 290, 440}, {12.1, 330, 360},
                       {12.6, 330, 360}, {13.2, 60, 62},  {13.6, 60, 62},   {14.5, 720, 560}, {16.0, 720, 560}};
// The finger is down from `start` up to, but not including, `end`.
struct Press {
    double start, end;
};
// Each press begins while the finger rests on its target: the tree, the fourth thumbnail, the knob
// and the save button. The third is the drag, held from just before the knob moves until just
// after it stops.
const Press kPresses[] = {{2.0, 2.2}, {5.5, 5.7}, {9.25, 11.2}, {13.3, 13.5}};

// The share of a time span that has passed, held at 0 before it and at 1 after it, so callers need
// no range checks of their own. Between 2.0 and 2.4, time 2.2 gives 0.5. `from` and `to` must
// differ.
double progress(double time, double from, double to) { return std::clamp((time - from) / (to - from), 0.0, 1.0); }

// Starts and stops gently, with no speed at either end: 0.25 gives about 0.16, 0.5 stays 0.5.
double easeInOut(double u) { return u * u * (3 - 2 * u); }

double easeOutBack(double u) {
    const double overshoot = 1.70158;
    const double v = u - 1;
    return 1 + (overshoot + 1) * v * v * v + overshoot * v * v;
}

// `u` is not clamped, so an overshooting ease carries the result beyond `to`.
double lerp(double from, double to, double u) { return from + (to - from) * u; }

// Uses the same times and the same easing as the finger's drag, which keeps the knob under the
// fingertip. At 10.2 s the value is 0.3, so the knob stands at 110 + 0.3 x 300 = 200, just where
// the finger is.
double sliderValue(double time) { return kSliderValue * easeInOut(progress(time, 9.4, 11.0)); }

// Slides in from 2.4 s and out from 12.0 s. At the change of formula both give 500, so there is no
// jump.
double panelLeft(double time) {
    if (time < 12.0) return lerp(kPanelHidden, kPanelShown, easeOutBack(progress(time, 2.4, 2.9)));
    return lerp(kPanelShown, kPanelHidden, easeInOut(progress(time, 12.0, 12.4)));
}

// The same pattern as the panel, upwards from below: in from 8.0 s, out from 12.0 s, with 440 on
// both sides of the change.
double sliderY(double time) {
    if (time < 12.0) return lerp(kSliderHidden, kSliderShown, easeOutBack(progress(time, 8.0, 8.45)));
    return lerp(kSliderShown, kSliderHidden, easeInOut(progress(time, 12.0, 12.4)));
}

void paintCentered(cairo_t* cr, cairo_surface_t* picture, double x, double y, double scaleX = 1, double scaleY = 1) {
    // Cairo cannot invert a matrix that scales to (nearly) nothing, and such an error would
    // stick to the frame.
    if (!picture || scaleX < 1e-3 || scaleY < 1e-3) return;
    const double width = cairo_image_surface_get_width(picture), height = cairo_image_surface_get_height(picture);
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, scaleX, scaleY);
    // The offset is set after the scaling, so the picture grows and shrinks about its own centre.
    cairo_set_source_surface(cr, picture, -width / 2, -height / 2);
    cairo_paint(cr);
    cairo_restore(cr);
}

// Only adds the path; the caller fills or strokes it. `radius` should not exceed half the shorter
// side, and exactly half gives round ends.
void roundedRectangle(cairo_t* cr, double x, double y, double width, double height, double radius) {
    // Without a new sub-path cairo would draw a line from the current point to the first corner.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + width - radius, y + radius, radius, -M_PI / 2, 0);
    cairo_arc(cr, x + width - radius, y + height - radius, radius, 0, M_PI / 2);
    cairo_arc(cr, x + radius, y + height - radius, radius, M_PI / 2, M_PI);
    cairo_arc(cr, x + radius, y + radius, radius, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

// Text with a dark outline, centred on (x, y) or, with `left`, starting at x (ending there in a
// right-to-left text, which starts from the right end of `maxWidth`). Pango shapes it, lays it out
// in the Unicode bidirectional order and takes a font fontconfig has for each character (Lato
// Heavy for Latin, Noto for the other scripts); a text wider than `maxWidth` is drawn smaller.
void outlinedText(cairo_t* cr, const std::string& text, double x, double y, double size, double r, double g, double b,
                  bool left = false, double maxWidth = 0) {
    PangoLayout* layout = pango_cairo_create_layout(cr);
    pango_layout_set_text(layout, text.c_str(), -1);
    PangoRectangle ink, logical;
    for (double fitted = size;; fitted *= 0.92) {
        PangoFontDescription* font = pango_font_description_from_string("Lato Heavy");
        pango_font_description_set_absolute_size(font, fitted * PANGO_SCALE);
        pango_layout_set_font_description(layout, font);
        // The layout keeps its own copy of the font description, so this one can go at once.
        pango_font_description_free(font);
        pango_layout_get_pixel_extents(layout, &ink, &logical);
        if (maxWidth <= 0 || logical.width <= maxWidth || fitted < size / 3) break;
    }
    const bool rightToLeft = pango_layout_get_direction(layout, 0) == PANGO_DIRECTION_RTL;
    // Centres on the width the layout reports, taking off its own left offset.
    double startX = x - logical.width / 2.0 - logical.x;
    // A right-to-left text 200 wide in a space of 290 from x = 204 starts at 294 and so ends at
    // 494, the right end of that space.
    if (left) startX = rightToLeft && maxWidth > 0 ? x + maxWidth - logical.width : x;
    // Vertically the visible ink is centred, not the line height, so space kept for accents or
    // descenders does not push the text off the middle.
    cairo_move_to(cr, startX, y - ink.height / 2.0 - ink.y);
    pango_cairo_layout_path(cr, layout);
    g_object_unref(layout);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_width(cr, size / 6);
    cairo_set_source_rgb(cr, 0.3, 0.15, 0.1);
    // The outline is stroked first and the path kept; the fill then covers the inner half of the
    // line, so the letters keep their full shape.
    cairo_stroke_preserve(cr);
    cairo_set_source_rgb(cr, r, g, b);
    cairo_fill(cr);
}

Surface blank(int width, int height) { return Surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)); }

// Stand-ins for pictures the generator has not written.
Surface standInTree(int width, int height, bool blossom) {
    // Sizes are fractions of the box, so one drawing serves for the big tree and for the
    // thumbnails. The trunk reaches the lower edge, which lets the tree stand on the ground line.
    Surface tree = blank(width, height);
    cairo_t* cr = cairo_create(tree.get());
    cairo_set_source_rgb(cr, 0.55, 0.35, 0.2);
    roundedRectangle(cr, width * 0.44, height * 0.55, width * 0.12, height * 0.45, 6);
    cairo_fill(cr);
    const double crowns[][3] = {{0.5, 0.3, 0.3}, {0.3, 0.45, 0.22}, {0.7, 0.45, 0.22}, {0.5, 0.52, 0.25}};
    for (const auto& crown : crowns) {
        cairo_arc(cr, width * crown[0], height * crown[1], width * crown[2], 0, 2 * M_PI);
        if (blossom)
            cairo_set_source_rgb(cr, 0.98, 0.55, 0.7);
        else
            cairo_set_source_rgb(cr, 0.25, 0.7, 0.3);
        cairo_fill(cr);
    }
    cairo_destroy(cr);
    return tree;
}

Surface standInPark(int width, int height) {
    Surface park = blank(width, height);
    cairo_t* cr = cairo_create(park.get());
    cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, height);
    cairo_pattern_add_color_stop_rgb(sky, 0, 0.55, 0.8, 1.0);
    cairo_pattern_add_color_stop_rgb(sky, 0.35, 0.8, 0.93, 1.0);
    // Almost touching the stop before it, which makes a sharp horizon between sky and grass
    // instead of a blend. The path below starts at this same height.
    cairo_pattern_add_color_stop_rgb(sky, 0.36, 0.5, 0.82, 0.4);
    cairo_pattern_add_color_stop_rgb(sky, 1, 0.35, 0.7, 0.3);
    cairo_set_source(cr, sky);
    cairo_paint(cr);
    cairo_pattern_destroy(sky);
    cairo_set_source_rgb(cr, 0.93, 0.85, 0.65);
    cairo_move_to(cr, width * 0.55, height * 0.36);
    cairo_curve_to(cr, width * 0.45, height * 0.6, width * 0.9, height * 0.7, width * 0.75, height);
    cairo_line_to(cr, width * 0.95, height);
    cairo_curve_to(cr, width * 1.05, height * 0.7, width * 0.6, height * 0.6, width * 0.62, height * 0.36);
    cairo_fill(cr);
    cairo_destroy(cr);
    return park;
}

Surface standInTile(int width, int height, double r, double g, double b) {
    Surface tile = blank(width, height);
    cairo_t* cr = cairo_create(tile.get());
    // The 2 pixel inset leaves room for the outer half of the 3 pixel outline; the corners take a
    // fifth of the shorter side.
    roundedRectangle(cr, 2, 2, width - 4, height - 4, std::min(width, height) / 5.0);
    cairo_set_source_rgb(cr, r, g, b);
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 3);
    cairo_set_source_rgb(cr, r * 0.7, g * 0.7, b * 0.7);
    cairo_stroke(cr);
    cairo_destroy(cr);
    return tile;
}

Surface standInHueBar(int width, int height) {
    Surface bar = blank(width, height);
    cairo_t* cr = cairo_create(bar.get());
    cairo_pattern_t* rainbow = cairo_pattern_create_linear(0, 0, width, 0);
    // Red stands at both ends because hue is a circle; seven colours make six equal spans, hence
    // the division by 6.
    const double colours[][3] = {{1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 1, 1}, {0, 0, 1}, {1, 0, 1}, {1, 0, 0}};
    for (size_t i = 0; i < std::size(colours); ++i)
        cairo_pattern_add_color_stop_rgb(rainbow, i / 6.0, colours[i][0], colours[i][1], colours[i][2]);
    roundedRectangle(cr, 0, height * 0.25, width, height * 0.5, height * 0.25);
    cairo_set_source(cr, rainbow);
    cairo_fill(cr);
    cairo_pattern_destroy(rainbow);
    cairo_destroy(cr);
    return bar;
}

Surface standInKnob(int size) {
    Surface knob = blank(size, size);
    cairo_t* cr = cairo_create(knob.get());
    // The radius stops 3 pixels short of the edge, so the outline is not cut off.
    cairo_arc(cr, size / 2.0, size / 2.0, size / 2.0 - 3, 0, 2 * M_PI);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 3);
    cairo_set_source_rgb(cr, 0.45, 0.45, 0.5);
    cairo_stroke(cr);
    cairo_destroy(cr);
    return knob;
}

Surface orStandIn(Surface picture, Surface standIn) { return picture ? std::move(picture) : std::move(standIn); }

// A cartoon hand pointing up, its fingertip at the origin.
void drawHand(cairo_t* cr, double x, double y, bool pressed) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_rotate(cr, -0.35);
    // The origin already lies at the fingertip, so pressing shrinks the hand towards the tip and
    // the tip stays on its target.
    if (pressed) cairo_scale(cr, 0.9, 0.9);
    cairo_set_line_width(cr, 3);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // Fills and outlines the current path and uses it up, so each part of the hand must be
    // finished before the next one is begun. Later parts cover earlier ones, with the index finger
    // on top.
    auto skin = [cr] {
        cairo_set_source_rgb(cr, 1.0, 0.84, 0.69);
        cairo_fill_preserve(cr);
        cairo_set_source_rgb(cr, 0.55, 0.35, 0.25);
        cairo_stroke(cr);
    };
    roundedRectangle(cr, -14, 98, 66, 28, 6);  // sleeve
    cairo_set_source_rgb(cr, 0.25, 0.5, 0.9);
    cairo_fill_preserve(cr);
    cairo_set_source_rgb(cr, 0.15, 0.3, 0.6);
    cairo_stroke(cr);
    roundedRectangle(cr, -12, 40, 60, 64, 18);  // palm
    skin();
    cairo_save(cr);
    cairo_translate(cr, -14, 70);
    cairo_rotate(cr, -0.6);
    cairo_scale(cr, 1, 0.5);
    cairo_arc(cr, 0, 0, 16, 0, 2 * M_PI);  // thumb
    // The flattening is undone before the outline is drawn, so the thumb is an ellipse with a line
    // of even width.
    cairo_restore(cr);
    skin();
    for (int finger = 1; finger <= 3; ++finger) {  // the folded fingers
        cairo_arc(cr, -1 + finger * 14, 46, 8, 0, 2 * M_PI);
        skin();
    }
    roundedRectangle(cr, -11, -2, 22, 62, 11);  // index finger
    skin();
    cairo_restore(cr);
}

// `u` runs from 0 to 1: the ring grows from radius 10 to 42 while its line thins from 6 to 1 and
// fades out.
void drawRipple(cairo_t* cr, double x, double y, double u) {
    cairo_arc(cr, x, y, 10 + 32 * u, 0, 2 * M_PI);
    cairo_set_line_width(cr, 5 * (1 - u) + 1);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.85 * (1 - u));
    cairo_stroke(cr);
}

// Ten corners, alternately far and near, 36 degrees apart and starting straight up. It only builds
// the path.
void star(cairo_t* cr, double x, double y, double radius) {
    for (int point = 0; point < 10; ++point) {
        const double angle = -M_PI / 2 + point * M_PI / 5;
        const double length = point % 2 == 0 ? radius : radius * 0.45;
        if (point == 0)
            cairo_move_to(cr, x + length * std::cos(angle), y + length * std::sin(angle));
        else
            cairo_line_to(cr, x + length * std::cos(angle), y + length * std::sin(angle));
    }
    cairo_close_path(cr);
}

// Twelve stars fly out, 30 degrees apart, shrinking and fading as `u` goes from 0 to 1. Even ones
// are yellow and end 150 pixels away, odd ones are white and end at 122.5.
void drawSparkles(cairo_t* cr, double x, double y, double u) {
    for (int i = 0; i < 12; ++i) {
        const double angle = i * M_PI / 6 + 0.2;
        const double distance = 40 + 110 * easeInOut(u) * (i % 2 == 0 ? 1.0 : 0.75);
        star(cr, x + distance * std::cos(angle), y + distance * std::sin(angle), 12 * (1 - u) + 3);
        if (i % 2 == 0)
            cairo_set_source_rgba(cr, 1, 0.9, 0.2, 1 - u);
        else
            cairo_set_source_rgba(cr, 1, 1, 1, 1 - u);
        cairo_fill(cr);
    }
}

// Each piece's place, speed, spin and colour follow from its index alone, so a given time always
// yields the same picture and nothing is remembered between frames.
void drawConfetti(cairo_t* cr, double seconds) {
    const double colours[][3] = {{1, 0.3, 0.35}, {1, 0.8, 0.2}, {0.3, 0.75, 1}, {0.5, 0.9, 0.4}, {0.85, 0.5, 1}};
    for (int i = 0; i < 48; ++i) {
        const double x = (i * 53) % Storyboard::kWidth + 20 * std::sin(seconds * 3 + i);
        // Pieces start 20 to 219 pixels above the film and fall at 170 to 259 pixels a second, so
        // they arrive spread out.
        const double y = -20 - (i * 37) % 200 + (170 + (i * 13) % 90) * seconds;
        const auto& colour = colours[i % std::size(colours)];
        cairo_save(cr);
        cairo_translate(cr, x, y);
        cairo_rotate(cr, seconds * (2 + i % 4) + i);
        cairo_rectangle(cr, -6, -3, 12, 6);
        cairo_set_source_rgb(cr, colour[0], colour[1], colour[2]);
        cairo_fill(cr);
        cairo_restore(cr);
    }
}

}  // namespace

void Storyboard::drawCaption(cairo_t* cr, double time) {
    // Finds the last step that has begun: 8.5 s is past the third start but not the fourth, so
    // `step` is 2 and the badge shows 3.
    size_t step = 0;
    while (step + 1 < std::size(kSteps) && time >= kSteps[step + 1].start) ++step;
    // Each new caption drops in from 90 pixels higher, where the band, whose lower edge is at 70,
    // lies outside the picture.
    const double drop = lerp(-90, 0, easeOutBack(progress(time, kSteps[step].start, kSteps[step].start + 0.45)));
    cairo_save(cr);
    cairo_translate(cr, 0, drop);
    roundedRectangle(cr, 140, 12, 360, 58, 29);
    cairo_set_source_rgb(cr, 1.0, 0.45, 0.2);
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 4);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_stroke(cr);
    // The badge takes the white still set for the band's outline.
    cairo_arc(cr, 171, 41, 21, 0, 2 * M_PI);
    cairo_fill(cr);
    // One digit is enough for the four steps; a tenth step would need more than this.
    const char number[] = {static_cast<char>('1' + step), '\0'};
    cairo_select_font_face(cr, "Lato Heavy", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, 28);
    cairo_text_extents_t extents;
    cairo_text_extents(cr, number, &extents);
    // Centres the ink of the digit on the badge, not its advance width.
    cairo_move_to(cr, 171 - extents.width / 2 - extents.x_bearing, 41 - extents.height / 2 - extents.y_bearing);
    cairo_set_source_rgb(cr, 1.0, 0.45, 0.2);
    cairo_show_text(cr, number);
    outlinedText(cr, language_.text(kSteps[step].caption), 204, 41, 30, 1, 1, 1, true, kCaptionWidth);
    cairo_restore(cr);
}

// A line's start becomes the silence put before its clip, so it is the moment the voice begins, a
// little after the step's caption appears. The list is static, so the returned reference stays
// valid.
const std::vector<Storyboard::Line>& Storyboard::narration() {
    // TRANSLATORS: the spoken words of the how-to-play film, one a step.
    static const std::vector<Line> lines = {{0.3, {"help film", NC_("help film", "Tap an item in the park.")}},
                                            {4.2, {"help film", NC_("help film", "Pick a new look.")}},
                                            {8.3, {"help film", NC_("help film", "Slide to change the colour.")}},
                                            {12.4, {"help film", NC_("help film", "Save your picture!")}},
                                            {14.5, {"help film", NC_("help film", "Have fun!")}}};
    return lines;
}

// Collects all texts the film shows or speaks. A new text must be added here as well as where it
// is used.
std::vector<TextKey> Storyboard::textKeys() {
    std::vector<TextKey> keys = {kSaved};
    for (const Step& step : kSteps) keys.push_back(step.caption);
    for (const Line& line : narration()) keys.push_back(line.text);
    return keys;
}

// Does the loading and scaling once, so that frames only paint. Flowers and lamp stay null when
// their files cannot be read; the other pictures fall back to a drawing.
Storyboard::Storyboard(const std::string& resourcesDir, const Language& language) : language_(language) {
    const std::string dir = resourcesDir + "/";
    background_ = orStandIn(loadArtwork(dir + "bg.jpg", kWidth, kHeight, Fit::Cover), standInPark(kWidth, kHeight));
    flowers_ = loadArtwork(dir + "flower_1_1.png", 130, 100);
    lamp_ = loadArtwork(dir + "lamp_1_1_on.png", 70, 170);
    treeBefore_ = orStandIn(loadArtwork(dir + "tree_1_1.png", 230, 290), standInTree(200, 260, false));
    treeAfter_ = orStandIn(loadArtwork(dir + "tree_4_1.png", 230, 290), standInTree(200, 260, true));
    panel_ = orStandIn(loadArtwork(dir + "side_pannel.png", kPanelWidth, kHeight),
                       standInTile(kPanelWidth, kHeight, 0.6, 0.85, 1));
    for (int variant = 1; variant <= 4; ++variant) {
        const std::string thumbnail = dir + "thumb_tree_" + std::to_string(variant) + "_1.png";
        thumbnails_[variant - 1] = orStandIn(loadArtwork(thumbnail, 92, 84), standInTree(70, 84, variant == 4));
    }
    sliderBar_ = orStandIn(loadArtwork(dir + "slider_hue.png", static_cast<int>(kSliderLength), 40, Fit::Landscape),
                           standInHueBar(static_cast<int>(kSliderLength), 40));
    sliderKnob_ = orStandIn(loadArtwork(dir + "slider_btn.png", 46, 46), standInKnob(46));
    saveButton_ = orStandIn(loadArtwork(dir + "btn_save.png", 72, 72), standInTile(72, 72, 1, 0.7, 0.25));
}

// The new tree with its hue turned as far as the slider says, up to 0.6 x 360 = 216 degrees. The
// pointer belongs to the storyboard and is good until the next different tint.
cairo_surface_t* Storyboard::tintedTree(double time) {
    const double degrees = sliderValue(time) * 360;
    if (degrees == 0) return treeAfter_.get();
    // Turning the hue touches the whole picture, so the last result is kept. Once the knob rests
    // at 11.0 s the angle stays the same and later frames reuse it.
    if (degrees != tintedDegrees_) {
        tinted_ = rotateHue(treeAfter_.get(), degrees);
        tintedDegrees_ = degrees;
    }
    return tinted_.get();
}

void Storyboard::drawTree(cairo_t* cr, double time) {
    // The picture is exchanged at 5.8 s, the moment the old tree has shrunk to nothing, so the
    // change is not seen as a jump.
    cairo_surface_t* tree = time < 5.8 ? treeBefore_.get() : tintedTree(time);
    double scaleX = 1, scaleY = 1;
    if (time >= 2.0 && time < 2.4) {  // squashed by the tap
        // Half a sine wave goes out and back: the tree is widest and lowest at 2.2 s and has its
        // normal shape again at 2.4 s.
        const double squash = std::sin(M_PI * progress(time, 2.0, 2.4));
        scaleX = 1 + 0.08 * squash;
        scaleY = 1 - 0.1 * squash;
    } else if (time >= 5.55 && time < 5.8) {  // pops out of sight ...
        const double u = progress(time, 5.55, 5.8);
        scaleX = scaleY = 1 - u * u;
    } else if (time >= 5.8 && time < 6.3) {  // ... and springs back in its new look
        scaleX = scaleY = easeOutBack(progress(time, 5.8, 6.3));
    }
    const double height = cairo_image_surface_get_height(tree);
    // The centre moves with the scale so that the foot stays put. With height 290 and scale 0.9
    // the centre is at 425 - 130.5 = 294.5 and the foot still at 425.
    paintCentered(cr, tree, kTreeX, kTreeBottom - height * scaleY / 2, scaleX, scaleY);
}

// The scene without buttons, panel or hand. `drawSavedPhoto` uses it too, so whatever is added
// here also appears in the saved photo.
void Storyboard::drawPark(cairo_t* cr, double time) {
    paintCentered(cr, background_.get(), kWidth / 2.0, kHeight / 2.0);
    paintCentered(cr, lamp_.get(), 420, 330);
    paintCentered(cr, flowers_.get(), 100, 410);
    drawTree(cr, time);
}

void Storyboard::drawSaveButton(cairo_t* cr, double time) {
    // Swells by up to 15 percent under the press at 13.3 s; before and after it the sine is zero
    // and the scale is 1.
    const double pulse = 1 + 0.15 * std::sin(M_PI * progress(time, 13.3, 13.6));
    paintCentered(cr, saveButton_.get(), kSaveX, kSaveY, pulse, pulse);
}

void Storyboard::drawPanel(cairo_t* cr, double time) {
    const double left = panelLeft(time);
    if (left >= kWidth) return;
    paintCentered(cr, panel_.get(), left + kPanelWidth / 2, kHeight / 2.0);
    for (int i = 0; i < 4; ++i) {
        // Rows stand 95 apart, so the fourth is centred at y 385 and, with the panel at rest, at x
        // 570: the point the finger presses at 5.5 s.
        const double x = left + kPanelWidth / 2, y = 100 + i * 95.0;
        const bool chosen = i == 3 && time >= 5.5;
        const double pulse = i == 3 ? 1 + 0.15 * std::sin(M_PI * progress(time, 5.5, 5.8)) : 1;
        if (chosen) {
            roundedRectangle(cr, x - 52, y - 46, 104, 92, 14);
            cairo_set_source_rgb(cr, 1, 0.85, 0.2);
            cairo_set_line_width(cr, 5);
            cairo_stroke(cr);
        }
        paintCentered(cr, thumbnails_[i].get(), x, y, pulse, pulse);
    }
}

void Storyboard::drawSlider(cairo_t* cr, double time) {
    const double y = sliderY(time);
    // `y` is the slider's centre, so the margin of 40 makes sure that the bar's and the knob's
    // upper halves are out of sight too.
    if (y >= kHeight + 40) return;
    paintCentered(cr, sliderBar_.get(), kSliderLeft + kSliderLength / 2, y);
    paintCentered(cr, sliderKnob_.get(), kSliderLeft + sliderValue(time) * kSliderLength, y);
}

void Storyboard::drawSavedPhoto(cairo_t* cr, double time) {
    // Taken once, at a fixed time and not at that of the current frame, so the photo is the same
    // whichever frame asks for it first.
    if (!parkSnapshot_) {
        parkSnapshot_ = blank(kWidth, kHeight);
        cairo_t* snapshot = cairo_create(parkSnapshot_.get());
        drawPark(snapshot, 13.6);
        cairo_destroy(snapshot);
    }
    const double u = progress(time, 13.6, 14.2);
    cairo_set_source_rgba(cr, 0.1, 0.05, 0.2, 0.55 * u);
    cairo_paint(cr);
    // The photo begins at full size, exactly over the park, and shrinks to 0.62, dipping slightly
    // below that on the way, so the scene itself seems to turn into a picture.
    const double scale = lerp(1, 0.62, easeOutBack(u));
    cairo_save(cr);
    // Moving the origin to the middle first makes the turn and the scaling work about the photo's
    // centre.
    cairo_translate(cr, kWidth / 2.0, kHeight / 2.0 - 10 * u);
    cairo_rotate(cr, -0.07 * easeInOut(u));
    cairo_scale(cr, scale, scale);
    // The shadow is the white frame's rectangle moved by 10 and 12 pixels, so it has to be drawn
    // before the frame.
    roundedRectangle(cr, -kWidth / 2.0 - 14 + 10, -kHeight / 2.0 - 14 + 12, kWidth + 28.0, kHeight + 28.0, 8);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.35 * u);
    cairo_fill(cr);
    roundedRectangle(cr, -kWidth / 2.0 - 14, -kHeight / 2.0 - 14, kWidth + 28.0, kHeight + 28.0, 8);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_fill(cr);
    cairo_set_source_surface(cr, parkSnapshot_.get(), -kWidth / 2.0, -kHeight / 2.0);
    cairo_paint(cr);
    cairo_restore(cr);
    if (time >= 14.2) {
        const double pop = easeOutBack(progress(time, 14.2, 14.6));
        cairo_save(cr);
        cairo_translate(cr, kWidth / 2.0, 440);
        cairo_scale(cr, pop, pop);
        outlinedText(cr, language_.text(kSaved), 0, 0, 56, 1, 0.85, 0.2, false, kWidth - 40);
        cairo_restore(cr);
        drawConfetti(cr, time - 14.1);
    }
}

// Paints one frame from back to front; the order of the calls decides what covers what. The photo
// hides the park and the save button, while caption and hand stay above everything.
void Storyboard::draw(cairo_t* cr, double time) {
    drawPark(cr, time);
    drawSaveButton(cr, time);
    drawPanel(cr, time);
    drawSlider(cr, time);
    // Begins as the tree springs back in its new look and outlasts the spring by half a second.
    if (time >= 5.8 && time < 6.8) drawSparkles(cr, kTreeX, kTreeBottom - 140, progress(time, 5.8, 6.8));
    if (time >= 13.6) drawSavedPhoto(cr, time);
    if (time >= 13.4 && time < 13.9) {  // the camera's flash
        // Rises to full within 0.1 s and fades over 0.4 s, so the photo's first frames at 13.6 s
        // come in under the white.
        const double flash = time < 13.5 ? progress(time, 13.4, 13.5) : 1 - progress(time, 13.5, 13.9);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.9 * flash);
        cairo_paint(cr);
    }
    drawCaption(cr, time);

    // Finds the pair of keys around the time. The bound keeps `key + 1` inside the table, and
    // after the last key the clamped progress leaves the finger there.
    size_t key = 0;
    while (key + 2 < std::size(kFinger) && time >= kFinger[key + 1].time) ++key;
    const Key& from = kFinger[key];
    const Key& to = kFinger[key + 1];
    const double u = easeInOut(progress(time, from.time, to.time));
    const double x = lerp(from.x, to.x, u), y = lerp(from.y, to.y, u);
    bool pressed = false;
    // Looks through all the presses, because a ripple lasts 0.5 s and so outlives a short tap of
    // 0.2 s. It is drawn at the finger's present place and moves along during the drag.
    for (const Press& press : kPresses) {
        pressed = pressed || (time >= press.start && time < press.end);
        const double ripple = press.start + 0.5;
        if (time >= press.start && time < ripple) drawRipple(cr, x, y, progress(time, press.start, ripple));
    }
    drawHand(cr, x, y, pressed);
}

}  // namespace assetgen
