/*
 * Takes the game from launch to closing and leaves the details to the modules it calls. One object
 * is made by createApplication; its launch step needs a view before it restores stored state and
 * opens the first scene. Going to the background stops the animation and saves play time, and
 * coming back only restarts the animation. Close requests and key presses depend on the child lock
 * and on the gate it has open.
 */
#include "AppDelegate.h"

#include "ChildLock.h"
#include "GateRest.h"
#include "PlayTime.h"
#include "SceneFlow.h"
#include "SoundLevels.h"
#include "children/Family.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/GLView.h"
#include "engine/scene/Director.h"
#include "park/EarlierParks.h"
#include "platform/GameServices.h"
#include "platform/NativeInterface.h"
#include "screens/PopUpScene.h"

namespace {
std::unique_ptr<AppDelegate>& applicationOwner() {
    static std::unique_ptr<AppDelegate> owner;
    return owner;
}
}  // namespace

AppDelegate* createApplication() {
    engine::log("main: creating the application");
    // The old object is destroyed before the new one is built; the assignment alone would
    // construct the second while the first still lives.
    applicationOwner().reset();
    applicationOwner() = std::make_unique<AppDelegate>();
    return applicationOwner().get();
}

void destroyApplication() { applicationOwner().reset(); }

void AppDelegate::initGLContextAttrs() {
    engine::GLContextAttrs attrs;
    attrs.red = attrs.green = attrs.blue = attrs.alpha = 8;
    attrs.depth = 24;
    attrs.stencil = 8;
    attrs.multisamplingCount = 0;
    engine::GLView::setGLContextAttrs(attrs);
}

bool AppDelegate::applicationDidFinishLaunching() {
    GameServices::reviewPrompt().initialise();
    GameServices::analytics().initialise();
    GameServices::analytics().setUserProperty("Verdalo", "");

    auto* director = engine::Director::getInstance();
    // A view that is already set is kept. If none can be made, the launch ends with false before
    // the family, the gate's rest or a scene is touched.
    if (!director->getOpenGLView()) {
        auto view = engine::GLView::create("Verdalo");
        if (!view) return false;
        director->setOpenGLView(std::move(view));
    }
    NativeInterface::hideMoreButton();

    auto* files = engine::FileUtils::getInstance();
    files->setSearchPaths({NativeInterface::getCashPath(),
                           engine::stringFormat("%s/Resources/", NativeInterface::getCashPath().c_str()),
                           files->getWritablePath() + "Resources/"});
    engine::log("fullFileName1 = %s", files->getSearchPaths().front().c_str());

    children::saveFamilyOnFirstStart();
    director->setDisplayStats(false);
    director->setAnimationInterval(1.0 / 60);
    SoundLevels::applyAll();
    GateRest::resumeFromStore();
    EarlierParks::sweepPictures();
    SceneFlow::goTo(SceneChange::Start);
    PlayTime::start();
    return true;
}

void AppDelegate::applicationDidEnterBackground() {
    engine::Director::getInstance()->stopAnimation();
    PlayTime::save();
}

void AppDelegate::applicationWillEnterForeground() { engine::Director::getInstance()->startAnimation(); }

// A locked game refuses to close even when no gate opens, as during the gate's rest: the call's
// result is not looked at.
bool AppDelegate::applicationShouldClose() {
    if (!ChildLock::isLocked()) return true;
    ChildLock::openGateOverScreen();
    return false;
}

void AppDelegate::applicationKeyPressed(engine::Key key) {
    if (PopUpScene* gate = ChildLock::gateUp()) gate->keyPressed(key);
}
