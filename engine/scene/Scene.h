#pragma once

#include "engine/scene/Node.h"

namespace engine {

// The root of what the director shows. Its content is the window; its position is its corner.
class Scene : public Node {
public:
    static Scene* create();
    bool init() override;
    virtual bool isTransition() const { return false; }
    // The scene whose nodes touches reach now: this one; during a transition the scene it leads to
    // once that shows (nullptr before).
    virtual Scene* sceneTakingTouches() { return this; }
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
    // The scene it leads to from the moment that shows, in the middle of the fade: a screen answers
    // a finger from its first frame on. The scene it leaves takes none: the finger that left it
    // would reach it again.
    Scene* sceneTakingTouches() override { return _swapped ? _inScene.get() : nullptr; }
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
