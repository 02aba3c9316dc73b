/*
 * Shows the title picture with a play button and starts the loading scene when the button is
 * tapped. init places the sprites and sends each touch, converted to the layer's space, to
 * onTouchBegan, which tests it against the button alone.
 */
#include "MainScreen.h"

#include "DesignFrame.h"
#include "LoadingScreen.h"
#include "NativeInterface.h"
#include "SceneFlow.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/Touch.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

engine::Scene* MainScreen::createScene() {
    engine::Scene* scene = engine::Scene::create();
    if (MainScreen* layer = create()) scene->addChild(layer);
    return scene;
}

MainScreen* MainScreen::create() { return engine::createAndInit(new MainScreen()); }

bool MainScreen::init() {
    if (!Layer::init()) return false;
    engine::Size size = engine::Director::getInstance()->getWinSize();
    auto* background = engine::Sprite::create("title_bg.jpg");
    background->setPosition(size.width / 2, size.height / 2);
    background->setScale(Xfactor());
    addChild(background);
    auto* title = engine::Sprite::create("title.png");
    title->setPosition(designPoint(512, 571));
    title->setScale(meanFactor());
    addChild(title);
    _play = engine::Sprite::create("btn_play.png");
    _play->setPosition(designPoint(671, 229));
    _play->setScale(meanFactor());
    // Z order 5 keeps the button above the background and the title, which are added at the
    // default order.
    addChild(_play, 5);

    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [this](engine::Touch* touch, engine::Event*) {
        return onTouchBegan(convertTouchToNodeSpace(touch));
    };
    auto* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    dispatcher->addEventListenerWithSceneGraphPriority(listener, this);
    dispatcher->setEnabled(true);
    return true;
}

bool MainScreen::onTouchBegan(const engine::Vec2& location) {
    if (_play->getBoundingBox().containsPoint(location)) {
        // Comes before createScene, because LoadingScreen::init enables the event dispatcher and
        // that has to be the last word on it.
        prepareTappedSceneChange();
        NativeInterface::hideMoreButton();
        engine::Director::getInstance()->replaceScene(LoadingScreen::createScene());
    }
    // The touch is claimed whether or not it hit the button.
    return true;
}
