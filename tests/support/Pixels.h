#pragma once
// Colours as the tests compare them with what the game draws.

#include <string>

#include "engine/base/Color.h"
#include "engine/image/Image.h"

namespace testing_support {

class Harness;

// The largest difference of the red, green and blue channels.
int colourDistance(const engine::Color4B& a, const engine::Color4B& b);
// A colour turned about the grey axis as the game's hue shader turns it (clamped, opaque).
engine::Color4B hueTurned(const engine::Color4B& colour, float degrees);
// Pixels of a screenshot's outermost rows and columns in the clear colour (black): a border the
// screen does not cover.
int blackEdgePixels(const engine::Image& shot);
// Expects one picture drawn two ways (`aWay`, `bWay`) to be the same in the colour of every pixel,
// or within `tolerance` levels of each channel; when it is not, both are saved for a person to look
// at (NAME_AWAY.png, NAME_BWAY.png) and the first differing pixel is reported.
void expectSamePixels(const Harness& harness, const engine::Image& a, const engine::Image& b, const std::string& name,
                      const std::string& aWay, const std::string& bWay, int tolerance = 0);

// Expects a screenshot to look like the reference picture `reference` (a PNG of the source tree,
// looked at once by a person): no more than `share` of its pixels may differ from the reference's
// by more than `tolerance` in a channel (software GL and font hinting move edges a little). When it
// does not, or when there is no reference yet, the screenshot is saved for a person to look at and
// the test fails naming both files.
void expectLikeReference(const Harness& harness, const engine::Image& shot, const std::string& reference,
                         int tolerance = 48, float share = 0.01f);

}  // namespace testing_support
