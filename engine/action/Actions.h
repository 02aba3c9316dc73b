#pragma once
// The concrete actions: instants, property changes over time, one-frame animation, and the
// composites (sequence, spawn, repeat, repeat forever). Every create() returns an autoreleased
// action, or nullptr when its arguments are unusable (a negative or non-finite duration).
//
// Interval actions read the node's state when they start (absolute targets such as MoveTo go from
// there to the target; relative ones such as MoveBy add to it) and land on their exact end value
// at t = 1. The reverse of an action with an absolute target (MoveTo, ScaleTo, RotateTo, SkewTo,
// FadeTo, Place) and of one without a direction (DelayTime, CallFunc, RemoveSelf) is a plain copy,
// so reverse() never returns nullptr. Rotations are in degrees, clockwise; opacity is 0..255.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Math.h"
#include "engine/scene/Action.h"

namespace engine {

// ---- Instants ----

class Show final : public ActionInstant {
public:
    static Show* create();
    bool init() { return true; }
    void update(float t) override;
    Show* clone() const override;
    ActionInstant* reverse() const override;  // Hide

private:
    Show() = default;
};

class Hide final : public ActionInstant {
public:
    static Hide* create();
    bool init() { return true; }
    void update(float t) override;
    Hide* clone() const override;
    ActionInstant* reverse() const override;  // Show

private:
    Hide() = default;
};

class Place final : public ActionInstant {
public:
    static Place* create(const Vec2& position);
    bool init(const Vec2& position);
    void update(float t) override;
    Place* clone() const override;
    Place* reverse() const override;

private:
    Place() = default;
    Vec2 _position;
};

class CallFunc final : public ActionInstant {
public:
    static CallFunc* create(std::function<void()> function);
    bool init(std::function<void()> function);
    void update(float t) override;
    CallFunc* clone() const override;
    CallFunc* reverse() const override;

private:
    CallFunc() = default;
    std::function<void()> _function;
};

// Removes its target from the parent, with cleanup (which stops the target's actions, this one
// among them). The action manager keeps the target alive until its step returns.
class RemoveSelf final : public ActionInstant {
public:
    static RemoveSelf* create();
    bool init() { return true; }
    void update(float t) override;
    RemoveSelf* clone() const override;
    RemoveSelf* reverse() const override;

private:
    RemoveSelf() = default;
};

// ---- Intervals ----

class DelayTime final : public ActionInterval {
public:
    static DelayTime* create(float duration);
    bool init(float duration) { return initWithDuration(duration); }
    DelayTime* clone() const override;
    DelayTime* reverse() const override;

private:
    DelayTime() = default;
};

class MoveTo final : public ActionInterval {
public:
    static MoveTo* create(float duration, const Vec2& position);
    bool init(float duration, const Vec2& position);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    MoveTo* clone() const override;
    MoveTo* reverse() const override;

private:
    MoveTo() = default;
    Vec2 _start, _end;
};

// Moves by a delta. Moves of several actions on one node add up: each MoveBy only adds its own
// share, so a boat can bob and sail at the same time.
class MoveBy final : public ActionInterval {
public:
    static MoveBy* create(float duration, const Vec2& delta);
    bool init(float duration, const Vec2& delta);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    MoveBy* clone() const override;
    MoveBy* reverse() const override;  // MoveBy of −delta

private:
    MoveBy() = default;
    Vec2 _delta, _start, _previous;
};

class ScaleTo final : public ActionInterval {
public:
    static ScaleTo* create(float duration, float scale);
    static ScaleTo* create(float duration, float scaleX, float scaleY);
    bool init(float duration, float scaleX, float scaleY);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    ScaleTo* clone() const override;
    ScaleTo* reverse() const override;

private:
    ScaleTo() = default;
    float _endX = 1, _endY = 1, _startX = 1, _startY = 1;
};

// Multiplies the scale the node has when the action starts.
class ScaleBy final : public ActionInterval {
public:
    static ScaleBy* create(float duration, float factor);
    static ScaleBy* create(float duration, float factorX, float factorY);
    bool init(float duration, float factorX, float factorY);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    ScaleBy* clone() const override;
    ScaleBy* reverse() const override;  // ScaleBy of 1 / factor

private:
    ScaleBy() = default;
    float _factorX = 1, _factorY = 1, _startX = 1, _startY = 1;
};

// Turns the short way round (at most 180 degrees) to the angle, and ends exactly on it.
class RotateTo final : public ActionInterval {
public:
    static RotateTo* create(float duration, float degrees);
    static RotateTo* create(float duration, float degreesX, float degreesY);
    bool init(float duration, float degreesX, float degreesY);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    RotateTo* clone() const override;
    RotateTo* reverse() const override;

private:
    RotateTo() = default;
    float _endX = 0, _endY = 0, _startX = 0, _startY = 0, _deltaX = 0, _deltaY = 0;
};

class RotateBy final : public ActionInterval {
public:
    static RotateBy* create(float duration, float degrees);
    static RotateBy* create(float duration, float degreesX, float degreesY);
    bool init(float duration, float degreesX, float degreesY);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    RotateBy* clone() const override;
    RotateBy* reverse() const override;  // RotateBy of −degrees

private:
    RotateBy() = default;
    float _deltaX = 0, _deltaY = 0, _startX = 0, _startY = 0;
};

class SkewTo final : public ActionInterval {
public:
    static SkewTo* create(float duration, float skewX, float skewY);
    bool init(float duration, float skewX, float skewY);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    SkewTo* clone() const override;
    SkewTo* reverse() const override;

private:
    SkewTo() = default;
    float _endX = 0, _endY = 0, _startX = 0, _startY = 0;
};

class SkewBy final : public ActionInterval {
public:
    static SkewBy* create(float duration, float deltaX, float deltaY);
    bool init(float duration, float deltaX, float deltaY);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    SkewBy* clone() const override;
    SkewBy* reverse() const override;  // SkewBy of the negated angles

private:
    SkewBy() = default;
    float _deltaX = 0, _deltaY = 0, _startX = 0, _startY = 0;
};

// Sets the node's own opacity; a duration of 0 is an instant fade.
class FadeTo : public ActionInterval {
public:
    static FadeTo* create(float duration, uint8_t opacity);
    bool init(float duration, uint8_t opacity);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    FadeTo* clone() const override;
    FadeTo* reverse() const override;

protected:
    FadeTo() = default;
    uint8_t _start = 255, _end = 255;
};

class FadeIn final : public FadeTo {
public:
    static FadeIn* create(float duration);
    FadeIn* clone() const override;
    FadeTo* reverse() const override;  // FadeOut

private:
    FadeIn() = default;
};

class FadeOut final : public FadeTo {
public:
    static FadeOut* create(float duration);
    FadeOut* clone() const override;
    FadeTo* reverse() const override;  // FadeIn

private:
    FadeOut() = default;
};

// Turns the node's own colour to `colour` (its children follow where the node cascades colour).
class TintTo final : public ActionInterval {
public:
    static TintTo* create(float duration, const Color3B& colour);
    bool init(float duration, const Color3B& colour);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    TintTo* clone() const override;
    TintTo* reverse() const override;

private:
    TintTo() = default;
    Color3B _start, _end;
};

// Shows the pictures in turn, `delayPerFrame` seconds each, by Sprite::setTexture(file); a
// target that is not a sprite is left alone. The last picture stays when the action ends.
class Animate final : public ActionInterval {
public:
    static Animate* create(std::vector<std::string> files, float delayPerFrame);
    bool init(std::vector<std::string> files, float delayPerFrame);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    Animate* clone() const override;
    Animate* reverse() const override;  // the pictures in reverse order
    const std::vector<std::string>& getFiles() const { return _files; }

private:
    Animate() = default;
    std::vector<std::string> _files;
    float _delayPerFrame = 0;
    int _shown = -1;
};

// ---- Composites ----

// Runs its actions one after the other (null entries are skipped). Each part starts when the
// previous one ends and gets t = 1 exactly at its end, and a frame that jumps over several parts
// still runs each of them, in order: instants exactly once. Under an ease that swings time back
// the sequence does not rewind: finished parts stay finished and the running part follows.
class Sequence final : public ActionInterval {
public:
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions);
    template <typename... More>
    static Sequence* create(FiniteTimeAction* first, More... more) {
        return create(std::vector<FiniteTimeAction*>{first, more...});
    }
    bool init(const std::vector<FiniteTimeAction*>& actions);
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override { updateExact(t); }
    void updateExact(double t) override;
    Sequence* clone() const override;
    Sequence* reverse() const override;  // the reversed parts in reverse order

private:
    struct Part {
        RefPtr<FiniteTimeAction> action;
        double start, end;  // seconds from the sequence's start
    };
    Sequence() = default;
    void enterPart(size_t index);
    std::vector<FiniteTimeAction*> actions() const;

    std::vector<Part> _parts;
    size_t _current = 0;
    bool _partRunning = false;
    bool _partFinished = false;  // a zero-length last part got its one update(1)
};

// Runs its actions together; it lasts as long as the longest, and shorter ones hold their end.
class Spawn final : public ActionInterval {
public:
    static Spawn* create(const std::vector<FiniteTimeAction*>& actions);
    template <typename... More>
    static Spawn* create(FiniteTimeAction* first, More... more) {
        return create(std::vector<FiniteTimeAction*>{first, more...});
    }
    bool init(const std::vector<FiniteTimeAction*>& actions);
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override { updateExact(t); }
    void updateExact(double t) override;
    Spawn* clone() const override;
    Spawn* reverse() const override;

private:
    struct Part {
        RefPtr<FiniteTimeAction> action;
        bool finished = false;
    };
    Spawn() = default;
    std::vector<Part> _parts;
    bool _running = false;
};

// Runs an action `times` times: at the end of each cycle it gets t = 1 and stop(), and starts
// again (reading the node afresh). 4294967295 times lasts for all practical purposes forever.
class Repeat final : public ActionInterval {
public:
    static Repeat* create(FiniteTimeAction* action, unsigned times);
    bool init(FiniteTimeAction* action, unsigned times);
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override { updateExact(t); }
    void updateExact(double t) override;
    Repeat* clone() const override;
    Repeat* reverse() const override;
    FiniteTimeAction* getInnerAction() const { return _inner.get(); }

private:
    Repeat() = default;
    RefPtr<FiniteTimeAction> _inner;
    unsigned _times = 0;
    unsigned long long _completed = 0;
    bool _innerRunning = false;
    bool _cycleFinished = false;  // a zero-length last cycle got its one update(1)
};

// Runs an action again and again until removed. The time a frame runs past the end of a cycle
// goes into the next cycle, so the loop keeps its phase over any number of frames. It is meant
// to be run on a node directly; inside a sequence or spawn it does nothing.
class RepeatForever final : public ActionInterval {
public:
    static RepeatForever* create(ActionInterval* action);
    bool init(ActionInterval* action);
    bool isDone() const override { return false; }
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    void updateExact(double) override {}
    RepeatForever* clone() const override;
    RepeatForever* reverse() const override;
    ActionInterval* getInnerAction() const { return _inner.get(); }

private:
    RepeatForever() = default;
    void restartInner();
    RefPtr<ActionInterval> _inner;
    bool _innerRunning = false;
};

}  // namespace engine
