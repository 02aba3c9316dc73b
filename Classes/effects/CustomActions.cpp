/*
 * Timed and instant actions that play a sound, shake a node, swap its picture, or set its tag or
 * drawing order. Static factories build them; the work then happens in startWithTarget, update or
 * stop, on the node the action was started with.
 */
#include "effects/CustomActions.h"

#include <cstdlib>

#include "engine/audio/AudioEngine.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

SoundAction* SoundAction::create(const std::string& fileName, float duration, int loop) {
    return engine::createWith(new SoundAction(), &SoundAction::init, fileName, duration, loop);
}

bool SoundAction::init(const std::string& fileName, float duration, int loop) {
    if (!initWithDuration(duration)) return false;
    _fileName = fileName;
    _loop = loop;
    return true;
}

void SoundAction::startWithTarget(engine::Node* target) {
    ActionInterval::startWithTarget(target);
    // The id is kept because stop needs it to end this very effect; any loop value but 0 repeats
    // the sound.
    _effectId = engine::AudioEngine::getInstance()->playEffect(_fileName, _loop != 0, 1.0f, 0.0f, 1.0f);
}

void SoundAction::stop() {
    ActionInterval::stop();
    engine::AudioEngine::getInstance()->stopEffect(_effectId);
}

SoundAction* SoundAction::clone() const { return create(_fileName, _duration, _loop); }
// A sound has no backward form here, so the reverse is a plain copy.
SoundAction* SoundAction::reverse() const { return create(_fileName, _duration, _loop); }

float fgRangeRand(float min, float max) {
    // The factor is 2 to the power of -31, which brings a 31-bit random number into 0 to 1; for -4
    // to 4, an r of 0.75 gives 2.
    float r = float(std::rand()) * (1.0f / 2147483648.0f);
    return min + (max - min) * r;
}

FShake* FShake::actionWithDuration(float duration, float strength) {
    return actionWithDuration(duration, strength, strength);
}

FShake* FShake::actionWithDuration(float duration, float strengthX, float strengthY) {
    FShake* shake = engine::createWith(new FShake());
    shake->initWithDuration(duration, strengthX, strengthY);
    return shake;
}

bool FShake::initWithDuration(float duration, float strengthX, float strengthY) {
    if (!ActionInterval::initWithDuration(duration)) return false;
    _strengthX = strengthX;
    _strengthY = strengthY;
    return true;
}

void FShake::update(float) {
    float dx = fgRangeRand(-_strengthX, _strengthX);
    float dy = fgRangeRand(-_strengthY, _strengthY);
    engine::Vec2 p = _target->getPosition();
    // The previous offset is taken off before the new one goes on, so shakes don't add up and
    // movement by other actions survives. A node resting at x 100 with offset 3 stands at 103; a
    // new offset of -1 puts it at 99.
    _target->setPosition(engine::Vec2(dx + (p.x - _lastOffset.x), dy + (p.y - _lastOffset.y)));
    _lastOffset = engine::Vec2(dx, dy);
}

void FShake::stop() {
    // Takes the last offset off again, so the node ends where it would be without the shake. This
    // needs _target, so it comes before the base class's stop.
    if (_target) _target->setPosition(_target->getPosition() - _lastOffset);
    ActionInterval::stop();
}

FShake* FShake::clone() const { return actionWithDuration(_duration, _strengthX, _strengthY); }

ImageChange* ImageChange::create(const std::string& fileName, float delay) {
    ImageChange* action = engine::createWith(new ImageChange());
    // The extra 0.1 second covers the single picture frame shown after the delay: a delay of 0.5
    // makes the action last 0.6, so a following step in a sequence waits for the new picture.
    action->initWithDuration(delay + 0.1f);
    action->_fileName = fileName;
    action->_delay = delay;
    return action;
}

void ImageChange::startWithTarget(engine::Node* target) {
    ActionInterval::startWithTarget(target);
    // The delay and the picture run as a separate action on the target, beside this one, which
    // itself only keeps the time.
    target->runAction(
        engine::Sequence::create(engine::DelayTime::create(_delay), engine::Animate::create({_fileName}, 0.1f)));
}

TagChange* TagChange::create(unsigned value) {
    TagChange* action = engine::createWith(new TagChange());
    action->_value = value;
    return action;
}

// The progress argument is ignored: each update sets the same value, so repeated calls do no harm.
void TagChange::update(float) { _target->setTag(int(_value)); }

ZorderGlobal* ZorderGlobal::create(unsigned value) {
    ZorderGlobal* action = engine::createWith(new ZorderGlobal());
    action->_value = value;
    return action;
}

void ZorderGlobal::update(float) { _target->setGlobalZOrder(float(_value)); }

ZorderLocal* ZorderLocal::create(unsigned value) {
    ZorderLocal* action = engine::createWith(new ZorderLocal());
    action->_value = value;
    return action;
}

void ZorderLocal::update(float) { _target->setLocalZOrder(int(_value)); }
