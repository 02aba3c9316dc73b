#pragma once
// Real file-system faults for tests, seen by this process alone: a tiny filesystem (a tmpfs of a
// few pages) that can be filled to the last byte, and read-only views of a folder or a file (a
// read-only bind mount: writing gives EROFS, for root too). They live in a mount namespace of the
// process's own, entered on first use: directly as root, through a user namespace otherwise (that
// needs a process without threads yet). Mounts go when the object goes, newest first.

#include <string>
#include <vector>

namespace testing_support {

class PrivateMounts {
public:
    PrivateMounts();
    ~PrivateMounts();
    PrivateMounts(const PrivateMounts&) = delete;
    PrivateMounts& operator=(const PrivateMounts&) = delete;

    // False when no private mount namespace could be had; why() says why (for a SKIPPED line).
    bool available() const { return _why.empty(); }
    const std::string& why() const { return _why; }

    // A tmpfs of `bytes` (whole pages) over the folder, which must exist and should be empty.
    bool mountTinyDisk(const std::string& folder, size_t bytes);
    // Writes a filler file into the folder until the disk takes no more, or until no more than
    // `leaveFree` bytes are free (rounded down to whole pages); makeRoom deletes it.
    bool fillDisk(const std::string& folder, size_t leaveFree = 0);
    void makeRoom(const std::string& folder);
    // The folder or file, as it stands, read-only from now on.
    bool makeReadOnly(const std::string& path);
    // Takes away the newest mount on `path`.
    bool unmount(const std::string& path);

private:
    std::string _why;
    std::vector<std::string> _mounts;
};

}  // namespace testing_support
