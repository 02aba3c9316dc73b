/*
 * Shows a board with three buttons over a darkening picture and carries out the grown-up's answer.
 * init() builds the nodes, places them and starts listening; onTouchBegan() maps a touch to the
 * canvas and acts on the button hit. Close and more both go through leave(), which blocks further
 * answers and schedules the removal, while quit goes to the application and leaves the panel
 * standing. Places are design points on the canvas, so a new window size only needs placeNodes()
 * again.
 */
#include "screens/RestChoice.h"

#include <algorithm>

#include "DesignFrame.h"
#include "PlayTime.h"
#include "effects/EffectHelpers.h"
#include "engine/action/Actions.h"
#include "engine/app/Application.h"
#include "engine/base/Log.h"
#include "engine/input/Touch.h"
#include "engine/locale/Catalogue.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "screens/SettingScreen.h"

namespace {

const char* const kFont = "FRAHV.TTF";
const engine::Color3B kTextColour(96, 64, 40);
const char* const kTitleText = N_("Play time is over for today.");
const char* const kMoreText = N_("Ten more minutes");

// Design points of the panel's canvas; the board is drawn at 1x and shown at half its size.
constexpr float kBoardScale = 0.5f, kMoreScale = 0.6f;
const engine::Vec2 kBoardPlace(512, 384), kTitlePlace(512, 480), kMorePlace(422, 380), kQuitPlace(602, 380),
    kClosePlace(724, 512);
// Measured from a button's centre down to its caption's centre: the buttons at y 380 have captions
// at 318.
constexpr float kCaptionBelow = 62;
// The texts' boxes, design units.
const engine::Size kTitleBox(420, 44), kCaptionBox(170, 44);

}  // namespace

RestChoice* RestChoice::create() { return engine::createWith(new RestChoice(), &RestChoice::init); }

bool RestChoice::init() {
    if (!Layer::init()) return false;
    _overlay = engine::Sprite::create("overlay.png");
    // A child of the layer and not of the canvas, because it has to cover the whole window
    // whatever the canvas is fitted to.
    addChild(_overlay);
    _canvas = engine::Node::create();
    addChild(_canvas);
    _board = engine::Sprite::create("bg_grownups_board.png");
    _more = engine::Sprite::create("btn_play.png");
    _quit = engine::Sprite::create("btn_back.png");
    _close = engine::Sprite::create("btn_close.png");
    // The board comes first so that the buttons, added at the same order, are drawn over it.
    for (engine::Sprite* picture : {_board, _more, _quit, _close}) _canvas->addChild(picture);
    _title = addText(engine::i18n::tr(kTitleText), 30, kTitleBox);
    _moreCaption = addText(engine::i18n::tr(kMoreText), 22, kCaptionBox);
    _quitCaption = addText(engine::i18n::trc("button", SettingScreen::kQuitText), 22, kCaptionBox);
    // Needs every picture and caption to exist already, as it sets them all without a check.
    placeNodes();

    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [this](engine::Touch* touch, engine::Event* event) { return onTouchBegan(touch, event); };
    auto* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    dispatcher->addEventListenerWithSceneGraphPriority(listener, this);
    // The listener gets no touches while the dispatcher is disabled, so it is switched on here.
    dispatcher->setEnabled(true);
    return true;
}

engine::Label* RestChoice::addText(const std::string& text, float size, const engine::Size& box) {
    engine::Label* label = engine::Label::createWithTTF(text, kFont, size, box, engine::TextHAlignment::CENTER,
                                                        engine::TextVAlignment::CENTER);
    label->setColor(kTextColour);
    _canvas->addChild(label);
    return label;
}

void RestChoice::onWindowResized(const engine::Size& windowSize) {
    setContentSize(windowSize);
    for (engine::Sprite* button : {_more, _quit, _close}) button->stopAllActions();
    placeNodes();
    Layer::onWindowResized(windowSize);
}

void RestChoice::placeNodes() {
    const engine::Size window = engine::Director::getInstance()->getWinSize();
    _overlay->setPosition(window.width / 2, window.height / 2);
    // The larger ratio covers the window both ways: a 1000 by 800 picture in a 2000 by 800 window
    // is scaled by 2, not 1, and runs over at top and bottom.
    _overlay->setScale(
        std::max(window.width / _overlay->getContentSize().width, window.height / _overlay->getContentSize().height));
    DesignFrame::ofWindow().fitCanvas(_canvas);
    _board->setPosition(kBoardPlace);
    _board->setScale(kBoardScale);
    _title->setPosition(kTitlePlace);
    _more->setPosition(kMorePlace);
    _more->setScale(kMoreScale);
    _quit->setPosition(kQuitPlace);
    _close->setPosition(kClosePlace);
    _moreCaption->setPosition(kMorePlace.x, kMorePlace.y - kCaptionBelow);
    _quitCaption->setPosition(kQuitPlace.x, kQuitPlace.y - kCaptionBelow);
}

bool RestChoice::onTouchBegan(engine::Touch* touch, engine::Event*) {
    // Between an answer and the removal, touches are claimed and ignored, so a quick second tap
    // cannot grant another ten minutes.
    if (_leaving) return true;
    const engine::Vec2 location = _canvas->convertToNodeSpace(touch->getLocation());
    if (_close->getBoundingBox().containsPoint(location)) {
        playSoundEffect("btn.mp3");
        // There is no return after a hit; the touch goes on to the tests below, and the function
        // always ends by claiming it.
        leave();
    }
    if (_more->getBoundingBox().containsPoint(location)) {
        playSoundEffect("btn.mp3");
        engine::log("End of play time: ten more minutes");
        leave();
        // leave() has only scheduled the removal, so the panel is still there while the extra time
        // is granted.
        PlayTime::playTenMinutesMore();
    }
    if (_quit->getBoundingBox().containsPoint(location)) {
        playSoundEffect("btn.mp3");
        engine::log("End of play time: quit");
        // With no application instance, the tap just plays its sound and writes the log line;
        // _leaving stays false, so the buttons keep answering.
        if (engine::Application* application = engine::Application::getInstance()) application->quit();
    }
    return true;
}

// Gone at the next step, so that the park under it answers again from the next touch on.
void RestChoice::leave() {
    _leaving = true;
    runAction(engine::RemoveSelf::create());
}
