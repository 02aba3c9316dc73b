#pragma once
// One-call helpers the screens build with: make a sprite or a particle system, place it and add
// it to a parent; the button pulses; text labels.

#include <string>

#include "engine/base/Color.h"
#include "engine/base/Math.h"
#include "engine/input/EventListener.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"

namespace engine {
class Label;
class Node;
class ParticleSystem;
class Sprite;
}  // namespace engine

engine::Sprite* createSprite(engine::Node* parent, const std::string& fileName, const engine::Vec2& position, int tag,
                             int zOrder);
engine::ParticleSystem* AddParticle(engine::Node* parent, const char* plistFile, const engine::Vec2& position,
                                    bool stopAtOnce, bool autoRemoveOnFinish, int zOrder);
// A one-shot sound effect at pitch 1, pan 0, gain 1 (the sound setting acts through the
// effects volume).
void playSoundEffect(const std::string& file);
// The same for a spoken word, at the voice's level (the sound setting acts on it too).
void playVoice(const std::string& file);
// 1.1 then 1.0, 0.2 s each, once.
void ScaleInOutEffectOnce(engine::Node* node);
// The same pulse forever.
void ScaleInOutEffect(engine::Node* node);
// The pulse around the node's current scale, forever, after a delay.
void ScaleInOutEffect(engine::Node* node, float delay);
// The pulse under an ease-back-out; the inner sequence carries tag 555.
void TapEffect(engine::Node* node);
engine::Label* createLabelWithTTF(engine::Node* parent, const std::string& text, const std::string& fontFile,
                                  const engine::Vec2& position, float fontSize, const engine::Color3B& colour, int tag,
                                  int zOrder);
// The same with a bitmap-font label (left alignment, no line-width limit, zero image offset); the
// font size is not used.
engine::Label* createLabelWithBMFont(engine::Node* parent, const std::string& text, const std::string& fontFile,
                                     const engine::Vec2& position, float fontSize, const engine::Color3B& colour,
                                     int tag, int zOrder);
std::string getFormatedString(const char* format, int value);

// Hands one finger's touches on a screen to its onTouchesBegan/Moved/Ended, in the order the
// screen is drawn, and turns touch dispatch back on after a scene change that held it.
template <class Screen>
void listenToOneFinger(Screen* screen) {
    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [screen](engine::Touch* touch, engine::Event* event) {
        return screen->onTouchesBegan(touch, event);
    };
    listener->onTouchMoved = [screen](engine::Touch* touch, engine::Event* event) {
        screen->onTouchesMoved(touch, event);
    };
    listener->onTouchEnded = [screen](engine::Touch* touch, engine::Event* event) {
        screen->onTouchesEnded(touch, event);
    };
    auto* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    dispatcher->addEventListenerWithSceneGraphPriority(listener, screen);
    dispatcher->setEnabled(true);
}
