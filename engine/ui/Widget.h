#pragma once
// The base of the game's widgets (button, slider, scroll view, video player): an enabled flag, a
// touch-enabled flag with a one-by-one listener that swallows what the widget claims, the hit test
// of the widget's rectangle, and the focus-navigation switch. A widget of scale 0 is hidden: it
// queues nothing and is never hit.

#include "engine/base/Ref.h"
#include "engine/input/EventListener.h"
#include "engine/scene/Node.h"

namespace engine::ui {

class Widget : public Node {
public:
    bool init() override;

    // The listener exists while the widget is in a running scene and touch is enabled.
    virtual void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return _touchEnabled; }
    // A disabled widget keeps its place but reacts to nothing.
    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return _enabled; }
    // Directional-pad focus navigation between widgets; these hosts have no such pad, so the
    // switch is only remembered.
    void setFocusEnabled(bool enabled) { _focusEnabled = enabled; }
    bool isFocusEnabled() const { return _focusEnabled; }

    // The widget, its parents and their parents are visible and none has a zero scale.
    bool isShownOnScreen() const;
    // The world point lies in the widget's content rectangle and the widget is shown.
    virtual bool hitTest(const Vec2& worldPoint) const;

    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;
    void onEnter() override;
    void onExit() override;

protected:
    friend class ScrollView;

    Widget() = default;
    ~Widget() override;

    // Buttons: inside a scroll view the view tells a tap from a drag and hands on press and click,
    // so a clickable widget there has no listener of its own.
    virtual bool isClickable() const { return false; }
    virtual void setPressed(bool) {}
    virtual void click() {}

    // The widget's own listener. By default a touch that begins on an enabled widget is claimed
    // and shows the pressed look while the finger stays on it; lifting it there clicks.
    virtual bool onTouchBegan(Touch* touch, Event* event);
    virtual void onTouchMoved(Touch* touch, Event* event);
    virtual void onTouchEnded(Touch* touch, Event* event);
    virtual void onTouchCancelled(Touch* touch, Event* event);

    bool isInsideScrollView() const;

private:
    void addTouchListener();
    void removeTouchListener();

    bool _touchEnabled = false;
    bool _enabled = true;
    bool _focusEnabled = true;
    RefPtr<EventListenerTouchOneByOne> _touchListener;
};

}  // namespace engine::ui
