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
    AudioEngine::destroyInstance();
    Director::destroyInstance();
    UserDefault::destroyInstance();
}

}  // namespace engine
