#pragma once
// What the resource archive's directory may hold before anything of it is written: every entry
// lands inside the cache folder, under a name of its own, at a size a game file can have.

#include <cstdint>
#include <string>
#include <vector>

namespace desktop {

// One entry as the archive's directory describes it.
struct ArchiveEntryFacts {
    std::string name;   // a folder's ends in '/'
    uint64_t size = 0;  // uncompressed
    bool isSymbolicLink = false;

    bool isFolder() const { return !name.empty() && name.back() == '/'; }
};

// The game's largest file is a few megabytes and the whole archive some tens; a directory that
// claims far more is damaged or hostile, and unpacking it would fill the disk.
constexpr uint64_t kMaxEntryBytes = uint64_t(256) << 20;
constexpr uint64_t kMaxArchiveBytes = uint64_t(2) << 30;
constexpr size_t kMaxEntries = 100000;
constexpr size_t kMaxNameLength = 1024;

// Why these entries may not be unpacked into a folder (naming the entry), or "" when all may:
// an absolute name, a ".." or empty component, a symbolic link, a control character, a name used
// twice, an entry inside a file, the marker's own name, or sizes beyond the limits above.
std::string refusalOfEntries(const std::vector<ArchiveEntryFacts>& entries, const std::string& markerName);

}  // namespace desktop
