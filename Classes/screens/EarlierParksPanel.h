#pragma once
// The grown-ups' page of earlier parks, over their panel: the current child's earlier parks as
// pictures, the newest first, each in its photo card with the time it was kept and a button that
// brings it back; a button that keeps the park as it is now; and close. Bringing a park back
// keeps the park it replaces among the earlier parks first, and a park on show behind the
// grown-ups' panel loads again as it now is. A picture that is missing or cannot be read shows
// as a plain card. The page takes every touch while it is open.

#include <vector>

#include "engine/locale/Catalogue.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "park/EarlierParks.h"

namespace engine {
class Event;
class Sprite;
class Touch;
}  // namespace engine

class EarlierParksPanel final : public engine::Layer {
public:
    static constexpr int kColumns = 5;
    static constexpr const char* kTitleText = N_("Earlier parks");

    static EarlierParksPanel* create();
    bool init() override;
    void onWindowResized(const engine::Size& windowSize) override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event);

    engine::Sprite* keepButton() const { return _keep; }
    engine::Sprite* closeButton() const { return _close; }
    // The cards as shown, the newest first.
    struct Card {
        int number = 0;
        engine::Sprite* frame = nullptr;
        engine::Node* picture = nullptr;  // the park's picture, or the plain card's fill
        bool placeholder = false;
        engine::Sprite* bringBack = nullptr;
    };
    const std::vector<Card>& cards() const { return _cards; }
    // The line that says what the last tap did ("Kept.", ...); empty at first.
    engine::Label* statusLine() const { return _status; }

private:
    EarlierParksPanel() = default;
    engine::Label* addText(float size, const engine::Size& box,
                           engine::TextHAlignment alignment = engine::TextHAlignment::CENTER);
    // The cards for the earlier parks the store holds now.
    void showParks();
    Card makeCard(const EarlierParks::EarlierPark& park);
    void placeNodes();
    void keepThePark();
    void bringBack(int number);

    engine::Node* _canvas = nullptr;  // everything of the page but the touch listener
    engine::Sprite* _board = nullptr;
    engine::Label* _title = nullptr;
    engine::Sprite* _keep = nullptr;
    engine::Label* _keepCaption = nullptr;
    engine::Sprite* _close = nullptr;
    engine::Label* _empty = nullptr;
    engine::Label* _status = nullptr;
    std::vector<Card> _cards;
    bool _leaving = false;
};
