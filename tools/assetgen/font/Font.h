#pragma once

#include <string>

namespace assetgen {

// Writes the game's label font "FRAHV.TTF", a freely licensed heavy sans (Lato Heavy from
// Debian's fonts-lato), and its licence "FRAHV-LICENSE.txt" into resourcesDir.
bool installFont(const std::string& resourcesDir);

}  // namespace assetgen
