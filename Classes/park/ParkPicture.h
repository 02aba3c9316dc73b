#pragma once
// A small picture of a park drawn from its saved design, whatever screen is up: the ground and
// every park item in its variant and tint, the map's whole width over the ground's whole height
// (4:3, as the earlier parks' photo cards show it). The scenery that moves (boats, cars, clouds)
// is left out.

#include <string>

#include "engine/image/Image.h"

struct ParkDesign;

namespace ParkPicture {

constexpr int kWidth = 320, kHeight = 240;

// Empty when nothing could be drawn (no render target).
engine::Image draw(const ParkDesign& design);
// Draws it and writes it as a PNG file at `path`, whole or not at all; false with a log line when
// it could not be drawn or written.
bool write(const ParkDesign& design, const std::string& path);

}  // namespace ParkPicture
