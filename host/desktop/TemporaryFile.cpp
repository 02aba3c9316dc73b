/*
 * Writes a file under a hidden temporary name and gives it its final name only when the content is
 * complete. The order is write, then one of the publish methods, which first sync and close the
 * file. A file that was never published is deleted by the destructor.
 */
#include "host/desktop/TemporaryFile.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace desktop {

namespace {
// mkostemp creates files that only their owner can access; this opens the finished one to other
// readers.
constexpr mode_t kPublishedMode = 0644;

// RENAME_NOREPLACE is not on every filesystem; a hard link gives the same "never replace" there.
int renameWithoutReplacing(const std::string& from, const std::string& to) {
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return -1;
    // link fails with EEXIST when the target exists, the same error as renameat2 gives, so callers
    // need not know which way was taken.
    if (link(from.c_str(), to.c_str()) != 0) return -1;
    unlink(from.c_str());
    return 0;
}
}  // namespace

TemporaryFile::TemporaryFile(const std::string& folder, const std::string& finalName)
    : _folder(folder), _finalName(finalName) {
    // In the target's own folder, because rename cannot cross filesystems. For a.jpg the name
    // starts with ".a.jpg.partial-".
    std::string pattern = folder + "/." + finalName + ".partial-XXXXXX";
    // mkostemp writes the chosen letters over the X's, so it needs a buffer it may change.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    _fd = mkostemp(name.data(), O_CLOEXEC);
    if (_fd < 0) {
        fail("create");
        return;
    }
    _path = name.data();
}

TemporaryFile::~TemporaryFile() {
    if (_fd >= 0 && !_closed) close(_fd);
    if (!_path.empty() && !_published) unlink(_path.c_str());
}

bool TemporaryFile::write(const void* data, size_t size) {
    if (!isOpen() || _closed) return false;
    auto* bytes = static_cast<const char*>(data);
    while (size > 0) {
        // May take fewer bytes than asked; the loop goes on with the rest.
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

bool TemporaryFile::finishWriting() {
    if (!isOpen()) return false;
    if (_closed) return true;
    // Set before the steps that can fail, since close is reached in every case and the destructor
    // must not close the descriptor again.
    _closed = true;
    bool ok = fchmod(_fd, kPublishedMode) == 0;
    if (!ok) fail("chmod");
    // The data is on storage before the name appears; a full disk may only show here or at close.
    if (ok && fdatasync(_fd) != 0) {
        fail("sync");
        ok = false;
    }
    // An earlier error is kept rather than replaced by one from close.
    if (close(_fd) != 0 && ok) {
        fail("close");
        ok = false;
    }
    return ok;
}

bool TemporaryFile::publish() {
    if (!finishWriting()) return false;
    if (rename(_path.c_str(), (_folder + "/" + _finalName).c_str()) != 0) {
        fail("rename");
        return false;
    }
    _published = true;
    return true;
}

bool TemporaryFile::publishWithoutReplacing(const std::string& finalName) {
    _targetExisted = false;
    if (!finishWriting()) return false;
    if (renameWithoutReplacing(_path, _folder + "/" + finalName) != 0) {
        // Lets the caller tell a taken name from other errors. The temporary file is still there,
        // so the call can be repeated with another name.
        _targetExisted = errno == EEXIST;
        fail("rename");
        return false;
    }
    _published = true;
    return true;
}

// Reads errno, so it has to come right after the call that failed.
void TemporaryFile::fail(const char* what) {
    _error = std::string(what) + ": " + std::strerror(errno);
}

}  // namespace desktop
