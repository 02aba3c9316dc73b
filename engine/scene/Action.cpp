/*
 * Gives actions their default behaviour and turns frame time into progress. step advances the
 * clock and passes a normalised time to updateExact, which by default narrows it to float for
 * update. startWithTarget must run before each replay, as it resets the clock or the done flag.
 */
#include "engine/scene/Action.h"

#include <algorithm>
#include <cmath>

namespace engine {

bool Action::isDone() const { return true; }

void Action::startWithTarget(Node* target) { _target = _originalTarget = target; }

void Action::stop() { _target = nullptr; }

void Action::step(float) {}

void Action::update(float) {}

void Action::updateExact(double t) { update(static_cast<float>(t)); }

bool ActionInterval::initWithDuration(float duration) {
    if (!std::isfinite(duration) || duration < 0) return false;
    _duration = duration;
    return true;
}

bool ActionInterval::isDone() const { return _elapsed >= _duration - ACTION_TIME_TOLERANCE; }

void ActionInterval::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    _elapsed = 0;
    _firstTick = true;
}

void ActionInterval::step(float dt) {
    if (_firstTick) {
        _firstTick = false;
        _elapsed = 0;
    } else {
        _elapsed += std::max(0.0f, dt);
    }
    // Asking isDone first avoids dividing by a zero duration and snaps to the end: 0.999995 s of 1
    // s gives exactly 1.
    double t = isDone() ? 1.0 : std::clamp(_elapsed / _duration, 0.0, 1.0);
    updateExact(t);
}

void ActionInstant::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    _done = false;
}

void ActionInstant::step(float) {
    updateExact(1.0);
    _done = true;
}

}  // namespace engine
