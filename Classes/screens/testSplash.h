#pragma once
// The first scene: shows the splash pictures, has the host unpack the resource archive and moves
// on to the title screen once the host reports success. A failed unpacking is offered again on a
// tap.

#include "engine/locale/Catalogue.h"
#include "engine/scene/Layer.h"

namespace engine {
class Label;
class Scene;
class Sprite;
}  // namespace engine

class testSplash final : public engine::Layer {
public:
    static engine::Scene* createScene();
    static testSplash* create();
    bool init() override;
    void update(float dt) override;
    void onLanguageChanged() override;
    void onWindowResized(const engine::Size& windowSize) override;

    // The English texts, shown through the catalogue.
    static constexpr const char* kLoadingText = N_("Loading...");
    static constexpr const char* kRetryText = N_("Could not open the game files. Tap to try again.");

private:
    testSplash() = default;
    // The pictures and the label at their places for the window's size.
    void placeNodes();
    // The grown-ups' gate or panel is open over the splash (a close request of the locked game).
    bool showsPopup() const;
    void requestUnpacking(float);
    void RedirectLevel(float);
    void onTouchEnded(const engine::Vec2& location);
    void showText(const char* text);

    engine::Sprite* _back = nullptr;
    engine::Sprite* _front = nullptr;
    engine::Label* _label = nullptr;
    const char* _text = kLoadingText;
    bool _waitingForRetry = false;
};
