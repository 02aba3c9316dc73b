// The particle effects: property lists in the common particle-designer layout, each with a white
// texture that the particle colours tint.
#include "Effects.h"

#include "Paint.h"
#include "Raster.h"

#include <cmath>
#include <cstdio>
#include <functional>
#include <utility>

namespace assetgen {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kAlphaBlend[2] = {770, 771};   // GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA
constexpr int kAdditiveBlend[2] = {770, 1};  // GL_SRC_ALPHA, GL_ONE

// Holds variances as well as colours, so a value may be a spread and not something to paint.
struct Rgba {
    double r, g, b, a;
};

// Every key the game's effects use. Sizes, speeds, gravity and positions are in the units of
// the node the effect is added to.
struct Emitter {
    // Must name a file that textures() produces. The table in emitters() fills this struct by
    // position, so a field inserted or moved here shifts the meaning of each value after it.
    const char* texture;
    int maxParticles;
    double duration;  // seconds; -1 emits for ever
    int emitterType;  // 0 gravity, 1 radius
    // Degrees, counted counter-clockwise from the right: the fountain uses 90 to spray up, the
    // rain 270 to fall and the wind 180 to drift left. A variance is the spread allowed to either
    // side of its value, so 180 covers the full circle.
    double angle, angleVariance;
    double speed, speedVariance;
    double lifespan, lifespanVariance;
    double startSize, startSizeVariance, finishSize, finishSizeVariance;
    double rotationStart, rotationStartVariance, rotationEnd, rotationEndVariance;
    // Particles blend from the start colour to the finish colour over their life; a finish alpha
    // of 0 makes them fade out instead of popping away.
    Rgba startColor, startColorVariance, finishColor, finishColorVariance;
    // Negative y pulls down. The fountain's 250 upward speed against -480 peaks after about 0.52
    // seconds, some 65 units up, and its one-second lifespan ends with the drop nearly back at the
    // height it left.
    double gravityX, gravityY;
    double radialAccel, radialAccelVariance, tangentialAccel, tangentialAccelVariance;
    // Spreads the starting points around the source: the wind's 0 and 700 place its streaks along
    // a tall vertical line.
    double sourceVarianceX, sourceVarianceY;
    // Meant for the radius type; the emitters in the table are of the gravity type and leave these
    // six at zero.
    double maxRadius, maxRadiusVariance, minRadius, minRadiusVariance, rotatePerSecond, rotatePerSecondVariance;
    // Points at a two-entry array, source factor first and destination second. It is not owned, so
    // the array has to outlive the emitter; the constants above do.
    const int* blend;
};

// Keeps four significant digits and drops trailing zeros: 0.15 stays "0.15" and 1.0 becomes "1".
// From 10000 on the format changes to exponent form, so 12000 would read "1.2e+04".
std::string number(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.4g", v);
    return buf;
}

// Appends one key and value after another to a single string in a fixed order, so equal emitters
// give equal text. Nothing is escaped, so keys and the texture name must not contain XML's special
// characters.
std::string plist(const Emitter& e) {
    std::string s =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        "<plist version=\"1.0\">\n<dict>\n";
    auto real = [&s](const char* key, double v) {
        s += std::string("\t<key>") + key + "</key>\n\t<real>" + number(v) + "</real>\n";
    };
    auto integer = [&s](const char* key, int v) {
        s += std::string("\t<key>") + key + "</key>\n\t<integer>" + std::to_string(v) + "</integer>\n";
    };
    // Expands one colour into four keys: the prefix "startColorVariance" yields
    // startColorVarianceRed, then Green, Blue and Alpha.
    auto colour = [&real](const std::string& prefix, const Rgba& c) {
        real((prefix + "Red").c_str(), c.r);
        real((prefix + "Green").c_str(), c.g);
        real((prefix + "Blue").c_str(), c.b);
        real((prefix + "Alpha").c_str(), c.a);
    };
    integer("maxParticles", e.maxParticles);
    real("duration", e.duration);
    integer("emitterType", e.emitterType);
    real("angle", e.angle);
    real("angleVariance", e.angleVariance);
    real("speed", e.speed);
    real("speedVariance", e.speedVariance);
    real("particleLifespan", e.lifespan);
    real("particleLifespanVariance", e.lifespanVariance);
    real("startParticleSize", e.startSize);
    real("startParticleSizeVariance", e.startSizeVariance);
    real("finishParticleSize", e.finishSize);
    real("finishParticleSizeVariance", e.finishSizeVariance);
    real("rotationStart", e.rotationStart);
    real("rotationStartVariance", e.rotationStartVariance);
    real("rotationEnd", e.rotationEnd);
    real("rotationEndVariance", e.rotationEndVariance);
    colour("startColor", e.startColor);
    colour("startColorVariance", e.startColorVariance);
    colour("finishColor", e.finishColor);
    colour("finishColorVariance", e.finishColorVariance);
    real("gravityx", e.gravityX);
    real("gravityy", e.gravityY);
    real("radialAcceleration", e.radialAccel);
    real("radialAccelVariance", e.radialAccelVariance);
    real("tangentialAcceleration", e.tangentialAccel);
    real("tangentialAccelVariance", e.tangentialAccelVariance);
    // The source itself stays at the origin; only its variance comes from the table.
    real("sourcePositionx", 0);
    real("sourcePositiony", 0);
    real("sourcePositionVariancex", e.sourceVarianceX);
    real("sourcePositionVariancey", e.sourceVarianceY);
    real("maxRadius", e.maxRadius);
    real("maxRadiusVariance", e.maxRadiusVariance);
    real("minRadius", e.minRadius);
    real("minRadiusVariance", e.minRadiusVariance);
    real("rotatePerSecond", e.rotatePerSecond);
    real("rotatePerSecondVariance", e.rotatePerSecondVariance);
    // Written as the numeric GL blend factors, in the order the two arrays hold them.
    integer("blendFuncSource", e.blend[0]);
    integer("blendFuncDestination", e.blend[1]);
    s += std::string("\t<key>textureFileName</key>\n\t<string>") + e.texture + "</string>\n";
    s += "</dict>\n</plist>\n";
    return s;
}

// Serves as a variance of zero, for a colour that should be the same on each particle.
constexpr Rgba kNone{0, 0, 0, 0};
// Transparent but still white, so a particle that ends on it loses only its opacity and does not
// darken on the way.
constexpr Rgba kClear{1, 1, 1, 0};

// The effects, by file name.
std::vector<std::pair<std::string, Emitter>> emitters() {
    // clang-format off
    return {
        // A burst of golden sparkles over a re-skinned park item (map units).
        {"Sparkling.plist",
         {"particle_sparkle.png", 40, 0.4, 0, 90, 180, 220, 80, 0.8, 0.3, 48, 16, 8, 4, 0, 45, 180, 90,
          {1.0, 0.92, 0.55, 1.0}, {0.0, 0.08, 0.3, 0.0}, {1.0, 1.0, 1.0, 0.0}, kNone, 0, -200, 0, 0, 0, 0, 40, 40,
          0, 0, 0, 0, 0, 0, kAdditiveBlend}},
        // Little coloured stars popping out of a tapped item (map units).
        {"TapParticle.plist",
         {"particle_star.png", 18, 0.15, 0, 90, 70, 300, 80, 0.7, 0.2, 34, 10, 10, 4, 0, 180, 360, 180,
          {1.0, 0.7, 0.8, 1.0}, {0.0, 0.3, 0.2, 0.0}, {1.0, 0.95, 0.5, 0.0}, {0.0, 0.05, 0.3, 0.0}, 0, -500, 0, 0,
          0, 0, 20, 10, 0, 0, 0, 0, 0, 0, kAlphaBlend}},
        // Leaves shaken from a tree top or a hedge, tumbling down (map units).
        {"Leafs.plist",
         {"particle_leaf.png", 22, 0.5, 0, 90, 70, 150, 50, 1.8, 0.5, 36, 10, 30, 8, 0, 180, 360, 180,
          {0.45, 0.78, 0.30, 1.0}, {0.15, 0.15, 0.1, 0.0}, {0.75, 0.72, 0.25, 0.0}, {0.1, 0.1, 0.1, 0.0}, 0, -220,
          0, 0, 0, 30, 60, 20, 0, 0, 0, 0, 0, 0, kAlphaBlend}},
        // A white cloud bursting into soft puffs (design units).
        {"CloudBlast.plist",
         {"particle_puff.png", 30, 0.15, 0, 0, 180, 240, 80, 0.9, 0.3, 56, 20, 110, 20, 0, 180, 0, 180,
          {1.0, 1.0, 1.0, 0.95}, kNone, kClear, kNone, 0, 0, -80, 0, 0, 0, 30, 20, 0, 0, 0, 0, 0, 0, kAlphaBlend}},
        // Rain falling from under a rain cloud for its two seconds (design units).
        {"CloudRain.plist",
         {"particle_drop.png", 60, 1.9, 0, 270, 3, 240, 40, 0.9, 0.2, 18, 4, 14, 2, 0, 0, 0, 0,
          {0.55, 0.75, 1.0, 0.95}, {0.05, 0.05, 0.0, 0.0}, {0.7, 0.85, 1.0, 0.3}, kNone, 0, -300, 0, 0, 0, 0, 80, 8,
          0, 0, 0, 0, 0, 0, kAlphaBlend}},
        // The fountain's jet, springing up and falling back into the bowl (map units).
        {"Fountain1.plist",
         {"particle_drop.png", 110, -1, 0, 90, 12, 250, 30, 1.0, 0.15, 22, 6, 12, 4, 0, 0, 0, 0,
          {0.75, 0.9, 1.0, 0.95}, {0.05, 0.05, 0.0, 0.05}, {1.0, 1.0, 1.0, 0.2}, kNone, 0, -480, 0, 0, 0, 0, 4, 2,
          0, 0, 0, 0, 0, 0, kAlphaBlend}},
        // Soft streaks of wind drifting across from the right edge.
        {"WindBg.plist",
         {"particle_wind.png", 24, -1, 0, 180, 4, 300, 90, 7.0, 2.0, 90, 30, 90, 30, 0, 3, 0, 3,
          {1.0, 1.0, 1.0, 0.45}, {0.0, 0.0, 0.0, 0.1}, kClear, kNone, 0, 0, 0, 0, 0, 0, 0, 700, 0, 0, 0, 0, 0, 0,
          kAlphaBlend}},
    };
    // clang-format on
}

// Paints a white glow that is solid in the centre, still 0.8 opaque at half the radius and clear
// at r. Outside r the gradient holds its last, transparent stop, so cairo_paint leaves the rest of
// the picture as it was.
void soft(cairo_t* cr, double cx, double cy, double r) {
    cairo_pattern_t* g = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
    cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, 1);
    cairo_pattern_add_color_stop_rgba(g, 0.5, 1, 1, 1, 0.8);
    cairo_pattern_add_color_stop_rgba(g, 1, 1, 1, 1, 0);
    cairo_set_source(cr, g);
    cairo_paint(cr);
    cairo_pattern_destroy(g);
}

// Coordinates used in draw are plain pixels of a width x height picture, since particleJobs hands
// over a fresh context without scaling.
struct Texture {
    const char* file;
    int width, height;
    std::function<void(cairo_t*)> draw;
};

std::vector<Texture> textures() {
    return {
        {"particle_sparkle.png", 64, 64,
         [](cairo_t* cr) {
             soft(cr, 32, 32, 14);
             // The glow is already down, so the long thin rays lie over it. Centre 32 with radius
             // 31 leaves one pixel free at the tips.
             star(cr, 32, 32, 31, 6, 4);
             setColor(cr, palette::kWhite);
             cairo_fill(cr);
         }},
        {"particle_star.png", 64, 64,
         [](cairo_t* cr) {
             // A five-pointed star reaches 30 above its centre but only about 24 below, so the
             // centre sits at 34 to balance it in the square.
             star(cr, 32, 34, 30, 13, 5);
             setColor(cr, palette::kWhite);
             // Keeps the path so that the grey rim can be stroked on the same outline.
             cairo_fill_preserve(cr);
             cairo_set_line_width(cr, 3);
             setColor(cr, {0.85, 0.85, 0.85});
             cairo_stroke(cr);
         }},
        {"particle_leaf.png", 64, 64,
         [](cairo_t* cr) {
             // Runs from the stem at the lower left along the upper edge to the tip at the upper
             // right, then back along the lower edge.
             cairo_move_to(cr, 8, 56);
             cairo_curve_to(cr, 6, 20, 30, 6, 58, 6);
             cairo_curve_to(cr, 58, 34, 44, 58, 8, 56);
             cairo_close_path(cr);
             setColor(cr, palette::kWhite);
             cairo_fill(cr);
             cairo_move_to(cr, 10, 54);
             cairo_line_to(cr, 50, 14);
             cairo_set_line_width(cr, 3);
             // Grey stays darker than white after tinting: where the tint has a green of 0.78, a
             // vein of 0.7 comes out near 0.55.
             setColor(cr, {0.7, 0.7, 0.7});
             cairo_stroke(cr);
         }},
        {"particle_puff.png", 64, 64, [](cairo_t* cr) { soft(cr, 32, 32, 31); }},
        {"particle_drop.png", 32, 32,
         [](cairo_t* cr) {
             cairo_move_to(cr, 16, 2);
             cairo_curve_to(cr, 22, 12, 27, 18, 27, 22);
             // With y running down, 0 to kPi passes through the bottom. The arc goes from (27,
             // 22), where the right side ended, to (5, 22), where the left side climbs back to the
             // tip.
             cairo_arc(cr, 16, 22, 11, 0, kPi);
             cairo_curve_to(cr, 5, 18, 10, 12, 16, 2);
             cairo_close_path(cr);
             setColor(cr, palette::kWhite);
             cairo_fill(cr);
         }},
        {"particle_wind.png", 128, 32,
         [](cairo_t* cr) {
             // Used as the source of the stroke, so the streak itself fades: brightest at 30% of
             // the width and close to clear at both ends.
             cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 128, 0);
             cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, 0);
             cairo_pattern_add_color_stop_rgba(g, 0.3, 1, 1, 1, 0.9);
             cairo_pattern_add_color_stop_rgba(g, 1, 1, 1, 1, 0);
             cairo_set_source(cr, g);
             cairo_move_to(cr, 4, 18);
             cairo_curve_to(cr, 40, 8, 80, 24, 124, 14);
             cairo_set_line_width(cr, 6);
             cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
             cairo_stroke(cr);
             cairo_pattern_destroy(g);
         }},
    };
}

}  // namespace

// Makes one job per file, each taking the output directory and returning whether the write
// succeeded. Property lists are turned into text here, while textures are drawn only when their
// job runs.
std::vector<FileJob> particleJobs() {
    std::vector<FileJob> jobs;
    for (const auto& [file, emitter] : emitters()) {
        const std::string text = plist(emitter);
        // The closure takes its own copies, because the emitter table is gone once the loop ends.
        // The name is copied through an initialiser because a structured binding cannot be
        // captured plainly before C++20.
        jobs.push_back(
            {file, [file = file, text](const std::string& dir) { return writeText(dir + "/" + file, text); }});
    }
    for (const Texture& t : textures()) {
        // Copies the whole Texture, as the vector behind t dies with the loop. Each call builds
        // its own Raster, so jobs share no drawing state.
        jobs.push_back({t.file, [t](const std::string& dir) {
                            Raster r(t.width, t.height);
                            t.draw(r.cr());
                            return r.writePng(dir + "/" + t.file);
                        }});
    }
    return jobs;
}

}  // namespace assetgen
