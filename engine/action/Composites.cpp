// Sequence, Spawn, Repeat and RepeatForever. They work in double-precision seconds: the normalised
// time they get is turned back into seconds with their own duration, so that the boundaries of
// their parts fall on the frames where the elapsed time reaches them.

#include <algorithm>

#include "engine/action/Actions.h"

namespace engine {

namespace {

// Slack in seconds, taken off each part or cycle boundary, so that a time a rounding error short
// of it counts as having reached it.
constexpr double TOLERANCE = ACTION_TIME_TOLERANCE;

std::vector<FiniteTimeAction*> clones(const std::vector<FiniteTimeAction*>& actions) {
    std::vector<FiniteTimeAction*> copies;
    for (FiniteTimeAction* action : actions) copies.push_back(action->clone());
    return copies;
}

}  // namespace

// ---- Sequence ----

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
    return createWith(new Sequence(), &Sequence::init, actions);
}

// Lays the parts end to end on one time line and skips null entries. Durations 1, 0.5 and 2 give
// the spans 0–1, 1–1.5 and 1.5–3.5. The sum is kept in double and narrowed to float only for the
// total.
bool Sequence::init(const std::vector<FiniteTimeAction*>& actions) {
    double time = 0;
    for (FiniteTimeAction* action : actions) {
        if (!action) continue;
        double end = time + action->getDuration();
        _parts.push_back(Part{action, time, end});
        time = end;
    }
    return initWithDuration(static_cast<float>(time));
}

std::vector<FiniteTimeAction*> Sequence::actions() const {
    std::vector<FiniteTimeAction*> list;
    for (const Part& part : _parts) list.push_back(part.action.get());
    return list;
}

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // An empty sequence keeps this false, so updateExact and stop never index _parts.
    _partRunning = false;
    if (!_parts.empty()) enterPart(0);
}

void Sequence::enterPart(size_t index) {
    _current = index;
    _partFinished = false;
    _partRunning = true;
    _parts[index].action->startWithTarget(_target);
}

// Only the current part is stopped here: earlier ones were stopped when they were left, and later
// ones have not started.
void Sequence::stop() {
    if (_partRunning) {
        _partRunning = false;
        _parts[_current].action->stop();
    }
    ActionInterval::stop();
}

// Finishes every part whose end has been reached, then updates the one the time falls in. With
// parts of 1 s and 2 s, t = 0.5 is 1.5 s: the first part gets 1.0 and is stopped, the second is
// entered and gets (1.5 - 1) / 2 = 0.25. Parts are only entered forwards; if an ease pulls the
// time back before the current part's start, that part gets a negative time.
void Sequence::updateExact(double t) {
    if (!_partRunning) return;
    const double time = t * _duration;
    for (;;) {
        Part& part = _parts[_current];
        FiniteTimeAction* action = part.action.get();
        const bool last = _current + 1 == _parts.size();
        // The last part is never left, so a time past the end still reaches it: in the example
        // above, t = 1.1 gives it (3.3 - 1) / 2 = 1.15.
        if (!last && time >= part.end - TOLERANCE) {
            action->updateExact(1.0);
            action->stop();
            enterPart(_current + 1);
            continue;
        }
        // A zero-length last part stays current, and this keeps it from running again on each
        // later frame.
        if (_partFinished) return;
        const double length = part.end - part.start;
        if (length <= 0) {
            action->updateExact(1.0);
            _partFinished = true;
        } else {
            // At t = 1 the quotient could miss 1 by a rounding error, as _duration is a float and
            // part.end a double, so the exact end is passed instead.
            action->updateExact(last && t == 1.0 ? 1.0 : (time - part.start) / length);
        }
        return;
    }
}

Sequence* Sequence::clone() const { return create(clones(actions())); }

// Both the order and each part are turned round: A, B becomes reversed B, then reversed A.
Sequence* Sequence::reverse() const {
    std::vector<FiniteTimeAction*> reversed;
    for (auto it = _parts.rbegin(); it != _parts.rend(); ++it) reversed.push_back(it->action->reverse());
    return create(reversed);
}

// ---- Spawn ----

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions) {
    return createWith(new Spawn(), &Spawn::init, actions);
}

// The longest part sets the duration; with no parts it is 0.
bool Spawn::init(const std::vector<FiniteTimeAction*>& actions) {
    float longest = 0;
    for (FiniteTimeAction* action : actions) {
        if (!action) continue;
        _parts.push_back(Part{action});
        longest = std::max(longest, action->getDuration());
    }
    return initWithDuration(longest);
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    for (Part& part : _parts) {
        part.finished = false;
        part.action->startWithTarget(target);
    }
    _running = true;
}

void Spawn::stop() {
    if (_running) {
        _running = false;
        for (Part& part : _parts) part.action->stop();
    }
    ActionInterval::stop();
}

// Each part runs on its own clock from the common start. With parts of 1 s and 2 s, t = 0.75 is
// 1.5 s: the first gets 1.0 and is finished, the second gets 0.75.
void Spawn::updateExact(double t) {
    if (!_running) return;
    const double time = t * _duration;
    for (Part& part : _parts) {
        if (part.finished) continue;
        const double length = part.action->getDuration();
        // _duration is a copy of the greatest part duration, so the comparison holds exactly for
        // that part and for any that tie with it.
        const bool longest = part.action->getDuration() >= _duration;
        double local;
        // Zero-length parts complete on the first update whatever the time, which also keeps the
        // division below from dividing by zero.
        if (length <= 0 || (!longest && time >= length - TOLERANCE))
            local = 1.0;
        else
            local = longest && t == 1.0 ? 1.0 : time / length;
        part.action->updateExact(local);
        // A shorter part holds its end; the longest ones follow eases past it.
        part.finished = local == 1.0 && (!longest || length <= 0);
    }
}

Spawn* Spawn::clone() const {
    std::vector<FiniteTimeAction*> copies;
    for (const Part& part : _parts) copies.push_back(part.action->clone());
    return create(copies);
}

Spawn* Spawn::reverse() const {
    std::vector<FiniteTimeAction*> reversed;
    for (const Part& part : _parts) reversed.push_back(part.action->reverse());
    return create(reversed);
}

// ---- Repeat ----

Repeat* Repeat::create(FiniteTimeAction* action, unsigned times) {
    // init reads the action's duration, so null has to be turned away first.
    if (!action) return nullptr;
    return createWith(new Repeat(), &Repeat::init, action, times);
}

bool Repeat::init(FiniteTimeAction* action, unsigned times) {
    _inner = action;
    _times = times;
    return initWithDuration(static_cast<float>(double(action->getDuration()) * times));
}

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _completed = 0;
    _cycleFinished = false;
    // With zero repeats the inner action is never started, and this flag makes updateExact and
    // stop leave it alone.
    _innerRunning = _times > 0;
    if (_innerRunning) _inner->startWithTarget(target);
}

void Repeat::stop() {
    if (_innerRunning) {
        _innerRunning = false;
        _inner->stop();
    }
    ActionInterval::stop();
}

// Completes each cycle that has passed, then updates the current one. With a 0.5 s cycle and 3
// times, t = 0.8 is 1.2 s: two cycles end, and the third gets (1.2 - 1.0) / 0.5 = 0.4.
void Repeat::updateExact(double t) {
    if (!_innerRunning) return;
    const double time = t * _duration;
    const double cycle = _inner->getDuration();
    // The last cycle is left out of the loop, so it stays running and follows times past the end.
    // With a zero-length action the loop runs all the other cycles within one update.
    while (_completed + 1 < _times && time >= double(_completed + 1) * cycle - TOLERANCE) {
        // A zero-length cycle may already have run below, when an ease pulled the time under 0; it
        // must not run twice.
        if (!_cycleFinished) _inner->updateExact(1.0);
        _inner->stop();
        ++_completed;
        _cycleFinished = false;
        _inner->startWithTarget(_target);
    }
    if (_cycleFinished) return;
    const bool last = _completed + 1 == _times;
    if (cycle <= 0) {
        _inner->updateExact(1.0);
        _cycleFinished = true;
    } else {
        _inner->updateExact(last && t == 1.0 ? 1.0 : (time - double(_completed) * cycle) / cycle);
    }
}

Repeat* Repeat::clone() const { return create(_inner->clone(), _times); }
Repeat* Repeat::reverse() const { return create(_inner->reverse(), _times); }

// ---- RepeatForever ----

RepeatForever* RepeatForever::create(ActionInterval* action) {
    if (!action) return nullptr;
    return createWith(new RepeatForever(), &RepeatForever::init, action);
}

bool RepeatForever::init(ActionInterval* action) {
    _inner = action;
    // There is no end to normalise against, so the duration is 0 and step works from elapsed
    // seconds.
    return initWithDuration(0);
}

void RepeatForever::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _inner->startWithTarget(target);
    _innerRunning = true;
}

void RepeatForever::stop() {
    if (_innerRunning) {
        _innerRunning = false;
        _inner->stop();
    }
    ActionInterval::stop();
}

void RepeatForever::restartInner() {
    _inner->stop();
    _inner->startWithTarget(_target);
}

// The first tick adds no time, so the inner action is shown at its start. After that, a long frame
// may complete several cycles: with a 0.5 s cycle and 1.2 s elapsed, two end and the third gets
// 0.2 / 0.5 = 0.4.
void RepeatForever::step(float dt) {
    if (!_innerRunning) return;
    // _elapsed is the time since the current cycle began.
    if (_firstTick)
        _firstTick = false;
    else
        _elapsed += std::max(0.0f, dt);
    const double cycle = _inner->getDuration();
    if (cycle <= 0) {
        // A zero-length action runs once a frame.
        _inner->updateExact(1.0);
        restartInner();
        return;
    }
    while (_elapsed >= cycle - TOLERANCE) {
        _inner->updateExact(1.0);
        restartInner();
        // Subtracting the cycle instead of zeroing the time carries the remainder over, so the
        // loop does not drift.
        _elapsed -= cycle;
    }
    // A cycle ended within the tolerance leaves _elapsed slightly negative, hence the clamp to 0.
    _inner->updateExact(std::max(0.0, _elapsed) / cycle);
}

RepeatForever* RepeatForever::clone() const { return create(_inner->clone()); }
RepeatForever* RepeatForever::reverse() const { return create(_inner->reverse()); }

}  // namespace engine
