/*
 * Builds and tears down the shared engine services and drives them frame by frame. While
 * animating, mainLoop runs the queued tasks, makes a pending scene change, steps the scheduler and
 * then the actions, and draws; the autorelease pool is drained in either case. Scene changes pass
 * through _nextScene, which setNextScene consumes, and a scene that leaves sets _sceneLeft so that
 * textures are pruned after the drain. The task lists are swapped into locals before they run, so
 * a task may queue another one.
 */
#include "engine/scene/Director.h"

#include "engine/base/Log.h"
#include "engine/render/GLProgramCache.h"
#include "engine/render/GLView.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/ActionManager.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scheduler.h"

namespace engine {

namespace {
Director* sharedDirector = nullptr;
}

Director* Director::getInstance() {
    if (!sharedDirector) {
        // The pointer is set before the services are built, so a getInstance call made while one
        // is constructed returns this object instead of building a second; services further down
        // are still null then.
        sharedDirector = new Director();
        sharedDirector->_scheduler = std::make_unique<Scheduler>();
        sharedDirector->_actionManager = std::make_unique<ActionManager>();
        sharedDirector->_eventDispatcher = std::make_unique<EventDispatcher>();
        sharedDirector->_renderer = std::make_unique<Renderer>();
        sharedDirector->_textureCache = std::make_unique<TextureCache>();
    }
    return sharedDirector;
}

void Director::destroyInstance() {
    if (!sharedDirector) return;
    Director* director = sharedDirector;
    director->_nextScene.reset();
    if (director->_runningScene) {
        // The local reference keeps the scene alive through its exit callbacks, during which
        // getRunningScene already answers null.
        RefPtr<Scene> scene = director->_runningScene;
        director->_runningScene.reset();
        scene->onExitTransitionDidStart();
        scene->onExit();
        scene->cleanup();
    }
    director->_afterFrame.clear();
    director->_nextFrame.clear();
    std::vector<std::function<void()>> shutdown;
    shutdown.swap(director->_shutdown);
    for (auto& task : shutdown) task();
    AutoreleasePool::instance().drain();
    director->_textureCache->removeAllTextures();
    director->_renderer->render();
    GLProgramCache::destroyInstance();
    delete director;
    // Cleared only after the delete: a getInstance call made by a destructor finds this director
    // instead of creating a new one.
    sharedDirector = nullptr;
}

Director::Director() = default;

Director::~Director() {
    // Nodes still alive (held by tests) must not reach a half-destroyed director.
    _eventDispatcher->removeAllEventListeners();
    _actionManager->removeAllActions();
    _scheduler->unscheduleAll();
}

void Director::setOpenGLView(std::unique_ptr<GLView> view) {
    _view = std::move(view);
    if (_view) {
        _view->makeCurrent();
        _renderer->initGL();
    }
}

Size Director::getWinSize() const { return _view ? _view->getFrameSize() : Size(1024, 768); }

void Director::windowResized() {
    const Size size = getWinSize();
    if (_runningScene) _runningScene->onWindowResized(size);
    if (_nextScene && _nextScene != _runningScene) _nextScene->onWindowResized(size);
}

void Director::languageChanged() {
    if (_runningScene) _runningScene->onLanguageChanged();
    if (_nextScene && _nextScene != _runningScene) _nextScene->onLanguageChanged();
}

Size Director::getWinSizeInPixels() const { return getWinSize(); }

Mat4 Director::getProjection() const {
    Size size = getWinSize();
    return Mat4::orthographic(0, size.width, 0, size.height, -1024, 1024);
}

void Director::runWithScene(Scene* scene) {
    if (!scene) return;
    _nextScene = scene;
    setNextScene();
}

void Director::replaceScene(Scene* scene) {
    if (!scene) return;
    _nextScene = scene;
}

void Director::setNextScene() {
    // Needs a pending scene, as next is used without a check. The member is emptied first, so a
    // replaceScene call from the callbacks below stays pending instead of being wiped.
    RefPtr<Scene> next = _nextScene;
    _nextScene.reset();
    // From plain scene A to plain scene B, A exits here before B enters. From A to a transition, A
    // is left running for the transition to handle. From a transition to B, the transition itself
    // exits further down, after B has become the running scene.
    bool handOver = next->isTransition() || (_runningScene && _runningScene->isTransition());
    if (_runningScene && !handOver) {
        RefPtr<Scene> old = _runningScene;
        old->onExitTransitionDidStart();
        old->onExit();
        old->cleanup();
        _sceneLeft = true;
    }
    // A transition takes over the old scene and enters the new one itself; when it finishes it
    // hands over a scene that is already running.
    RefPtr<Scene> previous = _runningScene;
    _runningScene = next;
    if (!next->isRunning()) {
        next->onEnter();
        next->onEnterTransitionDidFinish();
    }
    if (previous && previous->isTransition()) {
        previous->onExit();
        previous->cleanup();
        _sceneLeft = true;
    }
}

void Director::mainLoop(float dt) {
    _frameDrawn = false;
    if (_animating) {
        std::vector<std::function<void()>> tasks;
        tasks.swap(_nextFrame);
        for (auto& task : tasks) task();
        if (_nextScene) setNextScene();
        _scheduler->update(dt);
        _actionManager->update(dt);
        // Catches a change asked for by the scheduler or an action, so that this frame already
        // draws the new scene.
        if (_nextScene) setNextScene();
        drawScene();
        ++_totalFrames;
    }
    AutoreleasePool::instance().drain();
    if (_sceneLeft) dropTexturesOfTheSceneThatLeft();
}

// Once the last reference to a left scene is gone (the pool drained above): the pictures only the
// cache holds are the left scene's, and a scene that comes back decodes them again.
void Director::dropTexturesOfTheSceneThatLeft() {
    _sceneLeft = false;
    _textureCache->removeUnusedTextures();
}

bool Director::drawScene() {
    if (_view) _view->makeCurrent();
    _renderer->setProjection(getProjection());
    _renderer->setCullRect(Rect(Vec2(), getWinSize()));
    if (_runningScene) _runningScene->visit(_renderer.get(), Mat4::identity(), 0);
    // A task waiting for the frame (a screenshot, a saved picture) reads what is drawn now.
    bool force = !_skipsUnchangedFrames || !_afterFrame.empty() || (_view && _view->takeRedrawRequest());
    _frameDrawn = _renderer->renderFrame(getWinSizeInPixels(), _clearColor, force);
    if (!_frameDrawn) return false;
    ++_drawnFrames;
    std::vector<std::function<void()>> tasks;
    tasks.swap(_afterFrame);
    // Runs before the swap, since the back buffer's contents are undefined after it. A task queued
    // from here waits for the next drawn frame.
    for (auto& task : tasks) task();
    if (_view) _view->swapBuffers();
    return true;
}

}  // namespace engine
