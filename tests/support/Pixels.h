#pragma once
// Colours as the tests compare them with what the game draws.

#include "engine/base/Color.h"

namespace testing_support {

// The largest difference of the red, green and blue channels.
int colourDistance(const engine::Color4B& a, const engine::Color4B& b);
// A colour turned about the grey axis as the game's hue shader turns it (clamped, opaque).
engine::Color4B hueTurned(const engine::Color4B& colour, float degrees);

}  // namespace testing_support
