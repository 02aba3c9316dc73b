/*
 * Builds a page of limit buttons on a canvas fitted to the window and keeps it in step with
 * PlayTime. init() makes the nodes, then places them, then marks the current limit. A touch is
 * converted to canvas coordinates and tested against the close button and the choices; a hit on a
 * choice stores the limit for the current child and calls showState(), which reads it back.
 * Buttons and PlayTime::kLimitChoices share one index, so their order must stay the same.
 */
#include "screens/PlayTimePanel.h"

#include <string>

#include "DesignFrame.h"
#include "PlayTime.h"
#include "children/Family.h"
#include "effects/EffectHelpers.h"
#include "engine/action/Actions.h"
#include "engine/base/Log.h"
#include "engine/input/Touch.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"

namespace {

const char* const kFont = "FRAHV.TTF";
const engine::Color3B kTextColour(96, 64, 40);
// Only marked for translation here; init() looks the words up with tr() when the page is built.
const char* const kPerDayText = N_("Minutes of play a day");
// TRANSLATORS: the choice of no limit on play time, on a small round button.
const char* const kOffText = NC_("button", "Off");
const char* const kChoice = "btn_choice.png";
const char* const kChosen = "btn_choice_on.png";

// Design points of the page's canvas; the board is drawn at 1x.
constexpr float kBoardScale = 0.8f;
// Here y grows upwards: the title at 560 stands above the row of choices at 400 and the played
// line at 300.
const engine::Vec2 kTitlePlace(512, 560), kPerDayPlace(512, 490), kPlayedPlace(512, 300), kClosePlace(860, 580);
constexpr float kChoiceY = 400, kChoiceStep = 96, kChoiceScale = 0.8f;

// The time as hours and minutes, "0:12".
std::string playedText(int seconds) {
    // Whole minutes only, the rest is dropped: 3725 seconds give 62 minutes, shown as "1:02".
    const int minutes = seconds / 60;
    const std::string clock = engine::stringFormat("%d:%02d", minutes / 60, minutes % 60);
    // TRANSLATORS: %1$s is the time played today as hours and minutes, "0:12".
    return engine::stringFormat(engine::i18n::tr("Played today: %1$s"), clock.c_str());
}

// The texts' boxes, design units.
const engine::Size kTitleBox(420, 50), kLineBox(600, 36), kChoiceBox(80, 50);

}  // namespace

PlayTimePanel* PlayTimePanel::create() { return engine::createWith(new PlayTimePanel(), &PlayTimePanel::init); }

bool PlayTimePanel::init() {
    if (!Layer::init()) return false;
    _canvas = engine::Node::create();
    addChild(_canvas);
    _board = engine::Sprite::create("bg_grownups_board.png");
    _canvas->addChild(_board);
    _title = addText(engine::i18n::tr(kTitleText), 36, kTitleBox, _canvas);
    _perDay = addText(engine::i18n::tr(kPerDayText), 24, kLineBox, _canvas);
    for (int minutes : PlayTime::kLimitChoices) {
        engine::Sprite* choice = engine::Sprite::create(kChoice);
        _canvas->addChild(choice);
        // A limit of 0 minutes stands for no limit, so it is captioned with a word instead of a
        // number.
        const std::string text = minutes ? std::to_string(minutes) : engine::i18n::trc("button", kOffText);
        engine::Label* caption = addText(text, 40, kChoiceBox, choice);
        caption->setColor(engine::Color3B::WHITE);
        // Set in the button's own unscaled pixels, so the caption moves and scales with its button
        // and placeNodes() need not touch it.
        caption->setPosition(choice->getContentSize().width / 2, choice->getContentSize().height / 2);
        _choices.push_back(choice);
    }
    _played = addText("", 24, kLineBox, _canvas);
    _close = engine::Sprite::create("btn_close.png");
    _canvas->addChild(_close);
    placeNodes();
    // Comes after the loop and the played label, since it changes the textures of the one and the
    // text of the other.
    showState();

    auto* listener = engine::EventListenerTouchOneByOne::create();
    // Touches claimed by onTouchBegan() go no further, so the panel under this page does not react
    // to them.
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](engine::Touch* touch, engine::Event* event) { return onTouchBegan(touch, event); };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
    return true;
}

engine::Label* PlayTimePanel::addText(const std::string& text, float size, const engine::Size& box,
                                      engine::Node* parent) {
    engine::Label* label = engine::Label::createWithTTF(text, kFont, size, box, engine::TextHAlignment::CENTER,
                                                        engine::TextVAlignment::CENTER);
    label->setColor(kTextColour);
    // Order 1 draws the text above pictures added to the same parent at the default order, even
    // ones added later.
    parent->addChild(label, 1);
    return label;
}

void PlayTimePanel::onWindowResized(const engine::Size& windowSize) {
    setContentSize(windowSize);
    for (engine::Sprite* choice : _choices) choice->stopAllActions();
    placeNodes();
    Layer::onWindowResized(windowSize);
}

void PlayTimePanel::placeNodes() {
    DesignFrame::ofWindow().fitCanvas(_canvas);
    _board->setPosition(512, 384);
    _board->setScale(kBoardScale);
    _title->setPosition(kTitlePlace);
    _perDay->setPosition(kPerDayPlace);
    _played->setPosition(kPlayedPlace);
    _close->setPosition(kClosePlace);
    // Centres the row on x 512 for any number of buttons: three would stand at 416, 512 and 608.
    const float first = 512 - kChoiceStep * float(_choices.size() - 1) / 2;
    for (size_t i = 0; i < _choices.size(); ++i) {
        _choices[i]->setPosition(first + kChoiceStep * float(i), kChoiceY);
        _choices[i]->setScale(kChoiceScale);
    }
}

void PlayTimePanel::showState() {
    const children::Animal& child = children::currentChild();
    const int limit = PlayTime::limitMinutes(child);
    // A stored limit that equals none of the choices leaves every button unmarked.
    for (size_t i = 0; i < _choices.size(); ++i)
        _choices[i]->setTexture(PlayTime::kLimitChoices[i] == limit ? kChosen : kChoice);
    _played->setString(playedText(PlayTime::playedSeconds(child)));
}

bool PlayTimePanel::onTouchBegan(engine::Touch* touch, engine::Event*) {
    // Once closing has begun, touches are still claimed but do nothing, so the sound and the
    // removal are not started twice.
    if (_leaving) return true;
    // The buttons' bounding boxes are in the space of their parent, the canvas, so the touch is
    // brought there first.
    const engine::Vec2 location = _canvas->convertToNodeSpace(touch->getLocation());
    if (_close->getBoundingBox().containsPoint(location)) {
        playSoundEffect("btn.mp3");
        _leaving = true;
        // Removal is left to an action, so the page still exists while this handler finishes.
        runAction(engine::RemoveSelf::create());
        return true;
    }
    for (size_t i = 0; i < _choices.size(); ++i) {
        if (!_choices[i]->getBoundingBox().containsPoint(location)) continue;
        playSoundEffect("btn.mp3");
        PlayTime::setLimitMinutes(children::currentChild(), PlayTime::kLimitChoices[i]);
        showState();
        return true;
    }
    return true;
}
