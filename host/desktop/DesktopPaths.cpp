#include "host/desktop/DesktopPaths.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "host/desktop/Process.h"

namespace desktop {

namespace {

const char* const kFolderName = "verdalo";
const char* const kArchiveName = "resources.zip";

bool isAbsolute(const char* path) {
    return path && path[0] == '/';
}

std::string trimmedLine(const std::string& text) {
    auto end = text.find_last_not_of("\r\n \t");
    return end == std::string::npos ? std::string() : text.substr(0, end + 1);
}

std::string withoutTrailingSlash(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

std::string binaryFolder() {
    std::error_code error;
    auto binary = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : binary.parent_path().string();
}

}  // namespace

std::string homeFolder() {
    const char* home = std::getenv("HOME");
    if (isAbsolute(home)) return home;
    const passwd* entry = getpwuid(getuid());
    return entry && entry->pw_dir ? entry->pw_dir : "/";
}

std::string cacheFolder() {
    const char* cache = std::getenv("XDG_CACHE_HOME");
    std::string base = isAbsolute(cache) ? std::string(cache) : homeFolder() + "/.cache";
    return base + "/" + kFolderName;
}

std::string picturesFolder() {
    std::string output;
    if (runProgramForOutput({"xdg-user-dir", "PICTURES"}, output)) {
        std::string folder = trimmedLine(output);
        // Without a configured pictures folder xdg-user-dir answers the home folder itself.
        if (isAbsolute(folder.c_str()) &&
            withoutTrailingSlash(folder) != withoutTrailingSlash(homeFolder()))
            return folder;
    }
    return homeFolder() + "/Pictures";
}

std::vector<std::string> archiveCandidates() {
    std::string folder = binaryFolder();
    if (folder.empty()) return {};
    return {folder + "/" + kArchiveName,
            (std::filesystem::path(folder).parent_path() / "share" / kFolderName / kArchiveName)
                .string()};
}

}  // namespace desktop
