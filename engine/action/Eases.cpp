/*
 * Runs a wrapped interval action on a bent clock. ActionEase::updateExact passes the incoming time
 * through the subclass's ease() and hands the result to the inner action, which does the visible
 * work. The ease takes over the inner action's duration and starts and stops it along with itself;
 * updates outside that span are ignored. Back, elastic, bounce and exponential curves are written
 * once, and the opposite direction is derived as 1 - f(1 - t). clone and reverse build a new ease
 * around the inner action's clone or reverse, with the same rate or period.
 */
#include "engine/action/Eases.h"

#include <cmath>

namespace engine {

namespace {

constexpr double PI = 3.14159265358979323846;
// How far the back curves pull past their ends: about 10 % of the way.
constexpr double BACK_OVERSHOOT = 1.70158;
constexpr double BACK_IN_OUT_OVERSHOOT = BACK_OVERSHOOT * 1.525;

// Negative until t = s / (s + 1), about 0.63, where s is the overshoot; backIn(0.5) is about
// -0.088.
double backIn(double t) { return t * t * ((BACK_OVERSHOOT + 1) * t - BACK_OVERSHOOT); }

// A sine that dies away around 1. The shift by period / 4 makes the sine -1 at t = 0, so the curve
// starts at 0 for any period. With period 0.3 it first crosses 1 at t = 0.075 and reaches about
// 1.35 at t = 0.15.
double elasticOut(double t, double period) {
    return std::pow(2.0, -10 * t) * std::sin((t - period / 4) * 2 * PI / period) + 1;
}

// Four parabolic arcs touching 1, each lower than the last (heights 1/4, 1/16, 1/64 below 1).
double bounceOut(double t) {
    // k is w squared, so the first arc reaches exactly 1 at t = 1 / w. The later arcs reuse k,
    // each shifted to its own centre and raised so that its ends touch 1.
    constexpr double k = 7.5625;
    constexpr double w = 2.75;
    if (t < 1 / w) return k * t * t;
    if (t < 2 / w) {
        t -= 1.5 / w;
        return k * t * t + 0.75;
    }
    if (t < 2.5 / w) {
        // For example, t = 0.8 lies 0.018 before this arc's centre and gives 0.0025 + 0.9375 =
        // 0.94.
        t -= 2.25 / w;
        return k * t * t + 0.9375;
    }
    t -= 2.625 / w;
    return k * t * t + 0.984375;
}

// Reaches only 1 - 1/1024 at t = 1; ActionEase::updateExact supplies the exact end.
double exponentialOut(double t) { return 1 - std::pow(2.0, -10 * t); }

}  // namespace

// The create methods pass their action on unchecked, so null is refused here, before its duration
// is read.
bool ActionEase::initWithAction(ActionInterval* action) {
    if (!action) return false;
    _inner = action;
    return initWithDuration(action->getDuration());
}

void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _inner->startWithTarget(target);
    _running = true;
}

void ActionEase::stop() {
    if (_running) {
        // Cleared first, so that a repeated stop does not stop the inner action again.
        _running = false;
        _inner->stop();
    }
    ActionInterval::stop();
}

void ActionEase::updateExact(double t) {
    if (!_running) return;
    // The ends bypass the curve because some formulas miss them: elasticOut with period 0.3 gives
    // about 1.0005 at t = 1, which would leave the inner action slightly off its final state.
    _inner->updateExact(t == 0.0 ? 0.0 : t == 1.0 ? 1.0 : ease(t));
}

EaseIn* EaseIn::create(ActionInterval* action, float rate) {
    return createWith(new EaseIn(), &EaseIn::init, action, rate);
}
bool EaseIn::init(ActionInterval* action, float rate) {
    _rate = rate;
    return initWithAction(action);
}
double EaseIn::ease(double t) const { return std::pow(t, _rate); }
EaseIn* EaseIn::clone() const { return create(_inner->clone(), _rate); }
ActionEase* EaseIn::reverse() const { return EaseOut::create(_inner->reverse(), _rate); }

EaseOut* EaseOut::create(ActionInterval* action, float rate) {
    return createWith(new EaseOut(), &EaseOut::init, action, rate);
}
bool EaseOut::init(ActionInterval* action, float rate) {
    // ease divides by the rate.
    if (rate == 0) return false;
    _rate = rate;
    return initWithAction(action);
}
// The inverse function of EaseIn at the same rate: with rate 2, EaseIn takes 0.5 to 0.25 and this
// takes 0.25 to 0.5.
double EaseOut::ease(double t) const { return std::pow(t, 1.0 / _rate); }
EaseOut* EaseOut::clone() const { return create(_inner->clone(), _rate); }
ActionEase* EaseOut::reverse() const { return EaseIn::create(_inner->reverse(), _rate); }

EaseInOut* EaseInOut::create(ActionInterval* action, float rate) {
    return createWith(new EaseInOut(), &EaseInOut::init, action, rate);
}
bool EaseInOut::init(ActionInterval* action, float rate) {
    _rate = rate;
    return initWithAction(action);
}
// The halves meet at 0.5 and are symmetric about that point: with rate 2, t = 0.25 gives 0.125 and
// t = 0.75 gives 0.875.
double EaseInOut::ease(double t) const {
    t *= 2;
    if (t < 1) return 0.5 * std::pow(t, _rate);
    return 1 - 0.5 * std::pow(2 - t, _rate);
}
EaseInOut* EaseInOut::clone() const { return create(_inner->clone(), _rate); }
EaseInOut* EaseInOut::reverse() const { return create(_inner->reverse(), _rate); }

EaseBackIn* EaseBackIn::create(ActionInterval* action) {
    return createWith(new EaseBackIn(), &EaseBackIn::init, action);
}
double EaseBackIn::ease(double t) const { return backIn(t); }
EaseBackIn* EaseBackIn::clone() const { return create(_inner->clone()); }
ActionEase* EaseBackIn::reverse() const { return EaseBackOut::create(_inner->reverse()); }

EaseBackOut* EaseBackOut::create(ActionInterval* action) {
    return createWith(new EaseBackOut(), &EaseBackOut::init, action);
}
// backIn turned about the point (0.5, 0.5), so its dip becomes an overshoot: t = 0.5 gives about
// 1.088.
double EaseBackOut::ease(double t) const { return 1 - backIn(1 - t); }
EaseBackOut* EaseBackOut::clone() const { return create(_inner->clone()); }
ActionEase* EaseBackOut::reverse() const { return EaseBackIn::create(_inner->reverse()); }

EaseBackInOut* EaseBackInOut::create(ActionInterval* action) {
    return createWith(new EaseBackInOut(), &EaseBackInOut::init, action);
}
double EaseBackInOut::ease(double t) const {
    constexpr double s = BACK_IN_OUT_OVERSHOOT;
    t *= 2;
    if (t < 1) return t * t * ((s + 1) * t - s) / 2;
    // Shifts the second half to -1..0, where the sign change on s mirrors the first half: t = 0.25
    // gives about -0.1 and t = 0.75 about 1.1.
    t -= 2;
    return t * t * ((s + 1) * t + s) / 2 + 1;
}
EaseBackInOut* EaseBackInOut::clone() const { return create(_inner->clone()); }
EaseBackInOut* EaseBackInOut::reverse() const { return create(_inner->reverse()); }

EaseElasticOut* EaseElasticOut::create(ActionInterval* action, float period) {
    return createWith(new EaseElasticOut(), &EaseElasticOut::init, action, period);
}
bool EaseElasticOut::init(ActionInterval* action, float period) {
    // elasticOut divides by the period. Written as a negation, the test also refuses NaN.
    if (!(period > 0)) return false;
    _period = period;
    return initWithAction(action);
}
double EaseElasticOut::ease(double t) const { return elasticOut(t, _period); }
EaseElasticOut* EaseElasticOut::clone() const { return create(_inner->clone(), _period); }
ActionEase* EaseElasticOut::reverse() const { return EaseElasticIn::create(_inner->reverse(), _period); }

EaseElasticIn* EaseElasticIn::create(ActionInterval* action, float period) {
    return createWith(new EaseElasticIn(), &EaseElasticIn::init, action, period);
}
bool EaseElasticIn::init(ActionInterval* action, float period) {
    if (!(period > 0)) return false;
    _period = period;
    return initWithAction(action);
}
double EaseElasticIn::ease(double t) const { return 1 - elasticOut(1 - t, _period); }
EaseElasticIn* EaseElasticIn::clone() const { return create(_inner->clone(), _period); }
ActionEase* EaseElasticIn::reverse() const { return EaseElasticOut::create(_inner->reverse(), _period); }

EaseBounceOut* EaseBounceOut::create(ActionInterval* action) {
    return createWith(new EaseBounceOut(), &EaseBounceOut::init, action);
}
double EaseBounceOut::ease(double t) const { return bounceOut(t); }
EaseBounceOut* EaseBounceOut::clone() const { return create(_inner->clone()); }
ActionEase* EaseBounceOut::reverse() const { return EaseBounceIn::create(_inner->reverse()); }

EaseBounceIn* EaseBounceIn::create(ActionInterval* action) {
    return createWith(new EaseBounceIn(), &EaseBounceIn::init, action);
}
// Since bounceOut never exceeds 1, this never drops below 0; t = 0.2 gives 1 - 0.94 = 0.06.
double EaseBounceIn::ease(double t) const { return 1 - bounceOut(1 - t); }
EaseBounceIn* EaseBounceIn::clone() const { return create(_inner->clone()); }
ActionEase* EaseBounceIn::reverse() const { return EaseBounceOut::create(_inner->reverse()); }

EaseExponentialOut* EaseExponentialOut::create(ActionInterval* action) {
    return createWith(new EaseExponentialOut(), &EaseExponentialOut::init, action);
}
double EaseExponentialOut::ease(double t) const { return exponentialOut(t); }
EaseExponentialOut* EaseExponentialOut::clone() const { return create(_inner->clone()); }
ActionEase* EaseExponentialOut::reverse() const { return EaseExponentialIn::create(_inner->reverse()); }

EaseExponentialIn* EaseExponentialIn::create(ActionInterval* action) {
    return createWith(new EaseExponentialIn(), &EaseExponentialIn::init, action);
}
// Gives 1/1024 rather than 0 at t = 0, so here it is the start that relies on updateExact.
double EaseExponentialIn::ease(double t) const { return 1 - exponentialOut(1 - t); }
EaseExponentialIn* EaseExponentialIn::clone() const { return create(_inner->clone()); }
ActionEase* EaseExponentialIn::reverse() const { return EaseExponentialOut::create(_inner->reverse()); }

}  // namespace engine
