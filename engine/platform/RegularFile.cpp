/*
 * Opens a file for reading after checking its type twice, by name before the open and by
 * descriptor after it.
 */
#include "engine/platform/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace engine {

namespace {

// Lets each failing check store its reason, if one is wanted, and return null in one statement.
FILE* refused(std::string* reason, const char* why) {
    if (reason) *reason = why;
    return nullptr;
}

}  // namespace

FILE* openRegularFile(const std::string& path, std::string* reason) {
    struct stat info;
    if (stat(path.c_str(), &info) != 0) return refused(reason, std::strerror(errno));
    if (!S_ISREG(info.st_mode)) return refused(reason, "not a regular file");
    // Something else may have taken the name since: without blocking, it is opened and looked at.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return refused(reason, std::strerror(errno));
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        return refused(reason, "not a regular file");
    }
    FILE* file = fdopen(fd, "rb");
    if (!file) {
        // Saved first because close may overwrite errno.
        const int error = errno;
        close(fd);
        return refused(reason, std::strerror(error));
    }
    // The stream now owns the descriptor, so the caller's fclose closes both.
    return file;
}

}  // namespace engine
