#pragma once

#include <string>

namespace assetgen {

// Writes every picture, particle file (plist + its texture) and skeleton (json, atlas, page image)
// into resourcesDir, and the two splash pictures into bundleDir. Up to `threads` threads.
// Byte-identical output on every run. False (after one line on stderr) on failure.
bool generatePictures(const std::string& resourcesDir, const std::string& bundleDir, int threads);

// Every category's thumbnails, one row per category with its own picker.
bool writeContactSheet(const std::string& pngFile);

// Every animal's two badges; the grown-ups' add and remove badges, an earlier park in its
// frame and the earlier parks' buttons.
bool writeFamilySheet(const std::string& pngFile);

// The resting scene as the game lays it out at 1024 x 768: the park at dusk with the stars,
// the moon and the sleeping sun.
bool writeDuskPreview(const std::string& pngFile);

// "bg.jpg" with every park sprite and the scenery placed as the play area places them.
bool writeParkPreview(const std::string& pngFile);

}  // namespace assetgen
