#pragma once

#include "Screens.h"

#include <vector>

namespace assetgen {

// The park at dusk, laid by the game over the live park when play time is over:
// "dusk_tint.png" (256 x 192, stretched over the whole window: deep blue-violet above, warm
// orange low down, darker at the edges), "dusk_stars.png" (1024 x 300 design units along the
// window's top), "dusk_moon.png" (a sleeping crescent moon, 150 design units, at 2x) and
// "dusk_sleeping_sun.png" (the resting sign: the sun asleep under a cloud, 300 x 220 design
// units, at 2x).
std::vector<NamedArt> duskArts();

// Where the moon hangs among the stars: its centre, in design units from the top left of
// "dusk_stars.png" (the window's top left); no star lies within kDuskMoonClear of it.
inline constexpr double kDuskMoonX = 860, kDuskMoonY = 118, kDuskMoonClear = 100;

}  // namespace assetgen
