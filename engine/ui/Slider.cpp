/*
 * Builds a slider from three sprite children and turns a finger's place into a whole percent. The
 * touch handlers pass the finger to followFinger(), which stores a changed percent through
 * setPercent() and then tells the listener. layout() places the pictures from _percent, and
 * showThumb() picks the thumb's look from _dragging and the enabled flag. The handlers hold a
 * reference to the slider while they run, because a listener may release the last other one.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/input/Touch.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"

namespace engine::ui {

namespace {
Texture2D* loadPicture(const std::string& file) {
    return file.empty() ? nullptr : Director::getInstance()->getTextureCache()->addImage(file);
}

Size pictureSize(const Texture2D* texture) { return texture ? texture->getContentSize() : Size(); }
}  // namespace

Slider* Slider::create(const std::string& bar, const std::string& thumbNormal, const std::string& thumbPressed,
                       const std::string& thumbDisabled, const std::string& progress) {
    return createWith(new Slider(), &Slider::initWithPictures, bar, thumbNormal, thumbPressed, thumbDisabled, progress);
}

Slider::~Slider() = default;

bool Slider::initWithPictures(const std::string& bar, const std::string& thumbNormal, const std::string& thumbPressed,
                              const std::string& thumbDisabled, const std::string& progress) {
    if (!Widget::init()) return false;
    _bar = Sprite::createWithTexture(loadPicture(bar));
    // A progress picture named like the bar shares its texture; the thumb's looks below share the
    // normal one the same way.
    _progress = Sprite::createWithTexture(progress == bar ? _bar->getTexture() : loadPicture(progress));
    _thumbNormal = loadPicture(thumbNormal);
    _thumbPressed = thumbPressed == thumbNormal ? _thumbNormal.get() : loadPicture(thumbPressed);
    _thumbDisabled = thumbDisabled == thumbNormal ? _thumbNormal.get() : loadPicture(thumbDisabled);
    _thumb = Sprite::createWithTexture(_thumbNormal.get());
    // Anchored at its left edge, the progress picture grows to the right as layout() widens its
    // cut.
    _progress->setAnchorPoint(Vec2(0, 0.5f));
    Node::addChild(_bar);
    Node::addChild(_progress);
    Node::addChild(_thumb);

    Size size = pictureSize(_bar->getTexture());
    if (size.width <= 0) size = pictureSize(_progress->getTexture());
    setContentSize(size);
    layout();
    setTouchEnabled(true);
    return true;
}

void Slider::setPercent(int percent) {
    _percent = std::clamp(percent, 0, 100);
    layout();
}

void Slider::addEventListener(std::function<void(Ref*, EventType)> listener) { _listener = std::move(listener); }

void Slider::setEnabled(bool enabled) {
    Widget::setEnabled(enabled);
    showThumb();
}

// The progress picture is stretched over the bar; its texture rectangle is cut at the percent.
void Slider::layout() {
    float width = _contentSize.width, height = _contentSize.height;
    _bar->setPosition(width * 0.5f, height * 0.5f);
    if (Texture2D* texture = _progress->getTexture()) {
        Size full = texture->getContentSize();
        // The scale below comes from the full texture, not the cut, so the percent holds at other
        // widths: a 200 wide texture at 25 percent is cut to 50, and on a 400 wide slider the
        // scale of 2 shows it 100 wide.
        _progress->setTextureRect(Rect(0, 0, full.width * float(_percent) / 100.0f, full.height));
        _progress->setScale(full.width > 0 ? width / full.width : 1, full.height > 0 ? height / full.height : 1);
    }
    _progress->setPosition(0, height * 0.5f);
    _thumb->setPosition(width * float(_percent) / 100.0f, height * 0.5f);
    showThumb();
}

void Slider::showThumb() {
    Texture2D* texture = _thumbNormal.get();
    // Disabled wins over pressed, and a look without a texture leaves the normal one in place.
    if (!isEnabled() && _thumbDisabled) texture = _thumbDisabled.get();
    if (isEnabled() && _dragging && _thumbPressed) texture = _thumbPressed.get();
    if (_thumb->getTexture() != texture) _thumb->setTexture(texture);
}

Rect Slider::getTouchArea() const {
    Size thumb = pictureSize(_thumbNormal.get());
    float midY = _contentSize.height * 0.5f;
    float bottom = std::min(0.0f, midY - thumb.height * 0.5f);
    float top = std::max(_contentSize.height, midY + thumb.height * 0.5f);
    // With a 200 by 10 bar and a 40 by 30 thumb, midY is 5 and the area runs from -20 to 220
    // across and from -10 to 20 in height.
    return Rect(-thumb.width * 0.5f, bottom, _contentSize.width + thumb.width, top - bottom);
}

bool Slider::hitTest(const Vec2& worldPoint) const {
    if (!isShownOnScreen() || _contentSize.width <= 0) return false;
    return getTouchArea().containsPoint(convertToNodeSpace(worldPoint));
}

bool Slider::onTouchBegan(Touch* touch, Event*) {
    if (!isEnabled() || _dragging || !hitTest(touch->getLocation())) return false;
    RefPtr<Slider> keepAlive(this);
    _dragging = true;
    showThumb();
    // Sent before the finger is followed, so the listener hears of the drag before its first
    // change of percent.
    send(EventType::ON_SLIDEBALL_DOWN);
    followFinger(touch);
    return true;
}

void Slider::onTouchMoved(Touch* touch, Event*) {
    if (!_dragging) return;
    RefPtr<Slider> keepAlive(this);
    followFinger(touch);
}

void Slider::onTouchEnded(Touch* touch, Event*) {
    if (!_dragging) return;
    RefPtr<Slider> keepAlive(this);
    // Followed while _dragging is still set, since followFinger() does nothing without it; a last
    // change is thus sent ahead of ON_SLIDEBALL_UP.
    followFinger(touch);
    _dragging = false;
    showThumb();
    send(EventType::ON_SLIDEBALL_UP);
}

void Slider::onTouchCancelled(Touch*, Event*) {
    if (!_dragging) return;
    RefPtr<Slider> keepAlive(this);
    _dragging = false;
    showThumb();
    send(EventType::ON_SLIDEBALL_CANCEL);
}

void Slider::followFinger(const Touch* touch) {
    if (_contentSize.width <= 0 || !_dragging) return;
    float along = convertToNodeSpace(touch->getLocation()).x / _contentSize.width;
    // On a 400 wide slider, x = 103 gives 0.2575 and so 26 percent; a finger left of the bar gives
    // 0.
    int percent = int(std::lround(std::clamp(along, 0.0f, 1.0f) * 100.0f));
    if (percent == _percent) return;
    setPercent(percent);
    send(EventType::ON_PERCENTAGE_CHANGED);
}

void Slider::send(EventType type) {
    if (_listener) _listener(this, type);
}

}  // namespace engine::ui
