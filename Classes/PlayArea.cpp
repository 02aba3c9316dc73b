/*
 * Shows the park picture with a back button that fades to a new title scene. init builds both
 * sprites and routes touches through the layer's space into onTouchesBegan, which handles one
 * touch at a time despite its plural name.
 */
#include "PlayArea.h"

#include "DesignFrame.h"
#include "MainScreen.h"
#include "SceneFlow.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/Touch.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

engine::Scene* PlayArea::createScene() {
    engine::Scene* scene = engine::Scene::create();
    if (PlayArea* layer = create()) scene->addChild(layer);
    return scene;
}

PlayArea* PlayArea::create() { return engine::createAndInit(new PlayArea()); }

bool PlayArea::init() {
    if (!Layer::init()) return false;
    engine::Size size = engine::Director::getInstance()->getWinSize();
    auto* background = engine::Sprite::create("bg.jpg");
    background->setPosition(size.width / 2, size.height / 2);
    // Each axis gets its own factor, so the picture is stretched to the window and not cropped. A
    // 1024 by 768 window gives 0.32 across and 0.384 down.
    background->setScale(size.width / 3200, size.height / 2000);
    addChild(background, -100, 0);
    _back = engine::Sprite::create("btn_back.png");
    _back->setPosition(designPoint(45.5f, 720));
    _back->setScale(Yfactor());
    addChild(_back, 110);

    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [this](engine::Touch* touch, engine::Event*) {
        return onTouchesBegan(convertTouchToNodeSpace(touch));
    };
    auto* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    dispatcher->addEventListenerWithSceneGraphPriority(listener, this);
    dispatcher->setEnabled(true);
    return true;
}

bool PlayArea::onTouchesBegan(const engine::Vec2& location) {
    // The bounding box is in the layer's space, which is why the listener converts the touch
    // first.
    if (_back->getBoundingBox().containsPoint(location)) {
        prepareTappedSceneChange();
        engine::Director::getInstance()->replaceScene(engine::TransitionFade::create(0.5f, MainScreen::createScene()));
    }
    return true;
}
