#pragma once
// Actions change a node over time. An interval action has a duration and is stepped once per
// frame; update(t) gets the normalised time 0..1. Game code subclasses ActionInterval and
// overrides startWithTarget / update / stop.
//
// Timing. The action manager steps every running action once per frame, after the scheduler.
// An action's first step is its start tick: it sees t = 0 whatever the frame's dt. From its
// second step on, each frame's dt adds to the elapsed time. An action run before a frame's
// action step (while building a scene, from a touch or a scheduler callback) has its start tick
// in that step; one run during the action step (from a CallFunc, say) has it in the next frame.
// So a d-second action run before frame 1 reaches t = 1 and is stopped in frame 1 + ceil(d / dt):
// at dt = 1/60 a 1.0 s move finishes in frame 61. Elapsed time is summed in double precision and
// a duration counts as reached within ACTION_TIME_TOLERANCE: a frame's dt is a float, and 50
// frames of 1/50 s sum to a hair under 1 s, yet the 50th frame must end a 1 s action.
//
// Composite actions (sequence, spawn, repeat, eases) hand time to their parts through
// updateExact(double), so that a repeat of 4294967295 cycles keeps exact cycle boundaries; a
// leaf action only overrides update(float).

#include "engine/base/Ref.h"

namespace engine {

class Node;

inline constexpr double ACTION_TIME_TOLERANCE = 1e-5;  // seconds, far below any frame

class Action : public Ref {
public:
    static constexpr int INVALID_TAG = -1;

    virtual Action* clone() const = 0;
    virtual Action* reverse() const = 0;
    virtual bool isDone() const;
    virtual void startWithTarget(Node* target);
    // Called by the action manager when the action is done or removed; forgets the target.
    virtual void stop();
    // Called once per frame with the frame's dt.
    virtual void step(float dt);
    // t in 0..1 (eases may swing it a little outside).
    virtual void update(float t);
    // update(t) in double precision; composite actions override it, the default calls update.
    virtual void updateExact(double t);

    Node* getTarget() const { return _target; }
    void setTarget(Node* target) { _target = target; }
    Node* getOriginalTarget() const { return _originalTarget; }
    int getTag() const { return _tag; }
    void setTag(int tag) { _tag = tag; }

protected:
    Action() = default;
    Node* _target = nullptr;  // not retained: the node owns the action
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
    // False for a negative or non-finite duration. A duration of 0 completes at its start tick.
    bool initWithDuration(float duration);
    float getElapsed() const { return static_cast<float>(_elapsed); }
    bool isDone() const override;
    // Start tick: t = 0; then the elapsed time grows by dt and update gets elapsed / duration.
    void step(float dt) override;
    void startWithTarget(Node* target) override;
    ActionInterval* clone() const override = 0;
    ActionInterval* reverse() const override = 0;

protected:
    double _elapsed = 0;
    bool _firstTick = true;
};

class ActionInstant : public FiniteTimeAction {
public:
    bool isDone() const override { return _done; }
    void startWithTarget(Node* target) override;
    // Performs update(1) once.
    void step(float dt) override;
    ActionInstant* clone() const override = 0;
    ActionInstant* reverse() const override = 0;

private:
    bool _done = false;
};

}  // namespace engine
