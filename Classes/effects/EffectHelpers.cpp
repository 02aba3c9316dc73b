/*
 * Builds sprites, particle systems and text labels in one call, runs scale pulses on nodes and
 * passes sounds on to the audio engine. The creating functions make the object, place it, add it
 * to the parent and return it, so the caller can go on adjusting it. The pulses are sequences of
 * scale actions handed to the node's runAction; no state and no handle to a running pulse is kept
 * here.
 */
#include "effects/EffectHelpers.h"

#include "engine/action/Actions.h"
#include "engine/action/Eases.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"

engine::Sprite* createSprite(engine::Node* parent, const std::string& fileName, const engine::Vec2& position, int tag,
                             int zOrder) {
    engine::Sprite* sprite = engine::Sprite::create(fileName);
    sprite->setPosition(position);
    parent->addChild(sprite, zOrder);
    sprite->setTag(tag);
    return sprite;
}

engine::ParticleSystem* AddParticle(engine::Node* parent, const char* plistFile, const engine::Vec2& position,
                                    bool stopAtOnce, bool autoRemoveOnFinish, int zOrder) {
    engine::ParticleSystem* system = engine::ParticleSystem::create(plistFile);
    system->setPosition(position);
    parent->addChild(system, zOrder);
    system->setAutoRemoveOnFinish(autoRemoveOnFinish);
    if (stopAtOnce) system->stopSystem();
    return system;
}

void playSoundEffect(const std::string& file) { engine::AudioEngine::getInstance()->playEffect(file, false, 1, 0, 1); }

void playVoice(const std::string& file) { engine::AudioEngine::getInstance()->playVoice(file, 1); }

void ScaleInOutEffectOnce(engine::Node* node) {
    // ScaleTo goes to an absolute scale, so this suits nodes that rest at scale 1: one at 0.5
    // would grow to 1.1 and stay at 1.0.
    node->runAction(engine::Sequence::create(engine::ScaleTo::create(0.2f, 1.1f), engine::ScaleTo::create(0.2f, 1.0f)));
}

void ScaleInOutEffect(engine::Node* node) {
    node->runAction(engine::RepeatForever::create(
        engine::Sequence::create(engine::ScaleTo::create(0.2f, 1.1f), engine::ScaleTo::create(0.2f, 1.0f))));
}

void ScaleInOutEffect(engine::Node* node, float delay) {
    // The resting scale is read at the call, before the delay, so a scale set while the delay runs
    // is overwritten by the pulse. A node at 0.5 swings between 0.6 and 0.5.
    float sx = node->getScaleX(), sy = node->getScaleY();
    auto* pulse = engine::Sequence::create(engine::ScaleTo::create(0.2f, sx + 0.1f, sy + 0.1f),
                                           engine::ScaleTo::create(0.2f, sx, sy));
    // A sequence needs parts that end, so the pulse repeats the largest 32-bit count instead of
    // forever: at 0.4 s a round that is about 54 years.
    node->runAction(
        engine::Sequence::create(engine::DelayTime::create(delay), engine::Repeat::create(pulse, 4294967295u)));
}

void TapEffect(engine::Node* node) {
    auto* pulse = engine::Sequence::create(engine::ScaleTo::create(0.2f, 1.1f), engine::ScaleTo::create(0.2f, 1.0f));
    pulse->setTag(555);
    node->runAction(engine::EaseBackOut::create(pulse));
}

engine::Label* createLabelWithTTF(engine::Node* parent, const std::string& text, const std::string& fontFile,
                                  const engine::Vec2& position, float fontSize, const engine::Color3B& colour, int tag,
                                  int zOrder) {
    engine::Label* label = engine::Label::createWithTTF(text, fontFile, fontSize);
    label->setPosition(position);
    label->setColor(colour);
    label->setTag(tag);
    parent->addChild(label, zOrder);
    return label;
}

engine::Label* createLabelWithBMFont(engine::Node* parent, const std::string& text, const std::string& fontFile,
                                     const engine::Vec2& position, float, const engine::Color3B& colour, int tag,
                                     int zOrder) {
    // The font file comes first and the text second, the other way round from createWithTTF; both
    // are strings, so a swap would still compile.
    engine::Label* label = engine::Label::createWithBMFont(fontFile, text);
    label->setPosition(position);
    label->setColor(colour);
    label->setTag(tag);
    parent->addChild(label, zOrder);
    return label;
}

// The format must take exactly one int: "x%d" with 7 gives "x7".
std::string getFormatedString(const char* format, int value) { return engine::stringFormat(format, value); }
