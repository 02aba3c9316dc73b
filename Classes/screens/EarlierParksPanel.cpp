/*
 * Lays out the page of earlier parks on one canvas node in fixed design points, so a resize refits
 * the canvas and puts the children back at the same points. Touches are converted into the
 * canvas's space before they are compared with the buttons. The store behind EarlierParks holds
 * the truth: after keeping a park or bringing one back, showParks throws the cards away and builds
 * them anew from its list. Pointers and references to cards therefore don't outlive such a tap.
 */
#include "screens/EarlierParksPanel.h"

#include <ctime>

#include "ChildLock.h"
#include "DesignFrame.h"
#include "SceneFlow.h"
#include "children/Family.h"
#include "effects/EffectHelpers.h"
#include "engine/action/Actions.h"
#include "engine/base/Log.h"
#include "engine/image/Image.h"
#include "engine/input/Touch.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "park/ParkPicture.h"
#include "park/PlayArea.h"

namespace {

const char* const kFont = "FRAHV.TTF";
const engine::Color3B kTextColour(96, 64, 40);
// N_ only marks a text for translation; tr looks it up when it is shown.
const char* const kKeepText = N_("Keep this park");
const char* const kEmptyText = N_("No earlier parks yet.");
// TRANSLATORS: what the grown-ups' page of earlier parks says after a tap on "Keep this park".
const char* const kKeptText = N_("Kept.");
const char* const kAlreadyKeptText = N_("Already kept.");
// TRANSLATORS: the park is as on the first day, so there is nothing to keep.
const char* const kBaseDesignText = N_("Nothing to keep yet.");
const char* const kBroughtBackText = N_("The park is back.");

// Design points of the page's canvas. The board is drawn at 1x, the cards at 2x; a card's window (through which its
// picture shows) is its pixels 32..432 across and 32..332 down, the band below it holds the time.
constexpr float kBoardScale = 0.95f;
const engine::Vec2 kTitlePlace(512, 640), kClosePlace(932, 644), kKeepPlace(136, 640), kStatusPlace(512, 150);
constexpr float kKeepScale = 0.62f;
// The texts' boxes, design units.
const engine::Size kTitleBox(420, 50), kKeepCaptionBox(200, 44), kLineBox(720, 34);
// At this scale the card's 400 x 300 window shows as 136 x 102 design units.
constexpr float kCardScale = 0.34f;
constexpr float kColumnStep = 172;
// Two rows of kColumns make ten places; cardPlace doesn't check its index, so it must stay below
// ten.
const float kRowY[2] = {482, 262};
constexpr float kBringBackBelow = 102;  // design units from a card's centre to its button's
constexpr float kBringBackScale = 0.5f;
// The 108 from the bottom is the 332 from the top seen the other way, on a frame 440 pixels high.
const engine::Rect kCardWindow(32, 108, 400, 300);  // the frame's pixels, origin bottom left
// Half of the 108 pixels below the window, so the time stands in the middle of the band.
constexpr float kBandY = 54;
const engine::Color4B kPlainCard(214, 226, 206, 255);

engine::Vec2 cardPlace(size_t index) {
    // Fills the upper row from the left, then the lower one: index 0 lands at (168, 482), index 7
    // in column 2 of row 1, at (512, 262).
    const int column = int(index) % EarlierParksPanel::kColumns, row = int(index) / EarlierParksPanel::kColumns;
    return engine::Vec2(512 + kColumnStep * float(column - EarlierParksPanel::kColumns / 2), kRowY[row]);
}

// When a park was kept, in digits every language reads: the time today, the date before.
std::string keptAtText(long long minute) {
    const std::time_t kept = static_cast<std::time_t>(minute * 60), now = std::time(nullptr);
    std::tm keptLocal{}, nowLocal{};
    // A minute of zero or less, or a time that can't be converted, leaves the card without a time.
    if (minute <= 0 || !localtime_r(&kept, &keptLocal) || !localtime_r(&now, &nowLocal)) return "";
    // Compares calendar days in local time, not hours passed: a park kept at 23:50 shows its date,
    // no longer its time, at 00:10. The year is compared too, since the day's number comes round
    // again every year.
    const bool today = keptLocal.tm_year == nowLocal.tm_year && keptLocal.tm_yday == nowLocal.tm_yday;
    char text[40];
    std::strftime(text, sizeof text, today ? "%H:%M" : "%Y-%m-%d", &keptLocal);
    return text;
}

// The park's picture as the card shows it; nullptr when the file is missing or damaged.
engine::Sprite* parkPicture(const std::string& file) {
    const engine::Image image = engine::loadImageFile(file);
    if (image.empty()) return nullptr;
    engine::Texture2D* texture = engine::Texture2D::createWithImage(image, file);
    // A texture that can't be made ends as nullptr as well, so makeCard has one case to handle for
    // every failure.
    return texture ? engine::Sprite::createWithTexture(texture) : nullptr;
}

bool contains(const engine::Node* node, const engine::Vec2& location) {
    // The bounding box is in the space of the node's parent, so the location must be in the
    // canvas's space and the node a direct child of the canvas.
    return node->getBoundingBox().containsPoint(location);
}

}  // namespace

EarlierParksPanel* EarlierParksPanel::create() {
    return engine::createWith(new EarlierParksPanel(), &EarlierParksPanel::init);
}

bool EarlierParksPanel::init() {
    if (!Layer::init()) return false;
    _canvas = engine::Node::create();
    addChild(_canvas);
    _board = engine::Sprite::create("bg_grownups_board.png");
    _canvas->addChild(_board);
    _title = addText(36, kTitleBox);
    _title->setString(engine::i18n::tr(kTitleText));
    _keep = engine::Sprite::create("btn_keep_park.png");
    _canvas->addChild(_keep);
    _keepCaption = addText(20, kKeepCaptionBox, engine::TextHAlignment::LEFT);
    // Anchored at its left edge, the caption starts beside the button and runs to the right,
    // however long the translation is.
    _keepCaption->setAnchorPoint(engine::Vec2(0, 0.5f));
    _keepCaption->setString(engine::i18n::tr(kKeepText));
    _close = engine::Sprite::create("btn_close.png");
    _canvas->addChild(_close);
    _empty = addText(22, kLineBox);
    _empty->setString(engine::i18n::tr(kEmptyText));
    _status = addText(22, kLineBox);
    // Comes after all the other nodes are made, because it sets the visibility of _empty and its
    // placeNodes touches every one of them.
    showParks();

    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](engine::Touch* touch, engine::Event* event) { return onTouchBegan(touch, event); };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
    return true;
}

engine::Label* EarlierParksPanel::addText(float size, const engine::Size& box, engine::TextHAlignment alignment) {
    engine::Label* label =
        engine::Label::createWithTTF("", kFont, size, box, alignment, engine::TextVAlignment::CENTER);
    label->setColor(kTextColour);
    // Above the board and the cards, which are added at the default order.
    _canvas->addChild(label, 1);
    return label;
}

void EarlierParksPanel::showParks() {
    for (const Card& card : _cards) {
        // The picture and the time are children of the frame and leave with it; the button hangs
        // on the canvas and has to be removed by itself.
        card.frame->removeFromParent();
        card.bringBack->removeFromParent();
    }
    _cards.clear();
    for (const EarlierParks::EarlierPark& park : EarlierParks::list(children::currentChild()))
        _cards.push_back(makeCard(park));
    _empty->setVisible(_cards.empty());
    placeNodes();
}

// The picture lies behind the frame (a child below it), seen through the frame's window.
EarlierParksPanel::Card EarlierParksPanel::makeCard(const EarlierParks::EarlierPark& park) {
    Card card;
    card.number = park.number;
    card.frame = engine::Sprite::create("snapshot_frame.png");
    _canvas->addChild(card.frame);
    // The window's centre, (232, 258) in the frame's pixels; the card's children are placed in
    // these pixels and shrink with the frame.
    const engine::Vec2 windowCentre(kCardWindow.getMidX(), kCardWindow.getMidY());
    if (engine::Sprite* picture = parkPicture(park.picture)) {
        picture->setPosition(windowCentre);
        // Stretched to the window on each axis separately: a picture of 800 x 600 gets 0.5 both
        // ways, one of other proportions is distorted rather than cropped.
        picture->setScale(kCardWindow.size.width / picture->getContentSize().width,
                          kCardWindow.size.height / picture->getContentSize().height);
        card.picture = picture;
    } else {
        engine::Layer* plain = engine::LayerColor::create(kPlainCard, kCardWindow.size.width, kCardWindow.size.height);
        // The plain fill already has the window's size and is placed by its corner, where the
        // picture is placed by its centre.
        plain->setPosition(kCardWindow.origin);
        card.picture = plain;
        card.placeholder = true;
    }
    card.frame->addChild(card.picture, -1);
    // Size 44 is in the frame's pixels, about 15 design units once kCardScale is applied.
    engine::Label* time = engine::Label::createWithTTF(keptAtText(park.keptAtMinute), kFont, 44);
    time->setColor(kTextColour);
    time->setPosition(card.frame->getContentSize().width / 2, kBandY);
    card.frame->addChild(time);
    card.bringBack = engine::Sprite::create("btn_bring_back.png");
    // On the canvas and not on the frame, so that it keeps its own scale and can be hit-tested in
    // the canvas's space. Its place and the frame's are left to placeNodes.
    _canvas->addChild(card.bringBack);
    return card;
}

void EarlierParksPanel::onWindowResized(const engine::Size& windowSize) {
    setContentSize(windowSize);
    for (const Card& card : _cards) card.bringBack->stopAllActions();
    // A press animation still running would go on setting the scale after placeNodes has reset it.
    // Stopping it also makes the button take taps again at once.
    _keep->stopAllActions();
    placeNodes();
    Layer::onWindowResized(windowSize);
}

void EarlierParksPanel::placeNodes() {
    DesignFrame::ofWindow().fitCanvas(_canvas);
    _board->setPosition(512, 384);
    _board->setScale(kBoardScale);
    _title->setPosition(kTitlePlace);
    _keep->setPosition(kKeepPlace);
    _keep->setScale(kKeepScale);
    _keepCaption->setPosition(kKeepPlace.x + 40, kKeepPlace.y);
    _close->setPosition(kClosePlace);
    _empty->setPosition(512, 384);
    _status->setPosition(kStatusPlace);
    for (size_t i = 0; i < _cards.size(); ++i) {
        // The place follows from the order in _cards, which is the order of the store's list.
        const engine::Vec2 place = cardPlace(i);
        _cards[i].frame->setPosition(place);
        _cards[i].frame->setScale(kCardScale);
        _cards[i].bringBack->setPosition(place.x, place.y - kBringBackBelow);
        _cards[i].bringBack->setScale(kBringBackScale);
    }
}

bool EarlierParksPanel::onTouchBegan(engine::Touch* touch, engine::Event*) {
    // The removal runs as an action, so the page can still get touches after close was tapped;
    // they are swallowed and do nothing.
    if (_leaving) return true;
    const engine::Vec2 location = _canvas->convertToNodeSpace(touch->getLocation());
    if (contains(_close, location)) {
        playSoundEffect("btn.mp3");
        _leaving = true;
        runAction(engine::RemoveSelf::create());
        return true;
    }
    // While the button still pulses, for 0.4 seconds, a further tap doesn't keep the park again.
    if (contains(_keep, location) && _keep->getNumberOfRunningActions() == 0) {
        keepThePark();
        return true;
    }
    for (const Card& card : _cards)
        if (contains(card.bringBack, location) && card.bringBack->getNumberOfRunningActions() == 0) {
            // The number is passed by value because bringBack rebuilds _cards, which ends the life
            // of card. The loop must be left right after the call for the same reason.
            bringBack(card.number);
            return true;
        }
    return true;
}

void EarlierParksPanel::keepThePark() {
    playSoundEffect("btn.mp3");
    _keep->runAction(engine::Sequence::create(engine::ScaleTo::create(0.2f, 1.1f * kKeepScale),
                                              engine::ScaleTo::create(0.2f, kKeepScale)));
    // ParkPicture::write is handed over as the function that writes the picture, here and in
    // bringBack.
    switch (EarlierParks::keep(children::currentChild(), ParkPicture::write)) {
    case EarlierParks::Keeping::Kept: _status->setString(engine::i18n::tr(kKeptText)); break;
    case EarlierParks::Keeping::AlreadyKept: _status->setString(engine::i18n::tr(kAlreadyKeptText)); break;
    case EarlierParks::Keeping::BaseDesign: _status->setString(engine::i18n::tr(kBaseDesignText)); break;
    }
    // Runs for all three answers; where nothing new was kept it builds the cards from the list
    // again.
    showParks();
}

// A park on show behind the grown-ups' panel loads again as it now is; the panel goes with it.
void EarlierParksPanel::bringBack(int number) {
    // On a false answer the page stays as it was, without sound, message or new cards.
    if (!EarlierParks::bringBack(children::currentChild(), number, ParkPicture::write)) return;
    playSoundEffect("particle.mp3");
    _status->setString(engine::i18n::tr(kBroughtBackText));
    showParks();
    // The cast gives null when the screen up isn't a play area, and then the page simply stays
    // open. The change of scene comes last, as the panel goes with the screen.
    if (dynamic_cast<PlayArea*>(ChildLock::screenUp())) SceneFlow::goTo(SceneChange::Reset);
}
