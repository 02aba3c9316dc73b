#pragma once
// The title screen: the rocking title over the park with drifting wind, the bobbing play button,
// the music, sound and age-group toggles and the button for parents that opens the parental gate.
// While the gate rests, that button sleeps: dimmed, with a sleeping clock showing the seconds left.
// In a home of two or more children the children's animals stand in the play button's place
// (ChildChoice), and a tap on one opens that child's park. While the gate or the settings screen
// behind it is open (a child tagged kPopupTag) the screen ignores every touch.

#include <utility>
#include <vector>

#include "DesignFrame.h"
#include "engine/scene/Layer.h"

class ChildChoice;

namespace children {
struct Animal;
}

namespace engine {
class Event;
class Label;
class Node;
class Scene;
class Sprite;
class Touch;
}  // namespace engine

class MainScreen final : public engine::Layer {
public:
    static engine::Scene* createScene();
    static MainScreen* create();
    bool init() override;
    // Every picture to its resting place for the new size; the drop-ins that were still under way
    // end there, the idle animations start again.
    void onWindowResized(const engine::Size& windowSize) override;

    bool onTouchesBegan(engine::Touch* touch, engine::Event* event);
    void onTouchesMoved(engine::Touch* touch, engine::Event* event);
    void onTouchesEnded(engine::Touch* touch, engine::Event* event);
    // The squash: (1.2, 0.9), (0.85, 1), (1, 1) times scale, 0.1 s each.
    void animateButton(engine::Node* node, float scale);

    engine::Sprite* title() const { return _title; }
    engine::Sprite* playButton() const { return _play; }
    engine::Sprite* musicButton() const { return _music; }
    engine::Sprite* soundButton() const { return _sound; }
    engine::Sprite* parentsButton() const { return _parents; }
    engine::Sprite* ageButton() const { return _age; }
    // The sleeping clock on the button for parents, shown while the gate rests, and its seconds.
    engine::Sprite* restClock() const { return _restClock; }
    engine::Label* restSeconds() const { return _restSeconds; }
    // The children's animals; nullptr in a home of one child, where the play button shows.
    ChildChoice* childChoice() const { return _choice; }
    // The play button or the children's animals, as the family is now.
    void showChildren();

private:
    MainScreen() = default;
    // The scales for the window now: one for the buttons, as large as fits up to their designed
    // size (and beyond it in a larger window), and one for the title, as large as fits beside them.
    void layOut();
    // The buttons with their places of rest.
    std::vector<std::pair<engine::Node*, AnchoredPoint>> controlPlaces() const;
    void buildPictures();
    // Every picture at its place of rest and its scale.
    void placePictures();
    void startAnimations();
    void startIdleAnimations();
    void showToggleStates();
    void buildRestSign();
    // The rest sign as the gate's rest stands now.
    void showRest();
    void runPressPulse(engine::Node* node);
    // The lock's answer while the parental gate rests: a wobble and the click, no gate.
    void wobbleParentsButton();

    // Below the resting title, where the play button stands: the window points the children's
    // animals have.
    engine::Rect choiceArea() const;
    void layOutChoice();

    void startGame();
    void openParkOf(const children::Animal& child);
    void switchAgeGroup();
    void openParentalGate();
    void switchMusic();
    void switchSound();

    DesignFrame _frame{kDesignSize};
    float _controlScale = 1, _titleScale = 1;
    engine::Vec2 _lastTouch;
    engine::Sprite* _background = nullptr;
    engine::Node* _wind = nullptr;
    engine::Sprite* _title = nullptr;
    engine::Sprite* _play = nullptr;
    engine::Sprite* _music = nullptr;
    engine::Sprite* _sound = nullptr;
    engine::Sprite* _parents = nullptr;
    engine::Sprite* _age = nullptr;
    engine::Sprite* _restClock = nullptr;
    engine::Label* _restSeconds = nullptr;
    ChildChoice* _choice = nullptr;
};
