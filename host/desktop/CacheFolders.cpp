/*
 * Keeps a map from folder name to open descriptor and fills it from the top down: the folder above
 * the cache, then the cache itself under the name "", then the folders below it. open() only looks
 * and records what is wrong, while mend() also creates folders and removes what is in the way;
 * both work through openOne, which finds a folder only through its already opened parent, so sets
 * must list parents first. File lookups and syncAll then use the map, whose descriptors stay open
 * until destruction.
 */
#include "host/desktop/CacheFolders.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "engine/platform/AtomicFile.h"

namespace desktop {

namespace {

constexpr mode_t kFolderMode = 0755;
// Deeper than any folder the game unpacks; a tree deeper than this is not taken apart.
constexpr int kDeepestRemoval = 64;
// O_NOFOLLOW checks only the last part of a path. That is enough because openat gets a single name
// here, relative to a parent that is already open.
constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;

std::string lastPart(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string parentOf(const std::string& name) {
    size_t slash = name.rfind('/');
    return slash == std::string::npos ? std::string() : name.substr(0, slash);
}

// A lone "/" is kept. Elsewhere a trailing slash would make lastPart return an empty name.
std::string withoutTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

// What stands at name when it is not a folder: the atomic write's words, "a file" for a regular one.
std::string whatStands(int folder, const std::string& name) {
    std::string what = engine::nonRegularFileAt(folder, name);
    return what.empty() ? "a file" : what;
}

bool removeEntry(int folder, const std::string& name, int depth);

// A folder and all it holds, taken apart from the inside without following any link in it.
bool removeTree(int parent, const std::string& name, int depth) {
    // errno is set by hand because mend() and openOne build their reason from it.
    if (depth > kDeepestRemoval) {
        errno = ELOOP;
        return false;
    }
    int fd = openat(parent, name.c_str(), kFolderFlags);
    if (fd < 0) return false;
    // From here the stream owns fd and closedir closes it; only a failed fdopendir leaves the
    // close to this function.
    DIR* dir = fdopendir(fd);
    if (!dir) {
        close(fd);
        return false;
    }
    // Names are collected first, since removing entries while readdir walks the folder may upset
    // the listing.
    std::vector<std::string> names;
    while (const dirent* entry = readdir(dir))
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            names.push_back(entry->d_name);
    bool ok = true;
    // removeEntry stands left of &&, so one failure does not keep the remaining entries from being
    // tried.
    for (const std::string& inner : names) ok = removeEntry(dirfd(dir), inner, depth + 1) && ok;
    closedir(dir);
    return ok && unlinkat(parent, name.c_str(), AT_REMOVEDIR) == 0;
}

bool removeEntry(int folder, const std::string& name, int depth) {
    struct stat info;
    // A name that is already gone counts as removed. A link is seen as itself, so it reaches
    // unlinkat and not removeTree.
    if (fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) return errno == ENOENT;
    if (S_ISDIR(info.st_mode)) return removeTree(folder, name, depth);
    return unlinkat(folder, name.c_str(), 0) == 0 || errno == ENOENT;
}

}  // namespace

std::set<std::string> foldersHolding(const std::vector<std::string>& names) {
    // "a/b/c.txt" gives "", "a" and "a/b"; the folder entry "a/d/" also adds "a/d". The set sorts
    // a prefix before longer names, which puts parents first.
    std::set<std::string> folders{""};
    for (const std::string& name : names) {
        const std::string key = withoutTrailingSlashes(name);
        if (key != name) folders.insert(key);
        for (size_t slash = key.find('/'); slash != std::string::npos; slash = key.find('/', slash + 1))
            folders.insert(key.substr(0, slash));
    }
    return folders;
}

CacheFolders::CacheFolders(std::string cache) : _cache(withoutTrailingSlashes(std::move(cache))) {}

CacheFolders::~CacheFolders() {
    for (const auto& [name, fd] : _open) close(fd);
    if (_above >= 0) close(_above);
}

// The cache's own parent is kept in _above, outside the map, so "" needs its own case.
int CacheFolders::parentDescriptor(const std::string& folder) const {
    if (folder.empty()) return _above;
    return descriptorOf(parentOf(folder));
}

int CacheFolders::descriptorOf(const std::string& folder) const {
    auto it = _open.find(folder);
    return it == _open.end() ? -1 : it->second;
}

int CacheFolders::folderOfFile(const std::string& file, std::string& nameInFolder) const {
    nameInFolder = lastPart(file);
    return descriptorOf(parentOf(file));
}

bool CacheFolders::isBelowWrongFolder(const std::string& file) const {
    for (const std::string& wrong : _wrongNames)
        if (wrong.empty() || file.rfind(wrong + "/", 0) == 0) return true;
    return false;
}

// With mend set, removed must not be null. Without it nothing on disk changes, and a closed parent
// gives Missing, which passes down to everything below.
CacheFolders::Standing CacheFolders::openOne(const std::string& folder, bool mend, std::vector<std::string>* removed,
                                             std::string& reason) {
    if (_open.count(folder)) return Standing::Open;
    const int parent = parentDescriptor(folder);
    if (parent < 0) return Standing::Missing;
    const std::string name = folder.empty() ? lastPart(_cache) : lastPart(folder);
    struct stat info;
    if (fstatat(parent, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISDIR(info.st_mode)) {
        const std::string what = whatStands(parent, name);
        if (!mend) {
            _wrongNames.insert(folder);
            _wrong.push_back((folder.empty() ? _cache : folder) + " is " + what + ", not a folder");
            return Standing::Wrong;
        }
        if (!removeEntry(parent, name, 0)) {
            reason = "cannot remove " + pathOf(folder) + " (" + what + "): " + std::strerror(errno);
            return Standing::Wrong;
        }
        removed->push_back(pathOf(folder) + " (" + what + ", where a folder belongs)");
    }
    // EEXIST is the usual case of a folder already there; the openat below decides whether it
    // really is one.
    if (mend && mkdirat(parent, name.c_str(), kFolderMode) != 0 && errno != EEXIST) {
        reason = "cannot create " + pathOf(folder) + ": " + std::strerror(errno);
        return Standing::Missing;
    }
    int fd = openat(parent, name.c_str(), kFolderFlags);
    if (fd < 0) {
        // Something took the folder's place since the look above: no folder to work in.
        if (!mend && errno == ENOENT) return Standing::Missing;
        reason = "cannot open " + pathOf(folder) + ": " + std::strerror(errno);
        if (!mend) {
            _wrongNames.insert(folder);
            _wrong.push_back((folder.empty() ? _cache : folder) + " cannot be opened as a folder");
        }
        return Standing::Wrong;
    }
    _open[folder] = fd;
    return Standing::Open;
}

bool CacheFolders::openAbove(bool make, std::string& reason) {
    if (_above >= 0) return true;
    const size_t slash = _cache.rfind('/');
    // "/data/cache" gives "/data", "/cache" gives "/", and a bare "cache" gives ".".
    const std::string above = slash == std::string::npos ? "." : slash == 0 ? "/" : _cache.substr(0, slash);
    std::error_code error;
    // The error is not looked at here, because the open below fails if the folder is still absent
    // and supplies the reason.
    if (make) std::filesystem::create_directories(above, error);
    // The user's folder: a link standing for it is the user's choice, and followed.
    _above = ::open(above.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (_above >= 0) return true;
    reason = "cannot open " + above + ": " + std::strerror(errno);
    return false;
}

void CacheFolders::open(const std::set<std::string>& folders) {
    std::string reason;
    // When the folder above cannot be opened, the map stays empty: lookups return -1 and no folder
    // is listed as wrong.
    if (!openAbove(false, reason)) return;
    for (const std::string& folder : folders) openOne(folder, false, nullptr, reason);
}

bool CacheFolders::mend(const std::set<std::string>& folders, const std::vector<std::string>& files,
                        std::vector<std::string>& removed, std::string& reason) {
    if (!openAbove(true, reason)) return false;
    // Folders come before files, because each file is reached through its folder's descriptor. A
    // failure stops the work, with removed listing what has gone so far.
    for (const std::string& folder : folders)
        if (openOne(folder, true, &removed, reason) != Standing::Open) return false;
    for (const std::string& file : files) {
        std::string name;
        const int folder = folderOfFile(file, name);
        if (folder < 0) {
            reason = "no folder for \"" + file + "\"";
            return false;
        }
        const std::string what = engine::nonRegularFileAt(folder, name);
        if (what.empty()) continue;
        if (!removeEntry(folder, name, 0)) {
            reason = "cannot remove " + pathOf(file) + " (" + what + "): " + std::strerror(errno);
            return false;
        }
        removed.push_back(pathOf(file) + " (" + what + ", where a file belongs)");
    }
    return true;
}

// Call this after the renames it is meant to cover. It syncs the folders in the map and stops at
// the first failure.
bool CacheFolders::syncAll(std::string& reason) const {
    for (const auto& [name, fd] : _open) {
        if (fsync(fd) != 0) {
            reason = pathOf(name) + ": sync folder: " + std::strerror(errno);
            return false;
        }
    }
    return true;
}

}  // namespace desktop
