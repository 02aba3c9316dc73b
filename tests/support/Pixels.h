#pragma once
// Colours as the tests compare them with what the game draws.

#include "engine/base/Color.h"
#include "engine/image/Image.h"

namespace testing_support {

// The largest difference of the red, green and blue channels.
int colourDistance(const engine::Color4B& a, const engine::Color4B& b);
// A colour turned about the grey axis as the game's hue shader turns it (clamped, opaque).
engine::Color4B hueTurned(const engine::Color4B& colour, float degrees);
// Pixels of a screenshot's outermost rows and columns in the clear colour (black): a border the
// screen does not cover.
int blackEdgePixels(const engine::Image& shot);

}  // namespace testing_support
