#include "screens/PopUpScene.h"

#include <cstdlib>

#include "DesignFrame.h"
#include "GameConstants.h"
#include "GateRest.h"
#include "effects/CustomActions.h"
#include "effects/EffectHelpers.h"
#include "engine/action/Actions.h"
#include "engine/action/Eases.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/input/Touch.h"
#include "engine/locale/Catalogue.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "screens/PictureText.h"
#include "screens/SettingScreen.h"

namespace {

constexpr int kCloseZOrder = 200;
constexpr float kFontSize = 60;
// The heading on the panel's picture, above the question's fields and clear of the close button.
constexpr PictureText kHeadingText{290, 56, 400, 56, 36};
const engine::Color3B kHeadingColour(36, 82, 150);
const char* const kFont = "FRAHV.TTF";

// The keypad in the reference picture's space: 1 to 9 in rows of three from the bottom, then
// the 0 key, clear and submit in a column on the right.
constexpr float kGridLeft = 373, kGridBottom = 211, kGridStep = 91;
const engine::Vec2 kZeroKey(650, 302), kClearKey(650, 393), kSubmitKey(650, 210.09f);
const engine::Vec2 kPanelCentre(512, 384), kCloseKey(758.5f, 614);
constexpr int kZeroButton = 10;

// i is the button number, counted from 1. Button 5 is in column 4 % 3 = 1 and row 4 / 3 = 1, so it
// stands at (373 + 91, 211 + 91) = (464, 302).
engine::Vec2 keyPosition(int i) {
    if (i <= 9)
        return engine::Vec2(kGridLeft + kGridStep * float((i - 1) % 3), kGridBottom + kGridStep * float((i - 1) / 3));
    if (i == kZeroButton) return kZeroKey;
    return i == PopUpScene::kClearTag ? kClearKey : kSubmitKey;
}

// The count of wrong answers in a row outlives every gate.
int wrongInARow = 0;

void startRest() {
    wrongInARow = 0;
    engine::log("Parental gate: %d wrong answers in a row, resting for %.0f s", PopUpScene::kWrongAnswersBeforeRest,
                double(GateRest::kSeconds));
    GateRest::start();
}

}  // namespace

PopUpScene* PopUpScene::create() { return engine::createWith(new PopUpScene(), &PopUpScene::init); }

void PopUpScene::forgetWrongAnswers() {
    wrongInARow = 0;
    GateRest::forget();
}

bool PopUpScene::init() {
    if (!Layer::init()) return false;

    _overlay = engine::Sprite::create("overlay.png");
    addChild(_overlay, 0);

    // Only a frame of reference for the quiz layout; it is never drawn.
    _reference = createSprite(this, "white.png", engine::Vec2(), 0, -100);
    _reference->setVisible(false);

    _panel = engine::Sprite::create("bg_verify.png");
    addChild(_panel, 0);
    _heading = addPictureText(_panel, kHeadingText, kHeadingColour);
    _heading->setString(engine::i18n::tr("Grown-ups only"));
    layOut();

    askQuestion();
    buildKeypad();
    registerTouchListener();

    _answer = addLabel("", 640.492f, 503);
    _digitCount = 0;
#ifndef NDEBUG
    // Debug builds only: a child could read the answer from the log.
    engine::log("CorrctAns = %d", _correctAnswer);
#endif

    _close = engine::Sprite::create("btn_close.png");
    addChild(_close, kCloseZOrder);
    placeNodes();
    return true;
}

void PopUpScene::onWindowResized(const engine::Size& windowSize) {
    setContentSize(windowSize);
    for (engine::Sprite* button : _keypad) button->stopAllActions();  // a pulse would end at the old scale
    layOut();
    placeNodes();
    Layer::onWindowResized(windowSize);
}

void PopUpScene::onLanguageChanged() {
    _heading->setString(engine::i18n::tr("Grown-ups only"));
    placePictureText(_heading, kHeadingText);
    Layer::onLanguageChanged();
}

// The gate stands in the middle of the window, its panel (the close button on its corner) as large
// as fits up to its designed size, and larger in a larger window.
void PopUpScene::layOut() {
    const DesignFrame frame = DesignFrame::ofWindow();
    _scale = frame.controlScale({{Anchor::Centre, kPanelCentre, _panel->getContentSize()}});
}

void PopUpScene::placeNodes() {
    const DesignFrame frame = DesignFrame::ofWindow();
    _overlay->setPosition(frame.centre());
    _overlay->setScale(frame.cover(_overlay->getContentSize()));
    _reference->setPosition(frame.centre());
    _reference->setScale(_scale);
    _panel->setPosition(localPoint(kPanelCentre.x, kPanelCentre.y));
    _panel->setScale(_scale);
    for (int i = 0; i < _labelCount; ++i) {
        _labelPlaces[i].label->setPosition(localPoint(_labelPlaces[i].local.x, _labelPlaces[i].local.y));
        _labelPlaces[i].label->setScale(_scale);
    }
    for (int i = 1; i <= kKeyCount; ++i) {
        _keypad[i - 1]->setPosition(localPoint(keyPosition(i).x, keyPosition(i).y));
        _keypad[i - 1]->setScale(_scale);
    }
    _close->setPosition(localPoint(kCloseKey.x, kCloseKey.y));
    _close->setScale(_scale);
}

// Maps a point in the reference picture's own space to this layer. Distances scale with the
// sprite: keys 91 apart stand 45.5 apart when the factor is 0.5.
engine::Vec2 PopUpScene::localPoint(float x, float y) const {
    return _reference->getNodeToParentTransform().transformPoint(engine::Vec2(x, y));
}

engine::Label* PopUpScene::addLabel(const std::string& text, float x, float y) {
    engine::Label* label = engine::Label::createWithTTF(text, kFont, kFontSize, engine::Size(),
                                                        engine::TextHAlignment::LEFT, engine::TextVAlignment::TOP);
    label->setPosition(localPoint(x, y));
    addChild(label, 0);
    label->setScale(_scale);
    _labelPlaces[_labelCount++] = {label, engine::Vec2(x, y)};
    return label;
}

void PopUpScene::askQuestion() {
    const int a = engine::randomInt(2, 9);
    const int b = engine::randomInt(2, 9);
    const int op = engine::randomInt(1, 2);
    // With 7 and 8 the answer is 15 or 56. Even 9 * 9 = 81 fits the two digits typeDigit accepts;
    // larger operands could make a question impossible to answer.
    _correctAnswer = op == 1 ? a + b : a * b;

    _firstOperand = addLabel(engine::stringFormat("%d", a), 394.478f, 503);
    _secondOperand = addLabel(engine::stringFormat("%d", b), 497.479f, 503);
    _equals = addLabel("=", 570, 503);
    // The star sits lower than the plus so that both look centred on the line.
    _operator = op == 1 ? addLabel("+", 445.479f, 503) : addLabel("*", 445.479f, 493);
}

void PopUpScene::buildKeypad() {
    for (int i = 1; i <= kKeyCount; ++i) {
        engine::Sprite* button = engine::Sprite::create(engine::stringFormat("btn_%d.png", i));
        addChild(button, 0);
        button->setTag(i);
        _keypad[i - 1] = button;
    }
    // Button 10 is the 0 key. Its tag becomes the digit it types, while its number still selects
    // its picture, place and sound.
    _keypad[kZeroButton - 1]->setTag(0);
}

void PopUpScene::registerTouchListener() {
    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [this](engine::Touch* touch, engine::Event* event) { return onTouchBegan(touch, event); };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
}

void PopUpScene::runKeyPulse(engine::Node* button) {
    button->runAction(
        engine::Sequence::create(engine::ScaleTo::create(0.2f, 0.97f * _scale), engine::ScaleTo::create(0.2f, _scale)));
}

bool PopUpScene::onTouchBegan(engine::Touch* touch, engine::Event*) {
    // With another popup on top of the gate the touch is left unclaimed.
    if (getChildByTag(kParkPopupTag) || getChildByTag(kPopupTag)) return false;
    const engine::Vec2 location = convertTouchToNodeSpace(touch);
    // After a final answer the gate lives on until its removal action runs; touches in that time
    // are claimed but do nothing, so no answer counts twice.
    if (_leaving) return true;

    if (_close->getBoundingBox().containsPoint(location)) {
        playSoundEffect("btn.mp3");
        removeFromParent();  // this gate may be gone now: nothing of it is touched after
        return true;
    }

    for (int i = 1; i <= kKeyCount; ++i)
        if (_keypad[i - 1]->getBoundingBox().containsPoint(location)) return pressButton(i);
    return true;
}

void PopUpScene::keyPressed(engine::Key key) {
    if (getChildByTag(kParkPopupTag) || getChildByTag(kPopupTag) || _leaving) return;
    // A negative result means the key is not a digit. Digit 0 maps to button 10, the others to the
    // button of the same number.
    const int digit = engine::digitOf(key);
    if (digit >= 0)
        pressButton(digit == 0 ? kZeroButton : digit);
    else if (key == engine::Key::Backspace)
        pressButton(kClearTag);
    else if (key == engine::Key::Enter)
        pressButton(kSubmitTag);
}

// i runs from 1 to kKeyCount, one more than the array index. The result is false only when a digit
// is refused because the entry is full.
bool PopUpScene::pressButton(int i) {
    engine::Sprite* button = _keypad[i - 1];
    playSoundEffect("btn.mp3");
    switch (button->getTag()) {
    case kClearTag:
        runKeyPulse(button);
        clearEntry();
        return true;
    case kSubmitTag:
        runKeyPulse(button);
        submit();
        return true;
    default: return typeDigit(i, button->getTag());
    }
}

// The count and the text must be reset together: typeDigit goes by the count, submit by the text.
void PopUpScene::clearEntry() {
    _digitCount = 0;
    _answer->setString("");
}

// The grown-ups' panel (or the panel set for this gate) takes the gate's place, under the same
// tag and z order, so the screen below goes on ignoring its touches.
void PopUpScene::submit() {
    const int value = std::atoi(_answer->getString().c_str());
    engine::log("%d", value);
    if (value != _correctAnswer) {
        answeredWrong();
        return;
    }
    engine::log("Ans IS Right");
    wrongInARow = 0;
    _leaving = true;
    engine::Layer* panel = _rightAnswerPanel ? _rightAnswerPanel() : SettingScreen::create();
    if (panel) getParent()->addChild(panel, getLocalZOrder(), getTag());
    playSoundEffect("popup_in.mp3");
    runAction(engine::Sequence::create(engine::EaseBackInOut::create(engine::ScaleTo::create(0, 0)),
                                       engine::RemoveSelf::create()));
}

void PopUpScene::answeredWrong() {
    clearEntry();
    engine::log("Wrong Ans");
    engine::log("Wrong Ans");
    if (++wrongInARow < kWrongAnswersBeforeRest) {
        runAction(FShake::actionWithDuration(1.0f, 10.0f));
        return;
    }
    startRest();
    _leaving = true;
    runAction(engine::RemoveSelf::create());
}

bool PopUpScene::typeDigit(int buttonNumber, int digit) {
    // A third digit is dropped without its tap sound or pulse; the entry stays as it was.
    if (_digitCount == 2) return false;
    playSoundEffect(engine::stringFormat("g6_tap_%d.mp3", buttonNumber));
    runKeyPulse(_keypad[buttonNumber - 1]);
    _digits[_digitCount++] = digit;
    // The text is rebuilt from the stored digits: 1 then 5 shows "15". A leading zero is kept on
    // screen but does not matter to submit, which reads "07" as 7.
    std::string text;
    for (int k = 0; k < _digitCount; ++k) text += engine::stringFormat("%d", _digits[k]);
    _answer->setString(text);
    return true;
}
