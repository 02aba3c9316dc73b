#pragma once
// The desktop's photo gallery: the user's pictures folder.

#include <ctime>
#include <string>

namespace desktop {

struct PictureCopy {
    bool success = false;
    std::string path;    // the picture written
    std::string reason;  // what went wrong
};

// Copies source into <picturesFolder>/Verdalo/verdalo-<child>-YYYYMMDD-HHMMSS.jpg, named after the
// child's animal and the local time `when` (verdalo-YYYYMMDD-HHMMSS.jpg without a child). An
// earlier picture, or anything else of that name, is never replaced: a second copy in the same
// second becomes verdalo-<child>-YYYYMMDD-HHMMSS-2.jpg, and so on. The pictures folder is the
// user's and may be a symbolic link; the Verdalo folder in it is the game's own and must be a
// folder: a link standing there is not followed, and the copy fails naming it. A child's name is
// lower-case letters only: any other fails the copy, so no name can lead out of the album.
PictureCopy copyPictureToFolder(const std::string& source, const std::string& picturesFolder, std::time_t when,
                                const std::string& child = "");

// <picturesFolder>/Verdalo, where the game's pictures go.
std::string albumFolder(const std::string& picturesFolder);

}  // namespace desktop
