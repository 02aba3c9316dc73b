#include "testSplash.h"

#include "DesignFrame.h"
#include "Globals.h"
#include "MainScreen.h"
#include "NativeInterface.h"
#include "engine/base/Log.h"
#include "engine/input/Touch.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

engine::Scene* testSplash::createScene() {
    engine::Scene* scene = engine::Scene::create();
    if (testSplash* layer = create()) scene->addChild(layer);
    return scene;
}

testSplash* testSplash::create() { return engine::createAndInit(new testSplash()); }

bool testSplash::init() {
    if (!Layer::init()) return false;
    _back = engine::Sprite::create("SplashAndroid-01.png");
    addChild(_back);
    _front = engine::Sprite::create("SplashAndroid-02.png");
    addChild(_front);

    _label = engine::Label::createWithSystemFont(kLoadingText, "Arial", 50);
    _label->setColor(engine::Color3B::WHITE);
    addChild(_label);
    placeNodes();

    engine::log("getCashPath = %s", NativeInterface::getCashPath().c_str());

    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [](engine::Touch*, engine::Event*) { return true; };
    listener->onTouchEnded = [this](engine::Touch* touch, engine::Event*) { onTouchEnded(touch->getLocation()); };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);

    scheduleOnce([this](float dt) { requestUnpacking(dt); }, 1.5f, "unzip");
    scheduleUpdate();
    return true;
}

void testSplash::onWindowResized(const engine::Size& windowSize) {
    setContentSize(windowSize);
    placeNodes();
    Layer::onWindowResized(windowSize);
}

// The back picture fills the width, the front one the height.
void testSplash::placeNodes() {
    const engine::Size size = engine::Director::getInstance()->getWinSize();
    const engine::Vec2 centre(size.width / 2, size.height / 2);
    _back->setPosition(centre);
    _back->setScale(Xfactor());
    _front->setPosition(centre);
    _front->setScale(Yfactor());
    _label->setPosition(designPoint(512, 100));
    _label->setScale(Yfactor());
}

bool testSplash::showsPopup() const { return getChildByTag(MainScreen::kPopupTag) != nullptr; }

void testSplash::requestUnpacking(float) { NativeInterface::unzipResources(VERDALO_ARCHIVE_PASSWORD); }

void testSplash::update(float) {
    if (zipFlag == 1) {
        zipFlag = 0;
        scheduleOnce([this](float dt) { RedirectLevel(dt); }, 0.2f, "redirect");
    }
    if (zipFailedFlag == 1) {
        zipFailedFlag = 0;
        engine::log("Splash: the game files could not be unpacked; a tap tries again");
        _waitingForRetry = true;
        _label->setString(kRetryText);
    }
}

void testSplash::onTouchEnded(const engine::Vec2& location) {
    engine::log("Vec2(%.0f,%.0f)", location.x, location.y);
    if (!_waitingForRetry || showsPopup()) return;
    _waitingForRetry = false;
    _label->setString(kLoadingText);
    requestUnpacking(0);
}

// A grown-up answering the gate or in the panel keeps the splash up until they are done.
void testSplash::RedirectLevel(float) {
    if (showsPopup()) {
        schedule([this](float dt) {
            if (showsPopup()) return;
            unschedule("redirectAfterPopup");
            RedirectLevel(dt);
        }, 0.2f, "redirectAfterPopup");
        return;
    }
    engine::Director::getInstance()->replaceScene(MainScreen::createScene());
}
