// Fences, hedges and walkways: long pieces laid out along the park's paths and borders. Each
// is drawn in map units around its sprite's position in the catalogue, so a picture's pixels are
// map units.
#include "Items.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace assetgen {

namespace {

constexpr double kPi = 3.14159265358979323846;

struct MapPt {
    double x, y;  // map units, y up
};

// Converts map points to the pixels of a picture centred on a map point.
struct MapFrame {
    MapPt centre;
    int width, height;
    double px(MapPt p) const { return p.x - centre.x + width / 2.0; }
    double py(MapPt p) const { return centre.y - p.y + height / 2.0; }
};

// A straight border piece: its ground line from a to b.
struct Run {
    MapPt a, b;
    int width, height;
};

// The four fence pieces stand on the park's diamond border, beside the two gates at the top.
const Run kFenceRuns[4] = {
    {{500, 1254}, {960, 1512}, 700, 450},
    {{2210, 1497}, {2520, 1326}, 700, 450},
    {{2050, 355}, {2700, 716}, 700, 440},
    {{500, 717}, {1150, 352}, 700, 440},
};

// Hedges: four along the fences on the inside, one behind the statue, two short ones.
const Run kHedgeRuns[7] = {
    {{1420, 1440}, {1770, 1440}, 420, 260}, {{1830, 1310}, {2020, 1205}, 220, 240},
    {{2110, 880}, {2310, 990}, 220, 240},   {{590, 1220}, {960, 1428}, 600, 420},
    {{2210, 1448}, {2660, 1200}, 620, 420}, {{2080, 394}, {2660, 716}, 620, 500},
    {{540, 731}, {1160, 385}, 650, 530},
};

// Walkway 1: the central square with four arms to the park's corners and the gates.
struct Stroke {
    std::vector<MapPt> points;
    double width;
};
const std::vector<Stroke>& walkwayOne() {
    static const std::vector<Stroke> strokes = {
        {{{760, 590}, {1080, 776}, {1420, 975}}, 96},
        {{{2460, 565}, {2200, 708}, {1760, 960}}, 96},
        {{{1470, 1120}, {1270, 1236}, {1060, 1360}, {940, 1430}}, 90},
        {{{1740, 1130}, {1960, 1254}, {2170, 1378}, {2290, 1448}}, 90},
        {{{620, 740}, {1100, 1020}, {1590, 1300}, {2090, 1020}, {2600, 730}}, 70},
    };
    return strokes;
}
constexpr MapPt kSquareCentre{1590, 1040};
constexpr double kSquareRx = 250, kSquareRy = 118;

// Walkway 2: the fountain's round square and the path down to the lake.
const std::vector<Stroke>& walkwayTwo() {
    static const std::vector<Stroke> strokes = {
        {{{1700, 760}, {1660, 520}, {1610, 270}}, 110},
    };
    return strokes;
}
constexpr MapPt kFountainSquare{1729, 700};

void strokePath(cairo_t* cr, const MapFrame& f, const Stroke& s) {
    cairo_new_path(cr);
    for (const MapPt& p : s.points) cairo_line_to(cr, f.px(p), f.py(p));
}

Color pavingColor(const Look& look) { return mix(palette::kPath, look.main, 0.18); }

// Paving over the whole picture, kept only where the path has been laid (ATOP).
void paving(cairo_t* cr, const Look& look, int w, int h) {
    const Color joint = darker(pavingColor(look), 0.18);
    cairo_set_operator(cr, CAIRO_OPERATOR_ATOP);
    setColor(cr, joint, 0.7);
    cairo_set_line_width(cr, 3);
    switch (look.shape) {
    case 0:  // pebbles
        for (int y = 8; y < h; y += 26)
            for (int x = (y / 26 % 2) * 13; x < w; x += 26) ellipse(cr, x, y, 6, 4);
        cairo_fill(cr);
        break;
    case 1:  // bricks
        for (int y = 0; y < h; y += 20) {
            cairo_move_to(cr, 0, y);
            cairo_line_to(cr, w, y);
            for (int x = (y / 20 % 2) * 20; x < w; x += 40) {
                cairo_move_to(cr, x, y);
                cairo_line_to(cr, x, y + 20);
            }
        }
        cairo_stroke(cr);
        break;
    case 2:  // round stepping stones
        setColor(cr, lighter(pavingColor(look), 0.45), 0.9);
        for (int y = 14; y < h; y += 34)
            for (int x = (y / 34 % 2) * 17; x < w; x += 34) ellipse(cr, x, y, 13, 10);
        cairo_fill_preserve(cr);
        setColor(cr, joint, 0.7);
        cairo_stroke(cr);
        break;
    case 3:  // tiles in two tones
        setColor(cr, look.accent, 0.35);
        for (int y = 0; y < h; y += 30)
            for (int x = (y / 30 % 2) * 30; x < w; x += 60) cairo_rectangle(cr, x, y, 30, 30);
        cairo_fill(cr);
        break;
    default:  // boards
        for (int x = 0; x < w; x += 22) {
            cairo_move_to(cr, x, 0);
            cairo_line_to(cr, x + h * 0.3, h);
        }
        cairo_stroke(cr);
        break;
    }
    if (look.pattern > 0) {  // a scatter of coloured shapes set into the paving
        setColor(cr, look.accent, 0.6);
        for (int y = 30; y < h; y += 90)
            for (int x = (y / 90 % 2) * 60; x < w; x += 120) {
                if (look.pattern % 2)
                    star(cr, x, y, 11, 5, 5);
                else
                    heart(cr, x, y, 9);
            }
        cairo_fill(cr);
    }
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
}

void walkway(cairo_t* cr, const Look& look, const MapFrame& f, const std::vector<Stroke>& strokes, MapPt square,
             double rx, double ry) {
    const Color base = pavingColor(look);
    auto shapes = [&](double grow) {
        for (const Stroke& s : strokes) {
            strokePath(cr, f, s);
            cairo_set_line_width(cr, s.width + grow);
            cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
            cairo_stroke(cr);
        }
        ellipse(cr, f.px(square), f.py(square), rx + grow / 2, ry + grow / 2);
        cairo_fill(cr);
    };
    // Soft kerb, then the path itself with its paving on top.
    setColor(cr, darker(base, 0.3), 0.9);
    shapes(14);
    cairo_push_group(cr);
    setColor(cr, base);
    shapes(0);
    paving(cr, look, f.width, f.height);
    cairo_pop_group_to_source(cr);
    cairo_paint(cr);
    // A round inlay in the middle of the square.
    ellipse(cr, f.px(square), f.py(square), rx * 0.45, ry * 0.45);
    fillSoftKeep(cr, lighter(look.main, 0.35));
    decorate(cr, look.pattern, palette::kWhite, 0.5);
    cairo_set_line_width(cr, 4);
    setColor(cr, darker(base, 0.3), 0.8);
    cairo_stroke(cr);
}

void fence(cairo_t* cr, const Look& look, const MapFrame& f, const Run& run) {
    const double ax = f.px(run.a), ay = f.py(run.a), bx = f.px(run.b), by = f.py(run.b);
    const double len = std::hypot(bx - ax, by - ay);
    const int posts = std::max(2, static_cast<int>(len / 34));
    const double tall = 64;
    const Color wood = look.main;
    auto rail = [&](double up) {
        cairo_move_to(cr, ax, ay - up);
        cairo_line_to(cr, bx, by - up);
        cairo_set_line_width(cr, 13);
        setColor(cr, palette::kInk, 0.85);
        cairo_stroke_preserve(cr);
        cairo_set_line_width(cr, 7);
        setColor(cr, lighter(wood, 0.15));
        cairo_stroke(cr);
    };
    rail(tall * 0.7);
    for (int i = 0; i <= posts; ++i) {
        const double t = static_cast<double>(i) / posts;
        const double x = ax + (bx - ax) * t, base = ay + (by - ay) * t, top = base - tall;
        switch (look.shape) {
        case 0:
            cairo_move_to(cr, x - 9, base);
            cairo_line_to(cr, x - 9, top + 10);
            cairo_line_to(cr, x, top);
            cairo_line_to(cr, x + 9, top + 10);
            cairo_line_to(cr, x + 9, base);
            cairo_close_path(cr);
            break;
        case 1: roundedRect(cr, x - 9, top, 18, tall, 9); break;
        case 2:
            cairo_rectangle(cr, x - 6, top + 14, 12, tall - 14);
            heart(cr, x, top + 8, 11);
            break;
        case 3:  // stone pillars every fourth post, rails between
            if (i % 4 == 0)
                roundedRect(cr, x - 14, top - 8, 28, tall + 8, 5);
            else
                roundedRect(cr, x - 5, top + 22, 10, tall - 22, 4);
            break;
        default:
            cairo_rectangle(cr, x - 5, top + 14, 10, tall - 14);
            star(cr, x, top + 8, 13, 6, 5);
            break;
        }
        fillSoftKeep(cr, look.shape == 3 && i % 4 == 0 ? palette::kStone : wood);
        decorate(cr, look.pattern, palette::kWhite, 0.5);
        outline(cr, 0.8);
    }
    rail(tall * 0.3);
}

void hedge(cairo_t* cr, const Look& look, const MapFrame& f, const Run& run, bool arc) {
    const double ax = f.px(run.a), ay = f.py(run.a), bx = f.px(run.b), by = f.py(run.b);
    const double len = std::hypot(bx - ax, by - ay);
    const Color leaf = look.variant > 5 ? mix(palette::kLeaf, palette::kDarkLeaf, 0.4) : palette::kLeaf;
    const Color tint = mix(leaf, look.main, 0.18);
    const double tall = 70;
    auto groundAt = [&](double t) {
        const double y = ay + (by - ay) * t;
        return arc ? y + 30 * std::sin(t * kPi) : y;
    };
    // The body: one thick band along the ground line, topped by the shape.
    const int bumps = std::max(3, static_cast<int>(len / 46));
    cairo_new_path(cr);
    for (int i = 0; i <= 40; ++i) {
        const double t = i / 40.0;
        cairo_line_to(cr, ax + (bx - ax) * t, groundAt(t));
    }
    for (int i = bumps * 6; i >= 0; --i) {
        const double t = static_cast<double>(i) / (bumps * 6);
        const double phase = std::fmod(t * bumps, 1.0);
        double bump = 0;
        switch (look.shape) {
        case 0: bump = std::sin(phase * kPi) * 16; break;
        case 1: bump = 4; break;
        case 2: bump = (1 - std::fabs(phase * 2 - 1)) * 28; break;
        case 3: bump = std::sin(t * bumps * kPi) * 10 + 8; break;
        default: bump = std::sin(phase * kPi) * 22 * (phase > 0.2 && phase < 0.8); break;
        }
        // Rounded ends: the hedge is lower where it starts and stops.
        const double ends = std::sqrt(std::clamp(std::min(t, 1 - t) * 7, 0.12, 1.0));
        cairo_line_to(cr, ax + (bx - ax) * t, groundAt(t) - (tall + bump) * ends);
    }
    cairo_close_path(cr);
    fillSoftKeep(cr, tint);
    outline(cr);
    // Leaf curls, and flowers or berries for the decorated variants.
    for (int i = 0; i < bumps * 2; ++i) {
        const double t = (i + 0.5) / (bumps * 2);
        const double x = ax + (bx - ax) * t, y = groundAt(t) - tall * (0.35 + 0.3 * (i % 2));
        cairo_new_path(cr);
        cairo_arc(cr, x, y, 10, kPi * 1.1, kPi * 1.9);
        cairo_set_line_width(cr, 4);
        setColor(cr, lighter(tint, 0.35), 0.8);
        cairo_stroke(cr);
        if (look.pattern > 0 && i % 2 == 0) {
            if (look.pattern == 3)
                star(cr, x + 8, y + 14, 8, 3.5, 5);
            else if (look.pattern == 4)
                heart(cr, x + 8, y + 14, 7);
            else
                ellipse(cr, x + 8, y + 14, 6, 6);
            paint(cr, look.accent, 0.5);
        }
    }
}

}  // namespace

Art fenceArt(int piece, catalogue::MapPoint at) {
    const Run& run = kFenceRuns[(piece - 1) % 4];
    const MapFrame f{{at.x, at.y}, run.width, run.height};
    return {run.width, run.height, [f, run](cairo_t* cr, const Look& look) { fence(cr, look, f, run); }};
}

Art hedgeArt(int piece, catalogue::MapPoint at) {
    const Run& run = kHedgeRuns[(piece - 1) % 7];
    const MapFrame f{{at.x, at.y}, run.width, run.height};
    const bool arc = piece == 1;  // the hedge behind the statue curves round it
    return {run.width, run.height, [f, run, arc](cairo_t* cr, const Look& look) { hedge(cr, look, f, run, arc); }};
}

Art walkwayArt(int piece, catalogue::MapPoint at) {
    if (piece == 1) {
        const MapFrame f{{at.x, at.y}, 2060, 1120};
        return {f.width, f.height, [f](cairo_t* cr, const Look& look) {
                    walkway(cr, look, f, walkwayOne(), kSquareCentre, kSquareRx, kSquareRy);
                }};
    }
    const MapFrame f{{at.x, at.y}, 600, 620};
    return {f.width, f.height,
            [f](cairo_t* cr, const Look& look) { walkway(cr, look, f, walkwayTwo(), kFountainSquare, 230, 112); }};
}

}  // namespace assetgen
