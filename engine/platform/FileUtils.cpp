/*
 * Turns a file name into a path by probing the disk on each lookup, and reads, writes and repairs
 * files for one shared instance. Reads go through fullPathForFilename, which walks the list that
 * candidatesFor builds, so existence checks and loading agree on which file wins. The setters and
 * candidatesFor share _mutex, while instanceMutex guards only the creation and destruction of the
 * instance.
 */
#include "engine/platform/FileUtils.h"

#include <sys/stat.h>

#include <filesystem>
#include <memory>

#include "engine/base/Log.h"
#include "engine/platform/AtomicFile.h"
#include "engine/platform/RegularFile.h"
#include "engine/platform/UserFolders.h"

namespace engine {

namespace {

std::unique_ptr<FileUtils>& instanceSlot() {
    static std::unique_ptr<FileUtils> instance;
    return instance;
}
std::mutex instanceMutex;

// Leaves an empty string empty, since adding a slash would turn it into the root folder: "res"
// becomes "res/", "res/" and "" stay as they are.
std::string withTrailingSlash(std::string dir) {
    if (!dir.empty() && dir.back() != '/') dir.push_back('/');
    return dir;
}

// stat follows symbolic links, so a link to a regular file counts; a folder does not.
bool isRegularFile(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string defaultWritablePath() { return withTrailingSlash(dataFolder()); }

}  // namespace

FileUtils* FileUtils::getInstance() {
    std::lock_guard<std::mutex> lock(instanceMutex);
    auto& instance = instanceSlot();
    if (!instance) instance.reset(new FileUtils());
    return instance.get();
}

// Pointers handed out by getInstance dangle after this; the next getInstance makes a new object
// with no paths set.
void FileUtils::destroyInstance() {
    std::lock_guard<std::mutex> lock(instanceMutex);
    instanceSlot().reset();
}

void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
    std::lock_guard<std::mutex> lock(_mutex);
    _searchPaths = paths;
}

const std::vector<std::string>& FileUtils::getSearchPaths() const { return _searchPaths; }

void FileUtils::setBundleDirectory(const std::string& dir) {
    std::lock_guard<std::mutex> lock(_mutex);
    _bundleDirectory = dir;
}

const std::string& FileUtils::getBundleDirectory() const { return _bundleDirectory; }

// Builds the list under the lock, so the caller can probe the disk without holding it. With search
// paths "a", "" and "b/" and bundle "res", "t.png" gives "a/t.png", "b/t.png", "res/t.png".
std::vector<std::string> FileUtils::candidatesFor(const std::string& name) const {
    std::lock_guard<std::mutex> lock(_mutex);
    std::vector<std::string> candidates;
    for (const auto& dir : _searchPaths)
        if (!dir.empty()) candidates.push_back(withTrailingSlash(dir) + name);
    if (!_bundleDirectory.empty()) candidates.push_back(withTrailingSlash(_bundleDirectory) + name);
    return candidates;
}

std::string FileUtils::fullPathForFilename(const std::string& name) const {
    if (name.empty()) return {};
    // An absolute name never falls back to the search paths.
    if (name.front() == '/') return isRegularFile(name) ? name : std::string();
    for (const auto& candidate : candidatesFor(name))
        if (isRegularFile(candidate)) return candidate;
    return {};
}

bool FileUtils::isFileExist(const std::string& name) const { return !fullPathForFilename(name).empty(); }

std::vector<uint8_t> FileUtils::getDataFromFile(const std::string& name) const {
    std::string path = fullPathForFilename(name);
    FILE* file = path.empty() ? nullptr : openRegularFile(path);
    if (!file) return {};
    std::vector<uint8_t> data;
    uint8_t chunk[64 * 1024];
    for (size_t count; (count = std::fread(chunk, 1, sizeof chunk, file)) > 0;)
        data.insert(data.end(), chunk, chunk + count);
    std::fclose(file);
    return data;
}

std::string FileUtils::getStringFromFile(const std::string& name) const {
    std::vector<uint8_t> data = getDataFromFile(name);
    return std::string(data.begin(), data.end());
}

std::string FileUtils::getWritablePath() const {
    std::string path;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        path = _writablePath.empty() ? defaultWritablePath() : _writablePath;
    }
    // Runs after the lock is released, so slow disk work holds up no lookup. A failure is only
    // logged: the path is returned even when the folder could not be made.
    std::error_code error;
    std::filesystem::create_directories(path, error);
    if (error) log("FileUtils: cannot create the writable folder %s: %s", path.c_str(), error.message().c_str());
    return path;
}

void FileUtils::setWritablePath(const std::string& dir) {
    std::lock_guard<std::mutex> lock(_mutex);
    // An empty dir stays empty here, which brings back the default folder.
    _writablePath = withTrailingSlash(dir);
}

bool FileUtils::writeFileAtomically(const std::string& path, const void* data, size_t size) {
    AtomicFile file(path);
    // publish runs only after a complete write, so a failed write leaves the old file in place.
    if (file.write(data, size) && file.publish()) return true;
    log("FileUtils: cannot write %s: %s", path.c_str(), file.error().c_str());
    return false;
}

void FileUtils::setFileRepairer(std::shared_ptr<FileRepairer> repairer) {
    std::lock_guard<std::mutex> lock(_mutex);
    _repairer = std::move(repairer);
}

bool FileUtils::repairFile(const std::string& path) const {
    std::shared_ptr<FileRepairer> repairer;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        // The copied pointer keeps the repairer alive if another thread replaces it meanwhile, and
        // calling it unlocked lets it use this FileUtils without deadlock.
        repairer = _repairer;
    }
    return repairer && repairer->repairFile(path);
}

}  // namespace engine
