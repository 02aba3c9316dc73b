#include "host/desktop/DesktopHost.h"

#include <atomic>
#include <ctime>
#include <filesystem>
#include <memory>
#include <thread>
#include <vector>

#include "engine/base/Log.h"
#include "engine/hostglue/HostGlue.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserFolders.h"
#include "host/desktop/ArchiveUnpacker.h"
#include "host/desktop/DesktopPaths.h"
#include "host/desktop/Gallery.h"
#include "host/desktop/Links.h"

namespace desktop {

namespace {

const char* const kPictureName = "my_image.jpg";

class DesktopHost final {
public:
    explicit DesktopHost(DesktopHostSettings settings) : _settings(std::move(settings)) {}
    ~DesktopHost() { joinAll(); }
    DesktopHost(const DesktopHost&) = delete;
    DesktopHost& operator=(const DesktopHost&) = delete;

    void registerInto(engine::InProcessHostGlue& glue) {
        glue.registerString("getCashPath", "()Ljava/lang/String;",
                            [](const auto&) { return engine::cacheFolder(); });
        glue.registerVoid("unzipResources", "(Ljava/lang/String;)V",
                          [this](const auto& args) { unzipResources(firstOf(args)); });
        // The desktop window shows no overlay button of the host.
        glue.registerVoid("hideMoreButton", "()V", [](const auto&) {});
        glue.registerVoid("OpenURL", "(Ljava/lang/String;)V",
                          [this](const auto& args) { openLink(firstOf(args)); });
        glue.registerVoid("saveImageToLibrary", "()V", [this](const auto&) { savePicture(); });
    }

    void joinAll() {
        if (_worker.joinable()) _worker.join();
        for (auto& helper : _helpers) helper.join();
        _helpers.clear();
    }

private:
    static std::string firstOf(const std::vector<std::string>& args) {
        return args.empty() ? std::string() : args.front();
    }

    void unzipResources(const std::string& password) {
        if (_unpacking.exchange(true)) {
            engine::log("unzipResources: already unpacking");
            return;
        }
        if (_worker.joinable()) _worker.join();
        _worker =
            std::thread([this, password, archive = archivePath(), destination = engine::cacheFolder()] {
                UnpackOutcome outcome = archive.empty()
                                            ? UnpackOutcome{false, false, missingArchiveReason()}
                                            : unpackArchive(archive, password, destination);
                logOutcome(outcome, archive, destination);
                _unpacking = false;
                if (_settings.unzipFinished) _settings.unzipFinished(outcome.success);
            });
    }

    std::string archivePath() const {
        if (!_settings.archivePath.empty()) return _settings.archivePath;
        for (const auto& candidate : archiveCandidates())
            if (std::filesystem::exists(candidate)) return candidate;
        return {};
    }

    static std::string missingArchiveReason() {
        std::string places;
        for (const auto& candidate : archiveCandidates())
            places += (places.empty() ? "" : " or ") + candidate;
        return "no resources.zip at " + (places.empty() ? std::string("any known place") : places);
    }

    static void logOutcome(const UnpackOutcome& outcome, const std::string& archive,
                           const std::string& destination) {
        if (!outcome.success)
            engine::log("unzipResources failed: %s", outcome.reason.c_str());
        else if (outcome.skipped)
            engine::log("unzipResources: %s already unpacked in %s", archive.c_str(),
                        destination.c_str());
        else
            engine::log("unzipResources: unpacked %s into %s", archive.c_str(),
                        destination.c_str());
    }

    void openLink(const std::string& link) {
        std::thread helper = desktop::openLink(link);
        if (helper.joinable()) _helpers.push_back(std::move(helper));
    }

    void savePicture() {
        std::string folder = _settings.writableFolder.empty()
                                 ? engine::FileUtils::getInstance()->getWritablePath()
                                 : _settings.writableFolder + "/";
        PictureCopy copy =
            copyPictureToFolder(folder + kPictureName, engine::picturesFolder(), std::time(nullptr));
        if (copy.success)
            engine::log("saveImageToLibrary: saved %s", copy.path.c_str());
        else
            engine::log("saveImageToLibrary failed: %s", copy.reason.c_str());
        if (_settings.imageDownloaded) _settings.imageDownloaded(copy.success);
    }

    DesktopHostSettings _settings;
    std::atomic<bool> _unpacking{false};
    std::thread _worker;
    std::vector<std::thread> _helpers;
};

std::unique_ptr<DesktopHost>& installedHost() {
    static std::unique_ptr<DesktopHost> host;
    return host;
}

}  // namespace

void installDesktopHost(DesktopHostSettings settings) {
    shutdownDesktopHost();
    auto host = std::make_unique<DesktopHost>(std::move(settings));
    auto glue = std::make_unique<engine::InProcessHostGlue>();
    host->registerInto(*glue);
    engine::HostGlue::setInstance(std::move(glue));
    installedHost() = std::move(host);
}

void shutdownDesktopHost() {
    auto& host = installedHost();
    if (!host) return;
    host->joinAll();
    engine::HostGlue::setInstance(nullptr);
    host.reset();
}

}  // namespace desktop
