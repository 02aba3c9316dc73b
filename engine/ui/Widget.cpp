/*
 * Connects a node to the touch dispatcher and turns touches into a pressed look and a click. One
 * listener exists at most: setTouchEnabled() and onEnter() add it, setTouchEnabled(false),
 * onExit() and the destructor drop it, and repeated adds or removals do nothing. Its callbacks
 * hold a bare pointer to the widget, so it must be gone before the widget is. They lead to the
 * virtual onTouch methods, which repeat the hit test on begin, move and end.
 */
#include "engine/ui/Widget.h"

#include "engine/input/EventListener.h"
#include "engine/input/Touch.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/ui/ScrollView.h"

namespace engine::ui {

bool Widget::init() {
    setAnchorPoint(Vec2(0.5f, 0.5f));
    return true;
}

Widget::~Widget() { removeTouchListener(); }

void Widget::setTouchEnabled(bool enabled) {
    if (enabled == _touchEnabled) return;
    _touchEnabled = enabled;
    if (!enabled) {
        removeTouchListener();
    } else if (isRunning()) {
        // Outside a running scene only the flag changes; onEnter() then adds the listener from it.
        addTouchListener();
    }
}

void Widget::setEnabled(bool enabled) { _enabled = enabled; }

bool Widget::isShownOnScreen() const {
    for (const Node* node = this; node; node = node->getParent()) {
        if (!node->isVisible() || node->getScaleX() == 0 || node->getScaleY() == 0) return false;
    }
    return true;
}

bool Widget::hitTest(const Vec2& worldPoint) const {
    // Tested before the conversion, so a widget with a zero scale anywhere up its chain never gets
    // that far.
    if (!isShownOnScreen()) return false;
    Vec2 local = convertToNodeSpace(worldPoint);
    return Rect(Vec2(), _contentSize).containsPoint(local);
}

void Widget::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    if (_scaleX == 0 || _scaleY == 0) return;
    Node::visit(renderer, parentTransform, parentFlags);
}

void Widget::onEnter() {
    Node::onEnter();
    if (_touchEnabled) addTouchListener();
}

void Widget::onExit() {
    removeTouchListener();
    Node::onExit();
}

bool Widget::isInsideScrollView() const {
    for (const Node* node = getParent(); node; node = node->getParent()) {
        if (dynamic_cast<const ScrollView*>(node)) return true;
    }
    return false;
}

void Widget::addTouchListener() {
    // The scroll view is looked for only now, so a clickable widget's place in the tree must be
    // settled before it enters the scene or has touch enabled.
    if (_touchListener || (isClickable() && isInsideScrollView())) return;
    EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
    if (!dispatcher) return;
    RefPtr<EventListenerTouchOneByOne> listener = EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](Touch* touch, Event* event) { return onTouchBegan(touch, event); };
    listener->onTouchMoved = [this](Touch* touch, Event* event) { onTouchMoved(touch, event); };
    listener->onTouchEnded = [this](Touch* touch, Event* event) { onTouchEnded(touch, event); };
    listener->onTouchCancelled = [this](Touch* touch, Event* event) { onTouchCancelled(touch, event); };
    dispatcher->addEventListenerWithSceneGraphPriority(listener.get(), this);
    _touchListener = listener;
}

void Widget::removeTouchListener() {
    if (!_touchListener) return;
    if (EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher())
        dispatcher->removeEventListener(_touchListener.get());
    _touchListener.reset();
}

bool Widget::onTouchBegan(Touch* touch, Event*) {
    if (!_enabled || !hitTest(touch->getLocation())) return false;
    setPressed(true);
    return true;
}

// Sliding off clears the pressed look and sliding back restores it; disabling the widget mid-touch
// clears it at the next move.
void Widget::onTouchMoved(Touch* touch, Event*) { setPressed(_enabled && hitTest(touch->getLocation())); }

void Widget::onTouchEnded(Touch* touch, Event*) {
    // Cleared before the checks, so a touch lifted outside or on a disabled widget leaves no
    // pressed look.
    setPressed(false);
    if (!_enabled || !hitTest(touch->getLocation())) return;
    RefPtr<Widget> keepAlive(this);  // the click may remove the widget
    click();
}

void Widget::onTouchCancelled(Touch*, Event*) { setPressed(false); }

}  // namespace engine::ui
