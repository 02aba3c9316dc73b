/*
 * Writes a file under a hidden temporary name in its destination folder and gives it the final
 * name by a rename once the content is complete, so a reader finds the old file or the whole new
 * one. The constructor creates the temporary file, write fills it, and one of the two publish
 * calls closes and renames it; the destructor removes what was not published. The steps work
 * through one open folder descriptor and leave the reason for a failure in _error. Temporary names
 * carry the process id, by which removeStaleTemporaryFiles recognises what a process that has
 * ended left behind.
 */
#include "engine/platform/AtomicFile.h"

#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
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

constexpr mode_t kPublishedMode = 0644;
const char* const kPartialMark = ".partial-";
const char* const kOlderTemporaryMark = ".tmp-";
// The random part of a temporary name, as mkostemp makes it.
constexpr size_t kRandomLength = 6;
constexpr int kNameTries = 100;

// RENAME_NOREPLACE is not on every filesystem; a hard link gives the same "never replace" there.
int renameWithoutReplacing(int folder, const std::string& from, const std::string& to) {
    // Both ways fail with EEXIST when the target name is taken, and publishWithoutReplacing relies
    // on that errno.
    if (renameat2(folder, from.c_str(), folder, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return -1;
    if (linkat(folder, from.c_str(), folder, to.c_str(), 0) != 0) return -1;
    // The result is not checked, because by now the new name already holds the complete file.
    unlinkat(folder, from.c_str(), 0);
    return 0;
}

std::string randomPart() {
    static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    unsigned char bytes[kRandomLength] = {};
    if (getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes)) {
        // Only the name's uniqueness rests on it, and O_EXCL checks that.
        for (size_t i = 0; i < kRandomLength; ++i) bytes[i] = static_cast<unsigned char>(std::rand());
    }
    std::string part;
    // The array's size counts the closing zero byte, so the divisor is 62: byte 255 gives index 7,
    // the letter H. Only letters and digits come out, which isRandomPart depends on.
    for (unsigned char byte : bytes) part.push_back(kLetters[byte % (sizeof kLetters - 1)]);
    return part;
}

std::string describeNonRegular(int folder, const std::string& name, mode_t mode) {
    if (S_ISREG(mode)) return {};
    if (S_ISLNK(mode)) {
        char target[4096];
        // readlinkat adds no terminating zero, so the string is built from the returned length. A
        // target longer than the buffer is cut.
        ssize_t length = readlinkat(folder, name.c_str(), target, sizeof target - 1);
        return "a symbolic link to " + (length < 0 ? std::string("somewhere") : std::string(target, size_t(length)));
    }
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISFIFO(mode)) return "a fifo";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a regular file";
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
    // Can be true without a maker, for the form that has no process id; the file's age then
    // decides.
    bool ours = false;
    std::optional<pid_t> maker;  // the process that made it, when the name records it
};

std::optional<pid_t> pidOf(const std::string& digits) {
    // Nine digits at most keep the number within a 32-bit pid_t and std::stol from throwing. Zero
    // is refused because kill would take it for the caller's whole process group.
    if (!allDigits(digits) || digits.size() > 9) return std::nullopt;
    auto pid = static_cast<pid_t>(std::stol(digits));
    return pid > 0 ? std::optional<pid_t>(pid) : std::nullopt;
}

// ".<name>.partial-<pid>-XXXXXX", ".<name>.partial-XXXXXX" (earlier versions) or
// "<name>.tmp-<pid>-<n>" (earlier versions).
TemporaryName parseTemporaryName(const std::string& name) {
    TemporaryName result;
    // The last mark counts, since the final name may contain the same text.
    // ".save.partial-412-aB3dE9" leaves the tail "412-aB3dE9": maker 412 and a valid random part.
    // At least one character must stand between the leading dot and the mark.
    size_t partial = name.rfind(kPartialMark);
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
        // "save.tmp-412-3" gives maker 412. Here the part after the dash is a number of any
        // length, not six random characters.
        if (dash != std::string::npos && allDigits(tail.substr(dash + 1))) {
            result.maker = pidOf(tail.substr(0, dash));
            result.ours = result.maker.has_value();
        }
    }
    return result;
}

std::string folderOf(const std::string& path) {
    size_t slash = path.rfind('/');
    // A bare name means the current folder, and "/save" must give "/" and not an empty path, which
    // open would refuse.
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string nameOf(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Signal 0 delivers nothing and only checks that the process exists. EPERM means that it does but
// belongs to another user.
bool processRuns(pid_t pid) { return kill(pid, 0) == 0 || errno == EPERM; }

// When this process started, in seconds since the epoch, from the kernel's records.
std::optional<double> kernelProcessStart() {
    std::ifstream stat("/proc/self/stat");
    std::string line;
    if (!std::getline(stat, line)) return std::nullopt;
    // The command name stands in parentheses and may itself hold spaces and parentheses, so
    // counting fields is reliable only after the last closing one.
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
    // starttime counts clock ticks since boot. With a boot time of 1000, 2500 ticks and 100 ticks
    // per second the result is 1025.
    return double(bootTime) + double(std::stoll(field)) / double(ticks);
}

double processStart() {
    // Worked out once, at the first call. If the kernel's records cannot be read, the moment of
    // that call stands in.
    static const double start = [] {
        if (std::optional<double> kernel = kernelProcessStart()) return *kernel;
        return double(std::time(nullptr));
    }();
    return start;
}

bool madeByEarlierProcess(const std::string& path, const TemporaryName& name) {
    // A recorded maker settles it without looking at the file's age. If its number has since gone
    // to another running process, the file stays. Without a maker, a file last modified before
    // this process started counts as left over; one that cannot be examined is kept.
    if (name.maker) return *name.maker != getpid() && !processRuns(*name.maker);
    struct stat info;
    if (lstat(path.c_str(), &info) != 0) return false;
    return double(info.st_mtim.tv_sec) + double(info.st_mtim.tv_nsec) / 1e9 < processStart();
}

}  // namespace

AtomicFile::AtomicFile(const std::string& folder, const std::string& finalName, Sync sync)
    : _folder(folder), _finalName(finalName), _sync(sync) {
    _folderFd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (_folderFd < 0) {
        fail("create");
        return;
    }
    create();
}

AtomicFile::AtomicFile(const std::string& path) : AtomicFile(folderOf(path), nameOf(path)) {}

AtomicFile::AtomicFile(int folderDescriptor, const std::string& folder, const std::string& finalName, Sync sync)
    : _folder(folder), _finalName(finalName), _sync(sync) {
    // The object closes its descriptor in the destructor, so it takes a duplicate and the caller's
    // stays open.
    _folderFd = fcntl(folderDescriptor, F_DUPFD_CLOEXEC, 0);
    if (_folderFd < 0) {
        fail("create");
        return;
    }
    create();
}

// ".<finalName>.partial-<pid>-XXXXXX", made new: O_EXCL never opens what is there, a link neither.
void AtomicFile::create() {
    const std::string prefix = stringFormat(".%s%s%d-", _finalName.c_str(), kPartialMark, static_cast<int>(getpid()));
    for (int attempt = 0; attempt < kNameTries; ++attempt) {
        std::string name = prefix + randomPart();
        // Mode 0600 keeps other users from reading half-written content; finishWriting widens it.
        _fd = openat(_folderFd, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (_fd >= 0) {
            _temporaryName = std::move(name);
            return;
        }
        // Only a name that is already taken is worth another try; other errors would come back the
        // same.
        if (errno != EEXIST) break;
    }
    fail("create");
}

AtomicFile::~AtomicFile() {
    if (_fd >= 0 && !_closed) close(_fd);
    // The unlink goes through the folder descriptor, which is why that one is closed last.
    if (!_temporaryName.empty() && !_published) unlinkat(_folderFd, _temporaryName.c_str(), 0);
    if (_folderFd >= 0) close(_folderFd);
}

bool AtomicFile::write(const void* data, size_t size) {
    if (!isOpen() || _closed) return false;
    auto* bytes = static_cast<const char*>(data);
    while (size > 0) {
        // A write may take fewer bytes than asked: if 4096 of 10000 go through, the next round
        // offers the remaining 5904. An interruption by a signal before any byte was taken is
        // simply tried again.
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
    if (_closed) return true;
    // Set before the steps that can fail: the descriptor is closed below whatever they return, and
    // the destructor must not close it again.
    _closed = true;
    // fchmod sets the mode exactly, whereas a mode given to openat would be reduced by the umask.
    bool ok = fchmod(_fd, kPublishedMode) == 0;
    if (!ok) fail("chmod");
    // The data is on storage before the name appears; a full disk may only show here or at close.
    if (ok && _sync == Sync::OnPublish && fdatasync(_fd) != 0) {
        fail("sync");
        ok = false;
    }
    // The close happens even after a failure, but the first error is the one kept.
    if (close(_fd) != 0 && ok) {
        fail("close");
        ok = false;
    }
    return ok;
}

bool AtomicFile::published(const std::string& finalName) {
    // From here the temporary name is spent, and the destructor must leave it alone even when the
    // folder sync below fails.
    _published = true;
    _finalName = finalName;
    if (_sync == Sync::ByCaller) return true;
    // A name is an entry in its folder, so the rename survives a power cut only once the folder
    // itself has been synced.
    if (fsync(_folderFd) == 0) return true;
    // The new file has its name already; only its durability is in doubt, and that is a failure.
    fail("sync folder");
    return false;
}

// The rename below replaces whatever has the name, also a link or a device node; only a regular
// file may go. What comes between the look and the rename is replaced, never written through.
bool AtomicFile::mayReplace(const std::string& finalName) {
    struct stat info;
    if (fstatat(_folderFd, finalName.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno == ENOENT) return true;
        fail("replace");
        return false;
    }
    std::string what = describeNonRegular(_folderFd, finalName, info.st_mode);
    if (what.empty()) return true;
    _error = "replace: " + _folder + "/" + finalName + " is " + what + ", not a regular file";
    return false;
}

bool AtomicFile::publish() {
    // The target is examined last, after the slow writing and syncing, which keeps the time
    // between this look and the rename short.
    if (!finishWriting() || !mayReplace(_finalName)) return false;
    if (renameat(_folderFd, _temporaryName.c_str(), _folderFd, _finalName.c_str()) != 0) {
        fail("rename");
        return false;
    }
    return published(_finalName);
}

bool AtomicFile::publishWithoutReplacing(const std::string& finalName) {
    _targetExisted = false;
    if (!finishWriting()) return false;
    if (renameWithoutReplacing(_folderFd, _temporaryName, finalName) != 0) {
        // Lets the caller tell a taken name from other failures. The finished file still has its
        // temporary name then, so a call with a different name can follow.
        _targetExisted = errno == EEXIST;
        fail("rename");
        return false;
    }
    return published(finalName);
}

// Reads errno, so it has to come directly after the call that failed, before anything else can
// change it.
void AtomicFile::fail(const char* step) { _error = std::string(step) + ": " + std::strerror(errno); }

namespace {
bool syncPath(const std::string& path, int flags, const char* step, std::string* reason) {
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | flags);
    if (fd < 0 || fsync(fd) != 0) {
        // The reason is composed before the close, which could overwrite errno.
        if (reason) *reason = std::string(step) + ": " + std::strerror(errno);
        if (fd >= 0) close(fd);
        return false;
    }
    close(fd);
    return true;
}
}  // namespace

bool syncFile(const std::string& path, std::string* reason) {
    std::string what = nonRegularFileAt(path);
    if (!what.empty()) {
        if (reason) *reason = "sync: " + path + " is " + what;
        return false;
    }
    // The name may have changed hands since the look above: O_NOFOLLOW refuses a link, and
    // O_NONBLOCK keeps the open from waiting on a fifo.
    return syncPath(path, O_NOFOLLOW | O_NONBLOCK, "sync", reason);
}

bool syncFolder(const std::string& folder, std::string* reason) {
    return syncPath(folder, O_DIRECTORY, "sync folder", reason);
}

std::string nonRegularFileAt(int folderDescriptor, const std::string& name) {
    struct stat info;
    // Empty also stands for a name that is missing or cannot be examined, so an empty result does
    // not prove that a file exists.
    if (fstatat(folderDescriptor, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) return {};
    return describeNonRegular(folderDescriptor, name, info.st_mode);
}

std::string nonRegularFileAt(const std::string& path) { return nonRegularFileAt(AT_FDCWD, path); }

int removeStaleTemporaryFiles(const std::string& folder, bool recursive) {
    namespace fs = std::filesystem;
    std::string name = folder;
    while (name.size() > 1 && name.back() == '/') name.pop_back();  // "link/" would be the folder it names
    std::error_code linkError;
    if (fs::is_symlink(name, linkError)) return 0;
    // Paths are gathered first and deleted after the walk, so the folder does not change under the
    // iterator.
    std::vector<std::string> stale;
    auto consider = [&](const fs::directory_entry& entry) {
        std::error_code error;
        // is_regular_file follows links, so a link to a regular file has to be ruled out
        // separately.
        if (!entry.is_regular_file(error) || entry.is_symlink(error)) return;
        TemporaryName name = parseTemporaryName(entry.path().filename().string());
        if (name.ours && madeByEarlierProcess(entry.path().string(), name)) stale.push_back(entry.path().string());
    };
    std::error_code error;
    const auto options = fs::directory_options::skip_permission_denied;
    if (recursive) {
        // increment reports through `error` where ++ would throw. An error ends the walk, but what
        // was found up to then is still removed.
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
