// The picker panel at the right edge: every thumbnail of every category is built once, and one
// category's column is shown at a time (hidden thumbnails have scale 0, so they are neither drawn
// nor hit). The hue slider comes in and goes out with the panel.

#include "park/PlayArea.h"

#include <algorithm>

#include "effects/EffectHelpers.h"

#include "DesignFrame.h"
#include "engine/action/Actions.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Slider.h"
#include "platform/NativeInterface.h"

namespace {

// The panel (15) is drawn over the slider (8), as both are children of the play area. Inside the
// panel the thumbnail column (200) lies over the panel picture and the close button, which share
// 99.
constexpr int kPanelZ = 15;
constexpr int kPanelPartsZ = 99;
constexpr int kThumbScrollZ = 200;
constexpr int kThumbZ = 100;
constexpr int kSliderZ = 8;
// The scroll view shows 3.65 thumbnail rows of 130 design units.
constexpr float kVisibleRows = 3.65f;
// 3.65 rows of 130 make the view 474.5 design units high.
constexpr float kVisibleRowHeight = 130;
constexpr float kThumbSpacing = 118;       // design units between two thumbnails of a column
constexpr float kThumbShownScale = 0.75f;  // times Yfactor
constexpr float kPickerSlideSeconds = 0.5f;

// An open panel layer stands at 0, so its parts keep their window places. Closed, it is shifted
// 400 design units right, which takes the panel picture's centre from 985.5 to 1385.5.
engine::Vec2 panelClosedPosition() { return engine::Vec2(400 * Xfactor(), 0); }
engine::Vec2 sliderOpenPosition() { return designPoint(37, 381); }
engine::Vec2 sliderClosedPosition() { return designPoint(-137, 381); }

}  // namespace

// Categories and variants count from 1 and the arrays from 0, hence the shift by one here and in
// thumbButton(). An unknown category simply has no variants.
int PlayArea::getVariantCount(int category) const {
    return catalogue::isCategoryNumber(category) ? variantCount[category - 1] : 0;
}

engine::ui::Button* PlayArea::thumbButton(int category, int variant) const {
    if (!catalogue::isCategoryNumber(category)) return nullptr;
    const std::vector<engine::ui::Button*>& buttons = thumbButtons[category - 1];
    if (variant < 1 || variant > static_cast<int>(buttons.size())) return nullptr;
    return buttons[variant - 1];
}

void PlayArea::createPickerPanel() {
    panelLayer = engine::Layer::create();
    addChild(panelLayer, kPanelZ);
    sidePanel = engine::Sprite::create("side_pannel.png");
    panelLayer->addChild(sidePanel, kPanelPartsZ);
    closeButton = engine::Sprite::create("btn_close.png");
    panelLayer->addChild(closeButton, kPanelPartsZ);
    createThumbScroll();
    createThumbButtons();
}

void PlayArea::createThumbScroll() {
    thumbScroll = engine::ui::ScrollView::create();
    thumbScroll->setFocusEnabled(false);
    thumbScroll->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    thumbScroll->setDirection(engine::ui::ScrollView::Direction::VERTICAL);
    panelLayer->addChild(thumbScroll, kThumbScrollZ);
    thumbScroll->setScrollBarAutoHideEnabled(true);
}

// Reads variantCount, which must be filled before this runs. The buttons get no position here:
// placeThumbButtons() sets it, and ShowScroll() gives the chosen column its visible size. The tag
// holds the variant number, counted from 1 as in thumbButton().
void PlayArea::createThumbButtons() {
    for (const catalogue::Category& category : catalogue::categories()) {
        if (!catalogue::hasOwnThumbnails(category.number)) continue;
        std::vector<engine::ui::Button*>& buttons = thumbButtons[category.number - 1];
        for (int v = 1; v <= variantCount[category.number - 1]; ++v) {
            const std::string file = catalogue::thumbnailName(category.number, v);
            engine::ui::Button* button = engine::ui::Button::create(file, file, file);
            button->addClickEventListener([this](engine::Ref* sender) { onOptionButtonCallback(sender); });
            button->setTag(v);
            button->setScale(0);
            thumbScroll->addChild(button, kThumbZ);
            buttons.push_back(button);
        }
    }
}

void PlayArea::createHueSlider() {
    hueSlider = engine::ui::Slider::create("slider_hue.png", "slider_btn.png", "slider_btn.png", "", "slider_hue.png");
    hueSlider->addEventListener(
        [this](engine::Ref* sender, engine::ui::Slider::EventType type) { sliderEvent(sender, type); });
    addChild(hueSlider, kSliderZ);
    hueSlider->setRotation(90);
}

// A slide under way ends where it was going: the picker's state decides.
void PlayArea::placePicker() {
    sidePanel->setScale(Xfactor(), Yfactor());
    sidePanel->setPosition(designPoint(985.5f, 384));
    closeButton->setScale(Yfactor());
    closeButton->setPosition(designPoint(912, 661));
    thumbCellSize = engine::Size(109 * Xfactor(), 121 * Yfactor());

    // The scroll position is read as a fraction of its range before the view and the column change
    // size, and put back on the new range afterwards. A 1210 high column in a 474.5 high view can
    // go down to -735.5; standing at -367.75 gives 0.5. When both sizes double, the range ends at
    // -1471 and the column returns to -735.5. A column that fits its view has no range and goes to
    // 0.
    engine::Node* column = thumbScroll->getInnerContainer();
    const float lowest = std::min(0.0f, thumbScroll->getContentSize().height - column->getContentSize().height);
    const float scrolled =
        lowest < 0 ? column->getPositionY() / lowest : 0;  // 0: the column's bottom shows, 1: its top
    thumbScroll->setContentSize(
        engine::Size(sidePanel->getContentSize().width * Xfactor(), kVisibleRows * kVisibleRowHeight * Yfactor()));
    thumbScroll->setPosition(sidePanel->getPosition());
    // Needs the cell size and the view size set above, and resizes the column that the next line
    // measures.
    placeThumbButtons();
    const float lowestNow = std::min(0.0f, thumbScroll->getContentSize().height - column->getContentSize().height);
    column->setPositionY(scrolled * lowestNow);

    // Without the stop, a running slide would go on to a target worked out for the old window
    // size.
    panelLayer->stopAllActions();
    hueSlider->stopAllActions();
    panelLayer->setPosition(pickerOpen ? engine::Vec2(0, 0) : panelClosedPosition());
    hueSlider->setScale(Yfactor());
    hueSlider->setPosition(pickerOpen ? sliderOpenPosition() : sliderClosedPosition());
}

// Variant 1 near the bottom of the column, each further one 118 design units above.
void PlayArea::placeThumbButtons() {
    const engine::Size view = thumbScroll->getContentSize();
    // With Yfactor 1 the view is 474.5 high, so variant 1 sits at about 63 and variant 3 at about
    // 299.
    const engine::Vec2 first(view.width / 2 - 15, view.height / 7.5f);
    const engine::Vec2 above(0, kThumbSpacing * Yfactor());
    for (const std::vector<engine::ui::Button*>& buttons : thumbButtons)
        for (size_t i = 0; i < buttons.size(); ++i) {
            buttons[i]->setPosition(first + above * float(i));
            // Hidden thumbnails keep scale 0, so a resize reveals none of them.
            if (buttons[i]->getScale() != 0) buttons[i]->setScale(kThumbShownScale * Yfactor());
        }
    if (catalogue::hasOwnThumbnails(shownPickerCategory))
        thumbScroll->setInnerContainerSize(engine::Size(sidePanel->getContentSize().width * Xfactor(),
                                                        thumbCellSize.height * variantCount[shownPickerCategory - 1]));
}

void PlayArea::HideScrolls() {
    shownPickerCategory = 0;
    for (const std::vector<engine::ui::Button*>& buttons : thumbButtons)
        for (engine::ui::Button* button : buttons) button->setScale(0);
}

void PlayArea::ShowScroll(int category) {
    // Every column is hidden first, so a category without thumbnails of its own leaves the panel
    // empty and the slider as it was.
    HideScrolls();
    if (!catalogue::hasOwnThumbnails(category)) return;
    // Remembered so that placeThumbButtons() can size this column again when the window changes.
    shownPickerCategory = category;
    hueSlider->setPercent(static_cast<int>(shownHue(category)));  // truncated toward zero
    for (engine::ui::Button* button : thumbButtons[category - 1]) button->setScale(kThumbShownScale * Yfactor());
    thumbScroll->setInnerContainerSize(
        engine::Size(sidePanel->getContentSize().width * Xfactor(), thumbCellSize.height * variantCount[category - 1]));
    // Variant 1 is at the bottom of the column, so the list starts there.
    thumbScroll->scrollToBottom(1.5f, true);
}

void PlayArea::openPicker(int category) {
    if (!catalogue::isCategoryNumber(category)) return;
    // The state is set before the slides start: placePicker() goes by pickerOpen if the window
    // changes on the way, and sliderEvent() tints the sprites of selectedCategory.
    selectedCategory = category;
    pickerOpen = true;
    hueSlider->runAction(engine::MoveTo::create(kPickerSlideSeconds, sliderOpenPosition()));
    // Out, wait and in take 0.2 + 0.1 + 0.2 = 0.5 s, as long as the slider's move. A panel that is
    // already open slides out and back in, while a closed one stays put for the first step.
    panelLayer->runAction(engine::Sequence::create(engine::MoveTo::create(0.2f, panelClosedPosition()),
                                                   engine::DelayTime::create(0.1f),
                                                   engine::MoveTo::create(0.2f, engine::Vec2(0, 0))));
    ShowScroll(catalogue::category(category).pickerCategory);
}

// Both checks are needed: when openPicker() is called on an open panel, x can still be 0 although
// a slide has begun.
bool PlayArea::isPanelOpenAndResting() const {
    return panelLayer->getPositionX() == 0 && panelLayer->getNumberOfRunningActions() == 0;
}

void PlayArea::closePickerIfCloseButtonTouched(const engine::Vec2& location) {
    // The close button's bounding box is in the panel layer's coordinates, so the touch goes there
    // by way of world space.
    const engine::Vec2 inPanel = panelLayer->convertToNodeSpace(convertToWorldSpace(location));
    if (!closeButton->getBoundingBox().containsPoint(inPanel) || !isPanelOpenAndResting()) return;
    playSoundEffect("btn.mp3");
    // The thumbnails are left showing, so the panel slides out with its column still in it.
    selectedCategory = 0;
    pickerOpen = false;
    panelLayer->runAction(engine::MoveTo::create(kPickerSlideSeconds, panelClosedPosition()));
    hueSlider->runAction(engine::MoveTo::create(kPickerSlideSeconds, sliderClosedPosition()));
}

void PlayArea::EnableThumbTouch(float) { thumbTouchLocked = false; }
