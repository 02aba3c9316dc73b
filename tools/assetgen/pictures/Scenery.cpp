/*
 * Builds the park's ground, boats, cars and clouds as Art values. Each public function returns a
 * size and a drawing closure, and nothing is painted until that closure runs with a cairo context.
 * The ground helpers take most positions in map units with y counted upwards and flip them through
 * my, under a translation that makes room for the margins. Their order matters, since lawn, roads,
 * stream and lake are laid over one another. Boats and cars derive their own Look from their
 * number and ignore the one passed in.
 */
#include "Scenery.h"

#include "park/ItemCatalogue.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <utility>

namespace assetgen {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Turns a map height counted from the bottom into cairo's y counted from the top: my(0) is the
// map's lower edge, and a negative y lands in the margin below it.
double my(double y) { return kMapHeight - y; }

// The ground's edges in map pixels (y down from the map's top).
constexpr double kGroundLeft = -kGroundMarginX, kGroundRight = kMapWidth + kGroundMarginX;
constexpr double kGroundTop = -kGroundMarginY, kGroundBottom = kMapHeight + kGroundMarginY;

using Route = std::array<catalogue::MapPoint, 5>;

void routePath(cairo_t* cr, const Route& route) {
    cairo_new_path(cr);
    // With no current point the first cairo_line_to acts as a move, so the first point needs no
    // special case.
    for (const catalogue::MapPoint& p : route) cairo_line_to(cr, p.x, my(p.y));
}

void strokeRoutes(cairo_t* cr, double width, Color c) {
    // Both routes get the same layer before the caller adds the next one. Finishing one road
    // completely and then the other would lay a kerb across the junction.
    for (const Route* route : {&catalogue::scenery::kCarRouteA, &catalogue::scenery::kCarRouteB}) {
        routePath(cr, *route);
        cairo_set_line_width(cr, width);
        setColor(cr, c);
        cairo_stroke(cr);
    }
}

// Where the two routes cross (above the park, where the cars come in).
catalogue::MapPoint crossing(const Route& a, const Route& b) {
    for (size_t i = 0; i + 1 < a.size(); ++i) {
        for (size_t j = 0; j + 1 < b.size(); ++j) {
            const double ax = a[i + 1].x - a[i].x, ay = a[i + 1].y - a[i].y;
            const double bx = b[j + 1].x - b[j].x, by = b[j + 1].y - b[j].y;
            // Cross product of the two directions, zero when the pieces are parallel or one has no
            // length. For (0,0) to (10,0) against (5,-5) to (5,5) it is 100, t and u are both 0.5,
            // and the crossing is (5,0).
            const double den = ax * by - ay * bx;
            if (den == 0) continue;
            const double dx = b[j].x - a[i].x, dy = b[j].y - a[i].y;
            const double t = (dx * by - dy * bx) / den, u = (dx * ay - dy * ax) / den;
            // Both fractions must lie on their pieces, ends included. The first hit along route a
            // wins.
            if (t >= 0 && t <= 1 && u >= 0 && u <= 1)
                return {static_cast<float>(a[i].x + t * ax), static_cast<float>(a[i].y + t * ay)};
        }
    }
    return {-1e4f, -1e4f};  // they do not cross: the junction's clearing lies off the picture
}

// The roads along the car routes: kerbs first, then the asphalt, so that where they cross
// they meet in one junction, with no centre line across it.
void roads(cairo_t* cr) {
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // The kerb is 26 wider than the asphalt laid over it, so 13 stays visible on each side.
    strokeRoutes(cr, 166, {0.86, 0.82, 0.72});
    strokeRoutes(cr, 140, {0.42, 0.44, 0.50});
    const catalogue::MapPoint junction = crossing(catalogue::scenery::kCarRouteA, catalogue::scenery::kCarRouteB);
    cairo_save(cr);
    cairo_rectangle(cr, kGroundLeft, kGroundTop, kGroundWidth, kGroundHeight);
    cairo_new_sub_path(cr);
    cairo_arc(cr, junction.x, my(junction.y), 80, 0, 2 * kPi);
    // Under the even-odd rule the circle inside the rectangle becomes a hole, so the clip admits
    // the whole ground except the junction. The rule has to be set before the clip is taken.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_clip(cr);
    const double dash[] = {40, 36};
    cairo_set_dash(cr, dash, 2, 0);
    strokeRoutes(cr, 8, {1.0, 0.95, 0.70});
    // Drops the clip and the dashes together; otherwise the stream and the lake would inherit
    // them.
    cairo_restore(cr);
}

// The lake: below a shore that runs parallel to the park's two lower borders and goes on
// straight out of the map at both sides; it fills the ground below the map.
void lakePath(cairo_t* cr, double grow) {
    // A larger grow lifts the whole shoreline by that many map units. The sides and bottom lie 20
    // outside the ground, so the foam line stroked along the closed path shows only at the shore.
    const double left = kGroundLeft - 20, right = kGroundRight + 20;
    cairo_new_path(cr);
    cairo_move_to(cr, left, kGroundBottom + 20);
    // Out of the map the shore goes on along the tangents of its end curves.
    cairo_line_to(cr, left, my(860 + grow + (-10 - left) * 140 / 310));
    cairo_line_to(cr, -10, my(860 + grow));
    cairo_curve_to(cr, 300, my(720 + grow), 900, my(380 + grow), 1300, my(170 + grow));
    // The middle curve holds the shore's lowest point: with grow at 0 it dips to y = 87.5 near x =
    // 1630.
    cairo_curve_to(cr, 1500, my(60 + grow), 1760, my(60 + grow), 1960, my(170 + grow));
    cairo_curve_to(cr, 2400, my(400 + grow), 2900, my(700 + grow), 3210, my(860 + grow));
    // Continues the slope of the last control arm, from (2900, 700) to (3210, 860): 160 up for
    // each 310 to the right.
    cairo_line_to(cr, right, my(860 + grow + (right - 3210) * 160 / 310));
    cairo_line_to(cr, right, kGroundBottom + 20);
    cairo_close_path(cr);
}

// Uses picture coordinates with y running down; points on the edges count as inside.
struct Area {
    double left, top, right, bottom;
    bool contains(double x, double y) const { return x >= left && x <= right && y >= top && y <= bottom; }
};
// Right lies left of left, so contains is false for each point and nothing is skipped.
constexpr Area kNowhere{0, 0, -1, -1};

// Grass tufts and little flowers scattered over `over`, skipping those that would touch `keepOut`.
void sprinkle(cairo_t* cr, uint32_t seed, const Area& over, int tufts, int flowers, const Area& keepOut) {
    // A small generator that relies on unsigned wrap-around. It drops the weak low 8 bits and
    // divides the remaining 24 by 2^24, giving a value from 0 up to but not including 1. The fixed
    // seeds make the scatter the same on each run.
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) / 16777216.0;
    };
    auto spot = [&] {
        // Taken in its own statement so that x uses the earlier number and y the later one.
        const double x = over.left + next() * (over.right - over.left);
        return std::pair{x, over.top + next() * (over.bottom - over.top)};
    };
    cairo_set_line_width(cr, 4);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int i = 0; i < tufts; ++i) {
        const auto [x, y] = spot();
        // Drawn before the skip test, so each tuft uses up three numbers whether it is painted or
        // not. Changing keepOut therefore leaves the remaining tufts where they were.
        const bool dark = next() < 0.5;
        if (keepOut.contains(x, y)) continue;
        setColor(cr, dark ? palette::kDarkLeaf : lighter(palette::kLawn, 0.3), 0.35);
        cairo_move_to(cr, x - 6, y);
        cairo_line_to(cr, x - 9, y - 12);
        cairo_move_to(cr, x, y);
        cairo_line_to(cr, x, y - 16);
        cairo_move_to(cr, x + 6, y);
        cairo_line_to(cr, x + 9, y - 12);
        cairo_stroke(cr);
    }
    const Color dots[] = {palette::kWhite, palette::kYellow, palette::kPink};
    for (int i = 0; i < flowers; ++i) {
        const auto [x, y] = spot();
        if (keepOut.contains(x, y)) continue;
        setColor(cr, dots[i % 3], 0.8);
        ellipse(cr, x, y, 5, 5);
        cairo_fill(cr);
    }
}

void lawn(cairo_t* cr) {
    // The gradient spans the map only; above and below it the margins continue in the end colours.
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, kMapHeight);
    cairo_pattern_add_color_stop_rgb(g, 0, 0.60, 0.84, 0.42);
    cairo_pattern_add_color_stop_rgb(g, 1, 0.48, 0.76, 0.34);
    cairo_set_source(cr, g);
    cairo_paint(cr);
    cairo_pattern_destroy(g);
    // Mown stripes and tufts so the lawn is not flat.
    setColor(cr, palette::kWhite, 0.05);
    // Stripes lean: one that stands at x on the map's lower edge stands at x + 1150 on the upper
    // edge, and the same slope carries on through the margins.
    auto stripeLeft = [](double x, double y) { return x + 1150 * (kMapHeight - y) / kMapHeight; };
    // Each stripe is 120 wide on a pitch of 240, so light and plain bands are equal. The loop ends
    // once a stripe's lower end would start beyond the ground's right edge.
    for (int x = -2000; x < kGroundRight - stripeLeft(0, kGroundBottom); x += 240) {
        cairo_move_to(cr, stripeLeft(x, kGroundBottom), kGroundBottom);
        cairo_line_to(cr, stripeLeft(x, kGroundBottom) + 120, kGroundBottom);
        cairo_line_to(cr, stripeLeft(x, kGroundTop) + 120, kGroundTop);
        cairo_line_to(cr, stripeLeft(x, kGroundTop), kGroundTop);
        cairo_close_path(cr);
    }
    cairo_fill(cr);
    // The map's own scatter, then as thick a scatter over the margins, kept clear of the map.
    const Area map{0, 0, kMapWidth, kMapHeight};
    sprinkle(cr, 12345, map, 900, 260, kNowhere);
    // Counts grow with the area because spots are drawn over the whole ground and those on the map
    // are thrown away. With a ground twice the map's size, 1800 tufts are tried and about 900
    // remain, the same density as on the map.
    const double spread = static_cast<double>(kGroundWidth) * kGroundHeight / (kMapWidth * kMapHeight);
    // The kept-out area is 20 wider than the map on each side, since a tuft rises 16 above its
    // root and its stroke adds 2 more.
    sprinkle(cr, 54321, {kGroundLeft, kGroundTop, kGroundRight, kGroundBottom}, static_cast<int>(900 * spread),
             static_cast<int>(260 * spread), {-20, -20, kMapWidth + 20, kMapHeight + 20});
}

void lake(cairo_t* cr) {
    // Sand goes down first with the shore raised by 40; the water then covers all but that strip.
    lakePath(cr, 40);
    setColor(cr, {0.96, 0.88, 0.64});  // sandy shore
    cairo_fill(cr);
    lakePath(cr, 0);
    // Runs from light at map height 800 to dark at the map's lower edge, and keeps the dark colour
    // below it.
    cairo_pattern_t* g = cairo_pattern_create_linear(0, my(800), 0, kMapHeight);
    cairo_pattern_add_color_stop_rgb(g, 0, 0.50, 0.80, 0.96);
    cairo_pattern_add_color_stop_rgb(g, 1, 0.26, 0.58, 0.88);
    cairo_set_source(cr, g);
    // Keeps the path so that the white line along the shore can be stroked on the same curve.
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    cairo_set_line_width(cr, 10);
    setColor(cr, palette::kWhite, 0.5);
    cairo_stroke(cr);
    // Ripples and lily pads; the last few of each lie below the map's edge, around boats 2 and 4.
    cairo_set_line_width(cr, 6);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    setColor(cr, palette::kWhite, 0.45);
    const double ripples[][2] = {{200, 300},   {600, 120},  {900, 40},    {2300, 120}, {2600, 300},  {3000, 500},
                                 {400, 520},   {2900, 150}, {1150, 60},   {2100, 40},  {120, -70},   {760, -95},
                                 {1150, -170}, {1500, -60}, {1900, -140}, {2350, -80}, {2650, -160}, {3150, -60}};
    for (const auto& r : ripples) {
        // Each ripple is 100 long, a crest followed by a shallower trough, from 40 left of its
        // point to 60 right of it.
        cairo_move_to(cr, r[0] - 40, my(r[1]));
        cairo_curve_to(cr, r[0] - 20, my(r[1] + 14), r[0], my(r[1] + 14), r[0] + 20, my(r[1]));
        cairo_curve_to(cr, r[0] + 30, my(r[1] - 10), r[0] + 45, my(r[1] - 10), r[0] + 60, my(r[1]));
        cairo_stroke(cr);
    }
    const double pads[][2] = {{700, 300}, {760, 270},  {2480, 260},  {2540, 300},
                              {120, 150}, {1000, -70}, {1058, -104}, {2150, -160}};
    for (const auto& p : pads) {
        cairo_new_path(cr);
        cairo_move_to(cr, p[0], my(p[1]));
        // Leaves out 0.4 radians on the right. Starting from and closing to the centre turns that
        // gap into the pad's notch.
        cairo_arc(cr, p[0], my(p[1]), 26, 0.3, 2 * kPi - 0.1);
        cairo_close_path(cr);
        paint(cr, palette::kLeaf, 0.7);
    }
    // A flower on the second pad, 6 units above its centre; it has to come after the pads to lie
    // on top.
    ellipse(cr, 760, my(276), 9, 9);
    paint(cr, palette::kPink, 0.6);
}

// The little stream that runs from under the bridge down into the lake.
void stream(cairo_t* cr) {
    // Each cairo_stroke consumes the path, so the course is rebuilt for the bank, the water and
    // the glints.
    auto path = [&] {
        cairo_new_path(cr);
        cairo_move_to(cr, 1362, my(880));
        cairo_curve_to(cr, 1330, my(700), 1390, my(520), 1330, my(380));
        // The lower end lies below the shoreline, so the lake painted afterwards hides it.
        cairo_curve_to(cr, 1290, my(280), 1300, my(200), 1310, my(100));
    };
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    path();
    cairo_set_line_width(cr, 130);
    setColor(cr, {0.96, 0.88, 0.64});
    cairo_stroke(cr);
    path();
    // Water 96 wide over sand 130 wide leaves a bank of 17 on each side.
    cairo_set_line_width(cr, 96);
    setColor(cr, {0.42, 0.74, 0.94});
    cairo_stroke(cr);
    path();
    const double dash[] = {30, 60};
    cairo_set_dash(cr, dash, 2, 0);
    cairo_set_line_width(cr, 6);
    setColor(cr, palette::kWhite, 0.5);
    cairo_stroke(cr);
    // Turns dashing off again, or the lake's shoreline and ripples would be dashed too.
    cairo_set_dash(cr, nullptr, 0, 0);
}

void boat(cairo_t* cr, const Look& look, int boat) {
    // A little boat bobbing on the water: hull, cabin or sail by boat.
    const Color hull = look.main;
    cairo_move_to(cr, 12, 96);
    cairo_line_to(cr, 218, 96);
    cairo_curve_to(cr, 200, 136, 40, 136, 12, 96);
    cairo_close_path(cr);
    // The hull's path has to survive the fill and the stripes, because outline is what finally
    // strokes and clears it.
    fillSoftKeep(cr, hull);
    decorate(cr, 1, palette::kWhite, 0.35);
    outline(cr);
    // Boats 1 and 3 get a mast and sails, 2 and 4 a cabin and a flag.
    if (boat % 2 == 1) {  // sail boat
        cairo_move_to(cr, 112, 92);
        cairo_line_to(cr, 112, 10);
        cairo_set_line_width(cr, 6);
        setColor(cr, palette::kBrown);
        cairo_stroke(cr);
        cairo_move_to(cr, 118, 14);
        cairo_curve_to(cr, 170, 40, 190, 70, 196, 86);
        cairo_line_to(cr, 118, 86);
        cairo_close_path(cr);
        fillSoftKeep(cr, palette::kWhite);
        decorate(cr, 1, look.accent, 0.6);
        outline(cr);
        cairo_move_to(cr, 106, 26);
        cairo_line_to(cr, 52, 86);
        cairo_line_to(cr, 106, 86);
        cairo_close_path(cr);
        paint(cr, look.accent);
    } else {  // little motor boat with a cabin and a flag
        roundedRect(cr, 70, 52, 90, 46, 12);
        paint(cr, palette::kWhite);
        for (double x : {84.0, 118.0}) {
            ellipse(cr, x + 10, 72, 10, 10);
            paint(cr, lighter(palette::kBlue, 0.5), 0.7);
        }
        cairo_move_to(cr, 150, 52);
        cairo_line_to(cr, 150, 20);
        cairo_set_line_width(cr, 4);
        setColor(cr, palette::kInk);
        cairo_stroke(cr);
        cairo_move_to(cr, 150, 20);
        cairo_line_to(cr, 178, 28);
        cairo_line_to(cr, 150, 36);
        cairo_close_path(cr);
        paint(cr, look.accent, 0.6);
    }
    // A little wake on the water.
    cairo_set_line_width(cr, 5);
    setColor(cr, palette::kWhite, 0.8);
    // Drawn last so that the foam lies over the lower edge of the hull.
    cairo_move_to(cr, 4, 128);
    cairo_curve_to(cr, 40, 118, 80, 140, 120, 130);
    cairo_curve_to(cr, 160, 122, 200, 140, 226, 126);
    cairo_stroke(cr);
}

void vehicle(cairo_t* cr, const Look& look, bool bus) {
    // Side view facing +x, centred on (0, 0).
    const double len = bus ? 230 : 160, h = bus ? 86 : 56;
    // Body heights are measured up from base, which is also the line of the wheel centres; the
    // wheels reach 18 below it.
    const double x0 = -len / 2, base = 30;
    if (bus) {
        roundedRect(cr, x0, base - h, len, h, 18);
        fillSoftKeep(cr, look.main);
        outline(cr);
        // Five windows of 30 on a pitch of 40 end at 204 of the bus's 230, which leaves a plain
        // strip at the front.
        for (int i = 0; i < 5; ++i) {
            roundedRect(cr, x0 + 14 + i * 40, base - h + 12, 30, 28, 6);
            paint(cr, lighter(palette::kBlue, 0.55), 0.7);
        }
        roundedRect(cr, x0, base - 30, len, 10, 4);
        setColor(cr, palette::kWhite, 0.8);
        cairo_fill(cr);
    } else {
        // Goes from the lower rear corner up over the boot, along the roof and down the bonnet to
        // the front at len / 2.
        cairo_move_to(cr, x0, base);
        cairo_line_to(cr, x0, base - h * 0.55);
        cairo_curve_to(cr, x0 + 20, base - h * 0.6, x0 + 34, base - h, x0 + 60, base - h);
        cairo_line_to(cr, x0 + 110, base - h);
        cairo_curve_to(cr, x0 + 126, base - h, x0 + 134, base - h * 0.6, len / 2, base - h * 0.5);
        cairo_line_to(cr, len / 2, base);
        cairo_close_path(cr);
        fillSoftKeep(cr, look.main);
        outline(cr);
        roundedRect(cr, x0 + 48, base - h + 8, 30, 20, 6);
        paint(cr, lighter(palette::kBlue, 0.55), 0.7);
        roundedRect(cr, x0 + 84, base - h + 8, 28, 20, 6);
        paint(cr, lighter(palette::kBlue, 0.55), 0.7);
    }
    ellipse(cr, len / 2 - 6, base - 18, 6, 6);  // headlight
    paint(cr, palette::kYellow, 0.5);
    // Wheels stand at 20% and 80% of the length, -48 and 48 for the car, and are painted after the
    // body so that they cover its lower edge.
    for (double x : {x0 + len * 0.2, x0 + len * 0.8}) {
        ellipse(cr, x, base, 18, 18);
        paint(cr, {0.25, 0.25, 0.30});
        ellipse(cr, x, base, 7, 7);
        paint(cr, palette::kStone, 0.5);
    }
}

}  // namespace

Art groundArt() {
    return {kGroundWidth, kGroundHeight, [](cairo_t* cr, const Look&) {
                // Moves the map's top left corner in by the margins, so the helpers can draw in
                // map pixels and reach the margins with coordinates outside the map.
                cairo_translate(cr, kGroundMarginX, kGroundMarginY);
                lawn(cr);
                roads(cr);
                stream(cr);
                lake(cr);
            }};
}

Art boatArt(int boatNumber) {
    return {230, 150, [boatNumber](cairo_t* cr, const Look&) {
                const Color hulls[] = {palette::kRed, palette::kYellow, palette::kOrange, palette::kPurple};
                const Color sails[] = {palette::kBlue, palette::kRed, palette::kTeal, palette::kPink};
                // Boat numbers start at 1 and the colours repeat after four. Boat 2 gets a yellow
                // hull and red as its accent, which colours the flag.
                Look look{boatNumber, hulls[(boatNumber - 1) % 4], sails[(boatNumber - 1) % 4], palette::kWhite, 0, 0};
                boat(cr, look, boatNumber);
            }};
}

Art carArt(int car) {
    // Route A (cars 1, 2) runs down to the left, route B (3, 4) down to the right.
    const bool bus = car % 2 == 1;
    const bool left = car <= 2;
    return {280, 200, [bus, left, car](cairo_t* cr, const Look&) {
                const Color bodies[] = {palette::kYellow, palette::kRed, palette::kOrange, palette::kBlue};
                Look look{car, bodies[(car - 1) % 4], palette::kWhite, palette::kWhite, 0, 0};
                cairo_translate(cr, 140, 100);
                if (left) {
                    // Cairo applies the later transform to the points first: the vehicle is
                    // mirrored to face left and then turned about 30 degrees counter-clockwise,
                    // which points its nose down the road. Swapping the two calls would point it
                    // up.
                    cairo_rotate(cr, -0.53);
                    cairo_scale(cr, -1, 1);
                } else {
                    cairo_rotate(cr, 0.54);
                }
                vehicle(cr, look, bus);
            }};
}

Art cloudArt(bool rain, int variant) {
    const int w = rain ? 220 : 200, h = rain ? 130 : 120;
    return {w, h, [rain, variant, w, h](cairo_t* cr, const Look&) {
                const Color body = rain ? Color{0.62, 0.66, 0.78} : palette::kWhite;
                const double squash = variant == 2 ? 0.82 : 1.0;
                // Moves the flattened cloud down so that its bottom stays put: with h = 120 and
                // 0.82 the shift is 21.6, and 21.6 + 98.4 is 120 again.
                cairo_translate(cr, 0, h * (1 - squash));
                cairo_scale(cr, 1, squash);
                // The inset leaves room for the outline and for curves that bulge slightly past
                // the box.
                cloudShape(cr, 8, 8, w - 16, h - 14);
                cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, h);
                const Color bottom = rain ? Color{0.48, 0.52, 0.66} : Color{0.86, 0.92, 0.98};
                cairo_pattern_add_color_stop_rgb(g, 0, body.r, body.g, body.b);
                cairo_pattern_add_color_stop_rgb(g, 1, bottom.r, bottom.g, bottom.b);
                cairo_set_source(cr, g);
                cairo_fill_preserve(cr);
                cairo_pattern_destroy(g);
                cairo_set_line_width(cr, 4);
                setColor(cr, rain ? palette::kInk : Color{0.55, 0.66, 0.80}, 0.6);
                cairo_stroke(cr);
                // A sleepy or happy face.
                for (double d : {-1.0, 1.0}) {
                    if (rain) {
                        // Draws the lower part of a circle, as y runs down, which reads as a
                        // closed eyelid. Each arc is stroked before the next begins, or cairo
                        // would join them with a line.
                        cairo_arc(cr, w / 2.0 + d * 24, h * 0.52, 8, 0.15 * kPi, 0.85 * kPi);
                        cairo_set_line_width(cr, 4);
                        setColor(cr, palette::kInk, 0.8);
                        cairo_stroke(cr);
                    } else {
                        ellipse(cr, w / 2.0 + d * 22, h * 0.5, 5, 6);
                        setColor(cr, palette::kInk, 0.8);
                        cairo_fill(cr);
                        ellipse(cr, w / 2.0 + d * 40, h * 0.6, 9, 6);
                        setColor(cr, palette::kPink, 0.5);
                        cairo_fill(cr);
                    }
                }
                // The rain cloud takes the upper part of the circle for a frown, the white one the
                // lower part for a smile.
                cairo_arc(cr, w / 2.0, h * 0.58, 10, rain ? 1.15 * kPi : 0.15 * kPi, rain ? 1.85 * kPi : 0.85 * kPi);
                cairo_set_line_width(cr, 4);
                setColor(cr, palette::kInk, 0.8);
                cairo_stroke(cr);
            }};
}

}  // namespace assetgen
