/*
 * Shows the splash pictures, asks NativeInterface to unpack the archive 1.5 s later and then polls
 * two global flags every frame for the outcome. zipFlag leads on to the main screen; zipFailedFlag
 * shows the retry text and arms onTouchEnded, whose next tap starts the unpacking again.
 */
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
    // The scene is returned even when the layer could not be built; it is then empty.
    if (testSplash* layer = create()) scene->addChild(layer);
    return scene;
}

testSplash* testSplash::create() { return engine::createAndInit(new testSplash()); }

bool testSplash::init() {
    if (!Layer::init()) return false;
    engine::Size size = engine::Director::getInstance()->getWinSize();
    engine::Vec2 centre(size.width / 2, size.height / 2);

    auto* first = engine::Sprite::create("SplashAndroid-01.png");
    first->setPosition(centre);
    first->setScale(Xfactor());
    addChild(first);
    auto* second = engine::Sprite::create("SplashAndroid-02.png");
    second->setPosition(centre);
    second->setScale(Yfactor());
    addChild(second);

    _label = engine::Label::createWithSystemFont(kLoadingText, "Arial", 50);
    _label->setPosition(designPoint(512, 100));
    _label->setScale(Yfactor());
    _label->setColor(engine::Color3B::WHITE);
    addChild(_label);

    engine::log("getCashPath = %s", NativeInterface::getCashPath().c_str());

    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [](engine::Touch*, engine::Event*) { return true; };
    listener->onTouchEnded = [this](engine::Touch* touch, engine::Event*) { onTouchEnded(touch->getLocation()); };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);

    scheduleOnce([this](float dt) { requestUnpacking(dt); }, 1.5f, "unzip");
    // Starts the calls to update; without it neither flag would be read and the splash would stay.
    scheduleUpdate();
    return true;
}

void testSplash::requestUnpacking(float) { NativeInterface::unzipResources(VERDALO_ARCHIVE_PASSWORD); }

void testSplash::update(float) {
    if (zipFlag == 1) {
        // Cleared as soon as it is seen, so one success schedules one redirect instead of one per
        // frame.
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
    // A tap counts only after a failure. The flag is dropped before the new request, so further
    // taps cannot start a second unpacking while one is under way.
    if (!_waitingForRetry) return;
    _waitingForRetry = false;
    _label->setString(kLoadingText);
    requestUnpacking(0);
}

void testSplash::RedirectLevel(float) { engine::Director::getInstance()->replaceScene(MainScreen::createScene()); }
