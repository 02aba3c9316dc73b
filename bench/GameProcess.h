#pragma once
// The real game run from outside by a benchmark: a build tree's verdalo, offscreen, in a home of
// its own where the archive is unpacked and the help video has been seen, so that the park opens
// at once after the title.

#include <sched.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "ArchiveUnpacker.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"

namespace game_process {

namespace fs = std::filesystem;

// HOME and the XDG folders of a player who has unpacked the archive and seen the help video.
class GameHome {
public:
    // `name` tells the benchmark's homes apart in the temporary folder.
    GameHome(const std::string& build, const std::string& name, int index)
        : _build(build),
          _dir(fs::temp_directory_path() /
               ("verdalo-" + name + "-" + std::to_string(getpid()) + "-" + std::to_string(index))) {
        fs::create_directories(_dir / "cache");
        fs::create_directories(_dir / "data" / "verdalo");
        fs::create_directories(_dir / "config");
    }
    ~GameHome() {
        std::error_code error;
        fs::remove_all(_dir, error);
    }
    GameHome(const GameHome&) = delete;
    GameHome& operator=(const GameHome&) = delete;

    bool prepare() const {
        desktop::UnpackOutcome unpacked = desktop::unpackArchive(_build + "/resources.zip", VERDALO_ARCHIVE_PASSWORD,
                                                                 (_dir / "cache" / "verdalo").string());
        if (!unpacked.success) {
            std::fprintf(stderr, "the archive of %s cannot be unpacked: %s\n", _build.c_str(), unpacked.reason.c_str());
            return false;
        }
        engine::FileUtils::getInstance()->setWritablePath((_dir / "data" / "verdalo").string());
        engine::UserDefault::getInstance()->setBoolForKey("ShowHInt", true);
        engine::UserDefault::getInstance()->flush();
        engine::UserDefault::destroyInstance();
        return true;
    }
    // The home's folders, and the benchmark's own PATH and LANG.
    std::vector<std::string> environment() const {
        std::vector<std::string> variables{"HOME=" + _dir.string(), "XDG_CACHE_HOME=" + (_dir / "cache").string(),
                                           "XDG_DATA_HOME=" + (_dir / "data").string(),
                                           "XDG_CONFIG_HOME=" + (_dir / "config").string()};
        for (const char* keep : {"PATH", "LANG"})
            if (const char* value = std::getenv(keep)) variables.push_back(std::string(keep) + "=" + value);
        return variables;
    }
    std::string file(const std::string& name) const { return (_dir / name).string(); }
    std::string game() const { return _build + "/verdalo"; }
    const std::string& build() const { return _build; }

private:
    std::string _build;
    fs::path _dir;
};

struct WindowSize {
    int width, height;
};

// The window point (pixels, origin top left, as a script takes it) of a point of the 1024 x 768
// design frame (origin bottom left), which the screens scale to the window on each axis.
inline std::string scriptPoint(const WindowSize& size, double designX, double designY) {
    return std::to_string(int(std::lround(designX * size.width / 1024))) + " " +
           std::to_string(int(std::lround(size.height - designY * size.height / 768)));
}

// The play button's place on the title: design point (671, 229).
inline std::string playButton(const WindowSize& size) { return scriptPoint(size, 671, 229); }

inline std::string readText(const std::string& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Starts `arguments` (the game first) with exactly `environment` and with standard output and
// error into `logFile`; on CPUs 0 and 1 alone when `twoCores`, as taskset -c 0,1 would. -1 when
// no process could be made.
inline pid_t startGame(std::vector<std::string> arguments, std::vector<std::string> environment, bool twoCores,
                       const std::string& logFile) {
    pid_t pid = fork();
    if (pid != 0) return pid;
    if (twoCores) {
        cpu_set_t two;
        CPU_ZERO(&two);
        CPU_SET(0, &two);
        CPU_SET(1, &two);
        sched_setaffinity(0, sizeof two, &two);
    }
    FILE* log = std::freopen(logFile.c_str(), "w", stderr);
    if (log) dup2(fileno(stderr), STDOUT_FILENO);
    std::vector<char*> argv, envp;
    for (std::string& a : arguments) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (std::string& e : environment) envp.push_back(e.data());
    envp.push_back(nullptr);
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
}

}  // namespace game_process
