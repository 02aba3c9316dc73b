#include "host/desktop/DesktopHost.h"

#include <atomic>
#include <ctime>
#include <filesystem>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "engine/base/Log.h"
#include "engine/hostglue/HostGlue.h"
#include "engine/platform/AtomicFile.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserFolders.h"
#include "host/desktop/ArchiveUnpacker.h"
#include "host/desktop/DesktopPaths.h"
#include "host/desktop/Gallery.h"
#include "host/desktop/Links.h"

namespace desktop {

namespace {

// With the candidates a/resources.zip and b/resources.zip this reads "no resources.zip at
// a/resources.zip or b/resources.zip". When the binary's folder is unknown there are no
// candidates, and the fallback words stand in their place.
std::string missingArchiveReason() {
    std::string places;
    for (const auto& candidate : archiveCandidates()) places += (places.empty() ? "" : " or ") + candidate;
    return "no resources.zip at " + (places.empty() ? std::string("any known place") : places);
}

void logOutcome(const UnpackOutcome& outcome, const std::string& archive, const std::string& destination) {
    using Work = UnpackOutcome::Work;
    if (!outcome.success) {
        engine::log("unzipResources failed: %s", outcome.reason.c_str());
        return;
    }
    for (const std::string& gone : outcome.removed) engine::log("unzipResources: removed %s", gone.c_str());
    for (const std::string& file : outcome.repaired)
        engine::log("unzipResources: %s; unpacked it again from %s", file.c_str(), archive.c_str());
    switch (outcome.work) {
    case Work::Unpacked:
        engine::log("unzipResources: unpacked %s into %s (%d files, %d workers)", archive.c_str(), destination.c_str(),
                    outcome.files, outcome.workers);
        break;
    case Work::Checked:
    case Work::Repaired:
        engine::log("unzipResources: %s already unpacked in %s (%d files checked, %d unpacked again)", archive.c_str(),
                    destination.c_str(), outcome.files, outcome.unpackedAgain);
        break;
    case Work::PlayedFromCache:
        engine::log("unzipResources: %s; playing from %s, whose %d files match the last good unpack",
                    outcome.reason.c_str(), destination.c_str(), outcome.files);
        break;
    case Work::None: break;
    }
}

// The unpacked archive, shared by the unpacking worker and by the loaders that ask for a file to
// be unpacked again; one of them at a time works on the cache. Held by the engine's file lookup
// too, so it outlives a host that is shut down while a loader still holds it.
class UnpackedCache final : public engine::FileRepairer {
public:
    explicit UnpackedCache(std::string archiveSetting) : _archiveSetting(std::move(archiveSetting)) {}

    // The start's unpacking: afresh, or a check of the cache and its repair.
    UnpackOutcome unpack(const std::string& password) {
        // Held for the whole unpacking, so a repair asked for meanwhile fails its try_to_lock and
        // returns false at once.
        std::lock_guard<std::mutex> lock(_mutex);
        _password = password;
        // Kept for repairFile, which is handed only a path. An _archive left empty here also turns
        // repairs off when no archive was found.
        _archive = archivePath();
        _destination = engine::cacheFolder();
        UnpackOutcome outcome = _archive.empty() ? playFromCache(_destination, missingArchiveReason())
                                                 : unpackArchive(_archive, _password, _destination);
        logOutcome(outcome, _archive, _destination);
        return outcome;
    }

    bool repairFile(const std::string& path) override {
        // A loader never waits for the start's unpacking: that mends the cache itself.
        std::unique_lock<std::mutex> lock(_mutex, std::try_to_lock);
        // Until the game has asked for the unpacking, the host knows neither password nor cache.
        if (!lock || _archive.empty() || _asked.count(path)) return false;
        std::string what;
        UnpackAgain result = unpackFileAgain(_archive, _password, _destination, path, what);
        // A path outside the cache is not recorded. A refusal is, so it is logged once and later
        // requests for that path stop at the check above.
        if (result == UnpackAgain::NotInCache) return false;
        _asked.insert(path);
        if (result == UnpackAgain::Refused) {
            engine::log("Cache: %s could not be loaded and is not unpacked again: %s", path.c_str(), what.c_str());
            return false;
        }
        engine::log("Cache: %s could not be loaded: it %s; unpacked it again", path.c_str(), what.c_str());
        return true;
    }

private:
    // A configured path is returned without looking whether it exists, so a missing file there is
    // left to unpackArchive. Only the search can end in "", which sends unpack to playFromCache.
    std::string archivePath() const {
        if (!_archiveSetting.empty()) return _archiveSetting;
        for (const auto& candidate : archiveCandidates())
            if (std::filesystem::exists(candidate)) return candidate;
        return {};
    }

    const std::string _archiveSetting;
    std::mutex _mutex;
    std::string _password, _archive, _destination;
    std::set<std::string> _asked;  // each file is unpacked again at most once a run
};

class DesktopHost final {
public:
    explicit DesktopHost(DesktopHostSettings settings)
        : _settings(std::move(settings)), _cache(std::make_shared<UnpackedCache>(_settings.archivePath)) {}
    ~DesktopHost() { joinAll(); }
    DesktopHost(const DesktopHost&) = delete;
    DesktopHost& operator=(const DesktopHost&) = delete;

    void registerInto(engine::InProcessHostGlue& glue) {
        glue.registerString("getCashPath", "()Ljava/lang/String;", [](const auto&) { return engine::cacheFolder(); });
        glue.registerVoid("unzipResources", "(Ljava/lang/String;)V",
                          [this](const auto& args) { unzipResources(argumentAt(args, 0)); });
        // The desktop window shows no overlay button of the host.
        glue.registerVoid("hideMoreButton", "()V", [](const auto&) {});
        glue.registerVoid("OpenURL", "(Ljava/lang/String;)V",
                          [this](const auto& args) { openLink(argumentAt(args, 0)); });
        // The picture's file in the writable folder and the child whose park it shows.
        glue.registerVoid("saveImageToLibrary", "(Ljava/lang/String;Ljava/lang/String;)V",
                          [this](const auto& args) { savePicture(argumentAt(args, 0), argumentAt(args, 1)); });
    }

    std::shared_ptr<engine::FileRepairer> repairer() const { return _cache; }

    // The destructor needs this too, since destroying a joinable std::thread ends the program. A
    // second call finds nothing left to join.
    void joinAll() {
        if (_worker.joinable()) _worker.join();
        for (auto& helper : _helpers) helper.join();
        _helpers.clear();
    }

private:
    static std::string argumentAt(const std::vector<std::string>& args, size_t index) {
        return index < args.size() ? args[index] : std::string();
    }

    void unzipResources(const std::string& password) {
        // exchange sets the flag and returns its old value in one step, so of two simultaneous
        // calls one starts a worker. The other is dropped and gets no callback of its own.
        if (_unpacking.exchange(true)) {
            engine::log("unzipResources: already unpacking");
            return;
        }
        // The flag is cleared before the callback runs, so the previous thread may still be in it,
        // or finished but not joined. Assigning over a joinable std::thread would end the program.
        if (_worker.joinable()) _worker.join();
        _worker = std::thread([this, password] {
            // Done before the unpacking, so the sweep and the unpacking never work in the cache
            // folder at the same time.
            removeStaleTemporaryFilesOnce();
            UnpackOutcome outcome = _cache->unpack(password);
            _unpacking = false;
            if (_settings.unzipFinished) _settings.unzipFinished(outcome.success);
        });
    }

    std::string writableFolder() const {
        return _settings.writableFolder.empty() ? engine::FileUtils::getInstance()->getWritablePath()
                                                : _settings.writableFolder + "/";
    }

    // What a process killed in the middle of a write left behind: temporary files in the cache
    // (a killed unpacking), the data folder and the album (a killed picture save).
    void removeStaleTemporaryFilesOnce() {
        if (_swept) return;
        _swept = true;
        struct Folder {
            std::string path;
            bool recursive;
        };
        const Folder folders[] = {
            {engine::cacheFolder(), true}, {writableFolder(), false}, {albumFolder(engine::picturesFolder()), false}};
        for (const Folder& folder : folders) {
            int removed = engine::removeStaleTemporaryFiles(folder.path, folder.recursive);
            if (removed > 0)
                engine::log("Cleanup: removed %d stale temporary file%s from %s", removed, removed == 1 ? "" : "s",
                            folder.path.c_str());
        }
    }

    void openLink(const std::string& link) {
        // Qualified because this member hides the free function of the same name. A refused link
        // or a failed start gives a thread that is not joinable and is not kept; the others stay
        // in the list until joinAll, even once finished.
        std::thread helper = desktop::openLink(link);
        if (helper.joinable()) _helpers.push_back(std::move(helper));
    }

    // Only a file of the writable folder itself is read: a name with a slash or a leading dot is
    // refused.
    void savePicture(const std::string& pictureName, const std::string& child) {
        const bool plainName =
            !pictureName.empty() && pictureName[0] != '.' && pictureName.find('/') == std::string::npos;
        PictureCopy copy = plainName ? copyPictureToFolder(writableFolder() + pictureName, engine::picturesFolder(),
                                                           std::time(nullptr), child)
                                     : PictureCopy{false, {}, "'" + pictureName + "' is no picture of the game's"};
        if (copy.success)
            engine::log("saveImageToLibrary: saved %s", copy.path.c_str());
        else
            engine::log("saveImageToLibrary failed: %s", copy.reason.c_str());
        if (_settings.imageDownloaded) _settings.imageDownloaded(copy.success);
    }

    // Must stay declared before _cache: members are initialised in this order, and the constructor
    // reads the archive path from _settings after moving the argument into it.
    DesktopHostSettings _settings;
    std::shared_ptr<UnpackedCache> _cache;
    std::atomic<bool> _unpacking{false};
    bool _swept = false;  // read and written on the worker only, one worker at a time
    std::thread _worker;
    std::vector<std::thread> _helpers;
};

// A function-local static: a host still installed at exit is destroyed with it, and its destructor
// joins the threads.
std::unique_ptr<DesktopHost>& installedHost() {
    static std::unique_ptr<DesktopHost> host;
    return host;
}

}  // namespace

void installDesktopHost(DesktopHostSettings settings) {
    shutdownDesktopHost();
    auto host = std::make_unique<DesktopHost>(std::move(settings));
    auto glue = std::make_unique<engine::InProcessHostGlue>();
    // The functions point at the host object itself, whose address does not change when the
    // unique_ptr moves into installedHost() below.
    host->registerInto(*glue);
    engine::HostGlue::setInstance(std::move(glue));
    engine::FileUtils::getInstance()->setFileRepairer(host->repairer());
    installedHost() = std::move(host);
}

void shutdownDesktopHost() {
    auto& host = installedHost();
    if (!host) return;
    // Threads first, since they use the host's settings and cache; this blocks until a running
    // xdg-open has ended. The glue goes before the host because its functions point into it.
    host->joinAll();
    engine::FileUtils::getInstance()->setFileRepairer(nullptr);
    engine::HostGlue::setInstance(nullptr);
    host.reset();
}

}  // namespace desktop
