#include "engine/app/EngineSetup.h"

#include <dlfcn.h>
#include <link.h>

#include "engine/audio/AudioEngine.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Memory.h"
#include "engine/platform/UserDefault.h"
#include "engine/render/GLView.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scheduler.h"
#include "engine/text/TextRenderer.h"

namespace engine {

namespace {

// Mesa loads its GL libraries with dlopen and unloads them when the last context goes. A leak
// report about their own allocations would then name an unknown module that no suppression can
// match; keeping every library loaded keeps its name in the report.
void keepLoadedLibrariesResident() {
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            if (info->dlpi_name && info->dlpi_name[0] == '/')
                dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
}

// The scheduler target of the store's once-a-frame tick.
const char storeFrameTick = 0;

std::string findFile(const std::string& name) {
    std::string path = FileUtils::getInstance()->fullPathForFilename(name);
    return path.empty() ? name : path;
}
}  // namespace

bool startEngine(const std::string& title, const Size& windowSize, bool fullscreen) {
    mapLargeBlocksOnTheirOwn();
    auto view = GLView::create(title, int(windowSize.width), int(windowSize.height), true, fullscreen);
    if (!view) return false;
    Director::getInstance()->setOpenGLView(std::move(view));
    Director::getInstance()->getScheduler()->schedule([](float) { UserDefault::frameTick(); }, &storeFrameTick, 0,
                                                      Scheduler::REPEAT_FOREVER, 0, false, "UserDefault");
    keepLoadedLibrariesResident();
    connectFileLookup();
    return true;
}

void connectFileLookup() {
    AudioEngine::setFileResolver(findFile);
    setFontFileResolver(findFile);
}

void stopEngine() {
    // Nodes that still play (a video's sound stream) let go of the audio engine as they go.
    Director::destroyInstance();
    AudioEngine::destroyInstance();
    UserDefault::destroyInstance();
}

}  // namespace engine
