#pragma once
// Where the generated assets are in the build tree, and the list of the names the game loads
// (tests/assets/expected_assets.txt).

#include <fstream>
#include <string>
#include <vector>

namespace asset_files {

inline std::string resourcesDir() { return VERDALO_BUILD_DIR "/Resources"; }
inline std::string bundleDir() { return VERDALO_BUILD_DIR "/Bundle"; }
inline std::string archiveFile() { return VERDALO_BUILD_DIR "/resources.zip"; }
inline std::string archiveEntry(const std::string& name) { return "Resources/" + name; }

struct ExpectedAssets {
    std::vector<std::string> bundle;     // shown before unpacking
    std::vector<std::string> resources;  // delivered by the archive
};

// Empty lists when the file cannot be read; the callers expect names, so that fails loudly.
inline ExpectedAssets readExpectedAssets() {
    ExpectedAssets assets;
    std::ifstream list(VERDALO_SOURCE_DIR "/tests/assets/expected_assets.txt");
    std::vector<std::string>* section = nullptr;
    for (std::string line; std::getline(list, line);) {
        const size_t first = line.find_first_not_of(" \t\r");
        if (first == std::string::npos || line[first] == '#') continue;
        line = line.substr(first, line.find_last_not_of(" \t\r") - first + 1);
        if (line == "[bundle]")
            section = &assets.bundle;
        else if (line == "[resources]")
            section = &assets.resources;
        else if (section)
            section->push_back(line);
    }
    return assets;
}

inline bool endsWith(const std::string& text, const std::string& suffix) {
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

}  // namespace asset_files
