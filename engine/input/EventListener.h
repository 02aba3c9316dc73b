#pragma once
// Touch listeners. A one-by-one listener gets each touch alone: onTouchBegan returns true to claim
// the touch, and only a claimed touch reaches moved/ended/cancelled of that listener. With
// swallowing on, a claimed touch reaches no listener after it. An all-at-once listener gets every
// touch of an event together. A wheel listener hears the mouse wheel, which is no touch at all.

#include <functional>
#include <vector>

#include "engine/base/Math.h"
#include "engine/base/Ref.h"

namespace engine {

class Event;
class Node;
class Touch;

class EventListener : public Ref {
public:
    bool isEnabled() const { return _enabled; }
    void setEnabled(bool enabled) { _enabled = enabled; }
    // The node whose place in the scene graph sets the listener's priority (front-most first).
    Node* getAssociatedNode() const { return _node; }
    void setAssociatedNode(Node* node) { _node = node; }
    int getFixedPriority() const { return _fixedPriority; }
    void setFixedPriority(int priority) { _fixedPriority = priority; }
    bool isRegistered() const { return _registered; }
    void setRegistered(bool registered) { _registered = registered; }

protected:
    EventListener() = default;

private:
    bool _enabled = true;
    bool _registered = false;
    Node* _node = nullptr;  // not retained: the dispatcher drops the listener when the node goes
    int _fixedPriority = 0;
};

class EventListenerTouchOneByOne final : public EventListener {
public:
    static EventListenerTouchOneByOne* create();

    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved;
    std::function<void(Touch*, Event*)> onTouchEnded;
    std::function<void(Touch*, Event*)> onTouchCancelled;

    void setSwallowTouches(bool swallow) { _swallow = swallow; }
    bool isSwallowTouches() const { return _swallow; }

    // Touches this listener claimed and that have not ended.
    std::vector<Touch*> claimedTouches;

private:
    EventListenerTouchOneByOne() = default;
    bool _swallow = false;
};

class EventListenerTouchAllAtOnce final : public EventListener {
public:
    static EventListenerTouchAllAtOnce* create();

    std::function<void(const std::vector<Touch*>&, Event*)> onTouchesBegan;
    std::function<void(const std::vector<Touch*>&, Event*)> onTouchesMoved;
    std::function<void(const std::vector<Touch*>&, Event*)> onTouchesEnded;
    std::function<void(const std::vector<Touch*>&, Event*)> onTouchesCancelled;

private:
    EventListenerTouchAllAtOnce() = default;
};

// onWheel gets the cursor's location (window points, origin bottom left) and the clicks turned,
// positive away from the user; it returns true to take the turn, so that no listener after it
// hears it.
class EventListenerWheel final : public EventListener {
public:
    static EventListenerWheel* create();

    std::function<bool(const Vec2& location, float clicks)> onWheel;

private:
    EventListenerWheel() = default;
};

}  // namespace engine
