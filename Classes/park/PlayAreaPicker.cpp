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

// The panel's and the slider's orders count among the play area's children, the parts' and the
// scroll view's inside the panel layer, and the thumbnails' inside the scroll view.
constexpr int kPanelZ = 15;
constexpr int kPanelPartsZ = 99;
constexpr int kThumbScrollZ = 200;
constexpr int kThumbZ = 100;
constexpr int kSliderZ = 8;
// The panel stands at the right edge over its whole height at 1024 x 768 (in a taller window in
// the middle of it), its close button at its top; the slider at the left edge, below the toolbar.
// All of them at the park's control scale.
const AnchoredPoint kPanelPlace{Anchor::Right, {985.5f, 384}};
const AnchoredPoint kCloseButtonPlace{Anchor::Right, {912, 661}};
// Closed, the slider stands 174 design units to the left of its open place.
const AnchoredPoint kSliderOpen{Anchor::Left, {37, 340}}, kSliderClosed{Anchor::Left, {-137, 340}};
constexpr float kPanelClosedShift = 400;  // design units right of the open panel
// The scroll view shows 3.65 thumbnail rows of 130 design units.
constexpr float kVisibleRows = 3.65f;
// 3.65 rows of 130 make a view 474.5 design units high.
constexpr float kVisibleRowHeight = 130;
constexpr float kThumbSpacing = 118;       // design units between two thumbnails of a column
constexpr float kThumbShownScale = 0.75f;  // times the control scale
constexpr float kThumbColumnLeftOfCentre = 15;
const engine::Size kThumbCell(109, 121);  // design units
constexpr float kPickerSlideSeconds = 0.5f;

}  // namespace

int PlayArea::getVariantCount(int category) const {
    return catalogue::isCategoryNumber(category) ? variantCount[category - 1] : 0;
}

// A category without thumbnails of its own has an empty list, so variant 1 is already beyond its
// size and gives nullptr.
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

// Buttons are built in variant order, so variant v sits at index v - 1, which thumbButton() and
// placeThumbButtons() rely on. The tag carries the variant number to the click callback. Scale 0
// marks a button as hidden until ShowScroll() picks its column.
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

// Needs the close button, the thumbnails and the slider to exist, as it reads their sizes. The
// slider is measured at its open place even while closed, so opening the picker never changes the
// control scale.
std::vector<DesignBox> PlayArea::pickerBoxes() const {
    const engine::Vec2 column(kPanelPlace.design.x - kThumbColumnLeftOfCentre, kPanelPlace.design.y);
    engine::Size thumbnail;
    for (const std::vector<engine::ui::Button*>& buttons : thumbButtons)
        if (!buttons.empty()) thumbnail = buttons.front()->getContentSize();
    // Width and height are swapped below, because the box must describe the slider as it stands on
    // screen.
    const engine::Rect touch = hueSlider->getTouchArea();  // the slider stands turned by 90 degrees
    return {boxAt(kCloseButtonPlace, closeButton->getContentSize()),
            {Anchor::Right, column, engine::Size(thumbnail.width * kThumbShownScale, kVisibleRows * kVisibleRowHeight)},
            boxAt(kSliderOpen, engine::Size(touch.size.height, touch.size.width))};
}

// The panel's parts keep their own places inside the layer, and opening or closing shifts the
// layer as a whole. Open is exactly x = 0, which isPanelOpenAndResting() compares with; at control
// scale 1.5 closed is x = 600.
engine::Vec2 PlayArea::panelPosition(bool open) const {
    return open ? engine::Vec2(0, 0) : engine::Vec2(kPanelClosedShift * controlScale, 0);
}

engine::Vec2 PlayArea::sliderPosition(bool open) const {
    return DesignFrame::ofWindow().place(open ? kSliderOpen : kSliderClosed, controlScale);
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
    const DesignFrame frame = DesignFrame::ofWindow();
    const float scale = controlScale;
    sidePanel->setScale(scale);
    sidePanel->setPosition(frame.place(kPanelPlace, scale));
    closeButton->setScale(scale);
    closeButton->setPosition(frame.place(kCloseButtonPlace, scale));
    thumbCellSize = engine::Size(kThumbCell.width * scale, kThumbCell.height * scale);

    engine::Node* column = thumbScroll->getInnerContainer();
    // Measured before the view and the column are resized, to keep the scroll position as a
    // fraction. Ten variants at scale 1 make a column of 1210 in a view of 474.5, so the lowest y
    // is -735.5, and a column at -367.75 is scrolled 0.5. At scale 2 the lowest becomes -1471 and
    // the column goes to -735.5. A column no taller than its view gives 0, which the next line
    // must not divide by.
    const float lowest = std::min(0.0f, thumbScroll->getContentSize().height - column->getContentSize().height);
    const float scrolled =
        lowest < 0 ? column->getPositionY() / lowest : 0;  // 0: the column's bottom shows, 1: its top
    thumbScroll->setContentSize(
        engine::Size(sidePanel->getContentSize().width * scale, kVisibleRows * kVisibleRowHeight * scale));
    thumbScroll->setPosition(sidePanel->getPosition());
    placeThumbButtons();
    const float lowestNow = std::min(0.0f, thumbScroll->getContentSize().height - column->getContentSize().height);
    column->setPositionY(scrolled * lowestNow);

    // A slide still running would carry on to a target worked out for the old scale, so both are
    // stopped before the final positions are set.
    panelLayer->stopAllActions();
    hueSlider->stopAllActions();
    panelLayer->setPosition(panelPosition(pickerOpen));
    hueSlider->setScale(scale);
    hueSlider->setPosition(sliderPosition(pickerOpen));
}

// Variant 1 near the bottom of the column, each further one 118 design units above.
void PlayArea::placeThumbButtons() {
    const engine::Size view = thumbScroll->getContentSize();
    // At scale 1 the first centre is 474.5 / 7.5, about 63 units up, and a tenth variant stands at
    // about 1125. The column is sized at 121 a variant, here 1210, so the top thumbnail still lies
    // inside it.
    const engine::Vec2 first(view.width / 2 - kThumbColumnLeftOfCentre * controlScale, view.height / 7.5f);
    const engine::Vec2 above(0, kThumbSpacing * controlScale);
    for (const std::vector<engine::ui::Button*>& buttons : thumbButtons)
        for (size_t i = 0; i < buttons.size(); ++i) {
            buttons[i]->setPosition(first + above * float(i));
            // Only the shown column is rescaled; giving a hidden button any other scale than 0
            // would make it appear.
            if (buttons[i]->getScale() != 0) buttons[i]->setScale(kThumbShownScale * controlScale);
        }
    // shownPickerCategory is 0 until the first ShowScroll(), and 0 - 1 is no index into
    // variantCount, so the column is sized only behind this check.
    if (catalogue::hasOwnThumbnails(shownPickerCategory))
        thumbScroll->setInnerContainerSize(engine::Size(sidePanel->getContentSize().width * controlScale,
                                                        thumbCellSize.height * variantCount[shownPickerCategory - 1]));
}

void PlayArea::HideScrolls() {
    shownPickerCategory = 0;
    for (const std::vector<engine::ui::Button*>& buttons : thumbButtons)
        for (engine::ui::Button* button : buttons) button->setScale(0);
}

// Hides the previous column first, so a category without thumbnails of its own leaves the panel
// empty and the slider as it was.
void PlayArea::ShowScroll(int category) {
    HideScrolls();
    if (!catalogue::hasOwnThumbnails(category)) return;
    shownPickerCategory = category;
    hueSlider->setPercent(static_cast<int>(shownHue(category)));  // truncated toward zero
    for (engine::ui::Button* button : thumbButtons[category - 1]) button->setScale(kThumbShownScale * controlScale);
    thumbScroll->setInnerContainerSize(engine::Size(sidePanel->getContentSize().width * controlScale,
                                                    thumbCellSize.height * variantCount[category - 1]));
    // Variant 1 is at the bottom of the column, so scrolling there shows the variants from the
    // first one on.
    thumbScroll->scrollToBottom(1.5f, true);
}

void PlayArea::openPicker(int category) {
    if (!catalogue::isCategoryNumber(category)) return;
    // The chosen category is kept here, while ShowScroll() gets the one whose thumbnails stand for
    // it: for walkway 2 the panel and the slider's percent come from walkway 1, yet
    // selectedCategory names walkway 2. pickerOpen is set before the slide ends, so a resize in
    // between puts the panel at its open place.
    selectedCategory = category;
    pickerOpen = true;
    hueSlider->runAction(engine::MoveTo::create(kPickerSlideSeconds, sliderPosition(true)));
    // The panel goes to its closed place first, so one that is already open slides out and in
    // again for the new category. The steps of 0.2, 0.1 and 0.2 seconds add up to the slider's
    // 0.5.
    panelLayer->runAction(engine::Sequence::create(engine::MoveTo::create(0.2f, panelPosition(false)),
                                                   engine::DelayTime::create(0.1f),
                                                   engine::MoveTo::create(0.2f, panelPosition(true))));
    ShowScroll(catalogue::category(category).pickerCategory);
}

// The position alone is not enough: a panel that is just starting to close or to reopen still
// stands at 0 with an action running.
bool PlayArea::isPanelOpenAndResting() const {
    return panelLayer->getPositionX() == 0 && panelLayer->getNumberOfRunningActions() == 0;
}

void PlayArea::closePickerIfCloseButtonTouched(const engine::Vec2& location) {
    // The button's bounding box is in the panel layer's coordinates, so the touch goes from the
    // play area through world coordinates into that layer. A touch during a slide is ignored,
    // which keeps a second close from starting on top of the first.
    const engine::Vec2 inPanel = panelLayer->convertToNodeSpace(convertToWorldSpace(location));
    if (!closeButton->getBoundingBox().containsPoint(inPanel) || !isPanelOpenAndResting()) return;
    playSoundEffect("btn.mp3");
    selectedCategory = 0;
    pickerOpen = false;
    panelLayer->runAction(engine::MoveTo::create(kPickerSlideSeconds, panelPosition(false)));
    hueSlider->runAction(engine::MoveTo::create(kPickerSlideSeconds, sliderPosition(false)));
}

// Lifts the lock that isThumbTouchLocked() reports; the time step is ignored.
void PlayArea::EnableThumbTouch(float) { thumbTouchLocked = false; }
