#pragma once
// The first scene: shows the splash pictures, has the host unpack the resource archive and moves
// on to the title screen once the host reports success. A failed unpacking is offered again on a
// tap.

#include "engine/scene/Layer.h"

namespace engine {
class Label;
class Scene;
}  // namespace engine

class testSplash final : public engine::Layer {
public:
    static engine::Scene* createScene();
    static testSplash* create();
    bool init() override;
    void update(float dt) override;

    static constexpr const char* kLoadingText = "Loading...";
    static constexpr const char* kRetryText = "Could not open the game files. Tap to try again.";

private:
    testSplash() = default;
    void requestUnpacking(float);
    void RedirectLevel(float);
    void onTouchEnded(const engine::Vec2& location);
    void showText(const char* text);

    engine::Label* _label = nullptr;
    bool _waitingForRetry = false;
};
