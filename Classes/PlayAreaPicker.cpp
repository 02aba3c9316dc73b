// The picker panel at the right edge: every thumbnail of every category is built once, and one
// category's column is shown at a time (hidden thumbnails have scale 0, so they are neither drawn
// nor hit). The hue slider comes in and goes out with the panel.

#include "PlayArea.h"

#include "EffectHelpers.h"

#include "DesignFrame.h"
#include "NativeInterface.h"
#include "engine/action/Actions.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Slider.h"

namespace {

// Each order counts only among children of the same parent. The panel (15) and the slider (8) are
// children of the park layer, so the panel covers the slider; the panel parts and the scroll view
// are compared inside the panel layer, and the thumbnails inside the scroll view.
constexpr int kPanelZ = 15;
constexpr int kPanelPartsZ = 99;
constexpr int kThumbScrollZ = 200;
constexpr int kThumbZ = 100;
constexpr int kSliderZ = 8;
// The scroll view shows 3.65 thumbnail rows of 130 design units.
constexpr float kVisibleRows = 3.65f;
constexpr float kVisibleRowHeight = 130;
constexpr float kThumbSpacing = 118;     // design units between two thumbnails of a column
constexpr float kThumbShownScale = 0.75f;  // times Yfactor
constexpr float kPickerSlideSeconds = 0.5f;

// An offset of the whole panel layer, not the place of one picture. At x 0 its children stand
// where createPickerPanel put them; here they stand 400 * Xfactor() further right.
engine::Vec2 panelClosedPosition() { return engine::Vec2(400 * Xfactor(), 0); }
engine::Vec2 sliderOpenPosition() { return designPoint(37, 381); }
engine::Vec2 sliderClosedPosition() { return designPoint(-137, 381); }

}  // namespace

// Categories are numbered from 1 and the array from 0. An unknown category counts as having no
// variants, so a loop from 1 to the count does nothing.
int PlayArea::getVariantCount(int category) const {
    return catalogue::isCategoryNumber(category) ? variantCount[category - 1] : 0;
}

// Returns null for an unknown category, for a variant out of range and for a category without
// thumbnails of its own, whose list stays empty. With five buttons, variants 1 to 5 map to indexes
// 0 to 4, while 0 and 6 give null.
engine::ui::Button* PlayArea::thumbButton(int category, int variant) const {
    if (!catalogue::isCategoryNumber(category)) return nullptr;
    const std::vector<engine::ui::Button*>& buttons = thumbButtons[category - 1];
    if (variant < 1 || variant > static_cast<int>(buttons.size())) return nullptr;
    return buttons[variant - 1];
}

// The order matters: the scroll view takes its size and position from sidePanel, and the buttons
// take theirs from the scroll view. The panel starts in its closed position.
void PlayArea::createPickerPanel() {
    panelLayer = engine::Layer::create();
    addChild(panelLayer, kPanelZ);

    sidePanel = engine::Sprite::create("side_pannel.png");
    panelLayer->addChild(sidePanel, kPanelPartsZ);
    sidePanel->setScale(Xfactor(), Yfactor());
    sidePanel->setPosition(designPoint(985.5f, 384));

    closeButton = engine::Sprite::create("btn_close.png");
    panelLayer->addChild(closeButton, kPanelPartsZ);
    closeButton->setScale(Yfactor());
    closeButton->setPosition(designPoint(912, 661));

    panelLayer->setPosition(panelClosedPosition());
    thumbCellSize = engine::Size(109 * Xfactor(), 121 * Yfactor());
    createThumbScroll();
    createThumbButtons();
}

void PlayArea::createThumbScroll() {
    thumbScroll = engine::ui::ScrollView::create();
    thumbScroll->setFocusEnabled(false);
    // getContentSize ignores the sprite's scale, so the factors are applied here by hand. The
    // height is 3.65 * 130 = 474.5 design units.
    thumbScroll->setContentSize(engine::Size(sidePanel->getContentSize().width * Xfactor(),
                                             kVisibleRows * kVisibleRowHeight * Yfactor()));
    thumbScroll->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    thumbScroll->setPosition(sidePanel->getPosition());
    thumbScroll->setDirection(engine::ui::ScrollView::Direction::VERTICAL);
    panelLayer->addChild(thumbScroll, kThumbScrollZ);
    thumbScroll->setScrollBarAutoHideEnabled(true);
}

// Stacks each category's thumbnails upwards from the same first point. With a view 474.5 design
// units high, variant 1 sits at about 63.3 and variant 2 at 181.3. Meant to run once, since a
// second run would append to the lists and break the match between variant and index.
void PlayArea::createThumbButtons() {
    const engine::Size view = thumbScroll->getContentSize();
    const engine::Vec2 first(view.width / 2 - 15, view.height / 7.5f);
    for (const catalogue::Category& category : catalogue::categories()) {
        if (!catalogue::hasOwnThumbnails(category.number)) continue;
        std::vector<engine::ui::Button*>& buttons = thumbButtons[category.number - 1];
        for (int v = 1; v <= variantCount[category.number - 1]; ++v) {
            const std::string file = catalogue::thumbnailName(category.number, v);
            engine::ui::Button* button = engine::ui::Button::create(file, file, file);
            const engine::Vec2 above(0, kThumbSpacing * Yfactor());
            button->setPosition(v == 1 ? first : buttons.back()->getPosition() + above);
            button->addClickEventListener([this](engine::Ref* sender) { onOptionButtonCallback(sender); });
            // The tag holds the variant only; the category is not stored on the button.
            button->setTag(v);
            button->setScale(0);
            thumbScroll->addChild(button, kThumbZ);
            buttons.push_back(button);
        }
    }
}

// Must run before openPicker or ShowScroll, which use hueSlider without a check. The slider is a
// child of the park layer, so it moves by its own actions and not with the panel layer.
void PlayArea::createHueSlider() {
    hueSlider = engine::ui::Slider::create("slider_hue.png", "slider_btn.png", "slider_btn.png", "", "slider_hue.png");
    hueSlider->addEventListener(
        [this](engine::Ref* sender, engine::ui::Slider::EventType type) { sliderEvent(sender, type); });
    addChild(hueSlider, kSliderZ);
    hueSlider->setRotation(90);
    hueSlider->setScale(Yfactor());
    hueSlider->setPosition(sliderClosedPosition());
}

void PlayArea::HideScrolls() {
    for (const std::vector<engine::ui::Button*>& buttons : thumbButtons)
        for (engine::ui::Button* button : buttons) button->setScale(0);
}

// Hides every column first, so a category without its own thumbnails leaves the panel empty and
// the slider value as it was.
void PlayArea::ShowScroll(int category) {
    HideScrolls();
    if (!catalogue::hasOwnThumbnails(category)) return;
    hueSlider->setPercent(static_cast<int>(shownHue(category)));  // truncated toward zero
    for (engine::ui::Button* button : thumbButtons[category - 1]) button->setScale(kThumbShownScale * Yfactor());
    // The inner height follows the variant count: ten variants give 10 * 121 = 1210 design units,
    // enough for the tenth button, centred at about 63.3 + 9 * 118 = 1125.3.
    thumbScroll->setInnerContainerSize(engine::Size(sidePanel->getContentSize().width * Xfactor(),
                                                    thumbCellSize.height * variantCount[category - 1]));
    // Variant 1 is the lowest button, so the column starts from its bottom end.
    thumbScroll->scrollToBottom(1.5f, true);
}

void PlayArea::openPicker(int category) {
    if (!catalogue::isCategoryNumber(category)) return;
    // Keeps the category that was asked for, while the thumbnails come from its pickerCategory, so
    // one category can show another's column.
    selectedCategory = category;
    hueSlider->runAction(engine::MoveTo::create(kPickerSlideSeconds, sliderOpenPosition()));
    // An open panel slides out, waits and comes back; a closed one stands still for the first 0.2
    // s. The steps add up to 0.5 s, the same as the slider's move.
    panelLayer->runAction(engine::Sequence::create(engine::MoveTo::create(0.2f, panelClosedPosition()),
                                                   engine::DelayTime::create(0.1f),
                                                   engine::MoveTo::create(0.2f, engine::Vec2(0, 0))));
    ShowScroll(catalogue::category(category).pickerCategory);
}

// Both tests are needed: an open panel that is told to reopen still has x 0 until its first move
// takes effect, but already has an action running.
bool PlayArea::isPanelOpenAndResting() const {
    return panelLayer->getPositionX() == 0 && panelLayer->getNumberOfRunningActions() == 0;
}

void PlayArea::closePickerIfCloseButtonTouched(const engine::Vec2& location) {
    // The touch arrives in the park layer's space, while closeButton's box is in the panel
    // layer's, which shifts as the panel slides.
    const engine::Vec2 inPanel = panelLayer->convertToNodeSpace(convertToWorldSpace(location));
    // Touches during a slide are ignored, so a closing move does not compete with an opening one.
    if (!closeButton->getBoundingBox().containsPoint(inPanel) || !isPanelOpenAndResting()) return;
    playSoundEffect("btn.mp3");
    selectedCategory = 0;
    panelLayer->runAction(engine::MoveTo::create(kPickerSlideSeconds, panelClosedPosition()));
    hueSlider->runAction(engine::MoveTo::create(kPickerSlideSeconds, sliderClosedPosition()));
}

void PlayArea::EnableThumbTouch(float) { thumbTouchLocked = false; }
