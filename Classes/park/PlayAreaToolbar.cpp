// The toolbar in the top-left corner: the settings toggle with back, preview and save folded under
// it, and the reset button. Older children (AgeGroup 5) get the toggle; younger ones (AgeGroup 2)
// only back and reset, the rest parked off-screen. Back returns to the title, save writes a picture
// of the park and hands it to the host's gallery (the celebration follows once the gallery has it),
// preview hides the editing controls, reset puts every category back to its first variant without
// tint and reloads the park.

#include "park/PlayArea.h"

#include <initializer_list>
#include <string>
#include <utility>

#include "DesignFrame.h"
#include "GameConstants.h"
#include "Globals.h"
#include "SceneFlow.h"
#include "children/Family.h"
#include "effects/EffectHelpers.h"
#include "engine/action/Actions.h"
#include "engine/action/Eases.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/locale/Catalogue.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Label.h"
#include "engine/scene/Menu.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Sprite.h"
#include "park/EarlierParks.h"
#include "park/PanZoomLayer.h"
#include "park/ParkPicture.h"
#include "platform/NativeInterface.h"
#include "screens/PictureText.h"
#include "screens/SavePopup.h"

namespace {

constexpr int kMenuZ = 110;
// The words along the saved picture's bottom strip, over its lawn.
constexpr PictureText kSavedCaption{512, 64, 900, 44, 34};
// The toolbar holds on to the window's top-left corner, at the park's control scale: a row of
// slots a button's width apart, the reset button under the first.
constexpr float kSlotY = 720;
constexpr float kParkedSlotX = 50000;  // design x of a slot the layout does not use
constexpr float kOlderSlotX[4] = {45.5f, 129.5f, 213.5f, 297.5f};
constexpr float kYoungerSlotX[4] = {kParkedSlotX, 45.5f, kParkedSlotX, kParkedSlotX};
const engine::Vec2 kResetHome(45.5f, 636);  // design point

constexpr float kToggleTurnSeconds = 0.5f;  // one of the toggle's two turns
constexpr unsigned kToggleTurns = 2;
constexpr float kItemFadeSeconds = 0.1f;
constexpr float kItemMoveSeconds = 0.5f;
constexpr float kResetPulseSeconds = 0.2f;
constexpr unsigned kPreviewOn = 1;  // the view toggle's selected index while the preview is on
const char* const kGalleryAnswerKey = "galleryAnswer";

// Delays of the items when the toolbar unfolds and folds.
struct ToolbarDelays {
    float preview, save, back, reset;
};
constexpr ToolbarDelays kOpeningDelays{0.3f, 0.4f, 0.5f, 0.2f};
constexpr ToolbarDelays kClosingDelays{0.3f, 0.4f, 0.1f, 0.1f};

bool isOlderLayout() { return AgeGroup == 5; }

engine::MenuItemImage* toolbarItem(const char* file, engine::MenuItem::Callback callback) {
    return engine::MenuItemImage::create(file, file, std::move(callback));
}

void playClick() { playSoundEffect("btn.mp3"); }

engine::Action* unfoldTo(float delay, const engine::Vec2& target) {
    return engine::Sequence::create(engine::DelayTime::create(delay), engine::FadeIn::create(kItemFadeSeconds),
                                    engine::EaseBackOut::create(engine::MoveTo::create(kItemMoveSeconds, target)));
}

engine::Action* foldTo(float delay, const engine::Vec2& target) {
    return engine::Sequence::create(engine::DelayTime::create(delay),
                                    engine::EaseBackIn::create(engine::MoveTo::create(kItemMoveSeconds, target)),
                                    engine::FadeOut::create(kItemFadeSeconds));
}

engine::Action* doubleTurn(float degrees) {
    return engine::Repeat::create(engine::RotateBy::create(kToggleTurnSeconds, degrees), kToggleTurns);
}

// The title in the top-left corner and the strip along the bottom, laid over the park's picture.
engine::Sprite* addTitleOverlay(engine::Node* parent) {
    engine::Sprite* title =
        createSprite(parent, "title.png", designPoint(0, kDesignSize.height), 0, kPictureOverlayZOrder);
    title->setAnchorPoint(engine::Vec2(0, 1));
    title->setScale(0.5f * Xfactor());
    return title;
}

engine::Sprite* addBottomOverlay(engine::Node* parent) {
    engine::Sprite* bottom =
        createSprite(parent, "share_bg_bottom.png", designPoint(kDesignSize.width / 2, 0), 0, kPictureOverlayZOrder);
    bottom->setAnchorPoint(engine::Vec2(0.5f, 0));
    bottom->setScale(Xfactor(), Yfactor());
    // TRANSLATORS: the caption along the bottom of the picture of the park the child saves.
    addPictureText(bottom, kSavedCaption, engine::Color3B::WHITE)->setString(engine::i18n::tr("My park in Verdalo"));
    return bottom;
}

// The picture is the park as the player sees it now, under the game's title and bottom strip;
// the toolbar, the picker and the slider stay out of it. The overlays exist only for the capture.
void capturePark(engine::RenderTexture* picture, engine::Node* playArea, engine::Node* park) {
    engine::Sprite* title = addTitleOverlay(playArea);
    engine::Sprite* bottom = addBottomOverlay(playArea);
    engine::Renderer* renderer = engine::Director::getInstance()->getRenderer();
    const engine::Mat4 toWorld = playArea->getNodeToWorldTransform();
    picture->begin();
    park->visit(renderer, toWorld, 0);
    title->visit(renderer, toWorld, 0);
    bottom->visit(renderer, toWorld, 0);
    picture->end();
    renderer->render();
    title->removeFromParent();
    bottom->removeFromParent();
}

// The player hears of a picture that could not be written with the same message the host's
// report of a failed copy shows.
void tellPictureFailed() { nativeImageDownloaded(false); }

}  // namespace

engine::Vec2 PlayArea::toolbarSlot(int slot) const {
    switch (slot) {
    case 1: return toolbarSlot1;
    case 2: return toolbarSlot2;
    case 3: return toolbarSlot3;
    case 4: return toolbarSlot4;
    default: return engine::Vec2();
    }
}

void PlayArea::computeToolbarSlots() {
    const DesignFrame frame = DesignFrame::ofWindow();
    const float* xs = isOlderLayout() ? kOlderSlotX : kYoungerSlotX;
    engine::Vec2* slots[] = {&toolbarSlot1, &toolbarSlot2, &toolbarSlot3, &toolbarSlot4};
    for (int i = 0; i < 4; ++i) *slots[i] = frame.place(Anchor::TopLeft, engine::Vec2(xs[i], kSlotY), controlScale);
}

engine::Vec2 PlayArea::resetHome() const {
    return DesignFrame::ofWindow().place(Anchor::TopLeft, kResetHome, controlScale);
}

// Every place the toolbar's buttons may take, unfolded at either age.
std::vector<DesignBox> PlayArea::toolbarBoxes() const {
    const engine::Size button = settingsItem->getContentSize();
    std::vector<DesignBox> boxes = lineOfBoxes(Anchor::TopLeft, engine::Vec2(kOlderSlotX[0], kSlotY),
                                               engine::Vec2(kOlderSlotX[1] - kOlderSlotX[0], 0), 4, button);
    boxes.push_back({Anchor::TopLeft, kResetHome, resetButton->getContentSize()});
    return boxes;
}

void PlayArea::createToolbar() {
    settingsItem = toolbarItem("btn_setting.png", [this](engine::Ref* sender) { menuSettingsCallback(sender); });
    backItem = toolbarItem("btn_back.png", [this](engine::Ref* sender) { menuChooseOptionCallback(sender); });
    backItem->setOpacity(0);
    saveItem = toolbarItem("btn_save.png", [this](engine::Ref* sender) { menuShareCallbackAndroid(sender); });
    saveItem->setOpacity(0);
    viewToggle =
        engine::MenuItemToggle::createWithCallback([this](engine::Ref* sender) { menuPreviewCallback(sender); },
                                                   {engine::MenuItemImage::create("btn_view.png", "btn_view.png"),
                                                    engine::MenuItemImage::create("btn_view.png", "btn_view.png")});
    viewToggle->setOpacity(0);

    engine::Menu* menu = engine::Menu::createWithArray({backItem, saveItem, viewToggle, settingsItem});
    menu->setPosition(engine::Vec2(0, 0));
    addChild(menu, kMenuZ);
    for (engine::MenuItem* folded : std::initializer_list<engine::MenuItem*>{viewToggle, saveItem, backItem}) {
        folded->setCascadeOpacityEnabled(true);
        folded->setEnabled(false);
        folded->setOpacity(0);
    }
}

// The younger children's back button stands at slot 2 from the start (placeToolbar).
void PlayArea::arrangeToolbarByAgeGroup() {
    if (AgeGroup != 2) return;
    backItem->setOpacity(255);
    backItem->setEnabled(true);
}

void PlayArea::createResetButton() { resetButton = createSprite(this, "btn_reset.png", resetHome(), 0, 0); }

// Folded, everything waits under the toggle at slot 1 (the younger children's back button at
// slot 2 and reset at its home). An unfolding or folding under way ends where it was going; the
// toggle's own turn goes on, as it keeps the toolbar's taps out until it ends.
void PlayArea::placeToolbar() {
    computeToolbarSlots();
    const bool older = isOlderLayout();
    struct Place {
        engine::Node* item;
        engine::Vec2 unfolded, folded;
    };
    const Place places[] = {
        {settingsItem, toolbarSlot1, toolbarSlot1},
        {backItem, toolbarSlot2, older ? toolbarSlot1 : toolbarSlot2},
        {viewToggle, toolbarSlot3, toolbarSlot1},
        {saveItem, toolbarSlot4, toolbarSlot1},
        {resetButton, resetHome(), older ? toolbarSlot1 : resetHome()},
    };
    for (const Place& place : places) {
        if (place.item != settingsItem && place.item->getNumberOfRunningActions() > 0) {
            place.item->stopAllActions();
            if (older) place.item->setOpacity(toolbarOpen ? 255 : 0);  // its fade's end
        }
        place.item->setPosition(toolbarOpen ? place.unfolded : place.folded);
        place.item->setScale(controlScale);
    }
}

// Taps on the toolbar are dropped silently while a popup is open, while the toggle turns and
// while the help video shows.
bool PlayArea::toolbarIgnoresTaps() const {
    return getChildByTag(kParkPopupTag) != nullptr || settingsItem->getNumberOfRunningActions() > 0 ||
           isHelpVideoShowing();
}

void PlayArea::menuSettingsCallback(engine::Ref*) {
    if (toolbarIgnoresTaps()) return;
    playClick();
    if (toolbarOpen)
        foldToolbar();
    else
        unfoldToolbar();
}

void PlayArea::unfoldToolbar() {
    toolbarOpen = true;
    settingsItem->selected();
    settingsItem->runAction(doubleTurn(360));
    for (engine::MenuItem* item : std::initializer_list<engine::MenuItem*>{backItem, viewToggle, saveItem})
        item->setEnabled(true);
    viewToggle->runAction(unfoldTo(kOpeningDelays.preview, toolbarSlot3));
    saveItem->runAction(unfoldTo(kOpeningDelays.save, toolbarSlot4));
    backItem->runAction(unfoldTo(kOpeningDelays.back, toolbarSlot2));
    resetButton->runAction(unfoldTo(kOpeningDelays.reset, resetHome()));
}

void PlayArea::foldToolbar() {
    toolbarOpen = false;
    settingsItem->unselected();
    for (engine::MenuItem* item : std::initializer_list<engine::MenuItem*>{viewToggle, saveItem, backItem})
        item->setEnabled(false);
    settingsItem->runAction(doubleTurn(-360));
    viewToggle->runAction(foldTo(kClosingDelays.preview, toolbarSlot1));
    saveItem->runAction(foldTo(kClosingDelays.save, toolbarSlot1));
    backItem->runAction(foldTo(kClosingDelays.back, toolbarSlot1));
    resetButton->runAction(foldTo(kClosingDelays.reset, toolbarSlot1));
}

void PlayArea::menuChooseOptionCallback(engine::Ref*) {
    if (toolbarIgnoresTaps()) return;
    backItem->setEnabled(false);
    engine::AudioEngine::getInstance()->stopAllEffects();
    playClick();
    SceneFlow::goTo(SceneChange::Back);
}

// Nothing celebrates a picture that was not kept: the popup waits until the picture is written
// and the host reports it in the gallery. Failures show only the host's message box. Another tap
// on save is dropped until this one is over.
void PlayArea::menuShareCallbackAndroid(engine::Ref*) {
    if (toolbarIgnoresTaps() || savingPicture) return;
    playClick();
    const engine::Size window = engine::Director::getInstance()->getWinSize();
    engine::RenderTexture* picture = engine::RenderTexture::create(int(window.width), int(window.height));
    closePickerAtOnce();
    if (!picture) {
        tellPictureFailed();
        return;
    }
    capturePark(picture, this, panZoomLayer);
    savingPicture = true;
    // The play area stays alive until the picture is written, also if the player has left it.
    engine::RefPtr<PlayArea> self(this);
    const children::Animal& child = children::currentChild();
    picture->saveToFile(children::pictureFile(child),
                        [self, &child](engine::RenderTexture*, const std::string& path, bool written) {
                            self->pictureWritten(path, written, child);
                        });
}

void PlayArea::pictureWritten(const std::string& path, bool written, const children::Animal& child) {
    if (!written) {
        savingPicture = false;
        tellPictureFailed();
        return;
    }
    engine::log("filepath : %s", path.c_str());
    if (!NativeInterface::SaveImageToGallery(children::pictureFile(child), children::albumName(child)) ||
        !isRunning()) {
        savingPicture = false;
        return;
    }
    // The desktop host answers at once, a phone's gallery later and from its own thread.
    if (!takeGalleryAnswerOnce())
        schedule(
            [this](float) {
                if (takeGalleryAnswerOnce()) unschedule(kGalleryAnswerKey);
            },
            0, kGalleryAnswerKey);
}

bool PlayArea::takeGalleryAnswerOnce() {
    const GalleryAnswer answer = takeGalleryAnswer();
    if (answer == GalleryAnswer::Awaited) return false;
    savingPicture = false;
    if (answer == GalleryAnswer::Copied) celebrateSavedPicture();
    return true;
}

void PlayArea::celebrateSavedPicture() {
    addChild(SavePopup::create(), kParkPopupZOrder, kParkPopupTag);
    playSoundEffect("popup_in.mp3");
}

// An opening that is still under way is cut short, so that the panel does not slide back in.
void PlayArea::closePickerAtOnce() {
    pickerOpen = false;
    panelLayer->stopAllActions();
    hueSlider->stopAllActions();
    panelLayer->runAction(engine::MoveTo::create(0, panelPosition(false)));
    hueSlider->runAction(engine::MoveTo::create(0, sliderPosition(false)));
}

// The toggle has already switched its index when this runs, also for a tap the guard drops.
void PlayArea::menuPreviewCallback(engine::Ref*) {
    if (toolbarIgnoresTaps()) return;
    playClick();
    previewMode = viewToggle->getSelectedIndex() == kPreviewOn;
    for (engine::Node* control : std::initializer_list<engine::Node*>{resetButton, settingsItem, saveItem, backItem})
        control->setVisible(!previewMode);
    if (previewMode) closePickerAtOnce();
}

bool PlayArea::resetCheck(const engine::Vec2& location) {
    if (!resetButton->getBoundingBox().containsPoint(location) || resetButton->getNumberOfRunningActions() > 0)
        return false;
    engine::Director::getInstance()->getEventDispatcher()->setEnabled(false);
    playClick();
    resetButton->runAction(engine::Sequence::create(engine::ScaleTo::create(kResetPulseSeconds, 1.1f * controlScale),
                                                    engine::ScaleTo::create(kResetPulseSeconds, controlScale)));
    ResetGarden();
    return true;
}

// The whole park back to its base design in one save: a reset never leaves half the park reset.
// The park as it was is kept first among the earlier parks, so a grown-up can bring it back.
void PlayArea::ResetGarden() {
    EarlierParks::keep(children::currentChild(), ParkPicture::write);
    DesignChanges reset;
    for (const catalogue::Category& category : catalogue::categories())
        reset.huePercentage(category.number, 0.0f).itemNumber(category.number, 1);
    reset.save();
    SceneFlow::goTo(SceneChange::Reset);
}
