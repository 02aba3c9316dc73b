#pragma once
// The grown-ups' page of the children, opened from their panel and laid over it: the children's
// animals in the order they came, the add badge while there are fewer than six (a tap shows the
// animals no child is yet; a tap on one adds that child with a park of its own) and, with two or
// more children, a remove badge under each. Removing asks once more: the child's animal large, and
// two buttons away from the badges, of which only "Remove" removes the child and its park, and
// only once the question has fully appeared. The page takes every touch while it is open; its close
// button returns to the grown-ups' panel. Its texts are in the game's language.

#include <vector>

#include "engine/scene/Layer.h"

namespace children {
struct Animal;
}

namespace engine {
class Event;
class Label;
class Sprite;
class Touch;
}  // namespace engine

class FamilyPanel final : public engine::Layer {
public:
    // Over `screen`, the layer the grown-ups' panel lies over: the title shows every change of the
    // family at once; over a park, the child whose park it is stays (it can be removed from the
    // title).
    // The page's tag on the grown-ups' panel, which takes no touch while it is open.
    static constexpr int kTag = 28;

    static FamilyPanel* create(engine::Layer* screen);
    void onWindowResized(const engine::Size& windowSize) override;
    // Every text again in the new language.
    void onLanguageChanged() override;

    bool onTouchBegan(engine::Touch* touch, engine::Event* event);

    // What a grown-up sees and taps, for tests; nullptr while it is not shown.
    const std::vector<engine::Sprite*>& childBadges() const { return _childBadges; }  // the family's order
    engine::Sprite* removeBadgeOf(const children::Animal& child) const;
    engine::Sprite* addBadge() const { return _add; }
    engine::Sprite* offerOf(const children::Animal& animal) const;  // while choosing a new child's animal
    engine::Sprite* removeButton() const { return _remove; }        // while a removal is asked about
    engine::Sprite* keepButton() const { return _keep; }
    engine::Sprite* closeButton() const { return _close; }
    const children::Animal* askedAbout() const { return _askedAbout; }

private:
    enum class Step { Family, Choosing, Asking };

    FamilyPanel() = default;
    bool initOver(engine::Layer* screen);
    void show(Step step);
    void buildFamily();
    void buildChoice();
    void buildQuestion();
    engine::Sprite* addBadgeSprite(const char* picture, float x, float y, float side);
    engine::Label* addCaption(const char* text, float x, float y, const engine::Size& box, bool heading = false);
    void placeFrame();

    void addToFamily(const children::Animal& animal);
    void removeAskedChild();
    void familyChanged();

    engine::Layer* _screen = nullptr;
    Step _step = Step::Family;
    engine::Sprite* _overlay = nullptr;
    engine::Sprite* _panel = nullptr;
    engine::Sprite* _close = nullptr;
    engine::Node* _content = nullptr;  // what the step shows, built afresh for each step
    std::vector<const children::Animal*> _family;
    std::vector<engine::Sprite*> _childBadges, _removeBadges;
    engine::Sprite* _add = nullptr;
    std::vector<const children::Animal*> _offered;
    std::vector<engine::Sprite*> _offers;
    const children::Animal* _askedAbout = nullptr;
    engine::Sprite* _remove = nullptr;
    engine::Sprite* _keep = nullptr;
};
