/*
 * Puts node changes into effect, either at once (visibility, position, a callback, removal) or
 * spread over a duration (position, scale, rotation, skew, opacity, colour, pictures). A create()
 * hands its arguments to init(), which stores the goal. startWithTarget() then records the node's
 * present state, and update(t) blends from that record to the goal, so the start has to come
 * before the first update. Clones and reverses are built through create() from the stored goal
 * alone, so they carry no progress and can start on another node. Updates that touch a node skip a
 * null target, but a start that reads the node needs a real one.
 */
#include "engine/action/Actions.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

namespace engine {

namespace {

// a → b over t, landing on b exactly at t = 1 (eases may pass t outside 0..1).
float lerp(float a, float b, float t) { return t == 1.0f ? b : a + (b - a) * t; }

// Blends each component with the float version above, so a vector also lands on its end without
// rounding error.
Vec2 lerp(const Vec2& a, const Vec2& b, float t) { return Vec2(lerp(a.x, b.x, t), lerp(a.y, b.y, t)); }

// Takes one angle per axis, so RotateTo and RotateBy can keep their axes apart throughout. Equal
// angles go through the node's single rotation setter, different ones through the two skew
// setters.
void setRotation(Node* node, float x, float y) {
    if (x == y) {
        node->setRotation(x);
    } else {
        node->setRotationSkewX(x);
        node->setRotationSkewY(y);
    }
}

}  // namespace

// ---- Instants ----

Show* Show::create() { return createWith(new Show(), &Show::init); }
// The time is ignored: whatever t arrives, the node becomes visible.
void Show::update(float) {
    if (_target) _target->setVisible(true);
}
Show* Show::clone() const { return create(); }
ActionInstant* Show::reverse() const { return Hide::create(); }

Hide* Hide::create() { return createWith(new Hide(), &Hide::init); }
void Hide::update(float) {
    if (_target) _target->setVisible(false);
}
Hide* Hide::clone() const { return create(); }
ActionInstant* Hide::reverse() const { return Show::create(); }

Place* Place::create(const Vec2& position) { return createWith(new Place(), &Place::init, position); }
bool Place::init(const Vec2& position) {
    _position = position;
    return true;
}
void Place::update(float) {
    if (_target) _target->setPosition(_position);
}
Place* Place::clone() const { return create(_position); }
Place* Place::reverse() const { return clone(); }

CallFunc* CallFunc::create(std::function<void()> function) {
    return createWith(new CallFunc(), &CallFunc::init, std::move(function));
}
bool CallFunc::init(std::function<void()> function) {
    _function = std::move(function);
    return true;
}
// The check matters because calling an empty std::function throws; without a function the action
// simply does nothing.
void CallFunc::update(float) {
    if (_function) _function();
}
// The copy holds its own copy of the callable. Whatever that captured by pointer or reference is
// still shared with the original.
CallFunc* CallFunc::clone() const { return create(_function); }
CallFunc* CallFunc::reverse() const { return clone(); }

RemoveSelf* RemoveSelf::create() { return createWith(new RemoveSelf(), &RemoveSelf::init); }
// The removal comes last because its cleanup stops this very action, so code after it could not
// count on _target.
void RemoveSelf::update(float) {
    if (_target) _target->removeFromParentAndCleanup(true);
}
RemoveSelf* RemoveSelf::clone() const { return create(); }
RemoveSelf* RemoveSelf::reverse() const { return clone(); }

// ---- Intervals ----

DelayTime* DelayTime::create(float duration) { return createWith(new DelayTime(), &DelayTime::init, duration); }
DelayTime* DelayTime::clone() const { return create(_duration); }
DelayTime* DelayTime::reverse() const { return clone(); }

MoveTo* MoveTo::create(float duration, const Vec2& position) {
    return createWith(new MoveTo(), &MoveTo::init, duration, position);
}
bool MoveTo::init(float duration, const Vec2& position) {
    _end = position;
    return initWithDuration(duration);
}
// The start is read here and not in init(), so an action that is started again later sets off from
// wherever the node is by then.
void MoveTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _start = target->getPosition();
}
// Writes an absolute position, so anything else that moves the node during the run is overwritten
// at the next update. MoveBy is the one that tolerates other movement.
void MoveTo::update(float t) {
    if (_target) _target->setPosition(lerp(_start, _end, t));
}
MoveTo* MoveTo::clone() const { return create(_duration, _end); }
MoveTo* MoveTo::reverse() const { return clone(); }

MoveBy* MoveBy::create(float duration, const Vec2& delta) {
    return createWith(new MoveBy(), &MoveBy::init, duration, delta);
}
bool MoveBy::init(float duration, const Vec2& delta) {
    _delta = delta;
    return initWithDuration(duration);
}
void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Both begin at the same point, so the first update sees no outside movement unless the node
    // really was moved in between.
    _start = _previous = target->getPosition();
}
void MoveBy::update(float t) {
    if (!_target) return;
    // Whatever moved the node since the last frame (another action, the game) shifts our path.
    _start += _target->getPosition() - _previous;
    // With a start of x = 0 and a delta of 100, t = 0.25 puts the node at 25. If something else
    // then pushes it to 30, the next update shifts _start to 5, and t = 0.5 gives 55. Undisturbed
    // from there, it ends at 105: the full delta plus the push of 5.
    Vec2 position = lerp(_start, _start + _delta, t);
    _target->setPosition(position);
    // Remembers our own step. Without this the next update would take it for outside movement and
    // add it to _start a second time.
    _previous = position;
}
MoveBy* MoveBy::clone() const { return create(_duration, _delta); }
MoveBy* MoveBy::reverse() const { return create(_duration, Vec2(-_delta.x, -_delta.y)); }

ScaleTo* ScaleTo::create(float duration, float scale) { return create(duration, scale, scale); }
ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
    return createWith(new ScaleTo(), &ScaleTo::init, duration, scaleX, scaleY);
}
bool ScaleTo::init(float duration, float scaleX, float scaleY) {
    _endX = scaleX;
    _endY = scaleY;
    return initWithDuration(duration);
}
void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _startX = target->getScaleX();
    _startY = target->getScaleY();
}
void ScaleTo::update(float t) {
    if (_target) _target->setScale(lerp(_startX, _endX, t), lerp(_startY, _endY, t));
}
ScaleTo* ScaleTo::clone() const { return create(_duration, _endX, _endY); }
ScaleTo* ScaleTo::reverse() const { return clone(); }

ScaleBy* ScaleBy::create(float duration, float factor) { return create(duration, factor, factor); }
ScaleBy* ScaleBy::create(float duration, float factorX, float factorY) {
    return createWith(new ScaleBy(), &ScaleBy::init, duration, factorX, factorY);
}
bool ScaleBy::init(float duration, float factorX, float factorY) {
    _factorX = factorX;
    _factorY = factorY;
    return initWithDuration(duration);
}
void ScaleBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _startX = target->getScaleX();
    _startY = target->getScaleY();
}
// Works from the recorded scale and not the current one, so the factor does not compound from
// frame to frame. A start of 2 with a factor of 3 gives 4 at t = 0.5 and 6 at t = 1.
void ScaleBy::update(float t) {
    if (_target) _target->setScale(lerp(_startX, _startX * _factorX, t), lerp(_startY, _startY * _factorY, t));
}
ScaleBy* ScaleBy::clone() const { return create(_duration, _factorX, _factorY); }
// Factors of 2 and 0.5 become 0.5 and 2. A factor of 0 has no inverse and stays 0, which avoids a
// division by zero; a node already shrunk to 0 then remains there.
ScaleBy* ScaleBy::reverse() const {
    return create(_duration, _factorX != 0 ? 1 / _factorX : 0, _factorY != 0 ? 1 / _factorY : 0);
}

RotateTo* RotateTo::create(float duration, float degrees) { return create(duration, degrees, degrees); }
RotateTo* RotateTo::create(float duration, float degreesX, float degreesY) {
    return createWith(new RotateTo(), &RotateTo::init, duration, degreesX, degreesY);
}
bool RotateTo::init(float duration, float degreesX, float degreesY) {
    _endX = degreesX;
    _endY = degreesY;
    return initWithDuration(duration);
}
void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _startX = target->getRotationSkewX();
    _startY = target->getRotationSkewY();
    // The short way round: the turn lies in [−180, 180].
    _deltaX = std::remainder(_endX - _startX, 360.0f);
    // From 350 to 10 the difference of −340 becomes +20, so the axis runs on to 370 instead of
    // turning back. Each axis picks its own direction.
    _deltaY = std::remainder(_endY - _startY, 360.0f);
}
void RotateTo::update(float t) {
    if (!_target) return;
    // The end angle is set as given, since start plus delta may be a whole turn away from it: 370
    // instead of 10 in the case of 350 to 10.
    if (t == 1.0f)
        setRotation(_target, _endX, _endY);
    else
        setRotation(_target, _startX + _deltaX * t, _startY + _deltaY * t);
}
RotateTo* RotateTo::clone() const { return create(_duration, _endX, _endY); }
RotateTo* RotateTo::reverse() const { return clone(); }

RotateBy* RotateBy::create(float duration, float degrees) { return create(duration, degrees, degrees); }
RotateBy* RotateBy::create(float duration, float degreesX, float degreesY) {
    return createWith(new RotateBy(), &RotateBy::init, duration, degreesX, degreesY);
}
bool RotateBy::init(float duration, float degreesX, float degreesY) {
    _deltaX = degreesX;
    _deltaY = degreesY;
    return initWithDuration(duration);
}
void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _startX = target->getRotationSkewX();
    _startY = target->getRotationSkewY();
}
// The delta is used in full, with no short way round: 720 degrees makes two complete turns.
void RotateBy::update(float t) {
    if (_target) setRotation(_target, lerp(_startX, _startX + _deltaX, t), lerp(_startY, _startY + _deltaY, t));
}
RotateBy* RotateBy::clone() const { return create(_duration, _deltaX, _deltaY); }
RotateBy* RotateBy::reverse() const { return create(_duration, -_deltaX, -_deltaY); }

SkewTo* SkewTo::create(float duration, float skewX, float skewY) {
    return createWith(new SkewTo(), &SkewTo::init, duration, skewX, skewY);
}
bool SkewTo::init(float duration, float skewX, float skewY) {
    _endX = skewX;
    _endY = skewY;
    return initWithDuration(duration);
}
void SkewTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _startX = target->getSkewX();
    _startY = target->getSkewY();
}
// The angles are blended as plain numbers. Unlike RotateTo, going from 350 to 10 runs back through
// 340 degrees.
void SkewTo::update(float t) {
    if (!_target) return;
    _target->setSkewX(lerp(_startX, _endX, t));
    _target->setSkewY(lerp(_startY, _endY, t));
}
SkewTo* SkewTo::clone() const { return create(_duration, _endX, _endY); }
SkewTo* SkewTo::reverse() const { return clone(); }

SkewBy* SkewBy::create(float duration, float deltaX, float deltaY) {
    return createWith(new SkewBy(), &SkewBy::init, duration, deltaX, deltaY);
}
bool SkewBy::init(float duration, float deltaX, float deltaY) {
    _deltaX = deltaX;
    _deltaY = deltaY;
    return initWithDuration(duration);
}
void SkewBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _startX = target->getSkewX();
    _startY = target->getSkewY();
}
// The goal is the recorded skew plus the delta, so a skew set by other code during the run is
// overwritten.
void SkewBy::update(float t) {
    if (!_target) return;
    _target->setSkewX(lerp(_startX, _startX + _deltaX, t));
    _target->setSkewY(lerp(_startY, _startY + _deltaY, t));
}
SkewBy* SkewBy::clone() const { return create(_duration, _deltaX, _deltaY); }
SkewBy* SkewBy::reverse() const { return create(_duration, -_deltaX, -_deltaY); }

FadeTo* FadeTo::create(float duration, uint8_t opacity) {
    return createWith(new FadeTo(), &FadeTo::init, duration, opacity);
}
bool FadeTo::init(float duration, uint8_t opacity) {
    _end = opacity;
    return initWithDuration(duration);
}
void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _start = target->getOpacity();
}
void FadeTo::update(float t) {
    if (!_target) return;
    float opacity = std::round(lerp(float(_start), float(_end), t));
    // An ease may push t past 1: from 0 to 255, t = 1.1 gives 281 after rounding. The clamp must
    // come before the cast, because converting an out-of-range float to uint8_t is undefined.
    _target->setOpacity(static_cast<uint8_t>(std::clamp(opacity, 0.0f, 255.0f)));
}
FadeTo* FadeTo::clone() const { return create(_duration, _end); }
FadeTo* FadeTo::reverse() const { return clone(); }

// Only the end is fixed. The fade begins at the opacity the node has at the start, so a node
// already at 255 shows no change.
FadeIn* FadeIn::create(float duration) { return createWith(new FadeIn(), &FadeIn::init, duration, uint8_t(255)); }
// Keeps the copy a FadeIn. The inherited clone() would return a plain FadeTo, whose reverse is a
// copy and not a FadeOut.
FadeIn* FadeIn::clone() const { return create(_duration); }
FadeTo* FadeIn::reverse() const { return FadeOut::create(_duration); }

FadeOut* FadeOut::create(float duration) { return createWith(new FadeOut(), &FadeOut::init, duration, uint8_t(0)); }
FadeOut* FadeOut::clone() const { return create(_duration); }
// The reverse ends at 255, not at the opacity before the fade: a node that faded out from 128
// comes back fully opaque.
FadeTo* FadeOut::reverse() const { return FadeIn::create(_duration); }

TintTo* TintTo::create(float duration, const Color3B& colour) {
    return createWith(new TintTo(), &TintTo::init, duration, colour);
}
bool TintTo::init(float duration, const Color3B& colour) {
    _end = colour;
    return initWithDuration(duration);
}
void TintTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _start = target->getColor();
}
void TintTo::update(float t) {
    if (!_target) return;
    // Blends in float, so a falling channel works as well as a rising one: 200 to 100 at t = 0.25
    // gives 175. Rounding and clamping keep an overshooting ease within a byte.
    auto channel = [t](uint8_t from, uint8_t to) {
        return static_cast<uint8_t>(std::clamp(std::round(lerp(float(from), float(to), t)), 0.0f, 255.0f));
    };
    _target->setColor(Color3B(channel(_start.r, _end.r), channel(_start.g, _end.g), channel(_start.b, _end.b)));
}
TintTo* TintTo::clone() const { return create(_duration, _end); }
TintTo* TintTo::reverse() const { return clone(); }

Animate* Animate::create(std::vector<std::string> files, float delayPerFrame) {
    return createWith(new Animate(), &Animate::init, std::move(files), delayPerFrame);
}
bool Animate::init(std::vector<std::string> files, float delayPerFrame) {
    // The delay is tested by itself, because with an empty list the product below would turn a
    // negative delay into a zero duration.
    if (!std::isfinite(delayPerFrame) || delayPerFrame < 0) return false;
    _files = std::move(files);
    _delayPerFrame = delayPerFrame;
    return initWithDuration(delayPerFrame * static_cast<float>(_files.size()));
}
void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // No picture has index −1, so the first update after each start sets the texture, even if the
    // last run ended on the same picture.
    _shown = -1;
}
void Animate::update(float t) {
    auto* sprite = dynamic_cast<Sprite*>(_target);
    if (!sprite || _files.empty()) return;
    int count = static_cast<int>(_files.size());
    // Each picture gets an equal share of the time. With 4 files, t = 0.5 gives index 2, while t =
    // 1 gives 4 and is clamped to 3, the last one. A t below 0 is held at the first.
    int frame = std::clamp(static_cast<int>(std::floor(t * count)), 0, count - 1);
    // Several updates usually fall within one picture, so the texture is set only when the index
    // changes.
    if (frame == _shown) return;
    _shown = frame;
    sprite->setTexture(_files[static_cast<size_t>(frame)]);
}
Animate* Animate::clone() const { return create(_files, _delayPerFrame); }
Animate* Animate::reverse() const {
    return create(std::vector<std::string>(_files.rbegin(), _files.rend()), _delayPerFrame);
}

}  // namespace engine
