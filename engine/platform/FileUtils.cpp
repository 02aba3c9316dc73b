/*
 * Resolves file names against an ordered list of folders, reads the files found, and replaces
 * files through a temporary one. Reading goes from getStringFromFile through getDataFromFile to
 * fullPathForFilename, which tests the candidates on disk anew at each call. One mutex guards the
 * shared instance and another the folder settings; lookups copy what they need under the lock and
 * touch the disk after releasing it.
 */
#include "engine/platform/FileUtils.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "engine/base/Log.h"
#include "engine/platform/UserFolders.h"

namespace engine {

namespace {

std::unique_ptr<FileUtils>& instanceSlot() {
    static std::unique_ptr<FileUtils> instance;
    return instance;
}
std::mutex instanceMutex;

std::string withTrailingSlash(std::string dir) {
    if (!dir.empty() && dir.back() != '/') dir.push_back('/');
    return dir;
}

// stat follows symbolic links, so a link to a regular file counts, while a folder of the same name
// does not.
bool isRegularFile(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string defaultWritablePath() { return withTrailingSlash(dataFolder()); }

std::string directoryOf(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// Goes on after a short write and repeats one that a signal interrupted; on false, errno still
// holds the cause for the caller.
bool writeAll(int fd, const void* data, size_t size) {
    const auto* bytes = static_cast<const uint8_t*>(data);
    while (size > 0) {
        ssize_t written = ::write(fd, bytes, size);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

// The rename is durable only once the folder entry itself is on storage.
void syncDirectory(const std::string& dir) {
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// The process id keeps two processes apart and the atomic counter two threads. Process 1234
// writing "save.dat" first uses "save.dat.tmp-1234-0", a form that removeStaleTemporaryFiles
// recognises if the process dies midway. Being in the target's folder keeps the rename within one
// filesystem.
std::string temporaryNameFor(const std::string& path) {
    static std::atomic<unsigned> counter{0};
    return stringFormat("%s.tmp-%d-%u", path.c_str(), static_cast<int>(::getpid()), counter++);
}

// Empty on success, otherwise the reason. The temporary file never outlives a failure.
std::string writeThroughTemporary(const std::string& path, const void* data, size_t size) {
    std::string temporary = temporaryNameFor(path);
    // O_EXCL refuses a name that already exists instead of writing into someone else's file.
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return std::strerror(errno);
    std::string reason;
    // The data must be on storage before the rename, or a crash could leave the final name on an
    // incomplete file. Each later step runs only if no reason is set, except close, which must
    // release the descriptor in any case.
    if (!writeAll(fd, data, size) || ::fsync(fd) != 0) reason = std::strerror(errno);
    if (::close(fd) != 0 && reason.empty()) reason = std::strerror(errno);
    if (reason.empty() && ::rename(temporary.c_str(), path.c_str()) != 0) reason = std::strerror(errno);
    if (!reason.empty()) {
        ::unlink(temporary.c_str());
        return reason;
    }
    // By now the new file is in place, so a folder that cannot be synced is not reported as a
    // failure.
    syncDirectory(directoryOf(path));
    return {};
}

}  // namespace

FileUtils* FileUtils::getInstance() {
    std::lock_guard<std::mutex> lock(instanceMutex);
    auto& instance = instanceSlot();
    if (!instance) instance.reset(new FileUtils());
    return instance.get();
}

void FileUtils::destroyInstance() {
    std::lock_guard<std::mutex> lock(instanceMutex);
    // Pointers obtained from getInstance earlier are invalid after this; the next getInstance
    // builds a fresh object with no paths set.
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

// With search paths "a" and "b/" and bundle "res", the name "x.png" gives "a/x.png", "b/x.png" and
// "res/x.png"; the first that exists wins, so a search path can override a bundled file.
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
    // An absolute name is tested as it stands and never joined to a folder.
    if (name.front() == '/') return isRegularFile(name) ? name : std::string();
    for (const auto& candidate : candidatesFor(name))
        if (isRegularFile(candidate)) return candidate;
    return {};
}

bool FileUtils::isFileExist(const std::string& name) const { return !fullPathForFilename(name).empty(); }

std::vector<uint8_t> FileUtils::getDataFromFile(const std::string& name) const {
    std::string path = fullPathForFilename(name);
    // An empty result can mean a missing file or one of zero length; isFileExist tells them apart.
    if (path.empty()) return {};
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string FileUtils::getStringFromFile(const std::string& name) const {
    std::vector<uint8_t> data = getDataFromFile(name);
    return std::string(data.begin(), data.end());
}

std::string FileUtils::getWritablePath() const {
    std::string path;
    {
        // The lock covers only the choice of path; creating folders may be slow and happens
        // without it.
        std::lock_guard<std::mutex> lock(_mutex);
        path = _writablePath.empty() ? defaultWritablePath() : _writablePath;
    }
    std::error_code error;
    std::filesystem::create_directories(path, error);
    // A failure is only logged and the path returned all the same, so a caller learns of it when
    // writing there fails.
    if (error) log("FileUtils: cannot create the writable folder %s: %s", path.c_str(), error.message().c_str());
    return path;
}

void FileUtils::setWritablePath(const std::string& dir) {
    std::lock_guard<std::mutex> lock(_mutex);
    // An empty dir stays empty, which brings back the default folder in getWritablePath.
    _writablePath = withTrailingSlash(dir);
}

bool FileUtils::writeFileAtomically(const std::string& path, const void* data, size_t size) {
    std::string reason = writeThroughTemporary(path, data, size);
    if (reason.empty()) return true;
    log("FileUtils: cannot write %s: %s", path.c_str(), reason.c_str());
    return false;
}

}  // namespace engine
