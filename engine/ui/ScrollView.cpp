/*
 * Scrolls a container node inside a view by moving it, and clips what is drawn to the view's
 * rectangle. Touches either press a clickable widget in the container or, past a small distance,
 * become a drag. When a drag ends, the container flings, bounces back into range or rests, and
 * update() carries that motion on frame by frame and fades the scroll bars. Container positions
 * are zero or negative: 0 on the y axis shows the bottom of the content, and the lowest value
 * shows its top. Every position change goes through moveContainer, which holds an axis that does
 * not scroll within its range.
 */
#include "engine/ui/ScrollView.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "engine/input/Touch.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Sprite.h"

namespace engine::ui {

namespace {

constexpr float kBounceSeconds = 0.3f;
// The least speed that starts a fling. A running fling stops below a fifth of it, 20 points per
// second.
constexpr float kFlingMinSpeed = 100.0f;  // points per second
constexpr float kFlingFriction = 3.0f;    // speed falls by e^-3 each second
// Used in place of kFlingFriction while a fling is past the edge: a frame of 1/60 s keeps about
// 0.66 of the speed, against 0.95 inside.
constexpr float kOverscrollFriction = 25.0f;
constexpr float kBarThickness = 4.0f, kBarMargin = 3.0f, kBarMinLength = 16.0f;
constexpr float kBarHideDelay = 0.3f, kBarFadeSeconds = 0.3f;
constexpr uint8_t kBarOpacity = 160;
// Elapsed time is a sum of float frame times: 90 frames of 1/60 s fall a hair short of 1.5 s.
constexpr float kTimeSlack = 1e-4f;

// Rectangles that only share an edge count as apart; `out` is then left unwritten.
bool intersect(const Rect& a, const Rect& b, Rect& out) {
    float minX = std::max(a.getMinX(), b.getMinX()), maxX = std::min(a.getMaxX(), b.getMaxX());
    float minY = std::max(a.getMinY(), b.getMinY()), maxY = std::min(a.getMaxY(), b.getMaxY());
    if (maxX <= minX || maxY <= minY) return false;
    out = Rect(minX, minY, maxX - minX, maxY - minY);
    return true;
}

// Scissor boxes in target pixels, innermost last. They are worked out when the command runs, from
// the projection and viewport of that moment, so a view drawn into a render texture clips there.
struct PixelBox {
    int x, y, width, height;
};
// Shared by all scroll views, so nested views clip to each other. Each pushClip needs its popClip.
std::vector<PixelBox> g_clips;

void applyClip() {
    if (g_clips.empty()) {
        glDisable(GL_SCISSOR_TEST);
        return;
    }
    const PixelBox& box = g_clips.back();
    glEnable(GL_SCISSOR_TEST);
    glScissor(box.x, box.y, box.width, box.height);
}

// Projects two opposite corners to the -1..1 range and maps them onto the viewport: with x 0 and
// width 800, -0.5 becomes pixel 200. The min and max below keep the box upright if the projection
// flips an axis.
void pushClip(const Mat4& projection, const Rect& world) {
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    Vec2 a = projection.transformPoint(world.origin);
    Vec2 b = projection.transformPoint(Vec2(world.getMaxX(), world.getMaxY()));
    auto toPixelsX = [&](float ndc) { return float(viewport[0]) + (ndc + 1) * 0.5f * float(viewport[2]); };
    auto toPixelsY = [&](float ndc) { return float(viewport[1]) + (ndc + 1) * 0.5f * float(viewport[3]); };
    // Rounding goes outwards, so a pixel the view covers only in part is still drawn.
    int x0 = int(std::floor(std::min(toPixelsX(a.x), toPixelsX(b.x))));
    int x1 = int(std::ceil(std::max(toPixelsX(a.x), toPixelsX(b.x))));
    int y0 = int(std::floor(std::min(toPixelsY(a.y), toPixelsY(b.y))));
    int y1 = int(std::ceil(std::max(toPixelsY(a.y), toPixelsY(b.y))));
    if (!g_clips.empty()) {
        const PixelBox& outer = g_clips.back();
        x0 = std::max(x0, outer.x);
        y0 = std::max(y0, outer.y);
        x1 = std::min(x1, outer.x + outer.width);
        y1 = std::min(y1, outer.y + outer.height);
    }
    // Boxes that do not overlap would give a negative size, which glScissor rejects: an outer box
    // ending at 100 and an inner one starting at 150 give width 0. The empty box is still pushed
    // so that the later pop matches.
    g_clips.push_back({x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)});
    applyClip();
}

// Brings back the enclosing view's box, or turns the scissor test off after the outermost one.
void popClip() {
    if (!g_clips.empty()) g_clips.pop_back();
    applyClip();
}

Sprite* createScrollBar(Texture2D* white) {
    Sprite* bar = Sprite::createWithTexture(white);
    bar->setAnchorPoint(Vec2(0, 0));
    bar->setColor(Color3B(90, 90, 90));
    // Stays invisible until updateScrollBars gives it an opacity.
    bar->setOpacity(0);
    return bar;
}

float attenuate(float t) { return 1 - (1 - t) * (1 - t) * (1 - t); }

}  // namespace

ScrollView* ScrollView::create() { return createWith(new ScrollView(), &ScrollView::init); }

ScrollView::~ScrollView() = default;

bool ScrollView::init() {
    if (!Widget::init()) return false;
    setAnchorPoint(Vec2(0, 0));
    _inner = Node::create();
    _inner->setAnchorPoint(Vec2(0, 0));
    Node::addChild(_inner, 0, Node::INVALID_TAG);  // the three-argument form: the others come back here

    const uint8_t white[4 * 4] = {255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255};
    RefPtr<Texture2D> texture = Texture2D::createWithRGBA(white, 2, 2, "scroll bar");
    _verticalBar = createScrollBar(texture.get());
    _horizontalBar = createScrollBar(texture.get());
    // The bars belong to the view and not to the container, so they stay in place while the
    // content moves; order 1 puts them over it.
    Node::addChild(_verticalBar, 1, Node::INVALID_TAG);
    Node::addChild(_horizontalBar, 1, Node::INVALID_TAG);
    setTouchEnabled(true);
    return true;
}

void ScrollView::onEnter() {
    Widget::onEnter();
    scheduleUpdate();
}

void ScrollView::addChild(Node* child) { _inner->addChild(child); }
void ScrollView::addChild(Node* child, int localZOrder) { _inner->addChild(child, localZOrder); }
void ScrollView::addChild(Node* child, int localZOrder, int tag) { _inner->addChild(child, localZOrder, tag); }

void ScrollView::setContentSize(const Size& size) {
    Widget::setContentSize(size);
    // Runs the container through its size rules again, as it may now be smaller than the view. The
    // test covers a call made before init has created it.
    if (_inner) setInnerContainerSize(_inner->getContentSize());
}

// The container is never smaller than the view. Its origin is at the bottom, so growth is taken
// off the y position to keep the top of the content where it was: in a view 100 high, going from
// 300 to 400 moves y from -200 to -300.
void ScrollView::setInnerContainerSize(const Size& size) {
    Size old = _inner->getContentSize();
    Size grown(std::max(size.width, _contentSize.width), std::max(size.height, _contentSize.height));
    _inner->setContentSize(grown);
    Vec2 keepTop = _inner->getPosition() - Vec2(0, grown.height - old.height);
    moveContainer(clampPosition(keepTop));
}

Size ScrollView::getInnerContainerSize() const { return _inner->getContentSize(); }

void ScrollView::setScrollBarEnabled(bool enabled) {
    _scrollBarEnabled = enabled;
    // Zero elapsed time refreshes the opacities without advancing the fade.
    updateScrollBars(0);
}

bool ScrollView::isScrollBarShown() const { return _verticalBar->getOpacity() > 0 || _horizontalBar->getOpacity() > 0; }

// A view 200 high over content 800 high gives -600. The cap at 0 keeps the range valid for
// std::clamp when the content is no larger than the view.
Vec2 ScrollView::lowestPosition() const {
    Size inner = _inner->getContentSize();
    return Vec2(std::min(0.0f, _contentSize.width - inner.width), std::min(0.0f, _contentSize.height - inner.height));
}

Vec2 ScrollView::clampPosition(const Vec2& position) const {
    Vec2 low = lowestPosition();
    return Vec2(std::clamp(position.x, low.x, 0.0f), std::clamp(position.y, low.y, 0.0f));
}

// Clamping hands back a position in range unchanged, so an exact comparison is enough.
bool ScrollView::isOutOfBounds() const { return clampPosition(_inner->getPosition()) != _inner->getPosition(); }

// Past the edge the content follows at half the distance: wanted 20 beyond, it goes 10.
Vec2 ScrollView::elasticPosition(const Vec2& wanted) const {
    Vec2 inside = clampPosition(wanted);
    return inside + (wanted - inside) * 0.5f;
}

void ScrollView::moveContainer(const Vec2& position) {
    Vec2 moved(scrollsX() ? position.x : _inner->getPositionX(), scrollsY() ? position.y : _inner->getPositionY());
    // A size change may leave the fixed axis out of its range too.
    if (!scrollsX()) moved.x = clampPosition(moved).x;
    if (!scrollsY()) moved.y = clampPosition(moved).y;
    _inner->setPosition(moved);
}

void ScrollView::scrollToBottom(float seconds, bool attenuated) {
    startScroll(Vec2(_inner->getPositionX(), 0), seconds, attenuated);
}

// Replaces any running motion. With no duration it jumps to the target at once; otherwise
// advanceMotion does the moving from the current position.
void ScrollView::startScroll(const Vec2& target, float seconds, bool attenuated) {
    _velocity = Vec2();
    if (seconds <= 0) {
        moveContainer(target);
        _motion = Motion::None;
        return;
    }
    _motion = Motion::Scroll;
    _scrollFrom = _inner->getPosition();
    _scrollTo = target;
    _scrollDuration = seconds;
    _scrollElapsed = 0;
    _scrollAttenuated = attenuated;
    _idleSeconds = 0;
}

void ScrollView::update(float dt) {
    if (_dragging && dt > 0) {
        Vec2 frameVelocity = (_inner->getPosition() - _lastFramePosition) / dt;
        // Averaging with the previous value smooths uneven frames: a steady 600 points per second
        // reads 300, 450, 525. A finger held still halves the speed each frame, so pausing before
        // lifting prevents a fling.
        _velocity = _velocity * 0.5f + frameVelocity * 0.5f;
    }
    _lastFramePosition = _inner->getPosition();
    advanceMotion(dt);
    updateScrollBars(dt);
}

void ScrollView::advanceMotion(float dt) {
    if (_motion == Motion::Scroll) {
        _scrollElapsed += dt;
        float t = _scrollElapsed + kTimeSlack >= _scrollDuration ? 1.0f : _scrollElapsed / _scrollDuration;
        float progress = _scrollAttenuated ? attenuate(t) : t;
        // The last step uses the target itself, so no rounding leaves the container slightly out
        // of range.
        moveContainer(t >= 1 ? _scrollTo : _scrollFrom + (_scrollTo - _scrollFrom) * progress);
        if (t >= 1) _motion = Motion::None;
    } else if (_motion == Motion::Fling) {
        moveContainer(_inner->getPosition() + _velocity * dt);
        float friction = isOutOfBounds() ? kOverscrollFriction : kFlingFriction;
        // The exponential makes the slowdown depend on elapsed time and not on the frame rate.
        _velocity = _velocity * std::exp(-friction * dt);
        if (_velocity.length() < kFlingMinSpeed * 0.2f) {
            // Cleared before startScroll, which sets Scroll again when a bounce is needed.
            _motion = Motion::None;
            if (isOutOfBounds()) startScroll(clampPosition(_inner->getPosition()), kBounceSeconds, true);
        }
    }
}

void ScrollView::updateScrollBars(float dt) {
    bool moving = _dragging || _motion != Motion::None;
    // Any drag or motion restarts the wait. At 0.45 s idle the fade is half done and the opacity
    // is about 80.
    _idleSeconds = moving ? 0 : _idleSeconds + dt;
    float fade = 1;
    if (_scrollBarAutoHide && _idleSeconds > kBarHideDelay)
        fade = std::max(0.0f, 1 - (_idleSeconds - kBarHideDelay) / kBarFadeSeconds);
    Size inner = _inner->getContentSize();
    bool showVertical = _scrollBarEnabled && scrollsY() && inner.height > _contentSize.height;
    bool showHorizontal = _scrollBarEnabled && scrollsX() && inner.width > _contentSize.width;
    _verticalBar->setOpacity(showVertical ? uint8_t(float(kBarOpacity) * fade) : 0);
    _horizontalBar->setOpacity(showHorizontal ? uint8_t(float(kBarOpacity) * fade) : 0);
    if (showVertical) placeScrollBar(_verticalBar, true);
    if (showHorizontal) placeScrollBar(_horizontalBar, false);
}

// The bar's length is the visible share of the content; it runs from the view's top (content
// top in view) to its bottom (content bottom in view), and stays inside the view when stretched.
void ScrollView::placeScrollBar(Sprite* bar, bool vertical) const {
    float view = vertical ? _contentSize.height : _contentSize.width;
    float content = vertical ? _inner->getContentSize().height : _inner->getContentSize().width;
    float low = vertical ? lowestPosition().y : lowestPosition().x;
    float position = vertical ? _inner->getPositionY() : _inner->getPositionX();
    // A view of 200 over content of 800 gives a bar of 50. At position -150 of a range down to
    // -600, share is 0.75 and a vertical bar stands at 37.5.
    float length = std::max(kBarMinLength, view * view / content);
    float share = low < 0 ? std::clamp((position - low) / -low, 0.0f, 1.0f) : 0;
    float along = vertical ? (view - length) * (1 - share) : (view - length) * share;
    Size picture = bar->getContentSize();
    if (picture.width <= 0 || picture.height <= 0) return;
    if (vertical) {
        bar->setPosition(_contentSize.width - kBarMargin - kBarThickness, along);
        bar->setScale(kBarThickness / picture.width, length / picture.height);
    } else {
        bar->setPosition((view - length) - along, kBarMargin);
        bar->setScale(length / picture.width, kBarThickness / picture.height);
    }
}

void ScrollView::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    if (!_visible || _scaleX == 0 || _scaleY == 0) return;
    Rect clip = (parentTransform * getNodeToParentTransform()).transformBounds(_contentSize);
    Rect savedCull = renderer->getCullRect();
    bool culling = renderer->isCulling();
    Rect narrowed;
    if (culling && !intersect(savedCull, clip, narrowed)) return;  // wholly outside the window
    // Queued to run around the content's own drawing. Both early returns come before this line, so
    // a push is always followed by its pop.
    renderer->addCustomCommand(_globalZOrder, [renderer, clip] { pushClip(renderer->getProjection(), clip); });
    if (culling) renderer->setCullRect(narrowed);
    Widget::visit(renderer, parentTransform, parentFlags);
    // Nodes visited after this view must be culled against the earlier rectangle again.
    if (culling) renderer->setCullRect(savedCull);
    renderer->addCustomCommand(_globalZOrder, [] { popClip(); });
}

bool ScrollView::onTouchBegan(Touch* touch, Event*) {
    // One finger at a time: an id of 0 or more means a touch is already being followed, and -1
    // means none.
    if (_touchId >= 0 || !isEnabled() || !hitTest(touch->getLocation())) return false;
    _touchId = touch->getId();
    _dragging = false;
    _motion = Motion::None;
    _velocity = Vec2();
    _touchStartLocal = convertToNodeSpace(touch->getLocation());
    _containerAtTouch = _inner->getPosition();
    // Only the container is searched, so the scroll bars and the view itself are not candidates.
    _pressed = clickableAt(_inner, touch->getLocation());
    if (_pressed) _pressed->setPressed(true);
    return true;
}

void ScrollView::onTouchMoved(Touch* touch, Event*) {
    if (touch->getId() != _touchId) return;
    if (!_dragging && touch->getLocation().distance(touch->getStartLocation()) > kTapSlop) {
        _dragging = true;
        _lastFramePosition = _inner->getPosition();
        // Once the touch is a drag the widget is let go, so lifting the finger can no longer click
        // it.
        if (_pressed) _pressed->setPressed(false);
        _pressed.reset();
    }
    if (!_dragging) return;
    // Measured from where the touch began and not from the last event, so the halving past the
    // edge does not build up.
    Vec2 moved = convertToNodeSpace(touch->getLocation()) - _touchStartLocal;
    moveContainer(elasticPosition(_containerAtTouch + moved));
}

void ScrollView::onTouchEnded(Touch* touch, Event*) {
    if (touch->getId() != _touchId) return;
    // A click callback may release this view; the reference keeps it alive until the method
    // returns. The touch state is also put away before the click.
    RefPtr<ScrollView> keepAlive(this);
    RefPtr<Widget> tapped = std::move(_pressed);
    _touchId = -1;
    if (_dragging) {
        endDrag(true);
        return;
    }
    if (!tapped) return;
    tapped->setPressed(false);
    // Checked again, because the widget may have been disabled since the press or the finger may
    // have slid off it.
    if (tapped->isClickable() && tapped->hitTest(touch->getLocation())) tapped->click();
}

void ScrollView::onTouchCancelled(Touch* touch, Event*) {
    if (touch->getId() != _touchId) return;
    if (_pressed) _pressed->setPressed(false);
    _pressed.reset();
    _touchId = -1;
    // A cancelled touch neither clicks nor flings, but content pulled past the edge still bounces
    // back.
    if (_dragging) endDrag(false);
}

// Bouncing back takes precedence over a fling. When neither applies, the motion stays None, as
// onTouchBegan set it.
void ScrollView::endDrag(bool fling) {
    _dragging = false;
    if (isOutOfBounds()) {
        startScroll(clampPosition(_inner->getPosition()), kBounceSeconds, true);
    } else if (fling && _velocity.length() >= kFlingMinSpeed) {
        _motion = Motion::Fling;
    }
}

// Searches depth first from the topmost child down, children before their parent, so the widget
// drawn in front wins. Nodes that are not clickable do not block those behind them, and a hidden
// or zero-scaled node rules out its whole subtree.
Widget* ScrollView::clickableAt(Node* node, const Vec2& worldPoint) const {
    if (!node->isVisible() || node->getScaleX() == 0 || node->getScaleY() == 0) return nullptr;
    // The reverse walk below relies on the children being in drawing order.
    node->sortAllChildren();
    const std::vector<Node*>& children = node->getChildren();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        if (Widget* found = clickableAt(*it, worldPoint)) return found;
    }
    auto* widget = dynamic_cast<Widget*>(node);
    return widget && widget->isClickable() && widget->hitTest(worldPoint) ? widget : nullptr;
}

}  // namespace engine::ui
