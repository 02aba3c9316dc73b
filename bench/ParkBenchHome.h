#pragma once
// The engine on a 1024 x 768 offscreen window over the generated art, in a home folder of its own
// whose store says the help video was shown, so that the park opens at once. Removed afterwards.

#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "engine/app/EngineSetup.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"

class ParkBenchHome {
public:
    static constexpr float kFrame = 1.0f / 60;
    static inline const engine::Size kWindow{1024, 768};

    explicit ParkBenchHome(const std::string& name)
        : _home(std::filesystem::temp_directory_path() / ("verdalo-" + name + "-" + std::to_string(getpid()))) {
        std::filesystem::create_directories(_home / "data");
        setenv("HOME", _home.c_str(), 1);
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_AUDIODRIVER", "none", 1);
        auto* files = engine::FileUtils::getInstance();
        files->setWritablePath((_home / "data").string() + "/");
        files->setBundleDirectory(VERDALO_BUILD_DIR "/Bundle");
        files->setSearchPaths({VERDALO_BUILD_DIR "/Resources"});
        engine::startEngine(name.c_str(), kWindow);
        engine::UserDefault::getInstance()->setBoolForKey("ShowHInt", true);
    }
    ~ParkBenchHome() {
        engine::stopEngine();
        engine::UserDefault::destroyInstance();
        engine::FileUtils::destroyInstance();
        std::filesystem::remove_all(_home);
    }
    ParkBenchHome(const ParkBenchHome&) = delete;
    ParkBenchHome& operator=(const ParkBenchHome&) = delete;

private:
    std::filesystem::path _home;
};
