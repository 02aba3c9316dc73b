#include "screens/testSplash.h"

#include <algorithm>

#include "DesignFrame.h"
#include "GameConstants.h"
#include "Globals.h"
#include "SceneFlow.h"
#include "children/Family.h"
#include "engine/base/Log.h"
#include "engine/input/Touch.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "platform/NativeInterface.h"

namespace {
// The text stands over the bottom edge; its box is a share of the window's width.
const engine::Vec2 kTextPlace(512, 100);
constexpr float kTextWidthShare = 0.9f;
constexpr float kTextHeight = 70;  // design units
}  // namespace

engine::Scene* testSplash::createScene() {
    engine::Scene* scene = engine::Scene::create();
    if (testSplash* layer = create()) scene->addChild(layer);
    return scene;
}

testSplash* testSplash::create() { return engine::createWith(new testSplash(), &testSplash::init); }

bool testSplash::init() {
    if (!Layer::init()) return false;
    _back = engine::Sprite::create("SplashAndroid-01.png");
    addChild(_back);
    _front = engine::Sprite::create("SplashAndroid-02.png");
    addChild(_front);

    _label = engine::Label::createWithSystemFont(engine::i18n::tr(kLoadingText), "Arial", 50);
    _label->setColor(engine::Color3B::WHITE);
    _label->setHorizontalAlignment(engine::TextHAlignment::CENTER);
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

// The back picture covers the window, the front one shows whole in the middle (the window's height
// at 1024 x 768), and the text stands on it over the bottom edge at its scale, in a box most of the
// window's width: the retry message is wider than a 1024-point window at its designed size, so it
// wraps or shrinks there.
void testSplash::placeNodes() {
    const DesignFrame frame = DesignFrame::ofWindow();
    const engine::Size window = frame.window(), front = _front->getContentSize();
    _back->setPosition(frame.centre());
    _back->setScale(frame.cover(_back->getContentSize()));
    _front->setPosition(frame.centre());
    _front->setScale(std::min(window.width / front.width, window.height / front.height));
    const float textScale = _front->getScale();
    _label->setPosition(frame.place(Anchor::Bottom, kTextPlace, textScale));
    _label->setDimensions(engine::Size(kTextWidthShare * window.width / textScale, kTextHeight));
    _label->setScale(textScale);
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
}

void testSplash::onLanguageChanged() {
    Layer::onLanguageChanged();
    showText(_text);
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
    SceneFlow::goTo(children::takeParkAtStart() ? SceneChange::ChildsPark : SceneChange::Unpacked);
}
