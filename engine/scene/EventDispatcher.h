#pragma once
// Delivers touch and wheel events to listeners: those bound to nodes by scene-graph priority (the
// node drawn in front first: higher global z, then later in the scene's drawing order), then those
// with a fixed priority (lower first). Listeners of nodes that are not running (not in the running
// scene, or paused) get nothing. The whole dispatcher can be switched off.

#include <vector>

#include "engine/base/Ref.h"
#include "engine/input/Event.h"
#include "engine/input/EventListener.h"

namespace engine {

class Node;
class Touch;

class EventDispatcher final {
public:
    EventDispatcher();
    ~EventDispatcher();
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;

    // Retains the listener. The listener follows the node: paused while the node is not running,
    // removed when the node is cleaned up or destroyed.
    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    void addEventListenerWithFixedPriority(EventListener* listener, int priority);
    // Safe during dispatch: a removed listener gets nothing more, also later in the same event.
    void removeEventListener(EventListener* listener);
    void removeEventListenersForTarget(Node* node);
    void removeAllEventListeners();

    void setEnabled(bool enabled) { _enabled = enabled; }
    bool isEnabled() const { return _enabled; }

    // While off, a finger that goes down reaches no listener, nor does anything it does until it
    // lifts, and the wheel turns nothing: the gestures under way go on to their end, and no new
    // one starts. On at first.
    void setTakesNewTouches(bool takes) { _takesNewTouches = takes; }
    bool takesNewTouches() const { return _takesNewTouches; }
    // Fingers whose touch-down reached the listeners and that have not lifted since.
    size_t touchesInProgress() const;
    // Ends the gestures under way at once: their listeners hear them cancelled, and nothing more
    // of those fingers reaches anyone.
    void cancelTouchesInProgress();

    // Dispatches touches of one phase (touches are retained for the duration of the call).
    void dispatchTouchEvent(TouchPhase phase, const std::vector<Touch*>& touches);
    // Offers a wheel turn to the wheel listeners in order until one takes it.
    void dispatchWheelEvent(const Vec2& location, float clicks);

    size_t listenerCount() const;

private:
    struct Impl;
    void deliver(TouchPhase phase, const std::vector<Touch*>& touches);

    Impl* _impl;
    bool _enabled = true;
    bool _takesNewTouches = true;
};

}  // namespace engine
