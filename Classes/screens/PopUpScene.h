#pragma once
// The parental gate: one arithmetic question (a + b or a * b with a and b in 2..9) answered on an
// on-screen keypad of at most two digits, or with the keyboard's digits, Backspace and Enter. A
// right answer puts the grown-ups' panel in the gate's place; a wrong one shakes the gate and
// clears the entry; the close button dismisses it. The third wrong answer in a row closes the
// gate, and the gate rests (GateRest): no gate opens for the next minute. (At the end of play
// time the right answer asks instead whether to play on or quit.)

#include <functional>
#include <string>
#include <utility>

#include "engine/render/GLView.h"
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
    static constexpr int kWrongAnswersBeforeRest = 3;

    static PopUpScene* create();
    bool init() override;
    void onWindowResized(const engine::Size& windowSize) override;
    void onLanguageChanged() override;

    // The whole interaction: close, clear, submit and the digits.
    bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    // A digit key types like its keypad button, Backspace clears, Enter submits; other keys do
    // nothing.
    void keyPressed(engine::Key key);

    // What takes the gate's place after a right answer; the grown-ups' panel unless set.
    void setRightAnswerPanel(std::function<engine::Layer*()> make) { _rightAnswerPanel = std::move(make); }

    // A new count of wrong answers and no rest in this run, as before the game started. A right
    // answer starts the count again too.
    static void forgetWrongAnswers();

    engine::Label* firstOperandLabel() const { return _firstOperand; }
    engine::Label* secondOperandLabel() const { return _secondOperand; }
    engine::Label* operatorLabel() const { return _operator; }
    engine::Label* equalsLabel() const { return _equals; }
    engine::Label* answerLabel() const { return _answer; }
    // "Grown-ups only", over the question.
    engine::Label* headingLabel() const { return _heading; }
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
    // The gate's scale for the window's size.
    void layOut();
    // Every picture, label and key at its place and scale for the window's size.
    void placeNodes();
    void registerTouchListener();
    void runKeyPulse(engine::Node* button);

    // Button i (1 to 12) pressed, by a touch or by its key; false when a touch on it is not
    // claimed (a digit beyond the second).
    bool pressButton(int i);
    void clearEntry();
    void submit();
    void answeredWrong();
    // False when two digits are typed already: the touch is not claimed.
    bool typeDigit(int buttonNumber, int digit);

    engine::Sprite* _overlay = nullptr;
    engine::Sprite* _reference = nullptr;
    engine::Sprite* _panel = nullptr;
    engine::Label* _heading = nullptr;
    engine::Sprite* _close = nullptr;
    engine::Sprite* _keypad[kKeyCount] = {};
    engine::Label* _firstOperand = nullptr;
    engine::Label* _secondOperand = nullptr;
    engine::Label* _equals = nullptr;
    engine::Label* _operator = nullptr;
    engine::Label* _answer = nullptr;
    struct LabelPlace {
        engine::Label* label;
        engine::Vec2 local;  // in the reference picture's space
    };
    LabelPlace _labelPlaces[5] = {};
    int _labelCount = 0;
    float _scale = 1;
    int _correctAnswer = 0;
    int _digitCount = 0;
    int _digits[2] = {};
    bool _leaving = false;  // answered right, or closed by wrong answers: it goes at the next step
    std::function<engine::Layer*()> _rightAnswerPanel;
};
