/*
 * Splits a button press between a menu, which follows the finger, and its items, which hold their
 * own state and look. The menu calls selected() and unselected() as the finger comes and goes, and
 * activate() when it lifts over the same item. Subclasses override these and call the MenuItem
 * version to keep the flags right.
 */
#pragma once
// Buttons made of pictures. A menu catches touches on its items: the item under the finger is
// selected while pressed and activated when the finger lifts over it.

#include <functional>
#include <string>
#include <vector>

#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"

namespace engine {

class EventListenerTouchOneByOne;

// Base of the buttons: holds the callback and the two flags but draws nothing itself. The callback
// receives the item as its argument.
class MenuItem : public Node {
public:
    using Callback = std::function<void(Ref*)>;
    // With an empty callback, activation does nothing in this class.
    void setCallback(Callback callback) { _callback = std::move(callback); }
    virtual void activate();
    virtual void selected() { _selected = true; }
    virtual void unselected() { _selected = false; }
    bool isSelected() const { return _selected; }
    virtual void setEnabled(bool enabled) { _enabled = enabled; }
    bool isEnabled() const { return _enabled; }
    // The item's rectangle in the parent's space.
    Rect rect() const;

protected:
    MenuItem() = default;
    bool initWithCallback(Callback callback);
    Callback _callback;
    bool _selected = false;
    bool _enabled = true;
};

// Has up to three pictures as children and shows one at a time. Each override updates the flag
// first, then the pictures, because showImages() reads the flags.
class MenuItemImage : public MenuItem {
public:
    static MenuItemImage* create(const std::string& normal, const std::string& selected, Callback callback = nullptr);
    static MenuItemImage* create(const std::string& normal, const std::string& selected, const std::string& disabled,
                                 Callback callback);
    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;
    Sprite* getNormalImage() const { return _normal; }

private:
    MenuItemImage() = default;
    bool initWithFiles(const std::string& normal, const std::string& selected, const std::string& disabled,
                       Callback callback);
    void showImages();
    // Null where the file name was empty.
    Sprite* _normal = nullptr;
    Sprite* _selectedImage = nullptr;
    Sprite* _disabled = nullptr;
};

// Cycles through its items; each activation first moves to the next item, then calls back.
class MenuItemToggle final : public MenuItem {
public:
    static MenuItemToggle* createWithCallback(Callback callback, const std::vector<MenuItem*>& items);
    void activate() override;
    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;
    unsigned getSelectedIndex() const { return _selectedIndex; }
    void setSelectedIndex(unsigned index);
    MenuItem* getSelectedItem() const;

private:
    MenuItemToggle() = default;
    std::vector<MenuItem*> _items;  // children
    // Kept below the number of items by setSelectedIndex(), and 0 while there are none.
    unsigned _selectedIndex = 0;
};

class Menu final : public Layer {
public:
    static Menu* create();
    static Menu* createWithArray(const std::vector<MenuItem*>& items);
    bool init() override;
    // Looked at only when a touch begins; a press already under way goes on.
    void setEnabled(bool enabled) { _enabled = enabled; }
    bool isEnabled() const { return _enabled; }

private:
    Menu() = default;
    bool onTouchBegan(const Vec2& location);
    void onTouchMoved(const Vec2& location);
    void onTouchEnded(const Vec2& location);
    // Null when no visible, enabled item lies at the location.
    MenuItem* itemAt(const Vec2& location) const;

    bool _enabled = true;
    // The item pressed by the current touch, null between touches. It is retained because the item
    // may leave the menu during the press.
    RefPtr<MenuItem> _tracked;
};

}  // namespace engine
