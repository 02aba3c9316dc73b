/*
 * Drives the moves between screens from one constant table with a row for each kind of change. A
 * row says which scene to build, whether a tap caused the change and how the new scene takes over;
 * the single entry point looks up the row and carries it out. The same table also yields the list
 * of screens the game can show.
 */
#include "SceneFlow.h"

#include <algorithm>
#include <iterator>
#include <typeinfo>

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

// Plain constant data, so the table can be built and checked at compile time. The function pointer
// builds the scene only when the change happens.
struct Change {
    SceneChange change;
    engine::Scene* (*nextScene)();
    const std::type_info* screen;  // the layer the next scene shows
    bool first;                    // the process's first scene, shown at once
    bool tapped;
    float fadeSeconds;  // 0: the new scene replaces the old one at the end of the frame
    engine::Color3B fadeColour;
};

constexpr engine::Color3B kWhite = engine::Color3B::WHITE, kBlack = engine::Color3B::BLACK;
constexpr engine::Color3B kEvening(40, 36, 84);

// Takes the scene builder and the type from one screen class, so the two cannot disagree. The Rest
// row is written out by hand because it uses createSceneAtDusk instead of createScene.
template <typename Screen>
constexpr Change to(SceneChange change, bool first, bool tapped, float fadeSeconds, engine::Color3B fadeColour) {
    return {change, &Screen::createScene, &typeid(Screen), first, tapped, fadeSeconds, fadeColour};
}

// In the order of SceneChange.
constexpr Change kChanges[] = {
    to<testSplash>(SceneChange::Start, true, false, 0, kBlack),
    to<MainScreen>(SceneChange::Unpacked, false, false, 0, kBlack),
    to<LoadingScreen>(SceneChange::Play, false, true, 0, kBlack),
    to<PlayArea>(SceneChange::Loaded, false, false, 0.5f, kWhite),
    to<MainScreen>(SceneChange::Back, false, true, 0.5f, kBlack),
    to<LoadingScreen>(SceneChange::Reset, false, true, 0.1f, kWhite),
    to<LoadingScreen>(SceneChange::ChildsPark, false, false, 0, kBlack),
    {SceneChange::Rest, &PlayArea::createSceneAtDusk, &typeid(PlayArea), false, false, 1.0f, kEvening},
};

// Rows are looked up by the enum's value, so a row out of place would open the wrong screen; this
// stops the build instead. It checks the rows present, so a value added to SceneChange needs its
// own row as well.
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
}

}  // namespace

void SceneFlow::goTo(SceneChange change) {
    const Change& rule = kChanges[size_t(change)];
    // Comes before the next scene is built, because emptying the cache afterwards would also throw
    // out the textures that scene had just loaded.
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

// Several changes lead to the same screen, so repeats are skipped: the eight rows give four types,
// in order of first appearance.
std::vector<std::type_index> SceneFlow::screens() {
    std::vector<std::type_index> all;
    for (const Change& change : kChanges)
        if (std::find(all.begin(), all.end(), *change.screen) == all.end()) all.emplace_back(*change.screen);
    return all;
}
