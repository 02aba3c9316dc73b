#pragma once

#include <string>

namespace assetgen {

// Writes "help_video.mp4" into resourcesDir: the how-to-play film, H.264 video and AAC
// narration, drawn with the pictures already in resourcesDir. Intermediate files go to workDir.
bool makeHelpVideo(const std::string& resourcesDir, const std::string& workDir);

}  // namespace assetgen
