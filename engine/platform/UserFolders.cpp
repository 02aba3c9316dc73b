#include "engine/platform/UserFolders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <mutex>
#include <optional>

#include "engine/base/Log.h"

namespace engine {

namespace {

const char* const kGameFolder = "/verdalo";

bool isAbsolute(const std::string& path) { return !path.empty() && path.front() == '/'; }

std::string withoutTrailingSlash(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

// base + "/name", also for the root folder as base.
std::string joined(const std::string& base, const char* tail) { return (base == "/" ? "" : base) + tail; }

std::string passwdHome() {
    const passwd* entry = ::getpwuid(::getuid());
    if (entry && entry->pw_dir && isAbsolute(entry->pw_dir)) return withoutTrailingSlash(entry->pw_dir);
    return "/";
}

// One line for each rejected value, not one for every folder asked for.
void logRejectedHome(const std::string& home, const std::string& replacement) {
    static std::mutex mutex;
    static std::optional<std::string> logged;
    std::lock_guard<std::mutex> lock(mutex);
    if (logged == home) return;
    logged = home;
    log("HOME \"%s\" is not an absolute path; using %s", home.c_str(), replacement.c_str());
}

// An XDG base directory: the variable when absolute (the rules ask to ignore a relative one),
// else the home's default.
std::string baseFolder(const char* variable, const char* homeDefault) {
    const char* value = std::getenv(variable);
    if (value && isAbsolute(value)) return withoutTrailingSlash(value);
    return joined(homeFolder(), homeDefault);
}

// The value of `XDG_PICTURES_DIR="…"` in user-dirs.dirs, as the file's format allows it:
// "$HOME/…" or an absolute path. "" for anything else.
std::string configuredPicturesFolder(const std::string& home) {
    std::ifstream file(joined(baseFolder("XDG_CONFIG_HOME", "/.config"), "/user-dirs.dirs"));
    const std::string key = "XDG_PICTURES_DIR=\"";
    std::string line, value;
    while (std::getline(file, line)) {
        if (line.compare(0, key.size(), key) != 0 || line.size() < key.size() + 1 || line.back() != '"') continue;
        value = line.substr(key.size(), line.size() - key.size() - 1);
    }
    if (value.compare(0, 5, "$HOME") == 0 && (value.size() == 5 || value[5] == '/'))
        value = joined(home, value.c_str() + 5);
    return isAbsolute(value) ? withoutTrailingSlash(value) : std::string();
}

}  // namespace

std::string homeFolder() {
    const char* home = std::getenv("HOME");
    if (home && isAbsolute(home)) return withoutTrailingSlash(home);
    std::string replacement = passwdHome();
    if (home) logRejectedHome(home, replacement);
    return replacement;
}

std::string cacheFolder() { return joined(baseFolder("XDG_CACHE_HOME", "/.cache"), kGameFolder); }

std::string dataFolder() { return joined(baseFolder("XDG_DATA_HOME", "/.local/share"), kGameFolder); }

std::string picturesFolder() {
    const std::string home = homeFolder();
    std::string configured = configuredPicturesFolder(home);
    // xdg-user-dirs writes "$HOME/" for a folder the user turned off.
    if (!configured.empty() && configured != home) return configured;
    return joined(home, "/Pictures");
}

}  // namespace engine
