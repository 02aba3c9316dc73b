/*
 * Keeps the lock's state in the store and puts the parental gate over the current screen. No
 * pointer to an open gate or panel is held: each query finds the screen through the director and
 * searches its direct children by type, so the answer follows the scene as it is now. Opening a
 * gate builds on the same search, which keeps a second popup for grown-ups from being stacked on
 * the first.
 */
#include "ChildLock.h"

#include <utility>

#include "GameConstants.h"
#include "GateRest.h"
#include "effects/EffectHelpers.h"
#include "engine/base/Log.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "park/PlayArea.h"
#include "screens/PopUpScene.h"
#include "screens/RestChoice.h"
#include "screens/SettingScreen.h"

namespace {

constexpr const char* kLockedKey = "ChildLock";

std::function<void(bool)>& listener() {
    static std::function<void(bool)> callback;
    return callback;
}

// The park, its toolbar and its pan and zoom stand still while a child under the park's popup
// tag is open; every other screen stands still under the title screen's.
int popupTagOf(const engine::Node* screen) { return dynamic_cast<const PlayArea*>(screen) ? kParkPopupTag : kPopupTag; }

}  // namespace

namespace ChildLock {

bool isLocked() { return engine::UserDefault::getInstance()->getBoolForKey(kLockedKey, false); }

// The state is flushed to the store before the listener runs, so a listener that calls isLocked()
// reads the new value. The listener is told on every call, also when the value was already the
// same.
void setLocked(bool locked) {
    engine::UserDefault* store = engine::UserDefault::getInstance();
    store->setBoolForKey(kLockedKey, locked);
    store->flush();
    engine::log("Child lock %s", locked ? "on" : "off");
    if (listener()) listener()(locked);
}

void setListener(std::function<void(bool locked)> callback) { listener() = std::move(callback); }

engine::Layer* screenUp() {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    // During a fade the running scene is the transition itself, so a gate added there would not
    // belong to the screen being entered.
    if (auto* fade = dynamic_cast<engine::TransitionFade*>(scene)) scene = fade->getInScene();
    if (!scene || scene->getChildren().empty()) return nullptr;
    // The screen's layer has to be the scene's first child; a first child of another type gives
    // nullptr.
    return dynamic_cast<engine::Layer*>(scene->getChildren().front());
}

PopUpScene* openGateOverScreen() {
    engine::Layer* screen = screenUp();
    if (!screen || showsGrownUpsPopup(screen)) return nullptr;
    if (GateRest::isResting()) {
        engine::log("Parental gate: resting after wrong answers");
        return nullptr;
    }
    PopUpScene* gate = PopUpScene::create();
    if (!gate) return nullptr;
    // The panel is passed as a function, so no RestChoice is created at this point. Elsewhere the
    // gate keeps its own right-answer behaviour.
    if (auto* park = dynamic_cast<PlayArea*>(screen); park && park->isAtDusk())
        gate->setRightAnswerPanel([] { return RestChoice::create(); });
    screen->addChild(gate, kPopupZOrder, popupTagOf(screen));
    playSoundEffect("popup_in.mp3");
    return gate;
}

PopUpScene* gateUp() {
    engine::Layer* screen = screenUp();
    if (!screen) return nullptr;
    for (engine::Node* child : screen->getChildren())
        if (auto* gate = dynamic_cast<PopUpScene*>(child)) return gate;
    return nullptr;
}

// Reads the children at once, so the screen must not be null; openGateOverScreen checks that
// first.
bool showsGrownUpsPopup(const engine::Node* screen) {
    for (const engine::Node* child : screen->getChildren())
        if (dynamic_cast<const PopUpScene*>(child) || dynamic_cast<const SettingScreen*>(child) ||
            dynamic_cast<const RestChoice*>(child))
            return true;
    return false;
}

bool showsGrownUpsPanel(const engine::Node* screen) {
    for (const engine::Node* child : screen->getChildren())
        if (dynamic_cast<const SettingScreen*>(child)) return true;
    return false;
}

}  // namespace ChildLock
