#include "screens/FamilyPanel.h"

#include "DesignFrame.h"
#include "PlayTime.h"
#include "children/Family.h"
#include "effects/EffectHelpers.h"
#include "engine/action/Actions.h"
#include "engine/action/Eases.h"
#include "engine/input/EventListener.h"
#include "engine/input/Touch.h"
#include "engine/locale/Catalogue.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "park/PlayArea.h"
#include "screens/MainScreen.h"

namespace {

// Points on the panel's picture (580 x 560), in design units around its centre at (512, 384); the
// picture and everything on it scale with the window's height, as the parental gate does.
const engine::Vec2 kCentre(512, 384);
const engine::Vec2 kClosePlace(758.5f, 614);
constexpr float kHeadingY = 600;
// The family's row: a badge a child, the add badge after them, a remove badge under each child.
constexpr float kRowY = 505, kRowStep = 82, kChildSide = 72;
constexpr float kRemoveBadgeY = 440, kRemoveBadgeSide = 40;
// The animals to choose from, five a row.
constexpr float kChoiceCaptionY = 375, kOfferFirstY = 300, kOfferRowStep = 96, kOfferStep = 96, kOfferSide = 76;
constexpr int kOffersPerRow = 5;
// The question before a removal: the child's animal large on the left, the two buttons on the right.
constexpr float kQuestionY = 375;
const engine::Vec2 kAskedPlace(380, 250), kRemovePlace(590, 265), kKeepPlace(700, 265);
constexpr float kAskedSide = 150, kButtonSide = 84, kCaptionBelow = 62;
constexpr float kAppearSeconds = 0.4f;

// The boxes the texts fit in, wrapping and shrinking as a language needs, in design units.
const engine::Size kHeadingBox(420, 50), kLineBox(480, 64), kCaptionBox(100, 36);
constexpr float kCaptionSize = 24, kHeadingSize = 36;
const engine::Color3B kCaptionColour(96, 64, 40), kHeadingColour(84, 58, 140);

const char* const kKeepPicture = "btn_back.png";
const char* const kPanelPicture = "bg_family.png";  // the parental gate's size

engine::Vec2 panelPoint(float x, float y) {
    return designPoint(kCentre.x, kCentre.y) + (engine::Vec2(x, y) - kCentre) * Yfactor();
}

// x of slot `index` of `count` slots `step` apart, around the panel's middle.
float slotX(int index, int count, float step) { return kCentre.x + (float(index) - float(count - 1) / 2) * step; }

bool tapped(const engine::Node* node, const engine::Vec2& location) {
    return node && node->isVisible() && node->getBoundingBox().containsPoint(location);
}

void appear(engine::Node* node) {
    const float scale = node->getScale();
    node->setScale(0);
    node->runAction(engine::EaseBackOut::create(engine::ScaleTo::create(kAppearSeconds, scale)));
}

}  // namespace

FamilyPanel* FamilyPanel::create(engine::Layer* screen) {
    return engine::createWith(new FamilyPanel(), &FamilyPanel::initOver, screen);
}

bool FamilyPanel::initOver(engine::Layer* screen) {
    if (!Layer::init()) return false;
    _screen = screen;
    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](engine::Touch* touch, engine::Event* event) { return onTouchBegan(touch, event); };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);

    _overlay = engine::Sprite::create("overlay.png");
    addChild(_overlay, 0);
    _panel = engine::Sprite::create(kPanelPicture);
    addChild(_panel, 0);
    _close = engine::Sprite::create("btn_close.png");
    addChild(_close, 2);
    placeFrame();
    show(Step::Family);
    return true;
}

void FamilyPanel::onLanguageChanged() {
    show(_step);
    Layer::onLanguageChanged();
}

void FamilyPanel::onWindowResized(const engine::Size& windowSize) {
    setContentSize(windowSize);
    placeFrame();
    show(_step);
    Layer::onWindowResized(windowSize);
}

void FamilyPanel::placeFrame() {
    _overlay->setPosition(designPoint(kCentre.x, kCentre.y));
    _overlay->setScale(Xfactor());
    _panel->setPosition(panelPoint(kCentre.x, kCentre.y));
    _panel->setScale(Yfactor());
    _close->setPosition(panelPoint(kClosePlace.x, kClosePlace.y));
    _close->setScale(Yfactor());
}

void FamilyPanel::show(Step step) {
    _step = step;
    if (_content) _content->removeFromParent();
    _content = engine::Node::create();
    addChild(_content, 1);
    _childBadges.clear();
    _removeBadges.clear();
    _offers.clear();
    _offered.clear();
    _add = _remove = _keep = nullptr;
    if (step != Step::Asking) _askedAbout = nullptr;
    buildFamily();
    if (step == Step::Choosing) buildChoice();
    if (step == Step::Asking) buildQuestion();
}

engine::Sprite* FamilyPanel::addBadgeSprite(const char* picture, float x, float y, float side) {
    engine::Sprite* badge = engine::Sprite::create(picture);
    badge->setPosition(panelPoint(x, y));
    badge->setScale(side * Yfactor() / badge->getContentSize().width);
    _content->addChild(badge);
    return badge;
}

engine::Label* FamilyPanel::addCaption(const char* text, float x, float y, const engine::Size& box, bool heading) {
    engine::Label* caption =
        engine::Label::createWithTTF(text, "FRAHV.TTF", heading ? kHeadingSize : kCaptionSize, box,
                                     engine::TextHAlignment::CENTER, engine::TextVAlignment::CENTER);
    caption->setColor(heading ? kHeadingColour : kCaptionColour);
    caption->setPosition(panelPoint(x, y));
    caption->setScale(Yfactor());
    _content->addChild(caption);
    return caption;
}

void FamilyPanel::buildFamily() {
    // TRANSLATORS: the heading of the grown-ups' page of the children, each known by an animal.
    addCaption(engine::i18n::tr("Children"), kCentre.x, kHeadingY, kHeadingBox, true);
    _family = children::family();
    const bool canAdd = _family.size() < children::kMostChildren;
    const int slots = int(_family.size()) + (canAdd ? 1 : 0);
    // The child whose park is open under the grown-ups' panel keeps it.
    const PlayArea* park = dynamic_cast<const PlayArea*>(_screen);
    const children::Animal* playing = park ? &children::currentChild() : nullptr;
    for (size_t i = 0; i < _family.size(); ++i) {
        const float x = slotX(int(i), slots, kRowStep);
        _childBadges.push_back(addBadgeSprite(_family[i]->smallPicture, x, kRowY, kChildSide));
        engine::Sprite* remove = nullptr;
        if (_family.size() > 1 && _family[i] != playing && _step != Step::Asking)
            remove = addBadgeSprite(children::kRemoveChildPicture, x, kRemoveBadgeY, kRemoveBadgeSide);
        _removeBadges.push_back(remove);
    }
    if (canAdd) _add = addBadgeSprite(children::kAddChildPicture, slotX(slots - 1, slots, kRowStep), kRowY, kChildSide);
}

void FamilyPanel::buildChoice() {
    // TRANSLATORS: over the animals no child is yet, one of which a new child will be.
    addCaption(engine::i18n::tr("Which animal?"), kCentre.x, kChoiceCaptionY, kLineBox);
    for (const children::Animal& animal : children::animals())
        if (!children::isChild(animal)) _offered.push_back(&animal);
    const int count = int(_offered.size());
    for (int i = 0; i < count; ++i) {
        const int row = i / kOffersPerRow, inRow = std::min(kOffersPerRow, count - row * kOffersPerRow);
        engine::Sprite* offer =
            addBadgeSprite(_offered[size_t(i)]->smallPicture, slotX(i % kOffersPerRow, inRow, kOfferStep),
                           kOfferFirstY - float(row) * kOfferRowStep, kOfferSide);
        appear(offer);
        _offers.push_back(offer);
    }
}

void FamilyPanel::buildQuestion() {
    // TRANSLATORS: asked once more before a child and its park are removed; its animal is shown.
    addCaption(engine::i18n::tr("Remove this child and its park?"), kCentre.x, kQuestionY, kLineBox);
    appear(addBadgeSprite(_askedAbout->picture, kAskedPlace.x, kAskedPlace.y, kAskedSide));
    _remove = addBadgeSprite(children::kRemoveChildPicture, kRemovePlace.x, kRemovePlace.y, kButtonSide);
    _keep = addBadgeSprite(kKeepPicture, kKeepPlace.x, kKeepPlace.y, kButtonSide);
    appear(_remove);
    appear(_keep);
    addCaption(engine::i18n::trc("button", "Remove"), kRemovePlace.x, kRemovePlace.y - kCaptionBelow, kCaptionBox);
    // TRANSLATORS: the answer that keeps the child and its park.
    addCaption(engine::i18n::trc("button", "Keep"), kKeepPlace.x, kKeepPlace.y - kCaptionBelow, kCaptionBox);
}

engine::Sprite* FamilyPanel::removeBadgeOf(const children::Animal& child) const {
    for (size_t i = 0; i < _family.size() && i < _removeBadges.size(); ++i)
        if (_family[i] == &child) return _removeBadges[i];
    return nullptr;
}

engine::Sprite* FamilyPanel::offerOf(const children::Animal& animal) const {
    for (size_t i = 0; i < _offered.size(); ++i)
        if (_offered[i] == &animal) return _offers[i];
    return nullptr;
}

// The one step that removes, "Remove" on the question, takes a tap only once the question stands
// whole; every other tap changes only what the page shows, or adds a child.
bool FamilyPanel::onTouchBegan(engine::Touch* touch, engine::Event*) {
    const engine::Vec2 location = convertTouchToNodeSpace(touch);
    if (tapped(_close, location)) {
        playSoundEffect("btn.mp3");
        removeFromParent();
        return true;
    }
    if (_step == Step::Asking) {
        if (tapped(_remove, location) && _remove->getNumberOfRunningActions() == 0) removeAskedChild();
        if (tapped(_keep, location) && _keep->getNumberOfRunningActions() == 0) {
            playSoundEffect("btn.mp3");
            show(Step::Family);
        }
        return true;
    }
    for (size_t i = 0; i < _removeBadges.size(); ++i) {
        if (!tapped(_removeBadges[i], location)) continue;
        playSoundEffect("btn.mp3");
        _askedAbout = _family[i];
        show(Step::Asking);
        return true;
    }
    if (tapped(_add, location)) {
        playSoundEffect("btn.mp3");
        show(_step == Step::Choosing ? Step::Family : Step::Choosing);
        return true;
    }
    for (size_t i = 0; i < _offers.size(); ++i) {
        if (tapped(_offers[i], location) && _offers[i]->getNumberOfRunningActions() == 0) {
            addToFamily(*_offered[i]);
            return true;
        }
    }
    return true;
}

void FamilyPanel::addToFamily(const children::Animal& animal) {
    playSoundEffect("btn.mp3");
    children::addChild(animal);
    familyChanged();
}

void FamilyPanel::removeAskedChild() {
    playSoundEffect("btn.mp3");
    if (children::removeChild(*_askedAbout)) PlayTime::forgetChild(*_askedAbout);
    familyChanged();
}

void FamilyPanel::familyChanged() {
    show(Step::Family);
    if (auto* title = dynamic_cast<MainScreen*>(_screen)) title->showChildren();
}
