/*
 * Saves a picture into the album under a name made from the local time. The source is read whole
 * and written to the album once, through an AtomicFile; after that only names are tried until a
 * free one is found. A failure at any step ends the copy with a reason.
 */
#include "host/desktop/Gallery.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "engine/base/Log.h"
#include "engine/platform/AtomicFile.h"

namespace desktop {

namespace {

const char* const kAlbumName = "Verdalo";
// Enough for a child pressing save all through one second.
constexpr int kMaxPicturesPerSecond = 1000;

// Reaching the end of the file is the normal way out, so only bad() is tested, not fail().
bool readWholeFile(const std::string& path, std::vector<char>& data) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

std::string pictureStem(std::time_t when) {
    std::tm local{};
    localtime_r(&when, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    return std::string("verdalo-") + stamp;
}

// The first picture of a second has no number: the stem "s" gives s.jpg, then s-2.jpg, s-3.jpg.
std::string pictureName(const std::string& stem, int number) {
    return number == 1 ? stem + ".jpg" : engine::stringFormat("%s-%d.jpg", stem.c_str(), number);
}

PictureCopy failure(std::string reason) { return {false, {}, std::move(reason)}; }

}  // namespace

PictureCopy copyPictureToFolder(const std::string& source, const std::string& picturesFolder, std::time_t when) {
    std::vector<char> data;
    // Read before the album is created, so an unreadable source leaves no new folder behind.
    if (!readWholeFile(source, data)) return failure("cannot read " + source);

    std::string album = albumFolder(picturesFolder);
    std::error_code error;
    std::filesystem::create_directories(album, error);
    if (error) return failure("cannot create " + album + ": " + error.message());

    std::string stem = pictureStem(when);
    engine::AtomicFile picture(album, stem + ".jpg");
    if (!picture.write(data.data(), data.size())) return failure("cannot write in " + album + ": " + picture.error());
    for (int number = 1; number <= kMaxPicturesPerSecond; ++number) {
        std::string name = pictureName(stem, number);
        if (picture.publishWithoutReplacing(name)) return {true, album + "/" + name, {}};
        // Only a name already taken is worth another number; any other error would come back for
        // each of them.
        if (!picture.targetExisted()) return failure("cannot write " + album + "/" + name + ": " + picture.error());
    }
    return failure("too many pictures named " + stem + " in " + album);
}

std::string albumFolder(const std::string& picturesFolder) { return picturesFolder + "/" + kAlbumName; }

}  // namespace desktop
