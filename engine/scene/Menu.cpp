/*
 * Turns touches on a menu into highlighting and activation of its items. A touch that begins on an
 * item makes it the tracked one; moves switch its highlight off and on, and the end activates it
 * only if the finger is still over it. The menu drives items through selected, unselected and
 * activate, which the image item answers by switching sprites and the toggle item by stepping
 * through its sub-items.
 */
#include "engine/scene/Menu.h"

#include "engine/input/Touch.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"

namespace engine {

bool MenuItem::initWithCallback(Callback callback) {
    setAnchorPoint(Vec2(0.5f, 0.5f));
    _callback = std::move(callback);
    return true;
}

void MenuItem::activate() {
    if (!_enabled || !_callback) return;
    // The callback may remove this item from its menu; the extra reference keeps the item and its
    // stored callback alive until the call returns.
    RefPtr<MenuItem> keep(this);
    _callback(this);
}

Rect MenuItem::rect() const { return getBoundingBox(); }

MenuItemImage* MenuItemImage::create(const std::string& normal, const std::string& selected, Callback callback) {
    return create(normal, selected, "", std::move(callback));
}

MenuItemImage* MenuItemImage::create(const std::string& normal, const std::string& selected,
                                     const std::string& disabled, Callback callback) {
    return createWith(new MenuItemImage(), &MenuItemImage::initWithFiles, normal, selected, disabled,
                      std::move(callback));
}

bool MenuItemImage::initWithFiles(const std::string& normal, const std::string& selected, const std::string& disabled,
                                  Callback callback) {
    initWithCallback(std::move(callback));
    // An empty file name yields no sprite. The raw pointers kept below stay valid because addChild
    // retains each sprite.
    auto addImage = [this](const std::string& file) -> Sprite* {
        if (file.empty()) return nullptr;
        Sprite* sprite = Sprite::create(file);
        sprite->setAnchorPoint(Vec2(0, 0));
        addChild(sprite);
        return sprite;
    };
    _normal = addImage(normal);
    _selectedImage = addImage(selected);
    _disabled = addImage(disabled);
    // The normal picture alone sets the size, so the touch area stays the same whichever picture
    // is shown.
    if (_normal) setContentSize(_normal->getContentSize());
    showImages();
    return true;
}

// At most one sprite is visible. The disabled picture comes first, then the selected one, then the
// normal one; a state without its own picture falls through to the next test.
void MenuItemImage::showImages() {
    Sprite* shown = _normal;
    if (!_enabled && _disabled)
        shown = _disabled;
    else if (_selected && _selectedImage)
        shown = _selectedImage;
    for (Sprite* sprite : {_normal, _selectedImage, _disabled})
        if (sprite) sprite->setVisible(sprite == shown);
}

void MenuItemImage::selected() {
    MenuItem::selected();
    showImages();
}

void MenuItemImage::unselected() {
    MenuItem::unselected();
    showImages();
}

void MenuItemImage::setEnabled(bool enabled) {
    MenuItem::setEnabled(enabled);
    showImages();
}

MenuItemToggle* MenuItemToggle::createWithCallback(Callback callback, const std::vector<MenuItem*>& items) {
    MenuItemToggle* toggle = createWith(new MenuItemToggle());
    toggle->initWithCallback(std::move(callback));
    toggle->_items = items;
    for (MenuItem* item : items) {
        // Places every sub-item's bottom-left corner on the toggle's own, so the shown one fills
        // the toggle's content rectangle.
        item->setAnchorPoint(Vec2(0, 0));
        item->setPosition(Vec2(0, 0));
        toggle->addChild(item);
    }
    toggle->setSelectedIndex(0);
    return toggle;
}

void MenuItemToggle::setSelectedIndex(unsigned index) {
    if (_items.empty()) return;
    // Wraps round: with three items, index 3 becomes 0. The content size then follows the shown
    // item, and with it the touch area.
    _selectedIndex = index % _items.size();
    for (size_t i = 0; i < _items.size(); ++i) _items[i]->setVisible(i == _selectedIndex);
    setContentSize(_items[_selectedIndex]->getContentSize());
}

MenuItem* MenuItemToggle::getSelectedItem() const { return _items.empty() ? nullptr : _items[_selectedIndex]; }

void MenuItemToggle::activate() {
    if (!_enabled) return;
    // The index advances before the callback runs, so the callback sees the new choice. An enabled
    // toggle switches even when it has no callback.
    setSelectedIndex(_selectedIndex + 1);
    MenuItem::activate();
}

void MenuItemToggle::selected() {
    MenuItem::selected();
    if (MenuItem* item = getSelectedItem()) item->selected();
}

void MenuItemToggle::unselected() {
    MenuItem::unselected();
    if (MenuItem* item = getSelectedItem()) item->unselected();
}

void MenuItemToggle::setEnabled(bool enabled) {
    MenuItem::setEnabled(enabled);
    // Hidden sub-items are updated too, so whichever is shown later has the right state.
    for (MenuItem* item : _items) item->setEnabled(enabled);
}

Menu* Menu::create() { return createWithArray({}); }

Menu* Menu::createWithArray(const std::vector<MenuItem*>& items) {
    Menu* menu = createWith(new Menu(), &Menu::init);
    if (menu)
        for (MenuItem* item : items) menu->addChild(item);
    return menu;
}

bool Menu::init() {
    if (!Layer::init()) return false;
    auto* listener = EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    // The handlers hold a plain pointer to the menu. Node's destructor and cleanup both ask the
    // dispatcher to remove listeners for this target, and init is the only place here that
    // registers one.
    listener->onTouchBegan = [this](Touch* touch, Event*) { return onTouchBegan(touch->getLocation()); };
    listener->onTouchMoved = [this](Touch* touch, Event*) { onTouchMoved(touch->getLocation()); };
    listener->onTouchEnded = [this](Touch* touch, Event*) { onTouchEnded(touch->getLocation()); };
    listener->onTouchCancelled = [this](Touch*, Event*) {
        if (_tracked) _tracked->unselected();
        _tracked.reset();
    };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
    return true;
}

// Searches from the back of the child list, because later children are drawn on top. The point is
// tested in the item's own space, so its rotation and scale count. Only direct children are
// considered; a toggle's sub-items are never returned.
MenuItem* Menu::itemAt(const Vec2& location) const {
    for (auto it = _children.rbegin(); it != _children.rend(); ++it) {
        auto* item = dynamic_cast<MenuItem*>(*it);
        if (!item || !item->isVisible() || !item->isEnabled()) continue;
        Vec2 local = item->convertToNodeSpace(location);
        Rect bounds(Vec2(), item->getContentSize());
        if (bounds.containsPoint(local)) return item;
    }
    return nullptr;
}

bool Menu::onTouchBegan(const Vec2& location) {
    // One touch at a time: a second finger is refused while an item is tracked.
    if (!_enabled || _tracked) return false;
    // A hidden ancestor hides the menu without changing the menu's own flag, so the whole chain is
    // checked.
    for (const Node* node = this; node; node = node->getParent())
        if (!node->isVisible()) return false;
    MenuItem* item = itemAt(location);
    if (!item) return false;
    _tracked = item;
    item->selected();
    return true;
}

void Menu::onTouchMoved(const Vec2& location) {
    MenuItem* item = itemAt(location);
    // Sliding off removes the highlight but keeps the item tracked, so sliding back restores it.
    // Sliding onto another item does not select that one.
    if (item == _tracked.get()) {
        if (item && !item->isSelected()) item->selected();
    } else if (_tracked && _tracked->isSelected()) {
        _tracked->unselected();
    }
}

void Menu::onTouchEnded(const Vec2& location) {
    // The local reference keeps the item alive, and clearing the member first means the menu is
    // ready for a new touch by the time the callback runs.
    RefPtr<MenuItem> tracked = _tracked;
    _tracked.reset();
    if (!tracked) return;
    // Must come before activate: a toggle forwards this to its current sub-item, and activate
    // moves on to the next one, which would leave the old one highlighted.
    tracked->unselected();
    if (itemAt(location) == tracked.get()) tracked->activate();
}

}  // namespace engine
