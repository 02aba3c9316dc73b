#pragma once
// The grown-ups' panel behind the parental gate: the how-to-play video, the review prompt, the
// maker's other apps and close. Its buttons are tested independently: a tap where two overlap
// triggers both, in the order close, rate, more apps, how-to-play.

#include "engine/scene/Layer.h"
#include "engine/ui/VideoPlayer.h"

namespace engine {
class Event;
class Label;
class Sprite;
class Touch;
}  // namespace engine

class SettingScreen final : public engine::Layer {
public:
    static SettingScreen* create();
    bool init() override;

    // Shows the how-to-play video over the black backdrop.
    void AddVideoPlayer();

    bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    void onTouchEnded(engine::Touch* touch, engine::Event* event);

    engine::Sprite* howToPlayButton() const { return _howToPlay; }
    engine::Sprite* rateButton() const { return _rate; }
    engine::Sprite* moreAppsButton() const { return _moreApps; }
    engine::Sprite* closeButton() const { return _close; }
    // Parked far off-screen while no video plays.
    engine::Layer* videoBackdrop() const { return _videoLayer; }
    // The player of the video that plays now; nullptr once it completed.
    engine::ui::VideoPlayer* videoPlayer() const { return _videoPlayer; }
    // Says that the park could not be saved, and why; empty while every change is saved.
    engine::Label* saveProblemLine() const { return _saveProblemLine; }

private:
    SettingScreen() = default;
    void registerTouchListener();
    void buildVideoBackdrop();
    void runPressPulse(engine::Node* button);
    void videoEventCallback(engine::Ref* sender, engine::ui::VideoPlayer::EventType event);
    void addSaveProblemLine(engine::Sprite* background);

    engine::Sprite* _howToPlay = nullptr;
    engine::Sprite* _rate = nullptr;
    engine::Sprite* _moreApps = nullptr;
    engine::Sprite* _close = nullptr;
    engine::Layer* _videoLayer = nullptr;
    engine::ui::VideoPlayer* _videoPlayer = nullptr;
    engine::Label* _saveProblemLine = nullptr;
};
