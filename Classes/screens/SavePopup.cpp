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
// Under the framed photo drawn on the panel's picture, above the close button.
constexpr PictureText kMessageText{270, 196, 480, 76, 34};
const engine::Color3B kMessageColour(150, 70, 20);

void centre(engine::Node* node, float scale) {
    const engine::Size window = engine::Director::getInstance()->getWinSize();
    node->setPosition(window.width / 2, window.height / 2);
    node->setScale(scale);
}

engine::Sprite* addCentredPicture(engine::Node* parent, const char* file, float scale, int zOrder) {
    auto* sprite = engine::Sprite::create(file);
    centre(sprite, scale);
    parent->addChild(sprite, zOrder);
    return sprite;
}

}  // namespace

void SavePopup::onLanguageChanged() {
    _message->setString(engine::i18n::tr("Saved to your photos!"));
    placePictureText(_message, kMessageText);
    Layer::onLanguageChanged();
}

SavePopup* SavePopup::create() { return engine::createAndInit(new SavePopup()); }

bool SavePopup::init() {
    if (!Layer::init()) return false;
    _overlay = addCentredPicture(this, "overlay.png", Xfactor(), kOverlayZOrder);
    _panel = addCentredPicture(this, "photo_save_to_bg.png", meanFactor(), kPanelZOrder);
    _message = addPictureText(_panel, kMessageText, kMessageColour);
    _message->setString(engine::i18n::tr("Saved to your photos!"));
    addCloseMenu();
    registerTouchListener();
    engine::Director::getInstance()->getEventDispatcher()->setEnabled(true);
    startConfetti();
    playSoundEffect("word complite win sound.mp3");
    return true;
}

void SavePopup::addCloseMenu() {
    _closeItem = engine::MenuItemImage::create(kCloseButton, kCloseButton, [this](engine::Ref*) { closePopup(); });
    _closeItem->setScale(meanFactor());
    _closeItem->setTag(kCloseTag);
    _closeItem->setPosition(designPoint(512, 339));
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
    _confetti->setPosition(designPoint(512, 768));
    _confetti->setScale(Yfactor());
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
    centre(_overlay, Xfactor());
    centre(_panel, meanFactor());
    _closeItem->stopAllActions();
    _closeItem->setScale(meanFactor());
    _closeItem->setPosition(designPoint(512, 339));
    _confetti->setPosition(designPoint(512, 768));
    _confetti->setScale(Yfactor());
}

void SavePopup::closePopup() {
    playSoundEffect("btn.mp3");
    playSoundEffect("popup_out.mp3");
    runAction(engine::Sequence::create(engine::RemoveSelf::create()));
}
