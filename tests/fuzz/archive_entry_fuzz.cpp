// Feeds arbitrary archive directories to the unpacker's entry checks. Nothing may crash, a refusal
// must be printable, and a directory the checks accept must keep every entry inside the cache
// folder, under a name of its own, clear of the marker, within the size limits: those properties
// are checked here again on the lexically normalised paths, independently of how the checks work.
//
// One entry a line: a kind ('f' file, 'd' folder, 'l' symbolic link), the size in decimal, one
// space, then the name (the rest of the line).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "host/desktop/ArchiveEntries.h"

namespace {

namespace fs = std::filesystem;
using desktop::ArchiveEntryFacts;

const char* const kMarker = ".verdalo-archive";
const std::string kCache = "/cache/verdalo";

std::vector<ArchiveEntryFacts> parseEntries(const std::string& text) {
    std::vector<ArchiveEntryFacts> entries;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        size_t space = line.find(' ');
        if (line.size() < 2 || space == std::string::npos) continue;
        ArchiveEntryFacts entry;
        entry.isSymbolicLink = line[0] == 'l';
        entry.size = std::strtoull(line.substr(1, space - 1).c_str(), nullptr, 10);
        entry.name = line.substr(space + 1);
        if (line[0] == 'd' && (entry.name.empty() || entry.name.back() != '/')) entry.name.push_back('/');
        entries.push_back(entry);
    }
    return entries;
}

// Where the entry lands, without a folder's trailing '/'.
std::string landingPlace(const std::string& name) {
    std::string path = (fs::path(kCache) / name).lexically_normal().generic_string();
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

void check(bool holds) {
    if (!holds) __builtin_trap();
}

void checkAccepted(const std::vector<ArchiveEntryFacts>& entries) {
    check(entries.size() <= desktop::kMaxEntries);
    uint64_t total = 0;
    std::set<std::string> places, files;
    for (const ArchiveEntryFacts& entry : entries) {
        check(!entry.isSymbolicLink);
        check(entry.size <= desktop::kMaxEntryBytes);
        total += entry.size;
        check(total <= desktop::kMaxArchiveBytes);
        for (char c : entry.name) check(static_cast<unsigned char>(c) >= 0x20 && c != 0x7f);
        const std::string place = landingPlace(entry.name);
        check(place.rfind(kCache + "/", 0) == 0);
        check(place != kCache + "/" + kMarker);
        check(places.insert(place).second);
        if (!entry.isFolder()) files.insert(place);
    }
    for (const std::string& place : places)
        for (size_t slash = place.find('/', kCache.size() + 1); slash != std::string::npos;
             slash = place.find('/', slash + 1))
            check(!files.count(place.substr(0, slash)));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<ArchiveEntryFacts> entries = parseEntries(std::string(reinterpret_cast<const char*>(data), size));
    const std::string refusal = desktop::refusalOfEntries(entries, kMarker);
    if (refusal.empty()) {
        checkAccepted(entries);
    } else {
        // The reason goes into a log line as it stands.
        for (char c : refusal) check(static_cast<unsigned char>(c) >= 0x20 && c != 0x7f);
    }
    return 0;
}
