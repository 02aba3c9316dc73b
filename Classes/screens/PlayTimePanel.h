#pragma once
// The grown-ups' page of play time, over their panel: the current child's daily limit as a row
// of choices (off and the minutes of PlayTime::kLimitChoices, the chosen one marked), what the
// child has played today, and close. A choice is kept at once. The page takes every touch while
// it is open.

#include <vector>

#include "engine/locale/Catalogue.h"
#include "engine/scene/Layer.h"

namespace engine {
class Event;
class Label;
class Sprite;
class Touch;
}  // namespace engine

class PlayTimePanel final : public engine::Layer {
public:
    static constexpr const char* kTitleText = N_("Play time");

    static PlayTimePanel* create();
    bool init() override;
    void onWindowResized(const engine::Size& windowSize) override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event);

    // One button a choice, in the order of PlayTime::kLimitChoices.
    const std::vector<engine::Sprite*>& choiceButtons() const { return _choices; }
    engine::Sprite* closeButton() const { return _close; }
    engine::Label* playedLine() const { return _played; }

private:
    PlayTimePanel() = default;
    engine::Label* addText(const std::string& text, float size, const engine::Size& box, engine::Node* parent);
    void placeNodes();
    // The chosen limit marked, today's count said.
    void showState();

    engine::Node* _canvas = nullptr;  // everything of the page but the touch listener
    engine::Sprite* _board = nullptr;
    engine::Label* _title = nullptr;
    engine::Label* _perDay = nullptr;
    std::vector<engine::Sprite*> _choices;
    engine::Label* _played = nullptr;
    engine::Sprite* _close = nullptr;
    bool _leaving = false;
};
