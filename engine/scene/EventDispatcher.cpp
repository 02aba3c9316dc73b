/*
 * Routes touches and wheel clicks to the registered listeners, the topmost node first.
 * followFingers filters an incoming touch event by what it remembers of each finger; deliver then
 * takes one snapshot of the listeners in order, offers each touch to the one-by-one listeners, and
 * passes those not swallowed as a group to the all-at-once listeners. A claim made at Began
 * decides which one-by-one listeners hear the later phases. The snapshot's entries share a live
 * flag with the list, so handlers may add or remove listeners during an event.
 */
#include "engine/scene/EventDispatcher.h"

#include <algorithm>
#include <memory>
#include <unordered_map>

#include "engine/base/Log.h"
#include "engine/input/Touch.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

namespace engine {

namespace {

// The typed pointers refer to the same object as listener, which keeps it alive, and are null for
// the kinds it is not. Copies share one live flag, so clearing it reaches the copies in a dispatch
// snapshot too.
struct Registration {
    RefPtr<EventListener> listener;
    EventListenerTouchOneByOne* oneByOne = nullptr;
    EventListenerTouchAllAtOnce* allAtOnce = nullptr;
    EventListenerWheel* wheel = nullptr;
    // Cleared when the listener is removed. An event in flight holds a copy, so a listener removed
    // (and perhaps added again) during that event gets nothing more from it.
    std::shared_ptr<bool> live;
};

using BoundListeners = std::unordered_map<const Node*, std::vector<const Registration*>>;

bool canReceive(const Registration& registration) {
    // The flag goes first: the node of a removed listener may already be gone.
    if (!*registration.live || !registration.listener->isEnabled()) return false;
    const Node* node = registration.listener->getAssociatedNode();
    // A listener without a node was added with a fixed priority and depends on no scene; one with
    // a node is deaf while that node is not running.
    return !node || node->isRunning();
}

std::vector<Node*> childrenInDrawingOrder(const Node* node) {
    std::vector<Node*> children = node->getChildren();
    std::stable_sort(children.begin(), children.end(), [](const Node* a, const Node* b) {
        if (a->getLocalZOrder() != b->getLocalZOrder()) return a->getLocalZOrder() < b->getLocalZOrder();
        return a->getOrderOfArrival() < b->getOrderOfArrival();
    });
    return children;
}

// The same in-order walk as drawing: children behind the parent (negative z), the parent, the rest.
void appendInDrawingOrder(Node* node, const BoundListeners& bound, std::vector<Node*>& out) {
    // For children with z -1, 0 and 2 the output is child -1, the node, child 0, child 2.
    // dispatchOrder later walks it backwards, so child 2 is asked first.
    const std::vector<Node*> children = childrenInDrawingOrder(node);
    size_t i = 0;
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i) appendInDrawingOrder(children[i], bound, out);
    // Only nodes with listeners are collected, which is why dispatchOrder can look each one up
    // with at().
    if (bound.count(node)) out.push_back(node);
    for (; i < children.size(); ++i) appendInDrawingOrder(children[i], bound, out);
}

template <typename Function, typename... Args>
void call(const Function& function, const Args&... args) {
    // A copy: the handler may replace the listener's callback while it runs.
    if (Function copy = function) copy(args...);
}

// Returns whether the listener holds the touch (claimed now or earlier).
bool deliverToOneByOne(const Registration& registration, Touch* touch, Event& event) {
    EventListenerTouchOneByOne& listener = *registration.oneByOne;
    std::vector<Touch*>& claims = listener.claimedTouches;
    if (event.getPhase() == TouchPhase::Began) {
        auto began = listener.onTouchBegan;
        if (!began || !began(touch, &event)) return false;
        // The callback may have removed its own listener, which clears the claims; adding one now
        // would leave a stale pointer behind. The touch still counts as held for this event.
        if (*registration.live && std::find(claims.begin(), claims.end(), touch) == claims.end())
            claims.push_back(touch);
        return true;
    }
    auto claim = std::find(claims.begin(), claims.end(), touch);
    // A touch this listener did not claim at Began is none of its business in later phases, and is
    // not swallowed by it.
    if (claim == claims.end()) return false;
    switch (event.getPhase()) {
    case TouchPhase::Moved: call(listener.onTouchMoved, touch, &event); break;
    case TouchPhase::Ended:
        // Erased before the call: the handler may remove the listener, which clears the claims and
        // would invalidate this iterator.
        claims.erase(claim);
        call(listener.onTouchEnded, touch, &event);
        break;
    case TouchPhase::Cancelled:
        claims.erase(claim);
        call(listener.onTouchCancelled, touch, &event);
        break;
    case TouchPhase::Began: break;
    }
    return true;
}

void deliverToAllAtOnce(const Registration& registration, const std::vector<Touch*>& touches, Event& event) {
    const EventListenerTouchAllAtOnce& listener = *registration.allAtOnce;
    switch (event.getPhase()) {
    case TouchPhase::Began: call(listener.onTouchesBegan, touches, &event); break;
    case TouchPhase::Moved: call(listener.onTouchesMoved, touches, &event); break;
    case TouchPhase::Ended: call(listener.onTouchesEnded, touches, &event); break;
    case TouchPhase::Cancelled: call(listener.onTouchesCancelled, touches, &event); break;
    }
}

}  // namespace

struct EventDispatcher::Impl {
    explicit Impl(const EventDispatcher& owner) : owner(owner) {}

    void add(EventListener* listener, Node* node, int priority);
    // Takes the matching listeners out of the list; they are released when the result goes, after
    // the list is consistent again (a released listener may destroy nodes that call back here).
    template <typename Predicate>
    std::vector<Registration> takeWhere(Predicate matches);
    // Returns copies, so the registrations may change while an event walks the result, and each
    // copy keeps its listener alive until the walk is over.
    std::vector<Registration> dispatchOrder() const;
    // Returns whether a swallowing listener took the touch.
    bool offerToOneByOne(const std::vector<Registration>& order, Touch* touch, Event& event) const;
    void offerToAllAtOnce(const std::vector<Registration>& order, const std::vector<Touch*>& touches,
                          Event& event) const;
    void forgetClaims(const std::vector<Touch*>& touches);

    // Leaves out the fingers that went down while new touches were refused, and forgets each
    // finger, refused or in progress, as it lifts.
    std::vector<Touch*> followFingers(TouchPhase phase, const std::vector<Touch*>& touches, bool takesNew);

    // Asked again before each listener, so a handler that switches the dispatcher off cuts off the
    // listeners after it.
    const EventDispatcher& owner;
    std::vector<Registration> registrations;  // in the order they were added
    // Retained, so that a new Touch cannot appear at the address of a remembered one and be taken
    // for it.
    std::vector<RefPtr<Touch>> inProgress, refused;
};

std::vector<Touch*> EventDispatcher::Impl::followFingers(TouchPhase phase, const std::vector<Touch*>& touches,
                                                         bool takesNew) {
    // A finger that goes down while takesNew is false lands in refused. Its moves are dropped even
    // if takesNew has since become true, and its lift is dropped too but clears the entry.
    auto holds = [](const std::vector<RefPtr<Touch>>& fingers, Touch* touch) {
        return std::find(fingers.begin(), fingers.end(), touch) != fingers.end();
    };
    std::vector<Touch*> followed;
    for (Touch* touch : touches) {
        if (phase == TouchPhase::Began) {
            (takesNew ? inProgress : refused).emplace_back(touch);
            if (takesNew) followed.push_back(touch);
            continue;
        }
        // Tested before the erase below; the other way round, the lift of a refused finger would
        // slip through to the listeners.
        if (!holds(refused, touch)) followed.push_back(touch);
        if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled)
            for (std::vector<RefPtr<Touch>>* fingers : {&inProgress, &refused})
                fingers->erase(std::remove(fingers->begin(), fingers->end(), touch), fingers->end());
    }
    return followed;
}

void EventDispatcher::Impl::add(EventListener* listener, Node* node, int priority) {
    if (!listener) return;
    // Node, priority and claims are stored on the listener itself, so it can stand in the list
    // only once.
    if (listener->isRegistered()) {
        ENGINE_ASSERT(false, "event listener added twice");
        return;
    }
    Registration registration;
    registration.listener = listener;
    registration.oneByOne = dynamic_cast<EventListenerTouchOneByOne*>(listener);
    registration.allAtOnce = dynamic_cast<EventListenerTouchAllAtOnce*>(listener);
    registration.wheel = dynamic_cast<EventListenerWheel*>(listener);
    registration.live = std::make_shared<bool>(true);
    listener->setAssociatedNode(node);
    listener->setFixedPriority(priority);
    listener->setRegistered(true);
    registrations.push_back(std::move(registration));
}

template <typename Predicate>
std::vector<Registration> EventDispatcher::Impl::takeWhere(Predicate matches) {
    std::vector<Registration> taken, kept;
    for (Registration& registration : registrations)
        (matches(registration) ? taken : kept).push_back(std::move(registration));
    // The list is whole again before any listener is changed. The predicate has run on all entries
    // by now, so clearing the associated nodes below cannot affect the matching.
    registrations.swap(kept);
    for (Registration& registration : taken) {
        *registration.live = false;
        registration.listener->setRegistered(false);
        registration.listener->setAssociatedNode(nullptr);
        // Without this, a listener added again later would still answer for touches it claimed in
        // its earlier registration.
        if (registration.oneByOne) registration.oneByOne->claimedTouches.clear();
    }
    return taken;
}

std::vector<Registration> EventDispatcher::Impl::dispatchOrder() const {
    BoundListeners bound;
    std::vector<const Registration*> fixed;
    for (const Registration& registration : registrations) {
        if (const Node* node = registration.listener->getAssociatedNode())
            bound[node].push_back(&registration);
        else
            fixed.push_back(&registration);
    }

    std::vector<Node*> nodes;
    Scene* scene = Director::getInstance()->getRunningScene();
    // The scene may name another one to take the touches, or none. Listeners on nodes outside the
    // chosen tree are left out of the order; with no scene only the fixed ones remain.
    if (scene) scene = scene->sceneTakingTouches();
    if (scene && !bound.empty()) appendInDrawingOrder(scene, bound, nodes);
    // A higher global z draws later, whatever the place in the tree.
    std::stable_sort(nodes.begin(), nodes.end(),
                     [](const Node* a, const Node* b) { return a->getGlobalZOrder() < b->getGlobalZOrder(); });
    // Lower numbers are asked first, and equal ones in the order they were added.
    std::stable_sort(fixed.begin(), fixed.end(), [](const Registration* a, const Registration* b) {
        return a->listener->getFixedPriority() < b->listener->getFixedPriority();
    });

    std::vector<Registration> order;
    order.reserve(registrations.size());
    // Backwards, so what is drawn last is asked first: nodes drawn A, B, C with global z 1, 0, 0
    // sort to B, C, A and are asked as A, C, B. Fixed listeners follow all of these, even with a
    // negative priority.
    for (auto node = nodes.rbegin(); node != nodes.rend(); ++node)
        for (const Registration* registration : bound.at(*node)) order.push_back(*registration);
    for (const Registration* registration : fixed) order.push_back(*registration);
    return order;
}

bool EventDispatcher::Impl::offerToOneByOne(const std::vector<Registration>& order, Touch* touch, Event& event) const {
    for (const Registration& registration : order) {
        // Checked anew for each listener, because the handler before it may have disabled or
        // removed it or taken its node off the stage.
        if (!registration.oneByOne || !owner.isEnabled() || !canReceive(registration)) continue;
        bool held = deliverToOneByOne(registration, touch, event);
        if (held && registration.oneByOne->isSwallowTouches()) return true;
        // A stopped event returns false here even if the touch was held; that does no harm, as
        // offerToAllAtOnce returns at once for a stopped event.
        if (event.isStopped()) break;
    }
    return false;
}

void EventDispatcher::Impl::offerToAllAtOnce(const std::vector<Registration>& order, const std::vector<Touch*>& touches,
                                             Event& event) const {
    for (const Registration& registration : order) {
        if (event.isStopped()) return;
        if (!registration.allAtOnce || !owner.isEnabled() || !canReceive(registration)) continue;
        deliverToAllAtOnce(registration, touches, event);
    }
}

void EventDispatcher::Impl::forgetClaims(const std::vector<Touch*>& touches) {
    // Walks the current list rather than the event's snapshot; listeners removed meanwhile have
    // had their claims cleared by takeWhere.
    for (Registration& registration : registrations) {
        if (!registration.oneByOne) continue;
        std::vector<Touch*>& claims = registration.oneByOne->claimedTouches;
        for (Touch* touch : touches) claims.erase(std::remove(claims.begin(), claims.end(), touch), claims.end());
    }
}

EventDispatcher::EventDispatcher() : _impl(new Impl(*this)) {}

EventDispatcher::~EventDispatcher() {
    // Releasing a listener may destroy nodes whose destructors call back into this dispatcher.
    while (!_impl->registrations.empty()) removeAllEventListeners();
    delete _impl;
}

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
    if (!node) {
        ENGINE_ASSERT(false, "scene-graph listener without a node");
        return;
    }
    // The 0 plays no part in the order, which for a bound listener comes from its node's place in
    // drawing.
    _impl->add(listener, node, 0);
}

void EventDispatcher::addEventListenerWithFixedPriority(EventListener* listener, int priority) {
    _impl->add(listener, nullptr, priority);
}

void EventDispatcher::removeEventListener(EventListener* listener) {
    if (!listener) return;
    // The discarded result dies at the end of this statement, after the list is consistent, and
    // only then are the listeners released.
    _impl->takeWhere([listener](const Registration& registration) { return registration.listener == listener; });
}

void EventDispatcher::removeEventListenersForTarget(Node* node) {
    if (!node) return;
    _impl->takeWhere(
        [node](const Registration& registration) { return registration.listener->getAssociatedNode() == node; });
}

void EventDispatcher::removeAllEventListeners() {
    _impl->takeWhere([](const Registration&) { return true; });
}

void EventDispatcher::dispatchTouchEvent(TouchPhase phase, const std::vector<Touch*>& touches) {
    std::vector<Touch*> valid;
    std::copy_if(touches.begin(), touches.end(), std::back_inserter(valid), [](Touch* touch) { return touch; });
    // Holds the touches for the whole dispatch: at Ended followFingers drops its own references
    // before the handlers run.
    const std::vector<RefPtr<Touch>> held(valid.begin(), valid.end());
    // A finger that goes down on a dispatcher switched off reaches no one: it is no touch in
    // progress.
    if (!_enabled && phase == TouchPhase::Began) return;
    // Runs even when the dispatcher is off, so that a finger lifted meanwhile is forgotten.
    valid = _impl->followFingers(phase, valid, _takesNewTouches);
    if (!_enabled || valid.empty()) return;
    deliver(phase, valid);
}

size_t EventDispatcher::touchesInProgress() const { return _impl->inProgress.size(); }

void EventDispatcher::cancelTouchesInProgress() {
    std::vector<RefPtr<Touch>> cancelled;
    // Emptied before delivery, so a handler that calls this again finds nothing left to cancel,
    // while the local list keeps the touches alive.
    cancelled.swap(_impl->inProgress);
    if (cancelled.empty()) return;
    std::vector<Touch*> touches;
    for (const RefPtr<Touch>& touch : cancelled) {
        // The finger is still on the glass: as a refused one, its later moves and its real lift
        // are filtered out, and listeners hear no second ending after Cancelled.
        _impl->refused.push_back(touch);
        touches.push_back(touch.get());
    }
    if (_enabled) deliver(TouchPhase::Cancelled, touches);
}

void EventDispatcher::deliver(TouchPhase phase, const std::vector<Touch*>& valid) {
    // One snapshot serves all touches of the event; a listener added by a handler hears only later
    // events.
    const std::vector<Registration> order = _impl->dispatchOrder();

    Event event(phase);
    std::vector<Touch*> unswallowed;
    for (Touch* touch : valid) {
        if (event.isStopped()) break;
        // With two fingers of which the first is swallowed, the all-at-once listeners get a list
        // holding just the second.
        if (!_impl->offerToOneByOne(order, touch, event)) unswallowed.push_back(touch);
    }
    // An ended finger is forgotten also by listeners that could not hear it (disabled, paused).
    if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled) _impl->forgetClaims(valid);
    if (!unswallowed.empty()) _impl->offerToAllAtOnce(order, unswallowed, event);
}

void EventDispatcher::dispatchWheelEvent(const Vec2& location, float clicks) {
    // A wheel click has no earlier phase to complete, so it is refused whenever new touches are.
    if (!_enabled || !_takesNewTouches) return;
    for (const Registration& registration : _impl->dispatchOrder()) {
        if (!registration.wheel || !_enabled || !canReceive(registration)) continue;
        // A copy: the handler may replace the listener's callback while it runs.
        if (auto onWheel = registration.wheel->onWheel; onWheel && onWheel(location, clicks)) return;
    }
}

size_t EventDispatcher::listenerCount() const { return _impl->registrations.size(); }

}  // namespace engine
