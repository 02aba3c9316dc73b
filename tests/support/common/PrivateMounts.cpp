/*
 * Moves the process into a mount namespace of its own, then mounts small disks and read-only views
 * there. The namespace is entered once and shared by every PrivateMounts object, while each object
 * keeps its own list of mounts in the order they were made. The destructor undoes that list from
 * the back, so a mount laid over another goes first.
 */
#include "support/common/PrivateMounts.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <vector>

namespace testing_support {

namespace {

const char* const kFiller = "/.filler";

// Flushes before testing the stream, because a refusal by the kernel shows only when the buffered
// text is really written.
bool writeProcFile(const std::string& path, const std::string& text) {
    std::ofstream file(path);
    file << text;
    file.flush();
    return bool(file);
}

// Enters the namespace once per process; "" when it worked, otherwise why not.
std::string enterPrivateNamespace() {
    // The first outcome, failure included, is kept for the life of the process, so later objects
    // never try again.
    static const std::string why = [] {
        const uid_t uid = ::geteuid();
        const gid_t gid = ::getegid();
        if (uid != 0) {
            if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
                return std::string("no user namespace: ") + std::strerror(errno);
            // Keep our own identity inside: files stay ours and permissions mean what they say.
            if (!writeProcFile("/proc/self/setgroups", "deny") ||
                !writeProcFile("/proc/self/uid_map", std::to_string(uid) + " " + std::to_string(uid) + " 1") ||
                !writeProcFile("/proc/self/gid_map", std::to_string(gid) + " " + std::to_string(gid) + " 1"))
                return std::string("cannot map the user into its namespace");
        } else if (::unshare(CLONE_NEWNS) != 0) {
            return std::string("no mount namespace: ") + std::strerror(errno);
        }
        // Nothing mounted here may reach the rest of the machine.
        if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            return std::string("cannot make the mounts private: ") + std::strerror(errno);
        return std::string();
    }();
    return why;
}

}  // namespace

PrivateMounts::PrivateMounts() : _why(enterPrivateNamespace()) {}

PrivateMounts::~PrivateMounts() {
    while (!_mounts.empty()) unmount(_mounts.back());
}

bool PrivateMounts::mountTinyDisk(const std::string& folder, size_t bytes) {
    // Without the private namespace a mount by root could show up outside this process.
    if (!available()) return false;
    const std::string options = "size=" + std::to_string(bytes) + ",mode=0777";
    if (::mount("tinydisk", folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0) return false;
    _mounts.push_back(folder);
    return true;
}

bool PrivateMounts::fillDisk(const std::string& folder, size_t leaveFree) {
    const int fd = ::open((folder + kFiller).c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (fd < 0) return false;
    if (leaveFree > 0) {
        struct statvfs disk;
        // With 16 free pages of 4096 bytes and leaveFree 5000, it reserves 60536 bytes, which
        // takes 15 pages and leaves 4096 bytes free.
        const bool filled = ::fstatvfs(fd, &disk) == 0 && disk.f_bavail * disk.f_frsize > leaveFree &&
                            ::posix_fallocate(fd, 0, off_t(disk.f_bavail * disk.f_frsize - leaveFree)) == 0;
        ::close(fd);
        return filled;
    }
    const std::vector<char> block(4096, 'f');
    // Halving from 4096 down to 1 byte fills any gap too small for the larger block.
    for (size_t size = block.size(); size > 0; size /= 2)
        while (::write(fd, block.data(), size) == ssize_t(size)) {
        }
    // errno comes from the failed one-byte write, and is read before close can change it.
    const bool full = errno == ENOSPC;
    ::close(fd);
    return full;
}

void PrivateMounts::makeRoom(const std::string& folder) { ::unlink((folder + kFiller).c_str()); }

bool PrivateMounts::makeReadOnly(const std::string& path) {
    if (!available()) return false;
    if (::mount(path.c_str(), path.c_str(), nullptr, MS_BIND, nullptr) != 0) return false;
    _mounts.push_back(path);
    // A bind mount ignores the read-only flag when first made, so a remount applies it. The path
    // is recorded before this step, so the bind is still undone if the remount fails.
    return ::mount(nullptr, path.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
}

bool PrivateMounts::unmount(const std::string& path) {
    for (auto mount = _mounts.rbegin(); mount != _mounts.rend(); ++mount) {
        if (*mount != path) continue;
        // `path` may be the very entry erased (the destructor passes _mounts.back()).
        const bool unmounted = ::umount2(mount->c_str(), MNT_DETACH) == 0;
        // The entry goes even when umount2 failed, otherwise the destructor's loop would never
        // end. A reverse iterator's base() is one past its element, hence the step by std::next.
        _mounts.erase(std::next(mount).base());
        return unmounted;
    }
    return false;
}

}  // namespace testing_support
