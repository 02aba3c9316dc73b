/*
 * Builds the picture, title, spinner and label in init, then waits for a timer to hand over to
 * SceneFlow. One function, placeNodes, does the whole layout from the window's current size, so
 * init and every resize go through it. Leaving has two stages: the timer calls openPlayArea, and
 * while a child tagged kPopupTag is there, openPlayArea polls until it is gone before it changes
 * the scene.
 */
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

namespace {
const engine::Vec2 kTitlePlace(512, 571), kSpinnerPlace(512, 260), kLabelPlace(512, 150);
const engine::Size kLabelBox(600, 70);  // design units, where the text wraps or shrinks
}  // namespace

engine::Scene* LoadingScreen::createScene() {
    engine::Scene* scene = engine::Scene::create();
    if (LoadingScreen* layer = create()) scene->addChild(layer);
    return scene;
}

LoadingScreen* LoadingScreen::create() { return engine::createWith(new LoadingScreen(), &LoadingScreen::init); }

bool LoadingScreen::init() {
    if (!Layer::init()) return false;
    _background = engine::Sprite::create("loading_screen_bg.jpg");
    addChild(_background, 0);
    _title = engine::Sprite::create("title.png");
    addChild(_title, 0, 0);
    _spinner = engine::Sprite::create("loading.png");
    addChild(_spinner, 1);
    // One full turn takes 20 seconds, 18 degrees a second, and repeats for as long as the screen
    // lives.
    _spinner->runAction(engine::RepeatForever::create(engine::RotateBy::create(20, 360)));
    _label = engine::Label::createWithTTF(engine::i18n::tr("Loading..."), "FRAHV.TTF", 50, kLabelBox,
                                          engine::TextHAlignment::CENTER, engine::TextVAlignment::CENTER);
    _label->setColor(engine::Color3B(255, 39, 69));
    addChild(_label);
    // Needs all four nodes to exist, as it reads the pictures' content sizes.
    placeNodes();

    auto* listener = engine::EventListenerTouchOneByOne::create();
    // Claims each touch offered to it and does nothing with it.
    listener->onTouchBegan = [](engine::Touch*, engine::Event*) { return true; };
    auto* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    dispatcher->addEventListenerWithSceneGraphPriority(listener, this);
    dispatcher->setEnabled(true);

    scheduleOnce([this](float dt) { openPlayArea(dt); }, 1.5f, "play");
    return true;
}

// Only the text changes. The layout reserves kLabelBox whatever the text is, so no new placing is
// needed.
void LoadingScreen::onLanguageChanged() {
    _label->setString(engine::i18n::tr("Loading..."));
    Layer::onLanguageChanged();
}

void LoadingScreen::onWindowResized(const engine::Size& windowSize) {
    setContentSize(windowSize);
    placeNodes();
    Layer::onWindowResized(windowSize);
}

// The title, the spinner and the label stand together in the middle of the window, as large as
// fits up to their designed size, and larger in a larger window.
void LoadingScreen::placeNodes() {
    const DesignFrame frame = DesignFrame::ofWindow();
    const DesignBox title{Anchor::Centre, kTitlePlace, _title->getContentSize()};
    const DesignBox spinner{Anchor::Centre, kSpinnerPlace, _spinner->getContentSize()};
    const DesignBox label{Anchor::Centre, kLabelPlace, kLabelBox};
    // One scale for all three boxes keeps their distances in proportion. The label counts with its
    // fixed box, not its text, so the scale is the same in every language.
    const float scale = frame.controlScale({title, spinner, label});
    _background->setPosition(frame.centre());
    _background->setScale(frame.cover(_background->getContentSize()));
    _title->setPosition(frame.place(Anchor::Centre, kTitlePlace, scale));
    _title->setScale(scale);
    _spinner->setPosition(frame.place(Anchor::Centre, kSpinnerPlace, scale));
    _spinner->setScale(scale);
    _label->setPosition(frame.place(Anchor::Centre, kLabelPlace, scale));
    _label->setScale(scale);
}

// A grown-up answering the gate or in the panel keeps the loading screen up until they are done.
void LoadingScreen::openPlayArea(float) {
    if (getChildByTag(kPopupTag)) {
        // Looks again every 0.2 s, so the screen leaves at most about that long after the popup
        // has closed.
        schedule(
            [this](float dt) {
                if (getChildByTag(kPopupTag)) return;
                // Stopped before going on, so that the change of scene is asked for once and not
                // at every further tick.
                unschedule("playAfterPopup");
                openPlayArea(dt);
            },
            0.2f, "playAfterPopup");
        return;
    }
    SceneFlow::goTo(SceneChange::Loaded);
}
