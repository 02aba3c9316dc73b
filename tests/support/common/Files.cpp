/*
 * Puts files, folders and stranger things on disk for tests, and reads them back. Reading and
 * listing go through error codes, so a missing path gives an empty result rather than an
 * exception. standAt first clears the path, then builds the requested thing, leaning on writeFile
 * for both plain files and folders.
 */
#include "support/common/Files.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace testing_support {

namespace fs = std::filesystem;

std::string readFile(const std::string& path) {
    std::error_code error;
    if (!fs::is_regular_file(path, error)) return {};
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeFile(const std::string& path, const std::string& bytes) {
    std::error_code error;
    // A bare name such as "a.txt" has no parent, so there is no folder to create.
    if (fs::path(path).has_parent_path()) fs::create_directories(fs::path(path).parent_path(), error);
    std::ofstream(path, std::ios::binary) << bytes;
}

std::vector<std::string> folderEntries(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code error;
    // A folder that cannot be opened sets error before the first pass; a failure partway keeps the
    // names already read.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        names.push_back(it->path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

bool standAt(const std::string& path, Standing what, const std::string& outside) {
    std::error_code error;
    // A symbolic link here is removed itself; what it points to stays.
    fs::remove_all(path, error);
    fs::create_directories(fs::path(path).parent_path(), error);
    switch (what) {
    case Standing::File: writeFile(path, "not what the game made\n"); return fs::is_regular_file(path, error);
    // writeFile makes the folder, as the parent of inside.txt.
    case Standing::Folder: writeFile(path + "/inside.txt", "not what the game made\n"); return fs::is_directory(path);
    case Standing::LinkOut: fs::create_symlink(outside, path, error); return !error;
    case Standing::Fifo: return mkfifo(path.c_str(), 0644) == 0;
    case Standing::Device: return mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
    }
    return false;
}

std::string describe(Standing what, const std::string& outside) {
    switch (what) {
    case Standing::File: return "a file";
    case Standing::Folder: return "a folder";
    case Standing::LinkOut: return "a symbolic link to " + outside;
    case Standing::Fifo: return "a fifo";
    case Standing::Device: return "a device";
    }
    return {};
}

}  // namespace testing_support
