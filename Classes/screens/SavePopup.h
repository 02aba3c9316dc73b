#pragma once
// The celebration laid over the play area right after the park picture was saved: a dimming
// overlay, a panel, confetti bursting from the top centre with the win sound, and one close
// button. The toolbar adds it to the play area under tag 5000, which keeps the park and the
// toolbar still while it is open; closing removes it at the next action step.

#include "engine/scene/Layer.h"

namespace engine {
class Label;
class MenuItemImage;
class SkeletonAnimation;
class Sprite;
}  // namespace engine

class SavePopup final : public engine::Layer {
public:
    // The close item's tag.
    static constexpr int kCloseTag = 2;

    // nullptr when the layer cannot be built.
    static SavePopup* create();
    bool init() override;
    void onWindowResized(const engine::Size& windowSize) override;
    void onLanguageChanged() override;
    // "Saved to your photos!" on the panel.
    engine::Label* message() const { return _message; }

    engine::Sprite* overlay() const { return _overlay; }
    engine::MenuItemImage* closeItem() const { return _closeItem; }
    engine::SkeletonAnimation* confetti() const { return _confetti; }

private:
    SavePopup() = default;
    void addCloseMenu();
    void registerTouchListener();
    void startConfetti();
    void closePopup();
    // The pictures, the close button and the confetti at their places for the window's size.
    void placeNodes();

    engine::Sprite* _overlay = nullptr;
    engine::Sprite* _panel = nullptr;
    engine::Label* _message = nullptr;
    engine::MenuItemImage* _closeItem = nullptr;
    engine::SkeletonAnimation* _confetti = nullptr;
};
