#pragma once

#include "Items.h"

namespace assetgen {

// The park's ground: lawn, the two roads the cars drive, the lake along the bottom.
void drawParkGround(cairo_t* cr);
constexpr int kMapWidth = 3200, kMapHeight = 2000;

Art boatArt(int boat);     // 1..4
Art carArt(int car);       // 1..4; 1 and 3 are buses
Art cloudArt(bool rain, int look);  // white or rain cloud, look 1..2

}  // namespace assetgen
