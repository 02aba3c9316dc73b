/*
 * Shows a button's state by swapping the texture of a single child sprite, and forwards clicks to
 * a callback. Setting the enabled or pressed state ends in showState, which chooses the texture
 * and centres the sprite.
 */
#include "engine/ui/Button.h"

#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"

namespace engine::ui {

namespace {
Texture2D* loadPicture(const std::string& file) {
    return file.empty() ? nullptr : Director::getInstance()->getTextureCache()->addImage(file);
}
}  // namespace

Button* Button::create(const std::string& normal, const std::string& pressed, const std::string& disabled) {
    return createWith(new Button(), &Button::initWithPictures, normal, pressed, disabled);
}

Button::~Button() = default;

bool Button::initWithPictures(const std::string& normal, const std::string& pressed, const std::string& disabled) {
    if (!Widget::init()) return false;
    _normal = loadPicture(normal);
    // Equal names share one texture. An empty name gives null, which showState replaces with the
    // normal picture.
    _pressed = pressed == normal ? _normal.get() : loadPicture(pressed);
    _disabled = disabled == normal ? _normal.get() : loadPicture(disabled);
    _picture = Sprite::create();
    Node::addChild(_picture);
    // The button takes its size from the normal picture; without one the size is left alone.
    if (_normal) setContentSize(_normal->getContentSize());
    showState();
    setTouchEnabled(true);
    return true;
}

void Button::addClickEventListener(std::function<void(Ref*)> callback) { _clickCallback = std::move(callback); }

void Button::setEnabled(bool enabled) {
    Widget::setEnabled(enabled);
    // Drops a press in progress, so that enabling the button again does not show it pressed.
    if (!enabled) _highlighted = false;
    showState();
}

void Button::setPressed(bool pressed) {
    if (pressed == _highlighted) return;
    _highlighted = pressed;
    showState();
}

void Button::click() {
    if (_clickCallback) _clickCallback(this);
}

void Button::showState() {
    Texture2D* texture = _normal.get();
    // Disabled wins over pressed, and a picture that is absent leaves the normal one in place.
    if (!isEnabled() && _disabled) texture = _disabled.get();
    if (isEnabled() && _highlighted && _pressed) texture = _pressed.get();
    _picture->setTexture(texture);
    _picture->setPosition(_contentSize.width * 0.5f, _contentSize.height * 0.5f);
}

}  // namespace engine::ui
