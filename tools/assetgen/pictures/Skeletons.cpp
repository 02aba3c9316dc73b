// The butterfly that flutters over the park and the confetti of the save celebration: skeleton
// JSON, text atlas and the atlas page picture each.
#include "Effects.h"

#include "Paint.h"
#include "Raster.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <cstdio>

namespace assetgen {

namespace {

using Json = nlohmann::ordered_json;
constexpr double kPi = 3.14159265358979323846;

// Rounds to two decimals, which keeps the JSON short and its key times tidy: 0.18 * 3 is written
// as 0.54.
double round2(double v) { return std::round(v * 100) / 100; }

// One picture packed on an atlas page; xy is its top-left corner on the page.
struct Region {
    // Doubles as the lookup key: a skin attachment finds its picture by this name, so it must
    // match the attachment's name or its path.
    std::string name;
    int x, y, w, h;
    // Called with the origin already moved to the region's corner, so it draws from 0,0 to w,h
    // whatever the place on the page.
    std::function<void(cairo_t*, int w, int h)> draw;
};

// Writes one page header and then a block per region. Pictures are packed untrimmed and unrotated,
// so orig repeats size and the offset stays 0, 0.
std::string atlasText(const std::string& page, int w, int h, const std::vector<Region>& regions) {
    std::string s = "\n" + page + "\nsize: " + std::to_string(w) + "," + std::to_string(h) +
                    "\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\n";
    for (const Region& r : regions) {
        const std::string size = std::to_string(r.w) + ", " + std::to_string(r.h);
        s += r.name + "\n  rotate: false\n  xy: " + std::to_string(r.x) + ", " + std::to_string(r.y) +
             "\n  size: " + size + "\n  orig: " + size + "\n  offset: 0, 0\n  index: -1\n";
    }
    return s;
}

// Draws the regions one by one on a single page. The clip is set in page coordinates, so it comes
// before the translate; it keeps a picture from spilling into its neighbours. The restore undoes
// both, or the next region would be placed relative to this one.
bool writePage(const std::string& path, int w, int h, const std::vector<Region>& regions) {
    Raster page(w, h);
    for (const Region& r : regions) {
        cairo_save(page.cr());
        cairo_rectangle(page.cr(), r.x, r.y, r.w, r.h);
        cairo_clip(page.cr());
        cairo_translate(page.cr(), r.x, r.y);
        r.draw(page.cr(), r.w, r.h);
        cairo_restore(page.cr());
    }
    return page.writePng(path);
}

// Setup pose of a bone, relative to its parent. An empty parent leaves the key out, which marks
// the root. Rotation 0 and scale 1 are neutral, so the animation keys, which build on the setup
// pose, act at face value.
Json bone(const std::string& name, const std::string& parent, double x, double y, double length) {
    Json b = {{"name", name}};
    if (!parent.empty()) b["parent"] = parent;
    b["x"] = round2(x);
    b["y"] = round2(y);
    b["rotation"] = 0;
    b["scaleX"] = 1;
    b["scaleY"] = 1;
    b["shearX"] = 0;
    b["shearY"] = 0;
    b["length"] = length;
    return b;
}

// A picture attachment, placed by its centre relative to the bone. Without a path the attachment's
// own name picks the atlas region; with one, several skins can show different pictures under the
// same attachment name. A negative scaleX mirrors the picture.
Json region(double x, double y, double rotation, double scaleX, double w, double h, const std::string& path = "") {
    Json a;
    if (!path.empty()) a["path"] = path;
    a["x"] = round2(x);
    a["y"] = round2(y);
    a["rotation"] = round2(rotation);
    a["scaleX"] = scaleX;
    a["scaleY"] = 1;
    a["width"] = w;
    a["height"] = h;
    return a;
}

// ---- butterfly ----

constexpr int kWingW = 70, kWingH = 80;

void wing(cairo_t* cr, Color upper, Color lower, Color spots) {
    // The right wing, its root at the left edge (the body side).
    cairo_move_to(cr, 4, 40);
    // The control point at y -4 only pulls the curve, whose highest point is near y 4.7, so the
    // region's clip does not cut the wing tip. The numbers are fixed for a 70 by 80 cell and do
    // not scale with it.
    cairo_curve_to(cr, 10, 0, 60, -4, 66, 18);
    cairo_curve_to(cr, 70, 34, 50, 42, 4, 42);
    cairo_close_path(cr);
    paint(cr, upper, 0.6);
    cairo_move_to(cr, 4, 40);
    cairo_curve_to(cr, 40, 42, 58, 56, 50, 72);
    cairo_curve_to(cr, 40, 82, 10, 72, 4, 44);
    cairo_close_path(cr);
    paint(cr, lower, 0.6);
    ellipse(cr, 42, 20, 9, 8);
    ellipse(cr, 32, 60, 7, 7);
    setColor(cr, spots, 0.9);
    cairo_fill(cr);
}

std::vector<Region> butterflyRegions() {
    using namespace palette;
    // One row per skin: upper wing, lower wing, spots.
    const Color skins[3][3] = {{kOrange, kYellow, kWhite}, {kBlue, kTeal, kYellow}, {kPink, kPurple, kWhite}};
    std::vector<Region> regions = {{"body", 2, 2, 18, 64, [](cairo_t* cr, int, int) {
                                        ellipse(cr, 9, 36, 6, 26);
                                        paint(cr, {0.36, 0.26, 0.30}, 0.6);
                                        ellipse(cr, 9, 9, 7, 7);
                                        paint(cr, {0.36, 0.26, 0.30}, 0.6);
                                    }}};
    for (int i = 0; i < 3; ++i) {
        // Plain copies for the lambda to capture by value: it runs when the page is drawn, long
        // after this function's skins table is gone.
        const Color upper = skins[i][0], lower = skins[i][1], spots = skins[i][2];
        // The wings sit at x 24, 98 and 172, so the last ends at 242 and fits the 256 wide page.
        // Larger wings or a fourth skin would need a wider page or a second row.
        regions.push_back({"wing_b" + std::to_string(i + 1), 24 + i * (kWingW + 4), 2, kWingW, kWingH,
                           [=](cairo_t* cr, int, int) { wing(cr, upper, lower, spots); }});
    }
    return regions;
}

// A gentle loop over the park in map units; the first point closes the loop.
constexpr double kFlight[][2] = {{420, 1300}, {900, 1560}, {1500, 1480}, {2100, 1660}, {2750, 1320},
                                 {2500, 940}, {1900, 700}, {1250, 640},  {700, 860},   {420, 1300}};
constexpr double kLegSeconds = 4.0;
constexpr double kFlap = 0.18;  // seconds from open to closed wings

std::string butterflyJson() {
    // Ten points make nine legs, and so an animation of 36 seconds.
    const int legs = static_cast<int>(sizeof kFlight / sizeof kFlight[0]) - 1;
    const double duration = legs * kLegSeconds;
    Json skeleton = {{"skeleton",
                      {{"hash", "verdalo-butterfly"},
                       {"version", "3.8"},
                       {"x", -80},
                       {"y", -40},
                       {"width", 160},
                       {"height", 90},
                       {"images", "./"}}}};
    // Parents are listed before their children, as the skeleton format requires. The wings hang
    // from the body, so they follow its bob as well as the root's flight.
    skeleton["bones"] = Json::array({bone("root", "", 0, 0, 0), bone("body", "root", 0, 0, 30),
                                     bone("wing_left", "body", -4, 8, 60), bone("wing_right", "body", 4, 8, 60)});
    // Slot order is drawing order: the body comes last and covers the wing roots.
    skeleton["slots"] = Json::array({
        {{"name", "wing_left"}, {"bone", "wing_left"}, {"color", "ffffffff"}, {"attachment", "wing"}},
        {{"name", "wing_right"}, {"bone", "wing_right"}, {"color", "ffffffff"}, {"attachment", "wing"}},
        {{"name", "body"}, {"bone", "body"}, {"color", "ffffffff"}, {"attachment", "body"}},
    });
    // The default skin holds the body alone. The wings are found only in the skins b1 to b3, so
    // one of these must be set for them to show.
    Json skins =
        Json::array({{{"name", "default"}, {"attachments", {{"body", {{"body", region(0, 6, 0, 1, 18, 64)}}}}}}});
    for (int i = 1; i <= 3; ++i) {
        // The wing picture is the right wing; the left one is the same picture mirrored.
        const std::string path = "wing_b" + std::to_string(i);
        // Shifting the centre by half the width puts the picture's root edge on the wing bone: the
        // left wing spans -70 to 0 and the right one 0 to 70. Scaling the bone then folds the wing
        // at the body instead of around its middle.
        skins.push_back({{"name", "b" + std::to_string(i)},
                         {"attachments",
                          {{"wing_left", {{"wing", region(-kWingW / 2.0, 0, 0, -1, kWingW, kWingH, path)}}},
                           {"wing_right", {{"wing", region(kWingW / 2.0, 0, 0, 1, kWingW, kWingH, path)}}}}}});
    }
    skeleton["skins"] = skins;
    // Flight: the root moves along the loop with eased legs and turns toward where it goes.
    Json translate = Json::array(), rotate = Json::array();
    for (int i = 0; i <= legs; ++i) {
        const double t = i * kLegSeconds;
        Json key = {{"time", t}, {"x", kFlight[i][0]}, {"y", kFlight[i][1]}};
        // A curve shapes the stretch up to the following key, so the last key gets none.
        if (i < legs) key["curve"] = Json::array({0.3, 0.0, 0.7, 1.0});
        translate.push_back(key);
        // The last key lies on the starting point and has no leg of its own. It takes the heading
        // of the first leg, so the rotation ends where it began and the loop does not jerk.
        const int to = i < legs ? i + 1 : 1;
        const int from = i < legs ? i : 0;
        // The butterfly is drawn head up while atan2 counts from the right, hence the -90. The
        // first leg climbs at about 28 degrees, which gives a heading of about -62.
        const double heading =
            std::atan2(kFlight[to][1] - kFlight[from][1], kFlight[to][0] - kFlight[from][0]) * 180 / kPi - 90;
        // Wraps the heading into -180 to 180 before it is scaled. The leg from 2750, 1320 to 2500,
        // 940 gives about -213, wrapped to 147, and a key of about 51. At 0.35 of the heading a
        // key stays within 63 degrees either way, so the butterfly tilts rather than turns fully.
        double angle = std::remainder(heading, 360.0);
        rotate.push_back({{"time", t}, {"angle", round2(angle * 0.35)}});
    }
    // Wings: the x scale closes and opens them in quick flaps; the body bobs a little.
    Json flapLeft = Json::array(), flapRight = Json::array(), bob = Json::array();
    // 36 / 0.18 gives 200 flaps. The number must be even for the last key to have the wings open
    // like the first; otherwise they would snap at the loop.
    const int flaps = static_cast<int>(std::round(duration / kFlap));
    for (int i = 0; i <= flaps; ++i) {
        const double t = round2(i * kFlap);
        // Both wings take the same positive scale, because the mirroring of the left one sits in
        // its attachment and not in its bone.
        const double sx = i % 2 == 0 ? 1.0 : 0.25;
        flapLeft.push_back({{"time", t}, {"x", sx}, {"y", 1}});
        flapRight.push_back({{"time", t}, {"x", sx}, {"y", 1}});
    }
    // Two keys per leg: height 0 at each point of the loop and 14 halfway. The last index is even,
    // so the bob also ends where it started.
    for (int i = 0; i <= legs * 2; ++i)
        bob.push_back({{"time", i * kLegSeconds / 2},
                       {"x", 0},
                       {"y", i % 2 == 0 ? 0 : 14},
                       {"curve", Json::array({0.4, 0, 0.6, 1})}});
    bob.back().erase("curve");
    skeleton["animations"] = {{"animation1",
                               {{"bones",
                                 {{"root", {{"translate", translate}, {"rotate", rotate}}},
                                  {"body", {{"translate", bob}}},
                                  {"wing_left", {{"scale", flapLeft}}},
                                  {"wing_right", {{"scale", flapRight}}}}}}}};
    return skeleton.dump(1, '\t') + "\n";
}

// ---- confetti ----

constexpr int kConfettiPieces = 48;
// Shape 0 is a paper strip, 1 a disc and 2 a star; the drawing code below tests for these numbers.
constexpr int kShapeCount = 3;
constexpr int kColourCount = 6;
// Grid step on the page. The tallest piece is 24, which leaves a gap of 2 below it.
constexpr int kPieceCell = 26;

// Lists the pieces shape by shape, with six colours each, 18 in all. The grid reaches 152 by 74,
// within the 256 by 128 page.
std::vector<Region> confettiRegions() {
    const Color colours[kColourCount] = {palette::kRed,   palette::kYellow, palette::kBlue,
                                         palette::kGreen, palette::kPink,   palette::kPurple};
    std::vector<Region> regions;
    for (int s = 0; s < kShapeCount; ++s) {
        for (int c = 0; c < kColourCount; ++c) {
            const Color colour = colours[c];
            const int w = s == 0 ? 14 : 20, h = s == 0 ? 24 : 20;
            regions.push_back({"confetti_" + std::to_string(s) + "_" + std::to_string(c), 2 + c * kPieceCell,
                               2 + s * kPieceCell, w, h, [s, colour](cairo_t* cr, int w, int h) {
                                   // The inset of 1 leaves room for the outline: half of its 1.5
                                   // width falls outside the path, and the clip would cut it at
                                   // the cell's edge.
                                   if (s == 0) roundedRect(cr, 1, 1, w - 2, h - 2, 3);
                                   if (s == 1) ellipse(cr, w / 2.0, h / 2.0, w / 2.0 - 1, h / 2.0 - 1);
                                   if (s == 2) star(cr, w / 2.0, h / 2.0 + 1, w / 2.0 - 0.5, w / 4.5, 5);
                                   // The stroke below outlines this same path, so the fill has to
                                   // leave it in place.
                                   fillSoftKeep(cr, colour);
                                   cairo_set_line_width(cr, 1.5);
                                   setColor(cr, darker(colour, 0.3));
                                   cairo_stroke(cr);
                               }});
        }
    }
    return regions;
}

// A small linear congruential generator; the unsigned state wraps at 32 bits by design. next()
// drops the weak low 8 bits and divides the other 24 by 2^24, so the result is at least 0 and
// stays below 1.
struct Lcg {
    uint32_t state;
    double next() {
        state = state * 1664525u + 1013904223u;
        return (state >> 8) / 16777216.0;
    }
};

// The regions must be the ones drawn on the page, since their names link the attachments to the
// atlas. The list must not be empty, because the piece number is taken modulo its size.
std::string confettiJson(const std::vector<Region>& regions) {
    Json skeleton = {{"skeleton",
                      {{"hash", "verdalo-confeti"},
                       {"version", "3.8"},
                       {"x", -512},
                       {"y", -768},
                       {"width", 1024},
                       {"height", 768},
                       {"images", "./"}}}};
    Json bones = Json::array({bone("root", "", 0, 0, 0)});
    Json slots = Json::array(), attachments = Json::object(), boneTimelines = Json::object(),
         slotTimelines = Json::object();
    // A fixed seed repeats the same numbers on each run. The pieces share one sequence, so an
    // extra draw anywhere changes everything after it.
    Lcg rng{20240611u};
    constexpr double kEnd = 2.6;
    for (int i = 0; i < kConfettiPieces; ++i) {
        const std::string name = "piece" + std::to_string(i + 1);
        // 48 pieces over 18 regions: pieces 1, 19 and 37 look alike. The strips and discs come up
        // three times each, the stars twice.
        const Region& r = regions[i % regions.size()];
        bones.push_back(bone(name, "root", 0, 0, 0));
        slots.push_back({{"name", name}, {"bone", name}, {"color", "ffffffff"}, {"attachment", r.name}});
        attachments[name] = {{r.name, region(0, 0, 0, 1, r.w, r.h)}};
        // Burst out and up from the top centre, then drift down past the bottom of the screen.
        const double side = rng.next() * 2 - 1;
        // The burst ends at most 470 to either side, inside the half width of 512, and 30 to 230
        // below the root.
        const double burstX = side * 470, burstY = -30 - rng.next() * 200;
        // The fall widens the spread a little and ends 800 to 920 below the root, past the 768
        // high box given in the header.
        const double fallX = burstX * 1.15 + (rng.next() * 2 - 1) * 120, fallY = -800 - rng.next() * 120;
        // Between 0.3 and 0.45 seconds, so this key always falls between the first one and kEnd.
        const double burstTime = round2(0.3 + rng.next() * 0.15);
        Json translate = Json::array({
            {{"time", 0}, {"x", 0}, {"y", 0}, {"curve", Json::array({0.15, 0.8, 0.4, 1.0})}},
            {{"time", burstTime},
             {"x", round2(burstX)},
             {"y", round2(burstY)},
             {"curve", Json::array({0.45, 0.0, 0.75, 0.7})}},
            {{"time", kEnd}, {"x", round2(fallX)}, {"y", round2(fallY)}},
        });
        // Spinning: keys less than half a turn apart, so they turn the way they should.
        Json rotate = Json::array(), scale = Json::array();
        const double spin = (rng.next() < 0.5 ? -1 : 1) * (80 + rng.next() * 80);
        double angle = rng.next() * 360;
        // Fourteen keys, 0.2 seconds apart; the last falls on 2.6, the same as kEnd.
        for (int k = 0; k <= 13; ++k) {
            // The angle is wrapped, yet the turn keeps its direction because the short way round
            // is taken between keys. From 170 with a step of 100 the sum is 270, written as -90,
            // and the short way there is still +100.
            rotate.push_back({{"time", round2(k * 0.2)}, {"angle", round2(std::remainder(angle, 360.0))}});
            angle += spin * 0.2 * 5;  // up to 160 degrees a key
            // Narrowing to a fifth on every other key makes the flat piece seem to tumble.
            scale.push_back({{"time", round2(k * 0.2)}, {"x", k % 2 == 0 ? 1.0 : 0.2}, {"y", 1}});
        }
        boneTimelines[name] = {{"translate", translate}, {"rotate", rotate}, {"scale", scale}};
        // The piece stays opaque until 2.2 seconds, then its alpha runs to 0 by the end.
        slotTimelines[name] = {{"attachment", Json::array({{{"time", 0}, {"name", r.name}}})},
                               {"color", Json::array({{{"time", 0}, {"color", "ffffffff"}, {"curve", "stepped"}},
                                                      {{"time", 2.2}, {"color", "ffffffff"}},
                                                      {{"time", kEnd}, {"color", "ffffff00"}}})}};
    }
    skeleton["bones"] = bones;
    skeleton["slots"] = slots;
    skeleton["skins"] = Json::array({{{"name", "default"}, {"attachments", attachments}}});
    skeleton["animations"] = {{"bum", {{"bones", boneTimelines}, {"slots", slotTimelines}}}};
    return skeleton.dump(1, '\t') + "\n";
}

// Bundles the three files of one skeleton into a job. Everything is captured by copy, as the job
// runs after the caller's values are gone. The same name and page size go to the atlas and the
// picture, so they agree. The first write that fails stops the rest and makes the job return
// false.
FileJob skeletonJob(std::string name, int pageW, int pageH, std::vector<Region> regions, std::string json) {
    return {name + ".json", [=](const std::string& dir) {
                return writeText(dir + "/" + name + ".json", json) &&
                       writeText(dir + "/" + name + ".atlas", atlasText(name + ".png", pageW, pageH, regions)) &&
                       writePage(dir + "/" + name + ".png", pageW, pageH, regions);
            }};
}

}  // namespace

// The JSON is built right here, while the atlas text and the picture wait until the job runs. The
// confetti list is made once and given to both sides, so the names match.
std::vector<FileJob> skeletonJobs() {
    const std::vector<Region> confetti = confettiRegions();
    return {skeletonJob("butterfly", 256, 128, butterflyRegions(), butterflyJson()),
            skeletonJob("confeti", 256, 128, confetti, confettiJson(confetti))};
}

}  // namespace assetgen
