#include "park/PanZoomLayer.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "GameConstants.h"
#include "engine/input/EventListener.h"
#include "engine/input/Touch.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"

using engine::Vec2;

namespace {

constexpr float kRadiansToDegrees = 57.29578f;
// Two drag events whose directions differ by at most this many degrees are one straight fling.
constexpr float kStraightDragDegrees = 30.0f;
// Frames longer than this neither glide nor slow the glide.
constexpr float kLongestGlideFrame = 1.0f / 55.0f;
// At 60 frames a second a glide loses about 3.4 % of its speed per frame, so one that starts at
// 0.04 falls below this after 66 frames, a little over a second.
constexpr double kGlideStopSpeed = 0.004;
// The zoom of one wheel click.
constexpr float kWheelClickZoom = 1.1f;

}  // namespace

PanZoomLayer* PanZoomLayer::create() { return engine::createWith(new PanZoomLayer(), &PanZoomLayer::init); }

bool PanZoomLayer::init() {
    if (!initWithColor(engine::Color4B(255, 0, 0, 0))) return false;
    setAnchorPoint(Vec2(0, 0));
    // The map moves and zooms as one picture: its still scenery is drawn once and moved.
    setDrawnAsView(true);
    _flingSpeed = 0;
    _holding = false;
    _maxScale = 3.0f;
    _minScale = 1.0f;
    return true;
}

PanZoomLayer::~PanZoomLayer() = default;

void PanZoomLayer::SetPanBoundsRect(const engine::Rect& rect) {
    _panBounds = rect;
    engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    _minScale = std::max(rect.size.width / visible.width, rect.size.height / visible.height);
}

void PanZoomLayer::setScale(float scale) {
    if (std::isnan(scale)) return;  // a zoom that cannot be worked out; an infinite one meets a limit
    Node::setScale(std::min(std::max(scale, _minScale), _maxScale));
    setPosition(getPosition());
}

void PanZoomLayer::setPosition(Vec2 point) {
    // A move beyond any number would leave the map nowhere, drawn nowhere, until the park loads.
    if (!std::isfinite(point.x) || !std::isfinite(point.y)) return;
    Node::setPosition(point);
    const engine::Rect& b = _panBounds;
    if (b.origin.x == 0 && b.origin.y == 0 && b.size.width == 0 && b.size.height == 0) return;

    float s = getScaleX();
    float cw = _contentSize.width, ch = _contentSize.height;
    Vec2 p = getPosition();
    float minX = p.x / s, maxX = minX + cw / s;
    float minY = p.y / s, maxY = minY + ch / s;
    // The layer's area in bounds space, compared with where the scaled bounds must reach; the
    // later checks win when the bounds are too small to cover the layer.
    float left = b.getMinX() - b.getMaxX() + cw / s;
    if (minX < left) Node::setPosition(Vec2(left * s, getPosition().y));
    float right = b.getMaxX() - b.getMaxX() + cw / s;
    if (maxX > right) Node::setPosition(Vec2(right * s - cw, getPosition().y));
    float top = b.getMaxY() - b.getMaxY() + ch / s;
    if (maxY > top) Node::setPosition(Vec2(getPosition().x, top * s - ch));
    float bottom = b.getMinY() - b.getMaxY() + ch / s;
    if (minY < bottom) Node::setPosition(Vec2(getPosition().x, bottom * s));
}

void PanZoomLayer::setScaleForLayer(float) {
    // Goes straight to Node, so the scale becomes 1 even where that lies outside the scale limits.
    Node::setScale(1.0f, 1.0f);
    setPosition(getPosition());
}

void PanZoomLayer::onEnter() {
    LayerColor::onEnter();
    scheduleUpdateWithPriority(0);
    registerListeners();
}

void PanZoomLayer::registerListeners() {
    auto* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    // The layer can enter a scene more than once; without the removal each touch would then be
    // handled twice.
    if (_listener) dispatcher->removeEventListener(_listener);
    _listener = engine::EventListenerTouchAllAtOnce::create();
    using Touches = std::vector<engine::Touch*>;
    _listener->onTouchesBegan = [this](const Touches& touches, engine::Event* e) { onTouchesBegan(touches, e); };
    _listener->onTouchesMoved = [this](const Touches& touches, engine::Event* e) { onTouchesMoved(touches, e); };
    _listener->onTouchesEnded = [this](const Touches& touches, engine::Event* e) { onTouchesEnded(touches, e); };
    dispatcher->addEventListenerWithSceneGraphPriority(_listener, this);

    if (_wheelListener) dispatcher->removeEventListener(_wheelListener);
    _wheelListener = engine::EventListenerWheel::create();
    _wheelListener->onWheel = [this](const Vec2& location, float clicks) { return onWheel(location, clicks); };
    dispatcher->addEventListenerWithSceneGraphPriority(_wheelListener, this);
}

void PanZoomLayer::onExit() {
    unscheduleAllCallbacks();
    LayerColor::onExit();
    // A touch left in the list would turn the first finger after the next onEnter into the second
    // finger of a pinch.
    forgetTouches();
}

void PanZoomLayer::forgetTouches() { _touches.clear(); }

bool PanZoomLayer::touchesBlocked() const {
    if (_holding || getChildByTag(kParkPopupTag)) return true;
    // A popup counts as open whether it hangs on this layer or beside it on the parent.
    return getParent() && getParent()->getChildByTag(kParkPopupTag);
}

void PanZoomLayer::onTouchesBegan(const std::vector<engine::Touch*>& touches, engine::Event*) {
    if (touchesBlocked()) return;
    _touches.insert(_touches.end(), touches.begin(), touches.end());
    // A new finger stops a running glide. A second finger also wipes the fling of the drag before
    // it, so a pinch ends without a glide.
    _flingDirectionX = _flingDirectionY = 0;
    _flingSpeed = 0;
}

void PanZoomLayer::onTouchesMoved(const std::vector<engine::Touch*>&, engine::Event*) {
    if (touchesBlocked()) return;
    // The event's own list is not used: positions come from the tracked touches, so a finger that
    // went down while touches were blocked moves nothing. Beyond two fingers, only the first two
    // count.
    if (_touches.size() == 1)
        drag(_touches[0]);
    else if (_touches.size() >= 2)
        pinch(_touches[0], _touches[1]);
}

void PanZoomLayer::onTouchesEnded(const std::vector<engine::Touch*>&, engine::Event*) {
    if (touchesBlocked()) return;
    // Every tracked touch goes, also one still down: after a pinch the remaining finger rests.
    forgetTouches();
}

bool PanZoomLayer::onWheel(const Vec2& location, float clicks) {
    if (touchesBlocked()) return false;
    // Taken before the scale changes. The drift is then measured from where this point really
    // landed, so a zoom cut short by a scale limit needs no special case. Two clicks ask for 1.21
    // times the scale, minus one click for about 0.91.
    const Vec2 underCursor = convertToNodeSpace(location);
    setScale(getScale() * std::pow(kWheelClickZoom, clicks));
    // Back under the cursor, in the parent's coordinates where the position lives.
    const engine::Node* parent = getParent();
    const Vec2 drift =
        parent->convertToNodeSpace(location) - parent->convertToNodeSpace(convertToWorldSpace(underCursor));
    setPosition(getPosition() + drift);
    return true;
}

void PanZoomLayer::drag(engine::Touch* touch) {
    Vec2 delta = touch->getLocation() - touch->getPreviousLocation();
    setPosition(getPosition() + delta);

    float lastAngle = std::atan2(_lastDragDelta.y, _lastDragDelta.x) * kRadiansToDegrees;
    float newAngle = std::atan2(delta.y, delta.x) * kRadiansToDegrees;
    // Straight on, the fling follows the latest move alone; a turn adds up.
    if (std::fabs(lastAngle - newAngle) <= kStraightDragDegrees) _flingDirectionX = _flingDirectionY = 0;
    _lastDragDelta = delta;
    _flingDirectionX += delta.x / _contentSize.width;
    _flingDirectionY += delta.y / _contentSize.height;
    _flingSpeed += 4.0 * std::sqrt(_flingDirectionX * _flingDirectionX + _flingDirectionY * _flingDirectionY);
    // A move too long to measure flings nowhere.
    if (!std::isfinite(_flingSpeed)) _flingDirectionX = _flingDirectionY = _flingSpeed = 0;
}

void PanZoomLayer::pinch(engine::Touch* first, engine::Touch* second) {
    Vec2 cur1 = first->getLocation(), cur2 = second->getLocation();
    Vec2 prev1 = first->getPreviousLocation(), prev2 = second->getPreviousLocation();
    Vec2 curMid = (cur1 + cur2) * 0.5f, prevMid = (prev1 + prev2) * 0.5f;

    float oldScale = getScale();
    // Coinciding previous points give an infinite or undefined ratio, which fails the range test.
    float newScale = oldScale * cur1.distance(cur2) / prev1.distance(prev2);
    // A step that would reach or pass a limit is dropped, not clamped: with a maximum of 3, a step
    // from 2.9 by a ratio of 1.1 asks for 3.19 and the scale stays 2.9.
    if (_minScale < newScale && newScale < _maxScale) setScale(newScale);
    if (getScale() != oldScale) {
        // Zoom about the fingers' midpoint.
        Vec2 p = convertToNodeSpaceAR(curMid);
        Vec2 position = getPosition();
        setPosition(Vec2(position.x - p.x * (newScale - oldScale), position.y - p.y * (newScale - oldScale)));
    }
    // Two fingers that move together at a constant distance still pan the map.
    if (curMid != prevMid) setPosition(getPosition() + (curMid - prevMid));
}

// With one finger down, a frame of 1/60 s keeps about 63 % of the speed, so a finger that rests
// before lifting leaves little to glide on. With two or more, the speed is left alone.
void PanZoomLayer::update(float dt) {
    if (dt > kLongestGlideFrame) return;
    if (_touches.size() == 1) {
        // The speed of a drag fades while the finger rests.
        _flingSpeed *= dt * 40.0f * 0.95f;
    } else if (_touches.empty()) {
        glide(dt);
    }
}

void PanZoomLayer::glide(float dt) {
    _flingSpeed = std::fabs(_flingSpeed);
    if (_flingSpeed < FLT_EPSILON) return;
    if (_flingSpeed < kGlideStopSpeed) {
        _flingSpeed = 0;
        return;
    }
    // At 60 frames a second the product is 1 and is capped to 0.99; the next line then keeps about
    // 96.5 % of the speed.
    double f = std::min<double>(dt * 60.0f, 0.99);
    _flingSpeed = f * (_flingSpeed + f * (-_flingSpeed * 0.025));
    auto speed = static_cast<float>(_flingSpeed);
    // The content size turns the fractions back into points: direction 0.01, width 1000 and speed
    // 0.04 move the map about 1 point in this frame. At an edge setPosition holds the map while
    // the speed runs out.
    setPosition(getPosition() + Vec2(_flingDirectionX * _contentSize.width * 2.5f * speed,
                                     _flingDirectionY * _contentSize.height * 2.5f * speed));
}
