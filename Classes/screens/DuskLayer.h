#pragma once
// The resting layer over the park at dusk, once play time is over: the evening's veil stretched
// over the window, the stars along its top edge breathing slowly, the sleeping moon among them
// bobbing, and the sun asleep under its cloud in the middle, the resting sign. Everything fades
// in over kFadeSeconds, and so does the music fade out. A tap anywhere plays a soft sound (once in
// a while, however fast the taps come) and does nothing else; only the button for grown-ups in
// the top-left corner opens the parental gate, whose right answer offers ten more minutes or
// quitting (RestChoice).

#include "engine/scene/Layer.h"

namespace engine {
class Event;
class Sprite;
class Touch;
}  // namespace engine

class DuskLayer final : public engine::Layer {
public:
    static constexpr float kFadeSeconds = 2;
    static constexpr const char* kTapSound = "dusk_tap.mp3";
    // Taps closer together than this play one sound.
    static constexpr float kQuietSeconds = 0.8f;

    static DuskLayer* create();
    bool init() override;
    void onWindowResized(const engine::Size& windowSize) override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event);

    engine::Sprite* veil() const { return _veil; }
    engine::Sprite* stars() const { return _stars; }
    engine::Sprite* moon() const { return _moon; }
    engine::Sprite* sleepingSun() const { return _sun; }
    engine::Sprite* parentsButton() const { return _parents; }

private:
    DuskLayer() = default;
    // Every picture at its place and scale for the window's size.
    void placeNodes();
    void startAnimations();
    void fadeMusicOut();
    void openGate();

    engine::Sprite* _veil = nullptr;
    engine::Sprite* _stars = nullptr;
    engine::Sprite* _moon = nullptr;
    engine::Sprite* _sun = nullptr;
    engine::Sprite* _parents = nullptr;
    float _buttonScale = 1;
    float _clock = 0;
    float _lastSound = -kQuietSeconds;
};
