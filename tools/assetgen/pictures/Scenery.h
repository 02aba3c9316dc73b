#pragma once

#include "Items.h"

namespace assetgen {

constexpr int kMapWidth = 3200, kMapHeight = 2000;
// "bg.jpg" is centred on the map's centre and reaches this far beyond the map on each side, so
// that windows from 5:4 to a little wider than 16:9 show ground all round the park.
constexpr int kGroundMarginX = 100, kGroundMarginY = 200;
constexpr int kGroundWidth = kMapWidth + 2 * kGroundMarginX, kGroundHeight = kMapHeight + 2 * kGroundMarginY;

// "bg.jpg", kGroundWidth x kGroundHeight: the park's ground (lawn, the two roads the cars drive,
// the lake along the bottom) with the map in its middle, map point (x, y) at pixel
// (kGroundMarginX + x, kGroundMarginY + kMapHeight - y).
Art groundArt();
// The ground with every park sprite (variant 1), boat and car placed, mirrored and anchored as
// the play area places them, in z order: the park as a child first sees it, in the ground's pixels.
void drawPark(cairo_t* cr);

Art boatArt(int boat);              // 1..4
Art carArt(int car);                // 1..4; 1 and 3 are buses
Art cloudArt(bool rain, int look);  // white or rain cloud, look 1..2

}  // namespace assetgen
