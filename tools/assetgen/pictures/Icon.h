#pragma once

#include <string>

namespace assetgen {

// The application icon, SIZE x SIZE pixels: a tree of the park on a sky-and-lawn rounded square.
// False (after one line on stderr) when the size is out of 16..1024 or the file cannot be written.
bool writeIcon(const std::string& pngFile, int size);

}  // namespace assetgen
