#include "engine/app/EngineSetup.h"

#include "engine/app/GLView.h"
#include "engine/audio/AudioEngine.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Director.h"
#include "engine/text/TextRenderer.h"

namespace engine {

namespace {
std::string findFile(const std::string& name) {
    std::string path = FileUtils::getInstance()->fullPathForFilename(name);
    return path.empty() ? name : path;
}
}  // namespace

bool startEngine(const std::string& title, const Size& windowSize) {
    auto view = GLView::create(title, int(windowSize.width), int(windowSize.height));
    if (!view) return false;
    Director::getInstance()->setOpenGLView(std::move(view));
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
