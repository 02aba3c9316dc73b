#include "screens/SettingScreen.h"

#include "ChildLock.h"
#include "DesignFrame.h"
#include "GameConstants.h"
#include "effects/EffectHelpers.h"
#include "engine/action/Actions.h"
#include "engine/app/Application.h"
#include "engine/base/Log.h"
#include "engine/input/Touch.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "platform/GameServices.h"
#include "platform/NativeInterface.h"
#include "screens/EarlierParksPanel.h"
#include "screens/PlayTimePanel.h"

namespace {

// On a phone the video is a platform view above the whole game; here it is drawn by the game,
// so it goes just above its backdrop.
constexpr int kVideoZOrder = kVideoLayerZOrder + 1;
const char* const kHowToPlayVideo = "help_video.mp4";

// Design points of the buttons; the lock and quit buttons stand in the panel's left column, a
// little smaller than the others, with their captions under them.
struct ButtonPlace {
    float x, y, scale;  // scale: times Yfactor
};
constexpr ButtonPlace kHowToPlayPlace{512, 418.5f, 1}, kRatePlace{512.5f, 331.5f, 1}, kMoreAppsPlace{415.5f, 331.5f, 1},
    kClosePlace{732.5f, 553, 1}, kLockPlace{318, 431, 0.8f}, kQuitPlace{318, 318, 0.8f},
    kEarlierParksPlace{360, 228, 0.6f}, kPlayTimePlace{500, 228, 0.6f};
constexpr int kPageZOrder = 500;     // under the how-to-play video
constexpr float kCaptionBelow = 50;  // design units from a button's centre to its caption's
constexpr float kSmallCaptionBelow = 40;
constexpr float kCaptionSize = 24;
const engine::Color3B kCaptionColour(96, 64, 40);

// Changes the store cannot take wait until it can; the grown-up learns why they are not saved
// yet, and whether the last game had to lose some.
struct SaveProblemText {
    engine::SaveProblem problem;
    const char* text;
};
const SaveProblemText kSaveProblemTexts[] = {
    {engine::SaveProblem::StoreBusy, "Not saved yet: another program is using the park's file."},
    {engine::SaveProblem::NoSpace, "The park could not be saved: the device is full."},
    {engine::SaveProblem::NoPermission, "The park could not be saved: its file may not be written."},
    {engine::SaveProblem::WriteError, "The park could not be saved: the storage failed."},
    {engine::SaveProblem::PathTooLong, "The park could not be saved: its folder's path is too long."},
};
const char* const kLostAtLastCloseText = "Some changes of the last game could not be saved.";

std::string saveProblemText() {
    const engine::UserDefault* store = engine::UserDefault::getInstance();
    const engine::SaveProblem problem = store->saveProblem();
    for (const SaveProblemText& entry : kSaveProblemTexts)
        if (entry.problem == problem) return entry.text;
    return store->changesLostAtLastClose() ? kLostAtLastCloseText : "";
}

bool contains(const engine::Node* button, const engine::Vec2& location) {
    return button->getBoundingBox().containsPoint(location);
}

void place(engine::Node* button, const ButtonPlace& at) {
    button->setPosition(designPoint(at.x, at.y));
    button->setScale(at.scale * Yfactor());
}

void placeCaption(engine::Node* caption, const ButtonPlace& under, float below = kCaptionBelow) {
    caption->setPosition(designPoint(under.x, under.y - below));
    caption->setScale(Yfactor());
}

}  // namespace

SettingScreen* SettingScreen::create() { return engine::createAndInit(new SettingScreen()); }

bool SettingScreen::init() {
    if (!Layer::init()) return false;
    registerTouchListener();

    _overlay = createSprite(this, "overlay.png", designPoint(512, 384), engine::Node::INVALID_TAG, 0);
    _panel = createSprite(this, "bg_setting.png", designPoint(512, 361), engine::Node::INVALID_TAG, 0);

    _howToPlay = createSprite(this, "btn_how_to_play.png", designPoint(kHowToPlayPlace.x, kHowToPlayPlace.y), 0, 0);
    _rate = createSprite(this, "btn_rate.png", designPoint(kRatePlace.x, kRatePlace.y), 0, 0);
    _moreApps = createSprite(this, "btn_more_app.png", designPoint(kMoreAppsPlace.x, kMoreAppsPlace.y), 0, 0);
    _close = createSprite(this, "btn_close.png", designPoint(kClosePlace.x, kClosePlace.y), 0, 0);
    _lock = createSprite(this, "btn_for_parent.png", designPoint(kLockPlace.x, kLockPlace.y), 0, 0);
    _quit = createSprite(this, "btn_back.png", designPoint(kQuitPlace.x, kQuitPlace.y), 0, 0);
    _earlierParks =
        createSprite(this, "btn_bring_back.png", designPoint(kEarlierParksPlace.x, kEarlierParksPlace.y), 0, 0);
    _playTime = createSprite(this, "btn_play_time.png", designPoint(kPlayTimePlace.x, kPlayTimePlace.y), 0, 0);
    _lockCaption = addCaption(ChildLock::isLocked() ? kUnlockText : kLockText);
    _quitCaption = addCaption(kQuitText);
    _earlierParksCaption = addCaption(kEarlierParksText);
    _playTimeCaption = addCaption(kPlayTimeText);

    addSaveProblemLine(_panel);
    buildVideoBackdrop();
    placeNodes();
    engine::Director::getInstance()->getEventDispatcher()->setEnabled(true);
    return true;
}

engine::Label* SettingScreen::addCaption(const char* text) {
    engine::Label* caption = engine::Label::createWithTTF(text, "FRAHV.TTF", kCaptionSize);
    caption->setColor(kCaptionColour);
    addChild(caption, 0);
    return caption;
}

void SettingScreen::onWindowResized(const engine::Size& windowSize) {
    setContentSize(windowSize);
    for (engine::Sprite* button : {_howToPlay, _rate, _moreApps, _close, _lock, _quit, _earlierParks, _playTime})
        button->stopAllActions();  // a pulse would end at the old scale
    placeNodes();
    if (_videoPlayer) placeVideoPlayer();
    Layer::onWindowResized(windowSize);
}

void SettingScreen::placeNodes() {
    _overlay->setPosition(designPoint(512, 384));
    _overlay->setScale(Xfactor());
    _panel->setPosition(designPoint(512, 361));
    _panel->setScale(Xfactor());
    place(_howToPlay, kHowToPlayPlace);
    place(_rate, kRatePlace);
    place(_moreApps, kMoreAppsPlace);
    place(_close, kClosePlace);
    place(_lock, kLockPlace);
    place(_quit, kQuitPlace);
    place(_earlierParks, kEarlierParksPlace);
    place(_playTime, kPlayTimePlace);
    placeCaption(_lockCaption, kLockPlace);
    placeCaption(_quitCaption, kQuitPlace);
    placeCaption(_earlierParksCaption, kEarlierParksPlace, kSmallCaptionBelow);
    placeCaption(_playTimeCaption, kPlayTimePlace, kSmallCaptionBelow);
    _videoBlack->setPosition(designPoint(512, 384));
    _videoBlack->setScale(Xfactor(), Xfactor());
}

void SettingScreen::registerTouchListener() {
    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [this](engine::Touch* touch, engine::Event* event) { return onTouchBegan(touch, event); };
    listener->onTouchEnded = [this](engine::Touch* touch, engine::Event* event) { onTouchEnded(touch, event); };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
}

// Under the title drawn on the panel's picture, and scaled with it, at every window size; kept
// up to date while the panel is open.
void SettingScreen::addSaveProblemLine(engine::Sprite* background) {
    const engine::Size picture = background->getContentSize();
    _saveProblemLine = engine::Label::createWithTTF(saveProblemText(), "FRAHV.TTF", 17);
    _saveProblemLine->setPosition(engine::Vec2(picture.width / 2, picture.height - 94));
    _saveProblemLine->setColor(engine::Color3B(170, 30, 30));
    background->addChild(_saveProblemLine);
    schedule([this](float) { _saveProblemLine->setString(saveProblemText()); }, 0, "saveProblemLine");
}

void SettingScreen::buildVideoBackdrop() {
    _videoLayer = engine::Layer::create();
    addChild(_videoLayer, kVideoLayerZOrder);
    _videoLayer->setPosition(kParkedLayer);
    _videoBlack = engine::Sprite::create("title_bg.jpg");
    _videoBlack->setColor(engine::Color3B::BLACK);
    _videoLayer->addChild(_videoBlack);
}

void SettingScreen::runPressPulse(engine::Node* button, float placeScale) {
    const float scale = placeScale * Yfactor();
    button->runAction(
        engine::Sequence::create(engine::ScaleTo::create(0.2f, 1.1f * scale), engine::ScaleTo::create(0.2f, scale)));
}

bool SettingScreen::onTouchBegan(engine::Touch* touch, engine::Event*) {
    const engine::Vec2 location = convertTouchToNodeSpace(touch);
    if (contains(_close, location)) {
        playSoundEffect("btn.mp3");
        runPressPulse(_close, kClosePlace.scale);
        runAction(engine::Sequence::create(engine::DelayTime::create(0.3f), engine::RemoveSelf::create()));
    }
    if (contains(_rate, location)) {
        playSoundEffect("btn.mp3");
        runPressPulse(_rate, kRatePlace.scale);
        GameServices::reviewPrompt().show(true);
    }
    if (contains(_moreApps, location)) {
        playSoundEffect("btn.mp3");
        runPressPulse(_moreApps, kMoreAppsPlace.scale);
        NativeInterface::OpenURL(VERDALO_MORE_APPS_URL);
    }
    if (contains(_howToPlay, location)) {
        _videoLayer->setPosition(0, 0);
        AddVideoPlayer();
        playSoundEffect("btn.mp3");
        runPressPulse(_howToPlay, kHowToPlayPlace.scale);
    }
    if (contains(_lock, location) && _lock->getNumberOfRunningActions() == 0) switchChildLock();
    if (contains(_quit, location)) {
        playSoundEffect("btn.mp3");
        engine::log("Grown-ups' panel: quit");
        if (engine::Application* application = engine::Application::getInstance()) application->quit();
    }
    if (contains(_earlierParks, location))
        openPage(_earlierParks, kEarlierParksPlace.scale, EarlierParksPanel::create());
    if (contains(_playTime, location)) openPage(_playTime, kPlayTimePlace.scale, PlayTimePanel::create());
    return true;
}

void SettingScreen::openPage(engine::Sprite* button, float placeScale, engine::Layer* page) {
    playSoundEffect("btn.mp3");
    runPressPulse(button, placeScale);
    if (page) addChild(page, kPageZOrder);
}

void SettingScreen::switchChildLock() {
    playSoundEffect("btn.mp3");
    runPressPulse(_lock, kLockPlace.scale);
    const bool locked = !ChildLock::isLocked();
    ChildLock::setLocked(locked);
    _lockCaption->setString(locked ? kUnlockText : kLockText);
}

void SettingScreen::onTouchEnded(engine::Touch* touch, engine::Event*) {
    engine::log("Vec2(%.0f,%.0f)", touch->getLocation().x, touch->getLocation().y);
}

void SettingScreen::AddVideoPlayer() {
    auto* player = engine::ui::VideoPlayer::create();
    player->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    player->setFileName(kHowToPlayVideo);
    addChild(player, kVideoZOrder);
    _videoPlayer = player;
    placeVideoPlayer();

    player->addEventListener(
        [this](engine::Ref* sender, engine::ui::VideoPlayer::EventType event) { videoEventCallback(sender, event); });
    player->setKeepAspectRatioEnabled(true);
    player->setTouchEnabled(false);
    player->play();
}

// Centred on the visible rectangle, as large as the window.
void SettingScreen::placeVideoPlayer() {
    auto* director = engine::Director::getInstance();
    _videoPlayer->setPosition(director->getVisibleOrigin() + engine::Vec2(director->getVisibleSize().width / 2,
                                                                          director->getVisibleSize().height / 2));
    _videoPlayer->setContentSize(director->getWinSize());
}

void SettingScreen::videoEventCallback(engine::Ref* sender, engine::ui::VideoPlayer::EventType event) {
    using EventType = engine::ui::VideoPlayer::EventType;
    switch (event) {
    case EventType::PLAYING: engine::log("videoEventCallback: PLAYING"); break;
    case EventType::PAUSED: engine::log("videoEventCallback: PAUSED"); break;
    case EventType::STOPPED: engine::log("videoEventCallback: STOPPED"); break;
    case EventType::COMPLETED: {
        auto* player = static_cast<engine::ui::VideoPlayer*>(sender);
        _videoLayer->setPosition(kParkedLayer);
        player->stop();
        player->runAction(engine::Sequence::create(engine::DelayTime::create(1.0f), engine::RemoveSelf::create()));
        if (player == _videoPlayer) _videoPlayer = nullptr;
        engine::log("videoEventCallback: COMPLETED");
        break;
    }
    }
}
