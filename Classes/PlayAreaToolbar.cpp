// The toolbar in the top-left corner: the settings toggle with back, preview and save folded under
// it, and the reset button. Older children (AgeGroup 5) get the toggle; younger ones (AgeGroup 2)
// only back and reset, the rest parked off-screen.

#include "PlayArea.h"

#include <initializer_list>
#include <utility>

#include "DesignFrame.h"
#include "EffectHelpers.h"
#include "Globals.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Sprite.h"

namespace {

constexpr int kMenuZ = 110;
constexpr float kSlotY = 720;
constexpr float kParkedSlotX = 50000;  // design x of a slot the layout does not use
// Index 0 to 3 stands for slot 1 to 4, placed 81 design units apart.
constexpr float kOlderSlotX[4] = {45.5f, 126.5f, 207.5f, 288.5f};
// Only slot 2 is on screen here, in the corner that slot 1 has in the older layout.
constexpr float kYoungerSlotX[4] = {kParkedSlotX, 45.5f, kParkedSlotX, kParkedSlotX};
// Kept in design units and converted by designPoint when the button is made. It is 80 units below
// the toolbar row.
const engine::Vec2 kResetHome(45.5f, 640);  // design point

bool isOlderLayout() { return AgeGroup == 5; }

// The slot is expected in layer coordinates, already passed through designPoint. The same picture
// serves for the normal and the pressed state.
engine::MenuItemImage* toolbarItem(const char* file, engine::MenuItem::Callback callback, const engine::Vec2& slot) {
    engine::MenuItemImage* item = engine::MenuItemImage::create(file, file, std::move(callback));
    item->setPosition(slot);
    item->setScale(Yfactor());
    return item;
}

}  // namespace

// Slots count from 1; any other number gives the point (0, 0).
engine::Vec2 PlayArea::toolbarSlot(int slot) const {
    switch (slot) {
    case 1: return toolbarSlot1;
    case 2: return toolbarSlot2;
    case 3: return toolbarSlot3;
    case 4: return toolbarSlot4;
    default: return engine::Vec2();
    }
}

// Has to run before the toolbar and the reset button are created, because they copy the slot
// positions. AgeGroup is read at that moment, so a later change of it does not move anything by
// itself.
void PlayArea::computeToolbarSlots() {
    const float* xs = isOlderLayout() ? kOlderSlotX : kYoungerSlotX;
    toolbarSlot1 = designPoint(xs[0], kSlotY);
    toolbarSlot2 = designPoint(xs[1], kSlotY);
    toolbarSlot3 = designPoint(xs[2], kSlotY);
    toolbarSlot4 = designPoint(xs[3], kSlotY);
}

// Puts all four items on slot 1, with back, save and view invisible under the settings toggle. In
// the younger layout slot 1 is at design x 50000, so the whole stack starts off-screen.
void PlayArea::createToolbar() {
    settingsItem = toolbarItem("btn_setting.png", [this](engine::Ref* sender) { menuSettingsCallback(sender); },
                               toolbarSlot1);
    backItem = toolbarItem("btn_back.png", [this](engine::Ref* sender) { menuChooseOptionCallback(sender); },
                           toolbarSlot1);
    backItem->setOpacity(0);
    saveItem = toolbarItem("btn_save.png", [this](engine::Ref* sender) { menuShareCallbackAndroid(sender); },
                           toolbarSlot1);
    saveItem->setOpacity(0);
    viewToggle = engine::MenuItemToggle::createWithCallback(
        [this](engine::Ref* sender) { menuPreviewCallback(sender); },
        {engine::MenuItemImage::create("btn_view.png", "btn_view.png"),
         engine::MenuItemImage::create("btn_view.png", "btn_view.png")});
    viewToggle->setPosition(toolbarSlot1);
    viewToggle->setScale(Yfactor());
    viewToggle->setOpacity(0);

    // The settings item comes last so that it is drawn over the three folded ones.
    engine::Menu* menu = engine::Menu::createWithArray({backItem, saveItem, viewToggle, settingsItem});
    // The items' positions are already layer coordinates, so the menu itself must add no offset.
    menu->setPosition(engine::Vec2(0, 0));
    addChild(menu, kMenuZ);
    for (engine::MenuItem* folded : std::initializer_list<engine::MenuItem*>{viewToggle, saveItem, backItem}) {
        // Cascading passes the item's opacity on to the images inside it. Disabling matters as
        // well: an invisible item would otherwise still take taps on the slot it shares with the
        // settings toggle.
        folded->setCascadeOpacityEnabled(true);
        folded->setEnabled(false);
        folded->setOpacity(0);
    }
}

// Call after createToolbar, whose last loop hides and disables the back item; this undoes that for
// the younger layout and moves the item to the visible slot.
void PlayArea::arrangeToolbarByAgeGroup() {
    if (AgeGroup != 2) return;
    backItem->setPosition(toolbarSlot2);
    backItem->setOpacity(255);
    backItem->setEnabled(true);
}

void PlayArea::createResetButton() {
    resetButton = createSprite(this, "btn_reset.png", designPoint(kResetHome.x, kResetHome.y), 0, 0);
    resetButton->setScale(Yfactor());
    // The older layout starts the button on slot 1, together with the folded items, instead of
    // below the row.
    if (isOlderLayout()) resetButton->setPosition(toolbarSlot1);
}

// What the toolbar buttons do comes with the toolbar's own part of the park editor.
void PlayArea::menuSettingsCallback(engine::Ref*) {}
void PlayArea::menuChooseOptionCallback(engine::Ref*) {}
void PlayArea::menuShareCallbackAndroid(engine::Ref*) {}
void PlayArea::menuPreviewCallback(engine::Ref*) {}
