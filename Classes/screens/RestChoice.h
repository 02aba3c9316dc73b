#pragma once
// The grown-ups' answer at the end of play time, in the parental gate's place over the park at
// dusk: ten more minutes today (the park wakes up), or quit the game. The close button leaves the
// child resting. Its buttons are tested independently, as the grown-ups' panel's are.

#include <string>

#include "engine/scene/Layer.h"

namespace engine {
class Event;
class Label;
class Sprite;
class Touch;
}  // namespace engine

class RestChoice final : public engine::Layer {
public:
    static RestChoice* create();
    bool init() override;
    void onWindowResized(const engine::Size& windowSize) override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event);

    engine::Sprite* moreButton() const { return _more; }
    engine::Sprite* quitButton() const { return _quit; }
    engine::Sprite* closeButton() const { return _close; }

private:
    RestChoice() = default;
    engine::Label* addText(const std::string& text, float size, const engine::Size& box);
    void placeNodes();
    void leave();

    engine::Sprite* _overlay = nullptr;
    engine::Node* _canvas = nullptr;  // everything but the overlay
    engine::Sprite* _board = nullptr;
    engine::Label* _title = nullptr;
    engine::Sprite* _more = nullptr;
    engine::Sprite* _quit = nullptr;
    engine::Sprite* _close = nullptr;
    engine::Label* _moreCaption = nullptr;
    engine::Label* _quitCaption = nullptr;
    bool _leaving = false;
};
