/*
 * Writes a file under a temporary name and renames it into place, and clears away temporary files
 * that dead processes left. The constructor opens the temporary file, write fills it, and either
 * publish method first calls finishWriting, which closes the descriptor, and then renames. The
 * destructor unlinks whatever was not published, so a caller that gives up needs no cleanup of its
 * own. The process id put into the name is what the sweep later reads to tell abandoned files from
 * those of a running process.
 */
#include "engine/platform/AtomicFile.h"

#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <vector>

#include "engine/base/Log.h"

namespace engine {

namespace {

// mkostemp creates its file readable by the owner alone, so finishWriting sets this mode before
// the file gets its final name.
constexpr mode_t kPublishedMode = 0644;
const char* const kPartialMark = ".partial-";
const char* const kOlderTemporaryMark = ".tmp-";
// mkostemp's part of a temporary name.
constexpr size_t kRandomLength = 6;

// RENAME_NOREPLACE is not on every filesystem; a hard link gives the same "never replace" there.
int renameWithoutReplacing(const std::string& from, const std::string& to) {
    // EINVAL and ENOSYS mean that the flag or the call is not supported here, so the link is
    // tried. Other errors, EEXIST among them, are final, and errno is left for the caller to read.
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return -1;
    // link fails with EEXIST when the target is there, just as the flagged rename does. Once it
    // succeeds the file has its final name, so the result of removing the old one does not change
    // the outcome.
    if (link(from.c_str(), to.c_str()) != 0) return -1;
    unlink(from.c_str());
    return 0;
}

bool allDigits(const std::string& text) {
    if (text.empty()) return false;
    for (char c : text)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

bool isRandomPart(const std::string& text) {
    if (text.size() != kRandomLength) return false;
    for (char c : text)
        if (!std::isalnum(static_cast<unsigned char>(c))) return false;
    return true;
}

// What a file name says about the temporary file behind it.
struct TemporaryName {
    bool ours = false;
    std::optional<pid_t> maker;  // the process that made it, when the name records it
};

std::optional<pid_t> pidOf(const std::string& digits) {
    // Nine digits at most keep the number within a 32-bit pid_t. Zero is refused below because
    // kill(0, 0) would ask about the caller's own process group, not about one process.
    if (!allDigits(digits) || digits.size() > 9) return std::nullopt;
    auto pid = static_cast<pid_t>(std::stol(digits));
    return pid > 0 ? std::optional<pid_t>(pid) : std::nullopt;
}

// ".<name>.partial-<pid>-XXXXXX", ".<name>.partial-XXXXXX" (earlier versions) or
// "<name>.tmp-<pid>-<n>" (earlier versions).
TemporaryName parseTemporaryName(const std::string& name) {
    // The last mark counts, since the final name may contain the same text. For
    // ".save.partial-1234-aB3xYz" the mark is at 5 and the tail is "1234-aB3xYz", giving maker
    // 1234. "save.tmp-1234-7" takes the second branch and gives the same maker. A name that does
    // not fit completely stays not ours and is never deleted.
    TemporaryName result;
    size_t partial = name.rfind(kPartialMark);
    // A mark at position 1 would leave no final name between the dot and the mark.
    if (name.size() > 1 && name[0] == '.' && partial != std::string::npos && partial > 1) {
        std::string tail = name.substr(partial + std::strlen(kPartialMark));
        size_t dash = tail.find('-');
        if (dash == std::string::npos) {
            result.ours = isRandomPart(tail);
        } else if (isRandomPart(tail.substr(dash + 1))) {
            result.maker = pidOf(tail.substr(0, dash));
            result.ours = result.maker.has_value();
        }
        return result;
    }
    size_t older = name.rfind(kOlderTemporaryMark);
    if (older != std::string::npos && older > 0) {
        std::string tail = name.substr(older + std::strlen(kOlderTemporaryMark));
        size_t dash = tail.find('-');
        if (dash != std::string::npos && allDigits(tail.substr(dash + 1))) {
            result.maker = pidOf(tail.substr(0, dash));
            result.ours = result.maker.has_value();
        }
    }
    return result;
}

std::string folderOf(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string nameOf(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Signal 0 delivers nothing and only checks that the process exists. EPERM means that it exists
// but belongs to another user.
bool processRuns(pid_t pid) { return kill(pid, 0) == 0 || errno == EPERM; }

// When this process started, in seconds since the epoch, from the kernel's records.
std::optional<double> kernelProcessStart() {
    std::ifstream stat("/proc/self/stat");
    std::string line;
    if (!std::getline(stat, line)) return std::nullopt;
    // The command name stands in parentheses and may itself hold spaces or ')', so counting fields
    // is reliable only after the last one.
    size_t commEnd = line.rfind(')');
    if (commEnd == std::string::npos) return std::nullopt;
    std::istringstream fields(line.substr(commEnd + 1));
    std::string field;
    // The fields after the command name start with the third, the state; starttime is the 22nd.
    for (int index = 3; index <= 22; ++index)
        if (!(fields >> field)) return std::nullopt;
    if (!allDigits(field)) return std::nullopt;
    std::ifstream system("/proc/stat");
    std::string key;
    long long bootTime = -1;
    while (system >> key)
        if (key == "btime" && system >> bootTime) break;
    long ticks = sysconf(_SC_CLK_TCK);
    if (bootTime < 0 || ticks <= 0) return std::nullopt;
    // starttime counts clock ticks since boot. With btime 1700000000, 25000 ticks and 100 ticks
    // per second, the process started at 1700000250.
    return double(bootTime) + double(std::stoll(field)) / double(ticks);
}

double processStart() {
    // Worked out once, so that every file is compared with the same moment. Without the kernel's
    // records it is the time of the first call.
    static const double start = [] {
        if (std::optional<double> kernel = kernelProcessStart()) return *kernel;
        return double(std::time(nullptr));
    }();
    return start;
}

bool madeByEarlierProcess(const std::string& path, const TemporaryName& name) {
    // A recorded maker decides alone, without the file's age. If its number has since gone to
    // another running process, the file is kept, which errs on the side of not deleting.
    if (name.maker) return *name.maker != getpid() && !processRuns(*name.maker);
    struct stat info;
    // A file that cannot be examined counts as not stale and stays.
    if (lstat(path.c_str(), &info) != 0) return false;
    return double(info.st_mtim.tv_sec) + double(info.st_mtim.tv_nsec) / 1e9 < processStart();
}

}  // namespace

AtomicFile::AtomicFile(const std::string& folder, const std::string& finalName, Sync sync)
    : _folder(folder), _finalName(finalName), _sync(sync) {
    std::string pattern =
        stringFormat("%s/.%s%s%d-XXXXXX", folder.c_str(), finalName.c_str(), kPartialMark, static_cast<int>(getpid()));
    // mkostemp writes the random characters over the six X's, so it needs a writable buffer that
    // ends in a zero byte.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    _fd = mkostemp(name.data(), O_CLOEXEC);
    // _path stays empty here, so the destructor has nothing to unlink.
    if (_fd < 0) {
        fail("create");
        return;
    }
    _path = name.data();
}

AtomicFile::AtomicFile(const std::string& path) : AtomicFile(folderOf(path), nameOf(path)) {}

AtomicFile::~AtomicFile() {
    // _fd keeps its number after closing, so _closed is what prevents a second close, which could
    // hit a descriptor that was reused meanwhile.
    if (_fd >= 0 && !_closed) close(_fd);
    if (!_path.empty() && !_published) unlink(_path.c_str());
}

bool AtomicFile::write(const void* data, size_t size) {
    if (!isOpen() || _closed) return false;
    auto* bytes = static_cast<const char*>(data);
    // One call may take fewer bytes than asked, so the loop goes on from where it stopped. A
    // signal that interrupts before anything was written only causes another try.
    while (size > 0) {
        ssize_t written = ::write(_fd, bytes, size);
        if (written < 0) {
            if (errno == EINTR) continue;
            fail("write");
            return false;
        }
        bytes += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

bool AtomicFile::finishWriting() {
    if (!isOpen()) return false;
    // Lets publishWithoutReplacing be called again under another name after the first one was
    // taken: the data is already finished and only the rename is repeated.
    if (_closed) return true;
    _closed = true;
    bool ok = fchmod(_fd, kPublishedMode) == 0;
    if (!ok) fail("chmod");
    // The data is on storage before the name appears; a full disk may only show here or at close.
    if (ok && _sync == Sync::OnPublish && fdatasync(_fd) != 0) {
        fail("sync");
        ok = false;
    }
    // The descriptor is closed even after an earlier failure, but the close error is recorded only
    // if nothing failed before, so error() names the first cause.
    if (close(_fd) != 0 && ok) {
        fail("close");
        ok = false;
    }
    return ok;
}

bool AtomicFile::published(const std::string& finalName) {
    // Set before the folder sync, because the temporary name is gone from here on and the
    // destructor must not unlink it.
    _published = true;
    _finalName = finalName;
    if (_sync == Sync::ByCaller) return true;
    std::string reason;
    if (syncFolder(_folder, &reason)) return true;
    // The new file has its name already; only its durability is in doubt, and that is a failure.
    _error = reason;
    return false;
}

bool AtomicFile::publish() {
    if (!finishWriting()) return false;
    // The temporary file lies in the same folder, so the rename stays within one filesystem and
    // replaces an existing file in one step.
    if (rename(_path.c_str(), (_folder + "/" + _finalName).c_str()) != 0) {
        fail("rename");
        return false;
    }
    return published(_finalName);
}

bool AtomicFile::publishWithoutReplacing(const std::string& finalName) {
    _targetExisted = false;
    if (!finishWriting()) return false;
    if (renameWithoutReplacing(_path, _folder + "/" + finalName) != 0) {
        // Read before fail(), whose string work could change errno.
        _targetExisted = errno == EEXIST;
        fail("rename");
        return false;
    }
    return published(finalName);
}

// Must come right after the failed call, since it reads errno.
void AtomicFile::fail(const char* step) { _error = std::string(step) + ": " + std::strerror(errno); }

namespace {
// A read-only descriptor is enough for fsync, and it is the only kind a folder can be opened with.
// The reason is taken before close, which may change errno; a null reason is allowed.
bool syncPath(const std::string& path, int flags, const char* step, std::string* reason) {
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | flags);
    if (fd < 0 || fsync(fd) != 0) {
        if (reason) *reason = std::string(step) + ": " + std::strerror(errno);
        if (fd >= 0) close(fd);
        return false;
    }
    close(fd);
    return true;
}
}  // namespace

bool syncFile(const std::string& path, std::string* reason) { return syncPath(path, 0, "sync", reason); }

bool syncFolder(const std::string& folder, std::string* reason) {
    return syncPath(folder, O_DIRECTORY, "sync folder", reason);
}

int removeStaleTemporaryFiles(const std::string& folder, bool recursive) {
    namespace fs = std::filesystem;
    // Paths are collected first and unlinked after the walk, so the iterator never runs over a
    // folder that is changing under it.
    std::vector<std::string> stale;
    auto consider = [&](const fs::directory_entry& entry) {
        std::error_code error;
        // is_regular_file follows links, so symbolic links are turned away separately.
        if (!entry.is_regular_file(error) || entry.is_symlink(error)) return;
        TemporaryName name = parseTemporaryName(entry.path().filename().string());
        if (name.ours && madeByEarlierProcess(entry.path().string(), name)) stale.push_back(entry.path().string());
    };
    std::error_code error;
    const auto options = fs::directory_options::skip_permission_denied;
    if (recursive) {
        // A folder that cannot be opened, or an error on the way, ends the walk without an
        // exception; what was found until then is still removed.
        for (fs::recursive_directory_iterator it(folder, options, error), end; !error && it != end; it.increment(error))
            consider(*it);
    } else {
        for (fs::directory_iterator it(folder, options, error), end; !error && it != end; it.increment(error))
            consider(*it);
    }
    int removed = 0;
    for (const std::string& path : stale) {
        if (unlink(path.c_str()) == 0)
            ++removed;
        else
            log("Cleanup: cannot remove %s: %s", path.c_str(), std::strerror(errno));
    }
    return removed;
}

}  // namespace engine
