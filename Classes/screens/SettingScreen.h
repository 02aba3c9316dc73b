#pragma once
// The grown-ups' panel behind the parental gate, the family's control room in three groups: the
// child's (play time, the children's own page FamilyPanel, earlier parks, the child lock), the
// sound's (the levels of the music, the sounds and the spoken praise, each a slider from silent
// to full) and the game's (the how-to-play video, the language, the review prompt, the maker's
// other apps, quitting the game); close in its corner, and a line when the park could not be
// saved. Every caption stands beside its control. A portrait window stacks the groups, a wide one
// sets them side by side; for a language written from right to left the panel is mirrored. Its
// buttons are tested independently: a tap where two overlap triggers both, in the order close,
// rate, more apps, how-to-play, lock, quit, language, children, earlier parks, play time.

#include <utility>
#include <vector>

#include "SoundLevels.h"
#include "engine/locale/Catalogue.h"
#include "engine/scene/Layer.h"
#include "engine/ui/Slider.h"
#include "engine/ui/VideoPlayer.h"

namespace engine {
class Event;
class Label;
class Sprite;
class Touch;
}  // namespace engine
class StretchedBoard;

class SettingScreen final : public engine::Layer {
public:
    // The captions' English texts, each looked up in the "button" context.
    static constexpr const char* kLockText = NC_("button", "Lock");
    static constexpr const char* kUnlockText = NC_("button", "Unlock");
    static constexpr const char* kQuitText = NC_("button", "Quit");
    // Every button's side and the sound levels' icons', design units at the panel's scale.
    static constexpr float kButtonSize = 64;
    static constexpr float kCloseSize = 56;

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
    // The sound level's slider and the icon beside it; a drag is heard at once and kept when the
    // finger lifts, with a sound (the sounds) or a praise (the voice) at the new level.
    engine::ui::Slider* levelSlider(SoundChannel channel) const { return _levels[size_t(channel)].slider; }
    engine::Sprite* levelIcon(SoundChannel channel) const { return _levels[size_t(channel)].icon; }
    engine::Label* levelCaption(SoundChannel channel) const { return _levels[size_t(channel)].caption; }
    // The panel's heading.
    engine::Label* heading() const { return _heading; }
    // The board behind the groups, stretched to them.
    const engine::Node* board() const;
    // The groups' headings: the child's, the sound's, the game's.
    const std::vector<engine::Label*>& groupHeadings() const { return _groupHeadings; }
    // Every control with its caption beside it: the buttons and the sound levels' sliders.
    std::vector<std::pair<engine::Node*, engine::Label*>> captionedControls() const;
    // Every text of the panel: the headings, the captions and the line about saving.
    std::vector<engine::Label*> texts() const;
    // Parked far off-screen while no video plays.
    engine::Layer* videoBackdrop() const { return _videoLayer; }
    // The player of the video that plays now; nullptr once it completed.
    engine::ui::VideoPlayer* videoPlayer() const { return _videoPlayer; }
    // Says that the park could not be saved, and why, or that the last game lost changes; empty
    // while every change is saved.
    engine::Label* saveProblemLine() const { return _saveProblemLine; }

private:
    SettingScreen() = default;
    struct Level {
        SoundChannel channel;
        engine::Sprite* icon = nullptr;
        engine::ui::Slider* slider = nullptr;
        engine::Label* caption = nullptr;
    };
    // A row of a group: a button or a sound level, its caption beside it.
    struct Row {
        engine::Node* control;
        engine::Label* caption;
        const Level* level;  // nullptr for a button
    };

    void registerTouchListener();
    void buildVideoBackdrop();
    engine::Label* addCaption(float fontSize, const engine::Size& box);
    void buildLevel(Level& level, const char* icon);
    void levelEvent(const Level& level, engine::ui::Slider::EventType type);
    // The rows of the child's, the sound's and the game's group.
    std::vector<std::vector<Row>> groups() const;
    std::vector<engine::Sprite*> buttons() const;
    // The button's scale in the panel's: as large as every other button.
    float shownScale(const engine::Node* button) const;
    // Every text in the current language.
    void relabel();
    // While the list of languages or the children's page is open, the panel takes no touch.
    bool showsPageOverIt() const;
    void openLanguageList();
    void openFamilyPanel();
    // A page of its own over the panel, which takes every touch until it closes.
    void openPage(engine::Sprite* button, engine::Layer* page);
    // Every picture and button at its place and scale for the window's size.
    void placeNodes();
    // A group's card, its heading and its rows, the card's centre `centre` (design units from the
    // panel's centre, mirrored for a language written from right to left).
    void placeGroup(size_t group, const std::vector<Row>& rows, const engine::Vec2& centre);
    void placeAt(engine::Node* node, const engine::Vec2& offset, float shownScale = 1);
    void placeVideoPlayer();
    // 1.1 times the button's scale and back, 0.2 s each.
    void runPressPulse(engine::Node* button);
    void switchChildLock();
    void videoEventCallback(engine::Ref* sender, engine::ui::VideoPlayer::EventType event);
    void addSaveProblemLine();

    engine::Sprite* _overlay = nullptr;
    StretchedBoard* _panel = nullptr;
    std::vector<StretchedBoard*> _cards;
    std::vector<engine::Label*> _groupHeadings;
    Level _levels[3] = {{SoundChannel::Music}, {SoundChannel::Sounds}, {SoundChannel::Voice}};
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
    float _scale = 1;        // the panel's and its buttons', for the window's size
    bool _mirrored = false;  // laid out from right to left
};
