#pragma once

#include <cairo.h>

namespace assetgen {

struct Color {
    double r, g, b;
};

// The one palette every picture of the game draws from.
namespace palette {
constexpr Color kRed{0.94, 0.36, 0.36};
constexpr Color kOrange{0.97, 0.62, 0.25};
constexpr Color kYellow{1.00, 0.84, 0.30};
constexpr Color kGreen{0.49, 0.79, 0.35};
constexpr Color kTeal{0.24, 0.76, 0.71};
constexpr Color kBlue{0.31, 0.64, 0.91};
constexpr Color kPurple{0.61, 0.50, 0.88};
constexpr Color kPink{0.96, 0.55, 0.75};
constexpr Color kBrown{0.69, 0.48, 0.31};
constexpr Color kCream{1.00, 0.95, 0.84};
constexpr Color kWhite{1.0, 1.0, 1.0};
constexpr Color kInk{0.29, 0.21, 0.26};  // the soft outline of everything
constexpr Color kLeaf{0.36, 0.70, 0.30};
constexpr Color kDarkLeaf{0.22, 0.52, 0.24};
constexpr Color kLawn{0.55, 0.80, 0.38};
constexpr Color kStone{0.80, 0.78, 0.76};
constexpr Color kWood{0.76, 0.53, 0.33};
constexpr Color kWater{0.36, 0.71, 0.92};
constexpr Color kPath{0.93, 0.84, 0.66};
constexpr Color kMetal{0.42, 0.45, 0.55};
}  // namespace palette

Color mix(Color a, Color b, double t);
Color lighter(Color c, double t = 0.35);
Color darker(Color c, double t = 0.3);
void setColor(cairo_t* cr, Color c, double alpha = 1.0);

// Path builders (they add to the current path).
void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r);
void ellipse(cairo_t* cr, double cx, double cy, double rx, double ry);
void star(cairo_t* cr, double cx, double cy, double outer, double inner, int points, double turn = 0);
void heart(cairo_t* cr, double cx, double cy, double size);
void cloudShape(cairo_t* cr, double x, double y, double w, double h);

// The house look: a gentle top-to-bottom gradient of the colour over the path's extents,
// then the soft outline. Both consume the current path.
void fillSoft(cairo_t* cr, Color c);
void fillSoftKeep(cairo_t* cr, Color c);
void outline(cairo_t* cr, double widthScale = 1.0);
void paint(cairo_t* cr, Color c, double widthScale = 1.0);
// Width of the soft outline in user units at the current transform.
double inkWidth(cairo_t* cr);
// A white highlight streak along the top-left of the rectangle.
void shine(cairo_t* cr, double x, double y, double w, double h);

// Decorations drawn inside the current path (the path is kept): 0 none, 1 stripes, 2 dots,
// 3 stars, 4 hearts, 5 zigzag, 6 checks, 7 waves.
void decorate(cairo_t* cr, int pattern, Color ink, double alpha = 0.55);

// A soft shadow ellipse on the ground.
void groundShadow(cairo_t* cr, double cx, double cy, double rx, double ry);

}  // namespace assetgen
