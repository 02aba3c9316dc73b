#include "engine/scene/ActionManager.h"

#include <algorithm>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/base/Log.h"
#include "engine/scene/Action.h"
#include "engine/scene/Node.h"

namespace engine {

// Actions are kept per target in the order they were run; targets in the order they first ran
// one. Anything may be added or removed while these lists are walked (an action's callback may
// remove its own node, whose cleanup removes all its actions; a stop() may remove more), so walks
// go by index, removal only marks an entry, and the lists are compacted when the outermost walk
// is over.
struct ActionManager::Impl {
    struct Slot {
        RefPtr<Action> action;
        bool removed = false;
        bool fresh = false;  // run during this update: first stepped in the next one
    };
    struct Element {
        Node* target = nullptr;  // not retained; valid while the element has live slots
        std::vector<Slot> slots;
    };

    std::vector<std::unique_ptr<Element>> elements;
    std::unordered_map<const Node*, Element*> byTarget;
    std::unordered_set<const Node*> paused;
    bool updating = false;
    int walks = 0;
    Action* stepping = nullptr;  // its stop() waits until its step returns
    bool steppingRemoved = false;

    Element* find(const Node* target) const {
        auto it = byTarget.find(target);
        return it == byTarget.end() ? nullptr : it->second;
    }

    // Marks the slot removed and stops its action (once).
    void remove(Slot& slot) {
        if (slot.removed) return;
        slot.removed = true;
        RefPtr<Action> action = slot.action;
        if (action.get() == stepping) {
            steppingRemoved = true;
            return;
        }
        action->stop();
    }

    void compact() {
        // Releasing an action may destroy what its callbacks hold, a node among them, whose
        // destructor comes back here: release only once the lists are consistent again.
        std::vector<RefPtr<Action>> released;
        for (auto& element : elements) {
            auto& slots = element->slots;
            for (Slot& slot : slots)
                if (slot.removed) released.push_back(std::move(slot.action));
            slots.erase(std::remove_if(slots.begin(), slots.end(), [](const Slot& s) { return s.removed; }),
                        slots.end());
            for (Slot& slot : slots) slot.fresh = false;
        }
        auto dead = std::remove_if(elements.begin(), elements.end(), [this](const std::unique_ptr<Element>& e) {
            if (!e->slots.empty()) return false;
            auto it = byTarget.find(e->target);
            if (it != byTarget.end() && it->second == e.get()) byTarget.erase(it);
            return true;
        });
        elements.erase(dead, elements.end());
        // What the releases remove is compacted next time.
        ++walks;
        released.clear();
        --walks;
    }

    void beginWalk() { ++walks; }
    void endWalk() {
        if (--walks == 0) compact();
    }

    void stepElement(Element& element, float dt) {
        // The node must outlive the steps of its actions, even if one of them removes it.
        RefPtr<Node> keepAlive(element.target);
        for (size_t i = 0; i < element.slots.size(); ++i) {
            if (paused.count(element.target)) return;
            if (element.slots[i].removed || element.slots[i].fresh) continue;
            RefPtr<Action> action = element.slots[i].action;
            stepping = action.get();
            steppingRemoved = false;
            action->step(dt);
            stepping = nullptr;
            // The slot vector may have grown while the action ran; look the slot up again.
            Slot& slot = element.slots[i];
            if (steppingRemoved) {
                action->stop();
            } else if (!slot.removed && action->isDone()) {
                slot.removed = true;
                action->stop();
            }
        }
    }

    static bool live(const Element& element) {
        return std::any_of(element.slots.begin(), element.slots.end(), [](const Slot& s) { return !s.removed; });
    }
};

ActionManager::ActionManager() : _impl(new Impl()) {}

// Actions still held are released without stop(): their nodes and services may be gone by now.
ActionManager::~ActionManager() { delete _impl; }

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) return;
    if (Impl::Element* existing = _impl->find(action->getOriginalTarget())) {
        for (const Impl::Slot& slot : existing->slots) {
            if (slot.action.get() == action && !slot.removed) {
                ENGINE_ASSERT(false, "the action is already running");
                return;
            }
        }
    }
    Impl::Element* element = _impl->find(target);
    if (!element) {
        _impl->elements.push_back(std::make_unique<Impl::Element>());
        element = _impl->elements.back().get();
        element->target = target;
        _impl->byTarget[target] = element;
    }
    Impl::Slot slot;
    slot.action = action;
    slot.fresh = _impl->updating;
    element->slots.push_back(std::move(slot));
    if (paused) _impl->paused.insert(target);
    action->startWithTarget(target);
}

void ActionManager::removeAllActions() {
    std::vector<Node*> targets;
    for (auto& element : _impl->elements)
        if (Impl::live(*element)) targets.push_back(element->target);
    for (Node* target : targets) removeAllActionsFromTarget(target);
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    _impl->paused.erase(target);
    Impl::Element* element = _impl->find(target);
    if (!element) return;
    // A new node at a dead node's address must not inherit this element.
    _impl->byTarget.erase(target);
    _impl->beginWalk();
    for (size_t i = 0; i < element->slots.size(); ++i) _impl->remove(element->slots[i]);
    _impl->endWalk();
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    Impl::Element* element = _impl->find(action->getOriginalTarget());
    if (!element) return;
    _impl->beginWalk();
    for (size_t i = 0; i < element->slots.size(); ++i) {
        if (element->slots[i].action.get() == action && !element->slots[i].removed) {
            _impl->remove(element->slots[i]);
            break;
        }
    }
    _impl->endWalk();
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    Impl::Element* element = _impl->find(target);
    if (!element) return;
    _impl->beginWalk();
    for (size_t i = 0; i < element->slots.size(); ++i) {
        if (!element->slots[i].removed && element->slots[i].action->getTag() == tag) {
            _impl->remove(element->slots[i]);
            break;
        }
    }
    _impl->endWalk();
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    const Impl::Element* element = _impl->find(target);
    if (!element) return nullptr;
    for (const Impl::Slot& slot : element->slots)
        if (!slot.removed && slot.action->getTag() == tag) return slot.action.get();
    return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    const Impl::Element* element = _impl->find(target);
    if (!element) return 0;
    return static_cast<size_t>(
        std::count_if(element->slots.begin(), element->slots.end(), [](const Impl::Slot& s) { return !s.removed; }));
}

void ActionManager::pauseTarget(Node* target) { _impl->paused.insert(target); }

void ActionManager::resumeTarget(Node* target) { _impl->paused.erase(target); }

void ActionManager::update(float dt) {
    if (_impl->updating) return;
    _impl->updating = true;
    _impl->beginWalk();
    // Elements added during the walk hold only fresh slots; the walk may pass over them.
    for (size_t i = 0; i < _impl->elements.size(); ++i) {
        Impl::Element& element = *_impl->elements[i];
        if (Impl::live(element) && !_impl->paused.count(element.target)) _impl->stepElement(element, dt);
    }
    _impl->updating = false;
    _impl->endWalk();
}

}  // namespace engine
