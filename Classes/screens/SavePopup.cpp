#include "screens/SavePopup.h"

#include "DesignFrame.h"
#include "GameConstants.h"
#include "effects/EffectHelpers.h"
#include "engine/action/Actions.h"
#include "engine/locale/Catalogue.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Label.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Sprite.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "screens/PictureText.h"

namespace {

constexpr int kOverlayZOrder = 0;
constexpr int kPanelZOrder = 1;
constexpr int kMenuZOrder = 3;
constexpr int kConfettiTrack = 0;
const char* const kCloseButton = "btn_close.png";
// Under the framed photo drawn on the panel's picture, above the close button's box.
constexpr PictureText kMessageText{270, 190, 480, 56, 34};
const engine::Color3B kMessageColour(150, 70, 20);

// The panel stands in the middle of the window with its close button on it, as large as fits up to
// its designed size, and larger in a larger window; the confetti falls across the window's width.
const engine::Vec2 kPanelCentre(512, 384), kClosePlace(512, 339), kConfettiPlace(512, 768);

}  // namespace

void SavePopup::onLanguageChanged() {
    _message->setString(engine::i18n::tr("Saved to your photos!"));
    placePictureText(_message, kMessageText);
    Layer::onLanguageChanged();
}

SavePopup* SavePopup::create() { return engine::createWith(new SavePopup(), &SavePopup::init); }

bool SavePopup::init() {
    if (!Layer::init()) return false;
    _overlay = engine::Sprite::create("overlay.png");
    addChild(_overlay, kOverlayZOrder);
    _panel = engine::Sprite::create("photo_save_to_bg.png");
    addChild(_panel, kPanelZOrder);
    _message = addPictureText(_panel, kMessageText, kMessageColour);
    _message->setString(engine::i18n::tr("Saved to your photos!"));
    addCloseMenu();
    registerTouchListener();
    engine::Director::getInstance()->getEventDispatcher()->setEnabled(true);
    startConfetti();
    placeNodes();
    playSoundEffect("word complite win sound.mp3");
    return true;
}

void SavePopup::addCloseMenu() {
    _closeItem = engine::MenuItemImage::create(kCloseButton, kCloseButton, [this](engine::Ref*) { closePopup(); });
    _closeItem->setTag(kCloseTag);
    auto* menu = engine::Menu::createWithArray({_closeItem});
    menu->setPosition(0, 0);
    addChild(menu, kMenuZOrder);
}

// Claims every touch so that none falls through unanswered, but does not swallow: the play area
// below keeps seeing touches and ignores them itself while this popup is its tag-5000 child.
void SavePopup::registerTouchListener() {
    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [](engine::Touch*, engine::Event*) { return true; };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
}

// The confetti's skeleton is laid out around the top centre of the design canvas.
void SavePopup::startConfetti() {
    _confetti = engine::SkeletonAnimation::createWithJsonFile("confeti.json", "confeti.atlas", 1);
    _confetti->setVisible(true);
    addChild(_confetti, kConfettiZOrder);
    _confetti->setAnimation(kConfettiTrack, "bum", false);
}

void SavePopup::onWindowResized(const engine::Size& windowSize) {
    setContentSize(windowSize);
    placeNodes();
    Layer::onWindowResized(windowSize);
}

void SavePopup::placeNodes() {
    const DesignFrame frame = DesignFrame::ofWindow();
    const float scale = frame.controlScale({{Anchor::Centre, kPanelCentre, _panel->getContentSize()}});
    _overlay->setPosition(frame.centre());
    _overlay->setScale(frame.cover(_overlay->getContentSize()));
    _panel->setPosition(frame.place(Anchor::Centre, kPanelCentre, scale));
    _panel->setScale(scale);
    _closeItem->stopAllActions();
    _closeItem->setScale(scale);
    _closeItem->setPosition(frame.place(Anchor::Centre, kClosePlace, scale));
    const float acrossTheWidth = frame.window().width / kDesignSize.width;
    _confetti->setPosition(frame.place(Anchor::Top, kConfettiPlace, acrossTheWidth));
    _confetti->setScale(acrossTheWidth);
}

void SavePopup::closePopup() {
    playSoundEffect("btn.mp3");
    playSoundEffect("popup_out.mp3");
    // This runs inside the close item's own callback. Removing through an action lets that
    // callback return before the layer, and the item with it, goes away.
    runAction(engine::Sequence::create(engine::RemoveSelf::create()));
}
