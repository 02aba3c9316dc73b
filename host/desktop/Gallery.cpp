/*
 * Saves a copy of a picture into the album under a name made of the child and the local time. The
 * source is read whole into memory, the album is opened as a folder descriptor, and the data is
 * written once through an AtomicFile and then published under the first free name. Existing
 * pictures are not replaced, and each failure comes back as a reason in the result.
 */
#include "host/desktop/Gallery.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

#include "engine/base/Log.h"
#include "engine/platform/AtomicFile.h"
#include "engine/platform/RegularFile.h"

namespace desktop {

namespace {

const char* const kAlbumName = "Verdalo";
// Enough for a child pressing save all through one second.
constexpr int kMaxPicturesPerSecond = 1000;
constexpr size_t kMostChildNameBytes = 32;

bool readWholeFile(const std::string& path, std::vector<char>& data) {
    FILE* file = engine::openRegularFile(path);
    if (!file) return false;
    char chunk[64 * 1024];
    // fread returns 0 both at the end and on an error, so ferror has to tell them apart before the
    // file is closed.
    for (size_t count; (count = std::fread(chunk, 1, sizeof chunk, file)) > 0;)
        data.insert(data.end(), chunk, chunk + count);
    const bool whole = !std::ferror(file);
    std::fclose(file);
    return whole;
}

std::string pictureStem(std::time_t when, const std::string& child) {
    std::tm local{};
    localtime_r(&when, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    return "verdalo-" + (child.empty() ? std::string() : child + "-") + stamp;
}

// An empty name passes and is left out of the file name. Allowing only a to z keeps slashes and
// dots out of the path.
bool isChildName(const std::string& child) {
    return child.size() <= kMostChildNameBytes &&
           std::all_of(child.begin(), child.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

// The first picture of a second has no number; the next ones end in "-2.jpg", "-3.jpg" and so on.
std::string pictureName(const std::string& stem, int number) {
    return number == 1 ? stem + ".jpg" : engine::stringFormat("%s-%d.jpg", stem.c_str(), number);
}

PictureCopy failure(std::string reason) { return {false, {}, std::move(reason)}; }

// The album folder, made when it is not there, opened without following a link at its own name;
// -1 with the reason otherwise. The pictures folder above it is the user's choice and may be one.
int openAlbum(const std::string& picturesFolder, std::string& reason) {
    std::error_code error;
    std::filesystem::create_directories(picturesFolder, error);
    if (error) {
        reason = "cannot create " + picturesFolder + ": " + error.message();
        return -1;
    }
    // The album is made and opened relative to this descriptor, so both steps act on the same
    // folder even if the path is renamed in between.
    const int pictures = open(picturesFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (pictures < 0) {
        reason = "cannot open " + picturesFolder + ": " + std::strerror(errno);
        return -1;
    }
    // EEXIST says only that something has the name, perhaps a file or a link; the open below
    // decides whether it is a folder.
    if (mkdirat(pictures, kAlbumName, 0755) != 0 && errno != EEXIST) {
        reason = "cannot create " + albumFolder(picturesFolder) + ": " + std::strerror(errno);
        close(pictures);
        return -1;
    }
    const int album = openat(pictures, kAlbumName, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (album < 0) {
        const std::string what = engine::nonRegularFileAt(pictures, kAlbumName);
        reason = albumFolder(picturesFolder) + " is " + (what.empty() ? "a file" : what) +
                 ", not a folder; pictures are saved only into a folder of the game's own";
    }
    // The album's descriptor stays valid without its parent's; the caller has to close it.
    close(pictures);
    return album;
}

}  // namespace

PictureCopy copyPictureToFolder(const std::string& source, const std::string& picturesFolder, std::time_t when,
                                const std::string& child) {
    if (!isChildName(child)) return failure("'" + child + "' is no child's name");
    std::vector<char> data;
    // Read before the album is opened, so an unreadable source leaves no new folder behind.
    if (!readWholeFile(source, data)) return failure("cannot read " + source);

    std::string album = albumFolder(picturesFolder), reason;
    const int albumFd = openAlbum(picturesFolder, reason);
    if (albumFd < 0) return failure(reason);
    std::string stem = pictureStem(when, child);
    engine::AtomicFile picture(albumFd, album, stem + ".jpg");
    close(albumFd);
    if (!picture.write(data.data(), data.size())) return failure("cannot write in " + album + ": " + picture.error());
    for (int number = 1; number <= kMaxPicturesPerSecond; ++number) {
        std::string name = pictureName(stem, number);
        if (picture.publishWithoutReplacing(name)) return {true, album + "/" + name, {}};
        // Only a taken name is worth another number; any other error would come back each time, so
        // it ends the save.
        if (!picture.targetExisted()) return failure("cannot write " + album + "/" + name + ": " + picture.error());
    }
    return failure("too many pictures named " + stem + " in " + album);
}

std::string albumFolder(const std::string& picturesFolder) { return picturesFolder + "/" + kAlbumName; }

}  // namespace desktop
