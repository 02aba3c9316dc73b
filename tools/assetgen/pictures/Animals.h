#pragma once

#include "Screens.h"

#include <vector>

namespace assetgen {

// Adds the two badges of every animal of the game's table (the title's 520 x 520, the park
// corner's 192 x 192, both drawn at twice their design size) and the grown-ups' add and remove
// badges. False, after naming it on stderr, when an animal of the table has no drawing here.
bool addAnimalArts(std::vector<NamedArt>& arts);

}  // namespace assetgen
