#include "SceneFlow.h"

#include <iterator>

#include "children/Family.h"
#include "engine/base/Color.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Scene.h"
#include "park/PlayArea.h"
#include "screens/LoadingScreen.h"
#include "screens/MainScreen.h"
#include "screens/testSplash.h"

namespace {

struct Change {
    SceneChange change;
    engine::Scene* (*nextScene)();
    bool first;  // the process's first scene, shown at once
    bool tapped;
    float fadeSeconds;  // 0: the new scene replaces the old one at the end of the frame
    engine::Color3B fadeColour;
};

constexpr engine::Color3B kWhite = engine::Color3B::WHITE, kBlack = engine::Color3B::BLACK;

// The title, or the park of the child a launcher named, by way of the loading screen.
engine::Scene* titleOrParkAtStart() {
    return children::takeParkAtStart() ? LoadingScreen::createScene() : MainScreen::createScene();
}

// In the order of SceneChange.
constexpr Change kChanges[] = {
    {SceneChange::Start, testSplash::createScene, true, false, 0, kBlack},
    {SceneChange::Unpacked, titleOrParkAtStart, false, false, 0, kBlack},
    {SceneChange::Play, LoadingScreen::createScene, false, true, 0, kBlack},
    {SceneChange::Loaded, PlayArea::createScene, false, false, 0.5f, kWhite},
    {SceneChange::Back, MainScreen::createScene, false, true, 0.5f, kBlack},
    {SceneChange::Reset, LoadingScreen::createScene, false, true, 0.1f, kWhite},
};

constexpr bool changesInOrder() {
    for (size_t i = 0; i < std::size(kChanges); ++i)
        if (size_t(kChanges[i].change) != i) return false;
    return true;
}
static_assert(changesInOrder());

void leaveByTap() {
    auto* director = engine::Director::getInstance();
    director->getEventDispatcher()->setEnabled(false);
    director->getTextureCache()->removeAllTextures();
    director->getTextureCache()->removeUnusedTextures();
}

}  // namespace

void SceneFlow::goTo(SceneChange change) {
    const Change& rule = kChanges[size_t(change)];
    if (rule.tapped) leaveByTap();
    engine::Scene* next = rule.nextScene();
    auto* director = engine::Director::getInstance();
    if (rule.first)
        director->runWithScene(next);
    else if (rule.fadeSeconds > 0)
        director->replaceScene(engine::TransitionFade::create(rule.fadeSeconds, next, rule.fadeColour));
    else
        director->replaceScene(next);
}
