#include "screens/RestChoice.h"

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

// Design points; the board is drawn at 1x and shown at half its size.
constexpr float kBoardScale = 0.5f;
const engine::Vec2 kBoardPlace(512, 384), kTitlePlace(512, 480), kMorePlace(422, 380), kQuitPlace(602, 380),
    kClosePlace(724, 512);
constexpr float kCaptionBelow = 62;
// The texts' boxes, design units.
const engine::Size kTitleBox(420, 44), kCaptionBox(170, 44);

}  // namespace

RestChoice* RestChoice::create() { return engine::createAndInit(new RestChoice()); }

bool RestChoice::init() {
    if (!Layer::init()) return false;
    _overlay = engine::Sprite::create("overlay.png");
    _board = engine::Sprite::create("bg_grownups_board.png");
    _more = engine::Sprite::create("btn_play.png");
    _quit = engine::Sprite::create("btn_back.png");
    _close = engine::Sprite::create("btn_close.png");
    for (engine::Sprite* picture : {_overlay, _board, _more, _quit, _close}) addChild(picture);
    _title = addText(engine::i18n::tr(kTitleText), 30, kTitleBox);
    _moreCaption = addText(engine::i18n::tr(kMoreText), 22, kCaptionBox);
    _quitCaption = addText(engine::i18n::trc("button", SettingScreen::kQuitText), 22, kCaptionBox);
    placeNodes();

    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [this](engine::Touch* touch, engine::Event* event) { return onTouchBegan(touch, event); };
    auto* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    dispatcher->addEventListenerWithSceneGraphPriority(listener, this);
    dispatcher->setEnabled(true);
    return true;
}

engine::Label* RestChoice::addText(const std::string& text, float size, const engine::Size& box) {
    engine::Label* label = engine::Label::createWithTTF(text, kFont, size, box, engine::TextHAlignment::CENTER,
                                                        engine::TextVAlignment::CENTER);
    label->setColor(kTextColour);
    addChild(label);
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
    _overlay->setScale(Xfactor());
    _board->setPosition(designPoint(kBoardPlace.x, kBoardPlace.y));
    _board->setScale(kBoardScale * Yfactor());
    _title->setPosition(designPoint(kTitlePlace.x, kTitlePlace.y));
    _more->setPosition(designPoint(kMorePlace.x, kMorePlace.y));
    _more->setScale(0.6f * Yfactor());
    _quit->setPosition(designPoint(kQuitPlace.x, kQuitPlace.y));
    _close->setPosition(designPoint(kClosePlace.x, kClosePlace.y));
    _moreCaption->setPosition(designPoint(kMorePlace.x, kMorePlace.y - kCaptionBelow));
    _quitCaption->setPosition(designPoint(kQuitPlace.x, kQuitPlace.y - kCaptionBelow));
    for (engine::Node* node :
         {static_cast<engine::Node*>(_title), static_cast<engine::Node*>(_quit), static_cast<engine::Node*>(_close),
          static_cast<engine::Node*>(_moreCaption), static_cast<engine::Node*>(_quitCaption)})
        node->setScale(Yfactor());
}

bool RestChoice::onTouchBegan(engine::Touch* touch, engine::Event*) {
    if (_leaving) return true;
    const engine::Vec2 location = convertTouchToNodeSpace(touch);
    if (_close->getBoundingBox().containsPoint(location)) {
        playSoundEffect("btn.mp3");
        leave();
    }
    if (_more->getBoundingBox().containsPoint(location)) {
        playSoundEffect("btn.mp3");
        engine::log("End of play time: ten more minutes");
        leave();
        PlayTime::playTenMinutesMore();
    }
    if (_quit->getBoundingBox().containsPoint(location)) {
        playSoundEffect("btn.mp3");
        engine::log("End of play time: quit");
        if (engine::Application* application = engine::Application::getInstance()) application->quit();
    }
    return true;
}

// Gone at the next step, so that the park under it answers again from the next touch on.
void RestChoice::leave() {
    _leaving = true;
    runAction(engine::RemoveSelf::create());
}
