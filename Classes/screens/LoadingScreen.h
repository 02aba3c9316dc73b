#pragma once
// Shown between the title and the park: a spinner for 1.5 s, then the park fades in through white.

#include "engine/scene/Layer.h"

namespace engine {
class Label;
class Scene;
class Sprite;
}  // namespace engine

class LoadingScreen final : public engine::Layer {
public:
    static engine::Scene* createScene();
    static LoadingScreen* create();
    bool init() override;
    void onLanguageChanged() override;
    void onWindowResized(const engine::Size& windowSize) override;

private:
    LoadingScreen() = default;
    // The pictures and the label at their places for the window's size.
    void placeNodes();
    void openPlayArea(float);

    engine::Sprite* _background = nullptr;
    engine::Sprite* _title = nullptr;
    engine::Sprite* _spinner = nullptr;
    engine::Label* _label = nullptr;
};
