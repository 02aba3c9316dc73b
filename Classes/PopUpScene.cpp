/*
 * Asks an arithmetic question and reacts to taps on a keypad made of plain sprites. init first
 * sets up _reference, through which localPoint places the other parts, then draws the question and
 * builds the keys. Touches all enter at onTouchBegan, which finds the key under the finger and
 * uses its tag to clear, submit or type. The entry lives in _digits and _digitCount, and the text
 * of _answer is rebuilt from them; submit reads that text back.
 */
#include "PopUpScene.h"

#include <cstdlib>

#include "CustomActions.h"
#include "DesignFrame.h"
#include "EffectHelpers.h"
#include "SettingScreen.h"
#include "engine/action/Actions.h"
#include "engine/action/Eases.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/input/Touch.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"

namespace {

// Tags that mark a popup laid over this one (the play area's and the title screen's).
constexpr int kCelebrationTag = 5000;
constexpr int kTitlePopupTag = 9999;
constexpr int kSettingsZOrder = 999;
constexpr int kCloseZOrder = 200;
constexpr float kFontSize = 60;
const char* const kFont = "FRAHV.TTF";

// The keypad in the reference picture's space: 1 to 9 in rows of three from the bottom, then
// the 0 key, clear and submit in a column on the right.
constexpr float kGridLeft = 373, kGridBottom = 211, kGridStep = 91;
const engine::Vec2 kZeroKey(650, 302), kClearKey(650, 393), kSubmitKey(650, 210.09f);


// Maps button i to its place. For i = 5, column 4 % 3 = 1 and row 4 / 3 = 1 give (464, 302).
// Numbers above 9 go to the right-hand column.
engine::Vec2 keyPosition(int i) {
    if (i <= 9)
        return engine::Vec2(kGridLeft + kGridStep * float((i - 1) % 3), kGridBottom + kGridStep * float((i - 1) / 3));
    if (i == 10) return kZeroKey;
    return i == PopUpScene::kClearTag ? kClearKey : kSubmitKey;
}

}  // namespace

PopUpScene* PopUpScene::create() { return engine::createAndInit(new PopUpScene()); }

bool PopUpScene::init() {
    if (!Layer::init()) return false;
    const float xf = Xfactor(), yf = Yfactor();
    engine::Size size = engine::Director::getInstance()->getWinSize();

    _overlay = engine::Sprite::create("overlay.png");
    _overlay->setPosition(size.width / 2, size.height / 2);
    addChild(_overlay, 0);
    _overlay->setScale(xf, xf);

    // Only a frame of reference for the quiz layout; it is never drawn.
    _reference = createSprite(this, "white.png", designPoint(512, 384), 0, -100);
    // The position and scale must be set before the first localPoint call, since they make up the
    // transform it uses. Hiding the sprite leaves that transform intact.
    _reference->setScale(yf, yf);
    _reference->setVisible(false);

    auto* panel = engine::Sprite::create("bg_verify.png");
    panel->setPosition(localPoint(512, 384));
    addChild(panel, 0);
    panel->setScale(yf, yf);

    // The question, the keys and the labels all call localPoint, so none of them can be built
    // before _reference.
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
    _close->setPosition(localPoint(758.5f, 614));
    addChild(_close, kCloseZOrder);
    _close->setScale(xf);
    return true;
}

// Runs the point through the reference sprite's position and scale, giving a position in this
// layer. Parts placed this way keep their distances to each other in proportion to Yfactor.
engine::Vec2 PopUpScene::localPoint(float x, float y) const {
    return _reference->getNodeToParentTransform().transformPoint(engine::Vec2(x, y));
}

engine::Label* PopUpScene::addLabel(const std::string& text, float x, float y) {
    engine::Label* label = engine::Label::createWithTTF(text, kFont, kFontSize, engine::Size(),
                                                        engine::TextHAlignment::LEFT, engine::TextVAlignment::TOP);
    label->setPosition(localPoint(x, y));
    addChild(label, 0);
    label->setScale(Yfactor());
    return label;
}

// Sums run from 4 to 18 and products from 4 to 81, so two digits are enough for each question. It
// is called once, from init, and the question stays the same after a wrong answer.
void PopUpScene::askQuestion() {
    const int a = engine::randomInt(2, 9);
    const int b = engine::randomInt(2, 9);
    const int op = engine::randomInt(1, 2);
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
        button->setPosition(localPoint(keyPosition(i).x, keyPosition(i).y));
        addChild(button, 0);
        button->setScale(Yfactor());
        button->setTag(i);
        _keypad[i - 1] = button;
    }
    // Index 9 is button 10. Its tag becomes the digit it types, while its picture and its tap
    // sound keep the number 10.
    _keypad[9]->setTag(0);
}

void PopUpScene::registerTouchListener() {
    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [this](engine::Touch* touch, engine::Event* event) { return onTouchBegan(touch, event); };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
}

// Both scales are absolute, so a pulse started while another is running still aims for the normal
// size of yf.
void PopUpScene::runKeyPulse(engine::Node* button) {
    const float yf = Yfactor();
    button->runAction(
        engine::Sequence::create(engine::ScaleTo::create(0.2f, 0.97f * yf), engine::ScaleTo::create(0.2f, yf)));
}

bool PopUpScene::onTouchBegan(engine::Touch* touch, engine::Event*) {
    // A popup with one of these tags among the gate's children makes it leave touches unclaimed.
    if (getChildByTag(kCelebrationTag) || getChildByTag(kTitlePopupTag)) return false;
    const engine::Vec2 location = convertTouchToNodeSpace(touch);

    if (_close->getBoundingBox().containsPoint(location)) {
        playSoundEffect("btn.mp3");
        removeFromParent();  // this gate may be gone now: nothing of it is touched after
        return true;
    }

    for (int i = 1; i <= kKeyCount; ++i) {
        engine::Sprite* button = _keypad[i - 1];
        // The first key whose box holds the point wins; a touch that meets no key falls through to
        // the end and is still claimed.
        if (!button->getBoundingBox().containsPoint(location)) continue;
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
        default:
            // Both numbers are passed because they differ for the 0 key: i is 10 and the tag is 0.
            return typeDigit(i, button->getTag());
        }
    }
    return true;
}

// Resetting the count is enough, since entries of _digits beyond it are not read.
void PopUpScene::clearEntry() {
    _digitCount = 0;
    _answer->setString("");
}

void PopUpScene::submit() {
    // An empty entry parses as 0, which is never the answer, as the smallest one is 4. A leading
    // zero does no harm: "07" reads as 7.
    const int value = std::atoi(_answer->getString().c_str());
    engine::log("%d", value);
    if (value == _correctAnswer) {
        engine::log("Ans IS Right");
        // The settings screen goes to the gate's parent, so it outlives the gate. The gate must
        // therefore still be attached to a parent at this point.
        if (SettingScreen* settings = SettingScreen::create())
            getParent()->addChild(settings, kSettingsZOrder, kTitlePopupTag);
        playSoundEffect("popup_in.mp3");
        // Shrinks to nothing in no time and then removes the gate, as an action rather than a
        // direct call, unlike the close button.
        runAction(engine::Sequence::create(engine::EaseBackInOut::create(engine::ScaleTo::create(0, 0)),
                                           engine::RemoveSelf::create()));
        return;
    }
    clearEntry();
    runAction(FShake::actionWithDuration(1.0f, 10.0f));
    engine::log("Wrong Ans");
    engine::log("Wrong Ans");
}

bool PopUpScene::typeDigit(int buttonNumber, int digit) {
    // The limit also keeps the write below inside _digits, which has room for two.
    if (_digitCount == 2) return false;
    playSoundEffect(engine::stringFormat("g6_tap_%d.mp3", buttonNumber));
    runKeyPulse(_keypad[buttonNumber - 1]);
    // Typing 4 and then 2 stores both digits and shows "42".
    _digits[_digitCount++] = digit;
    std::string text;
    for (int k = 0; k < _digitCount; ++k) text += engine::stringFormat("%d", _digits[k]);
    _answer->setString(text);
    return true;
}
