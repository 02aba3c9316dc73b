#pragma once
// The parental gate: one arithmetic question (a + b or a * b with a and b in 2..9) answered on an
// on-screen keypad of at most two digits. A right answer puts the settings screen in the gate's
// place on the title screen; a wrong one shakes the gate and clears the entry; the close button
// dismisses it.

#include <string>

#include "engine/scene/Layer.h"

namespace engine {
class Event;
class Label;
class Sprite;
class Touch;
}  // namespace engine

class PopUpScene final : public engine::Layer {
public:
    // Keypad button i (1 to 12) carries tag i, except button 10, the 0 key, which carries 0.
    static constexpr int kKeyCount = 12;
    static constexpr int kClearTag = 11;
    static constexpr int kSubmitTag = 12;

    static PopUpScene* create();
    bool init() override;

    // The whole interaction: close, clear, submit and the digits.
    bool onTouchBegan(engine::Touch* touch, engine::Event* event);

    engine::Label* firstOperandLabel() const { return _firstOperand; }
    engine::Label* secondOperandLabel() const { return _secondOperand; }
    engine::Label* operatorLabel() const { return _operator; }
    engine::Label* equalsLabel() const { return _equals; }
    engine::Label* answerLabel() const { return _answer; }
    // Button i, 1 to 12.
    engine::Sprite* keypadButton(int i) const { return _keypad[i - 1]; }
    engine::Sprite* closeButton() const { return _close; }

private:
    PopUpScene() = default;
    // Where a point of the reference picture's own space lands on the gate.
    engine::Vec2 localPoint(float x, float y) const;
    engine::Label* addLabel(const std::string& text, float x, float y);
    void askQuestion();
    void buildKeypad();
    void registerTouchListener();
    void runKeyPulse(engine::Node* button);

    void clearEntry();
    void submit();
    // False when two digits are typed already: the touch is not claimed.
    bool typeDigit(int buttonNumber, int digit);

    engine::Sprite* _overlay = nullptr;
    engine::Sprite* _reference = nullptr;
    engine::Sprite* _close = nullptr;
    engine::Sprite* _keypad[kKeyCount] = {};
    engine::Label* _firstOperand = nullptr;
    engine::Label* _secondOperand = nullptr;
    engine::Label* _equals = nullptr;
    engine::Label* _operator = nullptr;
    engine::Label* _answer = nullptr;
    int _correctAnswer = 0;
    int _digitCount = 0;
    int _digits[2] = {};
};
