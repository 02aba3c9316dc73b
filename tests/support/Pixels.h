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
// Expects a screenshot to look like its reference picture, tests/reference/NAME.png, looked at once
// by a person: both shrunk `shrink` times in width and height (4: where things stand and their
// colours count, a rasteriser's rounding does not; 1: every stroke of a script counts), at most 1%
// of the pixels may differ by more than 48 in a channel. When it does not (or no reference is kept),
// both are saved for a person to look at, side by side (NAME_expected.png, NAME_actual.png). With
// VERDALO_WRITE_REFERENCES=1 in the environment the screenshot becomes the reference instead.
void expectLikeReference(const Harness& harness, const engine::Image& shot, const std::string& name, int shrink = 4);
// Expects one picture drawn two ways (`aWay`, `bWay`) to be the same in the colour of every pixel,
// or within `tolerance` levels of each channel; when it is not, both are saved for a person to look
// at (NAME_AWAY.png, NAME_BWAY.png) and the first differing pixel is reported.
void expectSamePixels(const Harness& harness, const engine::Image& a, const engine::Image& b, const std::string& name,
                      const std::string& aWay, const std::string& bWay, int tolerance = 0);

}  // namespace testing_support
