// The hue slider beside the picker: every step of a drag stores the percent for the open category
// and re-tints, live, every sprite the category reaches, each with a new program state of the
// manager of the category whose stored tint it shows.

#include "park/PlayArea.h"

#include "GameConstants.h"
#include "engine/render/GLProgramState.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Sprite.h"
#include "park/HueManger.h"
#include "platform/NativeInterface.h"

void PlayArea::sliderEvent(engine::Ref* sender, engine::ui::Slider::EventType type) {
    if (getChildByTag(kParkPopupTag)) return;
    if (settingsItem->getNumberOfRunningActions() > 0) return;  // the toolbar is folding or unfolding
    if (type != engine::ui::Slider::EventType::ON_PERCENTAGE_CHANGED) return;
    if (isHelpVideoShowing()) return;
    auto* slider = dynamic_cast<engine::ui::Slider*>(sender);
    if (!slider) return;
    hueSlider = slider;

    const float percent = float(hueSlider->getPercent());
    const catalogue::Category& category = catalogue::category(selectedCategory);
    // Saved under every member of the group in one save, so trees and walkways always share one hue.
    DesignChanges tint;
    for (int saved : category.tintSavedFor) tint.huePercentage(saved, percent);
    for (int saved : category.tintSavedAgainFirst) tint.huePercentage(saved, percent);
    tint.save();

    for (const catalogue::SpriteUse& use : category.changedSprites) {
        engine::Sprite* sprite = parkSprite(use.sprite);
        if (!sprite) continue;
        const float angle = catalogue::hueAngleDegrees(shownHue(use.valueOf));
        sprite->setGLProgramState(hueManagers[use.valueOf - 1]->getHueGLProgramState(angle));
    }
}
