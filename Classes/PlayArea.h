#pragma once
// The park editor. For now the park picture and the way back to the title screen.

#include "engine/scene/Layer.h"

namespace engine {
class Scene;
class Sprite;
}  // namespace engine

class PlayArea final : public engine::Layer {
public:
    static engine::Scene* createScene();
    static PlayArea* create();
    bool init() override;

private:
    PlayArea() = default;
    bool onTouchesBegan(const engine::Vec2& location);
    engine::Sprite* _back = nullptr;
};
