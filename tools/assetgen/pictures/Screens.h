#pragma once

#include "Items.h"

#include <string>
#include <vector>

namespace assetgen {

// A screen picture by file name: backgrounds, panels, buttons and the slider.
struct NamedArt {
    std::string file;
    Art art;
    bool jpeg = false;
};
std::vector<NamedArt> screenArts();
// The two splash pictures, shown before the resource archive is unpacked.
std::vector<NamedArt> splashArts();

// A round candy button of size x size with a white ring; the icon is drawn on top.
void roundButton(cairo_t* cr, double size, Color c);
// An icon's parts: white with a faint edge (consumes the path), or a white round-capped line.
void iconFill(cairo_t* cr);
void iconStroke(cairo_t* cr, double width);

// A cream board with a soft coloured frame, as the grown-ups' panels stand on.
void board(cairo_t* cr, double x, double y, double w, double h, Color frame);

// Centred text in the game's heavy rounded type, with a soft outline.
void drawLabel(cairo_t* cr, const std::string& text, double cx, double cy, double size, Color fill, Color edge,
               double edgeWidth);

}  // namespace assetgen
