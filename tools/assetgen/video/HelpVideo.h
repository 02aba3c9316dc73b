#pragma once

#include <string>

#include "language/Languages.h"

namespace assetgen {

// Writes the how-to-play film of `language` into resourcesDir ("help_video.mp4" for English,
// "help_video-fr.mp4" for French...): H.264 video with the language's captions and AAC narration
// in its voice (silent where espeak-ng has none), drawn with the pictures already in resourcesDir.
// Intermediate files go to a folder of the film's own in workDir.
bool makeHelpVideo(const std::string& resourcesDir, const std::string& workDir, const Language& language);

}  // namespace assetgen
