#pragma once
// A scrolling window onto a larger inner container. Children added with addChild go into the
// container; what lies outside the view's rectangle is clipped. A finger that moves more than
// kTapSlop points drags the content (with elastic ends and a fling on release); a shorter touch is
// a tap, handed on to the button under the finger. A thin scroll bar shows while the content moves
// and, with auto-hide, fades out when it rests. Children keep the view's global z (the clip is
// queued around them at that z).

#include "engine/ui/Widget.h"

namespace engine {
class Sprite;
}

namespace engine::ui {

class ScrollView final : public Widget {
public:
    enum class Direction { VERTICAL, HORIZONTAL, BOTH };
    // Movement, in window points, that turns a touch into a drag.
    static constexpr float kTapSlop = 10.0f;

    static ScrollView* create();
    bool init() override;

    void setDirection(Direction direction) { _direction = direction; }
    Direction getDirection() const { return _direction; }
    // Never smaller than the view; the content's top edge stays where it was.
    void setInnerContainerSize(const Size& size);
    Size getInnerContainerSize() const;
    // Its position is the content's bottom-left corner in the view's space.
    Node* getInnerContainer() const { return _inner; }
    void setContentSize(const Size& size) override;

    void setScrollBarEnabled(bool enabled);
    void setScrollBarAutoHideEnabled(bool enabled) { _scrollBarAutoHide = enabled; }
    bool isScrollBarAutoHideEnabled() const { return _scrollBarAutoHide; }
    // The scroll bar can be seen now.
    bool isScrollBarShown() const;

    // Moves the content until its bottom edge meets the view's over `seconds`; attenuated, the
    // motion starts fast and slows down to the end.
    void scrollToBottom(float seconds, bool attenuated);
    // The content moves by itself (scroll-to, fling or bounce back).
    bool isAutoScrolling() const { return _motion != Motion::None; }

    void addChild(Node* child) override;
    void addChild(Node* child, int localZOrder) override;
    void addChild(Node* child, int localZOrder, int tag) override;

    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;
    void update(float dt) override;
    void onEnter() override;

protected:
    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;

private:
    enum class Motion { None, Scroll, Fling };

    ScrollView() = default;
    ~ScrollView() override;

    bool scrollsX() const { return _direction != Direction::VERTICAL; }
    bool scrollsY() const { return _direction != Direction::HORIZONTAL; }
    // The lowest container position (the content's top-right end in view); the highest is (0, 0).
    Vec2 lowestPosition() const;
    Vec2 clampPosition(const Vec2& position) const;
    bool isOutOfBounds() const;
    // A finger beyond an end pulls the content only half as far.
    Vec2 elasticPosition(const Vec2& wanted) const;
    void moveContainer(const Vec2& position);
    void startScroll(const Vec2& target, float seconds, bool attenuated);
    void endDrag(bool fling);
    void advanceMotion(float dt);
    void updateScrollBars(float dt);
    void placeScrollBar(Sprite* bar, bool vertical) const;
    Widget* clickableAt(Node* node, const Vec2& worldPoint) const;

    Node* _inner = nullptr;  // child
    Sprite* _verticalBar = nullptr;
    Sprite* _horizontalBar = nullptr;
    Direction _direction = Direction::VERTICAL;

    int _touchId = -1;  // the finger that the view follows; -1: none
    bool _dragging = false;
    Vec2 _touchStartLocal, _containerAtTouch;
    RefPtr<Widget> _pressed;
    Vec2 _velocity, _lastFramePosition;

    Motion _motion = Motion::None;
    Vec2 _scrollFrom, _scrollTo;
    float _scrollDuration = 0, _scrollElapsed = 0;
    bool _scrollAttenuated = false;

    bool _scrollBarEnabled = true;
    bool _scrollBarAutoHide = true;
    float _idleSeconds = 0;
};

}  // namespace engine::ui
