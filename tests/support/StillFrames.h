#pragma once
// One frame drawn both ways, from the still cache and in full, with no time passing in between
// (a frame of dt 0 moves nothing), so that the two pictures can be compared pixel by pixel.

#include <string>

#include "engine/image/Image.h"
#include "support/Harness.h"

namespace testing_support {

struct FrameBothWays {
    engine::Image cached, full;
    bool fromCache = false;  // the first picture came from the still cache
    unsigned regions = 0;    // how many regions were drawn again over the cache
};

FrameBothWays drawFrameBothWays();

// Expects the two pictures to be the same in every pixel (within `tolerance` levels); when they are
// not, both are saved for a person to look at (NAME_cached.png, NAME_full.png) and the first
// differing pixel is reported.
void expectSamePicture(const Harness& harness, const FrameBothWays& frame, const std::string& name, int tolerance = 0);

}  // namespace testing_support
