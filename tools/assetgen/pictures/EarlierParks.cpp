// The grown-ups' earlier parks: the photo card a park's small picture sits in, the two round
// buttons beside it, and the board the grown-ups' own pages stand on. Design units of the 1024 x 768 canvas; the card
// at 2x.
#include "EarlierParks.h"

#include <cmath>
#include <utility>

namespace assetgen {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kButton = 100;

// The board of the grown-ups' own pages (earlier parks, play time, the end of play time), without
// words: the game writes on it.
void grownUpsBoard(cairo_t* cr, const Look&) {
    board(cr, 6, 6, kGrownUpsBoardW - 12, kGrownUpsBoardH - 12, palette::kTeal);
}

// A cream photo card with a soft shadow, a window cut out of it and a strip of tape on top.
void snapshotFrame(cairo_t* cr, const Look&) {
    cairo_scale(cr, 2, 2);
    const double w = kSnapshotFrameW, h = kSnapshotFrameH;
    const FrameWindow& o = kSnapshotWindow;
    auto card = [&](double dy) {
        roundedRect(cr, 4, 6 + dy, w - 8, h - 12, 14);
        roundedRect(cr, o.x, o.y + dy, o.width, o.height, o.corner);
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    };
    card(4);
    setColor(cr, palette::kInk, 0.28);
    cairo_fill(cr);
    card(0);
    fillSoftKeep(cr, lighter(palette::kCream, 0.5));
    outline(cr, 0.7);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    // A faint shadow along the window's top and left edges sets the picture back into the card.
    cairo_move_to(cr, o.x + 2, o.y + o.height - 8);
    cairo_line_to(cr, o.x + 2, o.y + 8);
    cairo_curve_to(cr, o.x + 2, o.y + 4, o.x + 4, o.y + 2, o.x + 8, o.y + 2);
    cairo_line_to(cr, o.x + o.width - 8, o.y + 2);
    cairo_set_line_width(cr, 3);
    setColor(cr, palette::kInk, 0.2);
    cairo_stroke(cr);
    cairo_save(cr);
    cairo_translate(cr, w / 2, 10);
    cairo_rotate(cr, -0.05);
    roundedRect(cr, -30, -8, 60, 16, 3);
    cairo_restore(cr);
    setColor(cr, palette::kYellow, 0.8);
    cairo_fill(cr);
}

// A small park picture card: sky, lawn and a tree, white-edged like the icons.
void parkCard(cairo_t* cr, double x, double y, double w, double h) {
    roundedRect(cr, x, y, w, h, w * 0.12);
    iconFill(cr);
    const double inset = w * 0.1;
    cairo_save(cr);
    roundedRect(cr, x + inset, y + inset, w - 2 * inset, h - 2 * inset, w * 0.06);
    cairo_clip(cr);
    setColor(cr, lighter(palette::kBlue, 0.45));
    cairo_paint(cr);
    ellipse(cr, x + w * 0.5, y + h * 1.05, w * 0.75, h * 0.45);
    setColor(cr, palette::kGreen);
    cairo_fill(cr);
    roundedRect(cr, x + w * 0.33, y + h * 0.42, w * 0.06, h * 0.3, w * 0.02);
    setColor(cr, palette::kBrown);
    cairo_fill(cr);
    ellipse(cr, x + w * 0.36, y + h * 0.38, w * 0.14, h * 0.2);
    setColor(cr, palette::kDarkLeaf);
    cairo_fill(cr);
    ellipse(cr, x + w * 0.74, y + h * 0.3, w * 0.08, w * 0.08);
    setColor(cr, palette::kYellow);
    cairo_fill(cr);
    cairo_restore(cr);
}

// The park comes back: a round arrow turning back, counter-clockwise, round the park's card.
void bringBack(cairo_t* cr, const Look&) {
    const double s = kButton, c = s / 2, r = s * 0.26;
    roundButton(cr, s, palette::kGreen);
    parkCard(cr, c - s * 0.12, c - s * 0.1, s * 0.24, s * 0.2);
    const double from = 0.55 * kPi, to = -kPi;
    cairo_new_path(cr);
    cairo_arc_negative(cr, c, c, r, from, to);
    iconStroke(cr, s * 0.07);
    // The head points the way the arrow turns (the tangent, by falling angles), its base across
    // the arrow's end.
    const double ex = c + r * std::cos(to), ey = c + r * std::sin(to);
    const double dx = std::sin(to), dy = -std::cos(to), nx = std::cos(to), ny = std::sin(to);
    const double back = s * 0.02, length = s * 0.14, half = s * 0.1;
    cairo_move_to(cr, ex + dx * length, ey + dy * length);
    cairo_line_to(cr, ex - dx * back + nx * half, ey - dy * back + ny * half);
    cairo_line_to(cr, ex - dx * back - nx * half, ey - dy * back - ny * half);
    cairo_close_path(cr);
    iconFill(cr);
}

// The park is kept: the card with a heart on its corner.
void keepPark(cairo_t* cr, const Look&) {
    const double s = kButton, c = s / 2;
    roundButton(cr, s, palette::kTeal);
    parkCard(cr, c - s * 0.26, c - s * 0.18, s * 0.46, s * 0.36);
    heart(cr, c + s * 0.15, c + s * 0.12, s * 0.16);
    setColor(cr, palette::kRed);
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, s * 0.035);
    setColor(cr, palette::kWhite);
    cairo_stroke(cr);
}

// Play time: a clock face with its hands at ten past ten.
void playTime(cairo_t* cr, const Look&) {
    const double s = kButton, c = s / 2;
    roundButton(cr, s, palette::kPurple);
    ellipse(cr, c, c, s * 0.26, s * 0.26);
    iconFill(cr);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, s * 0.05);
    setColor(cr, darker(palette::kPurple, 0.35));
    for (const auto& [angle, length] : {std::pair{-0.33 * kPi, 0.2}, std::pair{-0.83 * kPi, 0.14}}) {
        cairo_move_to(cr, c, c);
        cairo_line_to(cr, c + s * length * std::cos(angle), c + s * length * std::sin(angle));
    }
    cairo_stroke(cr);
}

// A choice among several (the minutes of play time), plain for the game to write on; the chosen
// one in another colour.
Art choice(Color colour) {
    const int size = static_cast<int>(kButton);
    return {size, size, [colour](cairo_t* cr, const Look&) { roundButton(cr, kButton, colour); }};
}

}  // namespace

std::vector<NamedArt> earlierParkArts() {
    const int button = static_cast<int>(kButton);
    return {
        {"snapshot_frame.png",
         {static_cast<int>(kSnapshotFrameW * 2), static_cast<int>(kSnapshotFrameH * 2), snapshotFrame}},
        {"btn_bring_back.png", {button, button, bringBack}},
        {"btn_keep_park.png", {button, button, keepPark}},
        {"btn_play_time.png", {button, button, playTime}},
        {"btn_choice.png", choice(palette::kBlue)},
        {"btn_choice_on.png", choice(palette::kOrange)},
        {"bg_grownups_board.png",
         {static_cast<int>(kGrownUpsBoardW), static_cast<int>(kGrownUpsBoardH), grownUpsBoard}},
    };
}

}  // namespace assetgen
