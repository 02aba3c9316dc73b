/*
 * Judges an archive's list of entries from names, sizes and flags alone, without touching the
 * disk, and returns the first objection as text or an empty string. The first pass checks each
 * entry by itself, then against the names and total size gathered so far. The second looks for
 * files used as folders, which needs the complete set of file names because an archive may list a
 * child before its parent.
 */
#include "host/desktop/ArchiveEntries.h"

#include <set>

#include "engine/base/Log.h"

namespace desktop {

namespace {

constexpr size_t kShownNameLength = 80;

bool isControl(char c) {
    // Where char is signed, bytes from 0x80 up are negative and would pass for control characters,
    // spoiling UTF-8 names.
    auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7f;
}

// The name as a log line may show it: control characters as '?', a long name cut short.
std::string shown(const std::string& name) {
    std::string text;
    for (char c : name.substr(0, kShownNameLength)) text.push_back(isControl(c) ? '?' : c);
    if (name.size() > kShownNameLength) text += "...";
    return "entry \"" + text + "\"";
}

// The name without a folder's trailing '/': two entries with the same key land on the same path.
std::string keyOf(const ArchiveEntryFacts& entry) {
    return entry.isFolder() ? entry.name.substr(0, entry.name.size() - 1) : entry.name;
}

std::vector<std::string> componentsOf(const std::string& key) {
    // Starts with one empty part and adds one at each '/', so "a//b" gives "a", "" and "b", and
    // the caller can see the empty part.
    std::vector<std::string> components(1);
    for (char c : key) {
        if (c == '/')
            components.emplace_back();
        else
            components.back().push_back(c);
    }
    return components;
}

std::string refusalOfName(const ArchiveEntryFacts& entry, const std::string& markerName) {
    const std::string& name = entry.name;
    // Comes first: the checks below read name[0], and a lone "/" would leave an empty key.
    if (name.empty() || name == "/") return "an entry has no name";
    if (name.size() > kMaxNameLength) return shown(name) + " has a name longer than " + std::to_string(kMaxNameLength);
    for (char c : name)
        if (isControl(c)) return shown(name) + " has a control character in its name";
    if (name[0] == '/') return shown(name) + " has an absolute path";
    for (const std::string& component : componentsOf(keyOf(entry))) {
        if (component == "..") return shown(name) + " climbs out of the folder";
        if (component.empty() || component == ".") return shown(name) + " has an empty or \".\" part";
    }
    if (entry.isSymbolicLink) return shown(name) + " is a symbolic link";
    if (keyOf(entry) == markerName) return shown(name) + " would take the place of the unpack marker";
    if (entry.size > kMaxEntryBytes)
        return shown(name) + engine::stringFormat(" claims %llu bytes, more than a game file can have",
                                                  static_cast<unsigned long long>(entry.size));
    return {};
}

}  // namespace

std::string refusalOfEntries(const std::vector<ArchiveEntryFacts>& entries, const std::string& markerName) {
    if (entries.size() > kMaxEntries)
        return engine::stringFormat("the archive lists %zu entries, more than %zu", entries.size(), kMaxEntries);
    uint64_t total = 0;
    std::set<std::string> keys, files;
    for (const ArchiveEntryFacts& entry : entries) {
        std::string refusal = refusalOfName(entry, markerName);
        if (!refusal.empty()) return refusal;
        // Keys are compared without the trailing '/', so a file "a" and a folder "a/" collide too.
        if (!keys.insert(keyOf(entry)).second) return shown(entry.name) + " appears twice";
        if (!entry.isFolder()) files.insert(entry.name);
        total += entry.size;
        // Checked after every addition, with each size already limited by refusalOfName(), so the
        // sum cannot wrap around.
        if (total > kMaxArchiveBytes)
            return engine::stringFormat("the entries claim more than %llu bytes in all",
                                        static_cast<unsigned long long>(kMaxArchiveBytes));
    }
    for (const ArchiveEntryFacts& entry : entries) {
        const std::string key = keyOf(entry);
        // Tries each parent in turn: for "a/b/c" first "a", then "a/b".
        for (size_t slash = key.find('/'); slash != std::string::npos; slash = key.find('/', slash + 1)) {
            const std::string parent = key.substr(0, slash);
            if (files.count(parent)) return shown(entry.name) + " lies inside the file \"" + parent + "\"";
        }
    }
    return {};
}

}  // namespace desktop
