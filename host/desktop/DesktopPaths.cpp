/*
 * Works out where the game's own files are, starting from the folder of the running binary and not
 * from the current directory. Each lookup prefers a copy beside the binary and then tries a path
 * relative to it that is fixed at build time. Most fall back to the second place without checking
 * it, so a returned path may not exist.
 */
#include "host/desktop/DesktopPaths.h"

#include <unistd.h>

#include <filesystem>

namespace desktop {

namespace {

const char* const kArchiveName = "resources.zip";
const char* const kBundleName = "Bundle";
const char* const kVideoModuleName = VERDALO_VIDEO_MODULE_NAME;

// Empty when the link cannot be read; the callers each handle that case.
std::string binaryFolder() {
    std::error_code error;
    auto binary = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : binary.parent_path().string();
}

// The binary's folder first, then the installed data folder.
std::vector<std::string> dataFolders() {
    std::string folder = binaryFolder();
    if (folder.empty()) return {};
    // lexically_normal folds ".." in the text alone: "/usr/games" with "../share/verdalo" becomes
    // "/usr/share/verdalo".
    return {folder, (std::filesystem::path(folder) / VERDALO_DATA_FROM_BINARY).lexically_normal().string()};
}

}  // namespace

std::vector<std::string> archiveCandidates() {
    std::vector<std::string> candidates;
    for (const auto& folder : dataFolders()) candidates.push_back(folder + "/" + kArchiveName);
    return candidates;
}

std::string bundleDirectory() {
    const std::vector<std::string> folders = dataFolders();
    // With no known binary folder the name stays relative, so it is resolved against the current
    // directory.
    if (folders.empty()) return kBundleName;
    for (const auto& folder : folders) {
        std::string bundle = folder + "/" + kBundleName;
        if (access(bundle.c_str(), R_OK) == 0) return bundle;
    }
    return folders.back() + "/" + kBundleName;
}

std::string iconFile() {
    const std::filesystem::path folder = binaryFolder();
    if (folder.empty()) return "";
    // Unlike the other lookups, this one checks the second place too, so a path is returned only
    // if it was readable.
    for (const std::filesystem::path& candidate :
         {folder / "icons/128x128/verdalo.png", (folder / VERDALO_ICON_FROM_BINARY).lexically_normal()})
        if (access(candidate.c_str(), R_OK) == 0) return candidate.string();
    return "";
}

std::string localeDirectory() {
    const std::filesystem::path folder = binaryFolder();
    if (folder.empty()) return "";
    const std::filesystem::path beside = folder / "locale";
    if (access(beside.c_str(), R_OK) == 0) return beside.string();
    return (folder / VERDALO_LOCALE_FROM_BINARY).lexically_normal().string();
}

std::string videoModuleFile() {
    const std::filesystem::path folder = binaryFolder();
    if (folder.empty()) return "";
    const std::filesystem::path beside = folder / kVideoModuleName;
    if (access(beside.c_str(), R_OK) == 0) return beside.string();
    return (folder / VERDALO_MODULES_FROM_BINARY / kVideoModuleName).lexically_normal().string();
}

}  // namespace desktop
