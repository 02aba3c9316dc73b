#include "screens/testSplash.h"

#include <algorithm>

#include "DesignFrame.h"
#include "GameConstants.h"
#include "Globals.h"
#include "SceneFlow.h"
#include "engine/base/Log.h"
#include "engine/input/Touch.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "platform/NativeInterface.h"

namespace {
// The widest a splash text may be, as a share of the window's width.
constexpr float kTextWidthShare = 0.9f;
}  // namespace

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

    _label = engine::Label::createWithSystemFont(engine::i18n::tr(kLoadingText), "Arial", 50);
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
    fitText();
}

bool testSplash::showsPopup() const { return getChildByTag(kPopupTag) != nullptr; }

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
        showText(kRetryText);
    }
}

void testSplash::onTouchEnded(const engine::Vec2& location) {
    engine::log("Vec2(%.0f,%.0f)", location.x, location.y);
    if (!_waitingForRetry || showsPopup()) return;
    _waitingForRetry = false;
    showText(kLoadingText);
    requestUnpacking(0);
}

void testSplash::showText(const char* text) {
    _text = text;
    _label->setString(engine::i18n::tr(text));
    fitText();
}

void testSplash::onLanguageChanged() {
    Layer::onLanguageChanged();
    showText(_text);
}

// The label is scaled by Yfactor as designed, and less when the text would not fit between the
// window's edges around its design point: the retry message is wider than a 1024-point window at
// the designed size, and in a portrait window the design point lies right of the middle.
void testSplash::fitText() {
    const float x = _label->getPosition().x;
    const float widest = 2 * std::min(x, engine::Director::getInstance()->getWinSize().width - x) * kTextWidthShare;
    const float natural = _label->getContentSize().width;
    _label->setScale(natural * Yfactor() > widest ? widest / natural : Yfactor());
}

// A grown-up answering the gate or in the panel keeps the splash up until they are done.
void testSplash::RedirectLevel(float) {
    if (showsPopup()) {
        schedule(
            [this](float dt) {
                if (showsPopup()) return;
                unschedule("redirectAfterPopup");
                RedirectLevel(dt);
            },
            0.2f, "redirectAfterPopup");
        return;
    }
    SceneFlow::goTo(SceneChange::Unpacked);
}
