#pragma once
// Eases reshape the time of the action they wrap. Every curve gives exactly 0 at t = 0 and 1 at
// t = 1; the back and elastic curves overshoot in between (below 0 or above 1), which the wrapped
// action follows. Reverses pair the mirror curves (in ↔ out, in-out with itself) around the
// wrapped action's reverse.

#include "engine/scene/Action.h"

namespace engine {

class ActionEase : public ActionInterval {
public:
    ActionInterval* getInnerAction() const { return _inner.get(); }
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override { updateExact(t); }
    void updateExact(double t) override;
    // The curve itself, for t in 0..1.
    virtual double ease(double t) const = 0;

protected:
    ActionEase() = default;
    bool initWithAction(ActionInterval* action);
    RefPtr<ActionInterval> _inner;
    bool _running = false;
};

// t^rate.
class EaseIn final : public ActionEase {
public:
    static EaseIn* create(ActionInterval* action, float rate);
    bool init(ActionInterval* action, float rate);
    double ease(double t) const override;
    EaseIn* clone() const override;
    ActionEase* reverse() const override;  // EaseOut, same rate

private:
    EaseIn() = default;
    float _rate = 1;
};

// t^(1/rate).
class EaseOut final : public ActionEase {
public:
    static EaseOut* create(ActionInterval* action, float rate);
    bool init(ActionInterval* action, float rate);
    double ease(double t) const override;
    EaseOut* clone() const override;
    ActionEase* reverse() const override;  // EaseIn, same rate

private:
    EaseOut() = default;
    float _rate = 1;
};

// (2t)^rate / 2 in the first half, mirrored in the second.
class EaseInOut final : public ActionEase {
public:
    static EaseInOut* create(ActionInterval* action, float rate);
    bool init(ActionInterval* action, float rate);
    double ease(double t) const override;
    EaseInOut* clone() const override;
    EaseInOut* reverse() const override;

private:
    EaseInOut() = default;
    float _rate = 1;
};

// Pulls back first (down to about −0.1) and then goes.
class EaseBackIn final : public ActionEase {
public:
    static EaseBackIn* create(ActionInterval* action);
    bool init(ActionInterval* action) { return initWithAction(action); }
    double ease(double t) const override;
    EaseBackIn* clone() const override;
    ActionEase* reverse() const override;  // EaseBackOut

private:
    EaseBackIn() = default;
};

// Overshoots (up to about 1.1) and settles back.
class EaseBackOut final : public ActionEase {
public:
    static EaseBackOut* create(ActionInterval* action);
    bool init(ActionInterval* action) { return initWithAction(action); }
    double ease(double t) const override;
    EaseBackOut* clone() const override;
    ActionEase* reverse() const override;  // EaseBackIn

private:
    EaseBackOut() = default;
};

class EaseBackInOut final : public ActionEase {
public:
    static EaseBackInOut* create(ActionInterval* action);
    bool init(ActionInterval* action) { return initWithAction(action); }
    double ease(double t) const override;
    EaseBackInOut* clone() const override;
    EaseBackInOut* reverse() const override;

private:
    EaseBackInOut() = default;
};

// A spring: shoots past the end and rings down, one swing per `period` (of the normalised time).
class EaseElasticOut final : public ActionEase {
public:
    static EaseElasticOut* create(ActionInterval* action, float period = 0.3f);
    bool init(ActionInterval* action, float period);
    double ease(double t) const override;
    EaseElasticOut* clone() const override;
    ActionEase* reverse() const override;  // EaseElasticIn

private:
    EaseElasticOut() = default;
    float _period = 0.3f;
};

// The mirror of EaseElasticOut: rings up, then leaps to the end.
class EaseElasticIn final : public ActionEase {
public:
    static EaseElasticIn* create(ActionInterval* action, float period = 0.3f);
    bool init(ActionInterval* action, float period);
    double ease(double t) const override;
    EaseElasticIn* clone() const override;
    ActionEase* reverse() const override;  // EaseElasticOut

private:
    EaseElasticIn() = default;
    float _period = 0.3f;
};

// Falls onto the end and bounces three times, never passing it.
class EaseBounceOut final : public ActionEase {
public:
    static EaseBounceOut* create(ActionInterval* action);
    bool init(ActionInterval* action) { return initWithAction(action); }
    double ease(double t) const override;
    EaseBounceOut* clone() const override;
    ActionEase* reverse() const override;  // EaseBounceIn

private:
    EaseBounceOut() = default;
};

class EaseBounceIn final : public ActionEase {
public:
    static EaseBounceIn* create(ActionInterval* action);
    bool init(ActionInterval* action) { return initWithAction(action); }
    double ease(double t) const override;
    EaseBounceIn* clone() const override;
    ActionEase* reverse() const override;  // EaseBounceOut

private:
    EaseBounceIn() = default;
};

// 1 − 2^(−10 t): fast start, long soft landing.
class EaseExponentialOut final : public ActionEase {
public:
    static EaseExponentialOut* create(ActionInterval* action);
    bool init(ActionInterval* action) { return initWithAction(action); }
    double ease(double t) const override;
    EaseExponentialOut* clone() const override;
    ActionEase* reverse() const override;  // EaseExponentialIn

private:
    EaseExponentialOut() = default;
};

class EaseExponentialIn final : public ActionEase {
public:
    static EaseExponentialIn* create(ActionInterval* action);
    bool init(ActionInterval* action) { return initWithAction(action); }
    double ease(double t) const override;
    EaseExponentialIn* clone() const override;
    ActionEase* reverse() const override;  // EaseExponentialOut

private:
    EaseExponentialIn() = default;
};

}  // namespace engine
