#pragma once
// The title screen. For now the title and the play button that leads to the park.

#include "engine/scene/Layer.h"

namespace engine {
class Scene;
class Sprite;
}  // namespace engine

class MainScreen final : public engine::Layer {
public:
    static engine::Scene* createScene();
    static MainScreen* create();
    bool init() override;

private:
    MainScreen() = default;
    bool onTouchBegan(const engine::Vec2& location);
    engine::Sprite* _play = nullptr;
};
