// The park at dusk, once play time is over, and waking from it.

#include "park/PlayArea.h"

#include <initializer_list>
#include <vector>

#include "GameConstants.h"
#include "SoundLevels.h"
#include "engine/action/Actions.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "park/HueManger.h"
#include "screens/DuskLayer.h"
#include "screens/SavePopup.h"

namespace {

// A tint multiplies the texture's colours: red and green drop to about 0.67 and 0.64 of their
// value, blue only to 0.84. White, used on waking, leaves them as they are.
const engine::Color3B kDuskColour(170, 164, 214);
constexpr int kDuskTintTag = 170;

}  // namespace

engine::Scene* PlayArea::createSceneAtDusk() {
    engine::Scene* scene = engine::Scene::create();
    auto* park = new PlayArea();
    // Set before createWith() runs init(), which reads it.
    park->builtAtDusk = true;
    if (PlayArea* layer = engine::createWith(park, &PlayArea::init)) {
        scene->addChild(layer);
        layer->restAtDusk();
    }
    return scene;
}

void PlayArea::restAtDusk() {
    if (duskLayer) return;
    closePickerAtOnce();
    // A copy of the list, because removing a child changes the one getChildren() refers to.
    const std::vector<engine::Node*> children = getChildren();
    for (engine::Node* child : children)
        if (dynamic_cast<SavePopup*>(child)) child->removeFromParent();
    for (engine::Node* control :
         std::initializer_list<engine::Node*>{resetButton, settingsItem, saveItem, backItem, viewToggle})
        control->setVisible(false);
    // Without the cascade only the layer itself would take the colour, not the nodes in it.
    layerMap->setCascadeColorEnabled(true);
    // Ends a waking fade still under way, so two tints never pull at the map together.
    layerMap->stopActionByTag(kDuskTintTag);
    engine::Action* tint = engine::TintTo::create(DuskLayer::kFadeSeconds, kDuskColour);
    tint->setTag(kDuskTintTag);
    layerMap->runAction(tint);
    duskLayer = DuskLayer::create();
    addChild(duskLayer, kDuskZOrder, kParkPopupTag);
}

void PlayArea::wakeFromDusk() {
    if (!duskLayer) return;
    duskLayer->removeFromParent();
    duskLayer = nullptr;
    layerMap->stopActionByTag(kDuskTintTag);
    engine::Action* tint = engine::TintTo::create(DuskLayer::kFadeSeconds, engine::Color3B::WHITE);
    tint->setTag(kDuskTintTag);
    layerMap->runAction(tint);
    // A park that went to rest in preview wakes in preview, with these still hidden; only the view
    // toggle comes back regardless.
    for (engine::Node* control : std::initializer_list<engine::Node*>{resetButton, settingsItem, saveItem, backItem})
        control->setVisible(!previewMode);
    viewToggle->setVisible(true);
    // For a park built at dusk this is its first music, as init() skipped it.
    playBackgroundMusic();
    SoundLevels::apply(SoundChannel::Music);
}
