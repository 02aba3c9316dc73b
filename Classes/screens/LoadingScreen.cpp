#include "screens/LoadingScreen.h"

#include "DesignFrame.h"
#include "GameConstants.h"
#include "SceneFlow.h"
#include "engine/action/Actions.h"
#include "engine/locale/Catalogue.h"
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
    _background = engine::Sprite::create("loading_screen_bg.jpg");
    addChild(_background, 0);
    _title = engine::Sprite::create("title.png");
    addChild(_title, 0, 0);
    _spinner = engine::Sprite::create("loading.png");
    addChild(_spinner, 1);
    _spinner->runAction(engine::RepeatForever::create(engine::RotateBy::create(20, 360)));
    _label = engine::Label::createWithTTF(engine::i18n::tr("Loading..."), "FRAHV.TTF", 50, engine::Size(480, 70),
                                          engine::TextHAlignment::CENTER, engine::TextVAlignment::CENTER);
    _label->setColor(engine::Color3B(255, 39, 69));
    addChild(_label);
    placeNodes();

    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [](engine::Touch*, engine::Event*) { return true; };
    auto* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    dispatcher->addEventListenerWithSceneGraphPriority(listener, this);
    dispatcher->setEnabled(true);

    scheduleOnce([this](float dt) { openPlayArea(dt); }, 1.5f, "play");
    return true;
}

void LoadingScreen::onLanguageChanged() {
    _label->setString(engine::i18n::tr("Loading..."));
    Layer::onLanguageChanged();
}

void LoadingScreen::onWindowResized(const engine::Size& windowSize) {
    setContentSize(windowSize);
    placeNodes();
    Layer::onWindowResized(windowSize);
}

void LoadingScreen::placeNodes() {
    const engine::Size size = engine::Director::getInstance()->getWinSize();
    _background->setPosition(size.width / 2, size.height / 2);
    _background->setScale(Xfactor());
    _title->setPosition(designPoint(512, 571));
    _title->setScale(meanFactor());
    _spinner->setPosition(designPoint(512, 260));
    _spinner->setScale(meanFactor());
    _label->setPosition(designPoint(512, 150));
    _label->setScale(meanFactor());
}

// A grown-up answering the gate or in the panel keeps the loading screen up until they are done.
void LoadingScreen::openPlayArea(float) {
    if (getChildByTag(kPopupTag)) {
        schedule(
            [this](float dt) {
                if (getChildByTag(kPopupTag)) return;
                unschedule("playAfterPopup");
                openPlayArea(dt);
            },
            0.2f, "playAfterPopup");
        return;
    }
    SceneFlow::goTo(SceneChange::Loaded);
}
