#pragma once
// Shown between the title and the park: a spinner for 1.5 s, then the park fades in through white.

#include "engine/scene/Layer.h"

namespace engine {
class Scene;
class Sprite;
}  // namespace engine

class LoadingScreen final : public engine::Layer {
public:
    static engine::Scene* createScene();
    static LoadingScreen* create();
    bool init() override;

private:
    LoadingScreen() = default;
    void openPlayArea(float);

    engine::Sprite* _background = nullptr;
    engine::Sprite* _title = nullptr;
};
