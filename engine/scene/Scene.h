#pragma once

#include "engine/scene/Node.h"

namespace engine {

// The root of what the director shows. Its content is the window; its position is its corner.
class Scene : public Node {
public:
    static Scene* create();
    bool init() override;
    virtual bool isTransition() const { return false; }
    // The scene takes the window's new size, then its children lay themselves out.
    void onWindowResized(const Size& windowSize) override;

protected:
    Scene() = default;
};

// Fades the running scene into a colour, swaps to the new scene at half time and fades out of the
// colour over it.
class TransitionFade final : public Scene {
public:
    static TransitionFade* create(float duration, Scene* scene, const Color3B& color = Color3B::BLACK);
    bool isTransition() const override { return true; }
    void onEnter() override;
    void update(float dt) override;
    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;
    // Both scenes it shows lay themselves out, the one it leaves and the one it enters.
    void onWindowResized(const Size& windowSize) override;
    Scene* getInScene() const { return _inScene.get(); }

private:
    TransitionFade() = default;
    ~TransitionFade() override;
    void swapScenes();

    float _duration = 0, _elapsed = 0;
    Color3B _color;
    RefPtr<Scene> _outScene, _inScene;
    bool _swapped = false, _finished = false;
};

}  // namespace engine
