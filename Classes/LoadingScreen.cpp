/*
 * Builds the loading scene and hands over to the park without any input. createScene wraps the
 * layer that create makes, and init lays out the pictures and schedules one call of openPlayArea
 * after 1.5 s. That call builds a new park scene and puts it in this one's place behind a white
 * fade. The touch listener claims each touch and does nothing with it.
 */
#include "LoadingScreen.h"

#include "DesignFrame.h"
#include "PlayArea.h"
#include "engine/action/Actions.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

engine::Scene* LoadingScreen::createScene() {
    engine::Scene* scene = engine::Scene::create();
    if (LoadingScreen* layer = create()) scene->addChild(layer);
    return scene;
}

LoadingScreen* LoadingScreen::create() { return engine::createAndInit(new LoadingScreen()); }

bool LoadingScreen::init() {
    if (!Layer::init()) return false;
    engine::Size size = engine::Director::getInstance()->getWinSize();

    _background = engine::Sprite::create("loading_screen_bg.jpg");
    _background->setPosition(size.width / 2, size.height / 2);
    _background->setScale(Xfactor());
    addChild(_background, 0);

    _title = engine::Sprite::create("title.png");
    _title->setPosition(designPoint(512, 571));
    _title->setScale(meanFactor());
    addChild(_title, 0, 0);

    auto* spinner = engine::Sprite::create("loading.png");
    spinner->setPosition(designPoint(512, 260));
    spinner->setScale(meanFactor());
    addChild(spinner, 1);
    // One turn of 360 degrees in 20 s, 18 degrees a second, repeated for as long as the layer
    // lives.
    spinner->runAction(engine::RepeatForever::create(engine::RotateBy::create(20, 360)));

    auto* label = engine::Label::createWithTTF("Loading...", "FRAHV.TTF", 50);
    label->setPosition(designPoint(512, 150));
    label->setScale(meanFactor());
    label->setColor(engine::Color3B(255, 39, 69));
    addChild(label);

    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [](engine::Touch*, engine::Event*) { return true; };
    auto* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    dispatcher->addEventListenerWithSceneGraphPriority(listener, this);
    // The dispatcher is shared by the scenes, and a tapped change in SceneFlow switches it off
    // before building the next one. Without this line the new scene would stay deaf to touches.
    dispatcher->setEnabled(true);

    scheduleOnce([this](float dt) { openPlayArea(dt); }, 1.5f, "play");
    return true;
}

void LoadingScreen::openPlayArea(float) {
    engine::Director::getInstance()->replaceScene(
        engine::TransitionFade::create(0.5f, PlayArea::createScene(), engine::Color3B::WHITE));
}
