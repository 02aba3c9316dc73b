#pragma once
// The grown-ups' panel behind the parental gate: the how-to-play video, the review prompt, the
// maker's other apps, the child lock, quitting the game, the language, the children (their own
// page, FamilyPanel), the pages of earlier parks and of play time, and close. Its buttons are
// tested independently: a tap where two overlap triggers both, in the order close, rate, more
// apps, how-to-play, lock, quit, language, children, earlier parks, play time. For a language written from right to
// left the panel is mirrored.

#include <vector>

#include "engine/locale/Catalogue.h"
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
    // The captions' English texts, each looked up in the "button" context.
    static constexpr const char* kLockText = NC_("button", "Lock");
    static constexpr const char* kUnlockText = NC_("button", "Unlock");
    static constexpr const char* kQuitText = NC_("button", "Quit");

    static SettingScreen* create();
    bool init() override;
    void onWindowResized(const engine::Size& windowSize) override;
    void onLanguageChanged() override;

    // Shows the how-to-play video over the black backdrop.
    void AddVideoPlayer();

    bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    void onTouchEnded(engine::Touch* touch, engine::Event* event);

    engine::Sprite* howToPlayButton() const { return _howToPlay; }
    engine::Sprite* rateButton() const { return _rate; }
    engine::Sprite* moreAppsButton() const { return _moreApps; }
    engine::Sprite* closeButton() const { return _close; }
    // Turns the child lock on or off; its caption says which.
    engine::Sprite* lockButton() const { return _lock; }
    engine::Label* lockCaption() const { return _lockCaption; }
    // Ends the game.
    engine::Sprite* quitButton() const { return _quit; }
    // Opens the list of languages; its caption is the current language's own name.
    engine::Sprite* languageButton() const { return _language; }
    engine::Label* languageCaption() const { return _languageCaption; }
    // Opens the children's page over the panel.
    engine::Sprite* childrenButton() const { return _children; }
    // Open the pages of earlier parks (EarlierParksPanel) and of play time (PlayTimePanel).
    engine::Sprite* earlierParksButton() const { return _earlierParks; }
    engine::Sprite* playTimeButton() const { return _playTime; }
    // The panel's heading and the captions of how-to-play, more apps and rate, on its picture.
    engine::Label* heading() const { return _heading; }
    // Every text of the panel: the heading, the captions and the line about saving.
    std::vector<engine::Label*> texts() const {
        return {_heading,        _howToPlayCaption, _moreAppsCaption, _rateCaption,         _lockCaption,
                _quitCaption,    _languageCaption,  _childrenCaption, _earlierParksCaption, _playTimeCaption,
                _saveProblemLine};
    }
    // Parked far off-screen while no video plays.
    engine::Layer* videoBackdrop() const { return _videoLayer; }
    // The player of the video that plays now; nullptr once it completed.
    engine::ui::VideoPlayer* videoPlayer() const { return _videoPlayer; }
    // Says that the park could not be saved, and why, or that the last game lost changes; empty
    // while every change is saved.
    engine::Label* saveProblemLine() const { return _saveProblemLine; }

private:
    SettingScreen() = default;
    void registerTouchListener();
    void buildVideoBackdrop();
    engine::Label* addCaption();
    // Every text in the current language.
    void relabel();
    // While the list of languages or the children's page is open, the panel takes no touch.
    bool showsPageOverIt() const;
    void openLanguageList();
    void openFamilyPanel();
    // A page of its own over the panel, which takes every touch until it closes.
    void openPage(engine::Sprite* button, float placeScale, engine::Layer* page);
    // Every picture and button at its place and scale for the window's size.
    void placeNodes();
    void placeVideoPlayer();
    // 1.1 times the button's scale and back, 0.2 s each; `placeScale` is its scale in the panel's.
    void runPressPulse(engine::Node* button, float placeScale);
    void switchChildLock();
    void videoEventCallback(engine::Ref* sender, engine::ui::VideoPlayer::EventType event);
    void addSaveProblemLine(engine::Sprite* background);

    engine::Sprite* _overlay = nullptr;
    engine::Sprite* _panel = nullptr;
    engine::Sprite* _howToPlay = nullptr;
    engine::Sprite* _rate = nullptr;
    engine::Sprite* _moreApps = nullptr;
    engine::Sprite* _close = nullptr;
    engine::Sprite* _lock = nullptr;
    engine::Sprite* _quit = nullptr;
    engine::Label* _lockCaption = nullptr;
    engine::Label* _quitCaption = nullptr;
    engine::Sprite* _language = nullptr;
    engine::Label* _languageCaption = nullptr;
    engine::Sprite* _children = nullptr;
    engine::Label* _childrenCaption = nullptr;
    engine::Sprite* _earlierParks = nullptr;
    engine::Sprite* _playTime = nullptr;
    engine::Label* _earlierParksCaption = nullptr;
    engine::Label* _playTimeCaption = nullptr;
    engine::Label* _heading = nullptr;
    engine::Label* _howToPlayCaption = nullptr;
    engine::Label* _moreAppsCaption = nullptr;
    engine::Label* _rateCaption = nullptr;
    engine::Layer* _videoLayer = nullptr;
    engine::Sprite* _videoBlack = nullptr;
    engine::ui::VideoPlayer* _videoPlayer = nullptr;
    engine::Label* _saveProblemLine = nullptr;
    float _scale = 1;  // the panel's and its buttons', for the window's size
};
