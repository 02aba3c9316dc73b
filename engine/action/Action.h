#pragma once
// Actions change a node over time. An interval action has a duration and is stepped once per
// frame; update(t) gets the normalised time 0..1. Game code subclasses ActionInterval and
// overrides startWithTarget / update / stop.

#include "engine/base/Ref.h"

namespace engine {

class Node;

class Action : public Ref {
public:
    static constexpr int INVALID_TAG = -1;

    virtual Action* clone() const = 0;
    virtual Action* reverse() const = 0;
    virtual bool isDone() const;
    virtual void startWithTarget(Node* target);
    // Called by the action manager when the action is done or removed.
    virtual void stop();
    // Called once per frame with the frame's dt.
    virtual void step(float dt);
    // t in 0..1.
    virtual void update(float t);

    Node* getTarget() const { return _target; }
    void setTarget(Node* target) { _target = target; }
    Node* getOriginalTarget() const { return _originalTarget; }
    int getTag() const { return _tag; }
    void setTag(int tag) { _tag = tag; }

protected:
    Action() = default;
    Node* _target = nullptr;          // not retained: the node owns the action
    Node* _originalTarget = nullptr;
    int _tag = INVALID_TAG;
};

class FiniteTimeAction : public Action {
public:
    float getDuration() const { return _duration; }
    void setDuration(float duration) { _duration = duration; }
    FiniteTimeAction* clone() const override = 0;
    FiniteTimeAction* reverse() const override = 0;

protected:
    float _duration = 0;
};

class ActionInterval : public FiniteTimeAction {
public:
    bool initWithDuration(float duration);
    float getElapsed() const { return _elapsed; }
    bool isDone() const override;
    void step(float dt) override;
    void startWithTarget(Node* target) override;
    ActionInterval* clone() const override = 0;
    ActionInterval* reverse() const override = 0;

protected:
    float _elapsed = 0;
    bool _firstTick = true;
};

class ActionInstant : public FiniteTimeAction {
public:
    bool isDone() const override { return _done; }
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    ActionInstant* clone() const override = 0;
    ActionInstant* reverse() const override = 0;

private:
    bool _done = false;
};

}  // namespace engine
