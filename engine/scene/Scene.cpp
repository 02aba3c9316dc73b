/*
 * Scenes fill the window, and a fade is itself a scene that draws one of two others beneath a
 * coloured quad. update() advances the elapsed time, swaps the scenes at half time and finally
 * hands the new one to the director. visit() derives the picture from that same time and the
 * swapped flag, so the change happens under full colour.
 */
#include "engine/scene/Scene.h"

#include <algorithm>

#include "engine/render/GLProgramCache.h"
#include "engine/render/GLProgramState.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"

namespace engine {

Scene* Scene::create() { return createWith(new Scene(), &Scene::init); }

bool Scene::init() {
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

void Scene::onWindowResized(const Size& windowSize) {
    setContentSize(windowSize);
    Node::onWindowResized(windowSize);
}

TransitionFade* TransitionFade::create(float duration, Scene* scene, const Color3B& color) {
    if (!scene) return nullptr;
    TransitionFade* transition = createWith(new TransitionFade(), &TransitionFade::init);
    if (!transition) return nullptr;
    // The minimum keeps half the duration above zero, since visit() divides by it. With a duration
    // of 0, the first ordinary frame both swaps and finishes.
    transition->_duration = std::max(duration, 0.0001f);
    transition->_inScene = scene;
    transition->_outScene = Director::getInstance()->getRunningScene();
    transition->_color = color;
    return transition;
}

TransitionFade::~TransitionFade() = default;

void TransitionFade::onWindowResized(const Size& windowSize) {
    Scene::onWindowResized(windowSize);
    if (_outScene) _outScene->onWindowResized(windowSize);
    if (_inScene && _inScene != _outScene) _inScene->onWindowResized(windowSize);
}

void TransitionFade::onEnter() {
    Scene::onEnter();
    scheduleUpdate();
}

void TransitionFade::swapScenes() {
    _swapped = true;
    // The old scene is torn down and released before the new one enters. When both are the same
    // scene it is neither torn down nor, if already running, entered again.
    if (_outScene && _outScene != _inScene) {
        _outScene->onExitTransitionDidStart();
        _outScene->onExit();
        _outScene->cleanup();
    }
    _outScene.reset();
    if (!_inScene->isRunning()) _inScene->onEnter();
}

void TransitionFade::update(float dt) {
    if (_finished) return;
    _elapsed += dt;
    // Tested before the end of the fade, so one long frame still enters the new scene before
    // telling it that the transition has finished.
    if (!_swapped && _elapsed >= _duration * 0.5f) swapScenes();
    if (_elapsed >= _duration) {
        _finished = true;
        _inScene->onEnterTransitionDidFinish();
        Director::getInstance()->replaceScene(_inScene.get());
    }
}

void TransitionFade::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    Scene* shown = _swapped ? _inScene.get() : _outScene.get();
    if (shown) shown->visit(renderer, parentTransform, parentFlags);
    float half = _duration * 0.5f;
    float t = std::min(_elapsed, _duration);
    // Rises to 1 at half time and falls again: for a duration of 1, times 0.25, 0.5 and 0.75 give
    // 0.5, 1 and 0.5.
    float alpha = t < half ? t / half : (_duration - t) / half;
    Size size = getContentSize();
    Color4B colour(_color.r, _color.g, _color.b, uint8_t(std::clamp(alpha, 0.f, 1.f) * 255));
    // Premultiplied colour, as every quad of the renderer.
    colour.r = uint8_t(colour.r * colour.a / 255);
    colour.g = uint8_t(colour.g * colour.a / 255);
    colour.b = uint8_t(colour.b * colour.a / 255);
    Quad quad{{0, size.height, 0, colour, 0, 0},
              {0, 0, 0, colour, 0, 0},
              {size.width, size.height, 0, colour, 0, 0},
              {size.width, 0, 0, colour, 0, 0}};
    GLProgram* program = GLProgramCache::getInstance()->getGLProgram(GLProgramCache::SHADER_POSITION_COLOR);
    renderer->addQuads(1e9f, nullptr, GLProgramState::getOrCreateWithGLProgram(program), BlendFunc::ALPHA_PREMULTIPLIED,
                       &quad, 1);
}

}  // namespace engine
