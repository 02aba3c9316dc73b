/*
 * Builds the panel as one layer and answers the taps on it. init() registers for touches, lays out
 * the pictures, buttons, save message and video backdrop, then turns touch dispatch on. Buttons
 * act in onTouchBegan, as the finger lands; the end of a touch is just logged. The video backdrop
 * exists from the start but stays parked: the how-to-play button moves it into view before
 * AddVideoPlayer() adds a player above it, and the player's COMPLETED event parks it again and
 * schedules the player's removal.
 */
#include "SettingScreen.h"

#include "DesignFrame.h"
#include "EffectHelpers.h"
#include "GameServices.h"
#include "NativeInterface.h"
#include "engine/action/Actions.h"
#include "engine/base/Log.h"
#include "engine/input/Touch.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"

namespace {

// The backdrop is moved out here instead of being removed, so the same layer serves the next
// video.
const engine::Vec2 kParked(100000, 100000);
// Everything else init() adds to this layer has z-order 0, so the backdrop covers it.
constexpr int kVideoBackdropZOrder = 999;
// On a phone the video is a platform view above the whole game; here it is drawn by the game,
// so it goes just above its backdrop.
constexpr int kVideoZOrder = kVideoBackdropZOrder + 1;
const char* const kHowToPlayVideo = "help_video.mp4";

// Changes the store keeps in memory are lost when the game closes; the grown-up learns why.
struct SaveProblemText {
    engine::SaveProblem problem;
    const char* text;
};
// A problem needs a row here to be shown; without one, saveProblemText() returns an empty text.
const SaveProblemText kSaveProblemTexts[] = {
    {engine::SaveProblem::StoreBusy, "Not saved yet: another program is using the park's file."},
    {engine::SaveProblem::NoSpace, "The park could not be saved: the device is full."},
    {engine::SaveProblem::NoPermission, "The park could not be saved: its file may not be written."},
    {engine::SaveProblem::WriteError, "The park could not be saved: the storage failed."},
};

std::string saveProblemText() {
    const engine::SaveProblem problem = engine::UserDefault::getInstance()->saveProblem();
    for (const SaveProblemText& entry : kSaveProblemTexts)
        if (entry.problem == problem) return entry.text;
    return "";
}

// The scale is left alone here; init() sets it once the buttons exist.
engine::Sprite* addButton(engine::Node* parent, const char* file, float x, float y) {
    return createSprite(parent, file, designPoint(x, y), 0, 0);
}

// The location must be in the space of the button's parent, which is why onTouchBegan converts the
// touch to the layer's space first.
bool contains(const engine::Node* button, const engine::Vec2& location) {
    return button->getBoundingBox().containsPoint(location);
}

}  // namespace

SettingScreen* SettingScreen::create() { return engine::createAndInit(new SettingScreen()); }

bool SettingScreen::init() {
    if (!Layer::init()) return false;
    registerTouchListener();

    createSprite(this, "overlay.png", designPoint(512, 384), engine::Node::INVALID_TAG, 0)->setScale(Xfactor());
    engine::Sprite* background =
        createSprite(this, "bg_setting.png", designPoint(512, 361), engine::Node::INVALID_TAG, 0);
    background->setScale(Xfactor());

    _howToPlay = addButton(this, "btn_how_to_play.png", 512, 418.5f);
    _rate = addButton(this, "btn_rate.png", 512.5f, 331.5f);
    _moreApps = addButton(this, "btn_more_app.png", 415.5f, 331.5f);
    _close = addButton(this, "btn_close.png", 732.5f, 553);

    addSaveProblemLine(background);
    buildVideoBackdrop();

    // This resting scale must match the one runPressPulse() returns to, or a button would change
    // size after its first tap.
    for (engine::Sprite* button : {_howToPlay, _rate, _moreApps, _close}) button->setScale(Yfactor());
    // The dispatcher is shared, and a tapped scene change may have left it off; without this the
    // panel might get no touches.
    engine::Director::getInstance()->getEventDispatcher()->setEnabled(true);
    return true;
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
    // The line is a child of the picture, so its place is in the picture's unscaled units: on a
    // 600 × 500 picture it would be at (300, 406).
    const engine::Size picture = background->getContentSize();
    _saveProblemLine = engine::Label::createWithTTF(saveProblemText(), "FRAHV.TTF", 17);
    _saveProblemLine->setPosition(engine::Vec2(picture.width / 2, picture.height - 94));
    _saveProblemLine->setColor(engine::Color3B(170, 30, 30));
    background->addChild(_saveProblemLine);
    // Interval 0 runs this once a frame, so a save that fails or succeeds later shows without
    // reopening the panel.
    schedule([this](float) { _saveProblemLine->setString(saveProblemText()); }, 0, "saveProblemLine");
}

void SettingScreen::buildVideoBackdrop() {
    _videoLayer = engine::Layer::create();
    addChild(_videoLayer, kVideoBackdropZOrder);
    _videoLayer->setPosition(kParked);
    auto* black = engine::Sprite::create("title_bg.jpg");
    black->setPosition(designPoint(512, 384));
    black->setScale(Xfactor(), Xfactor());
    // Tinting multiplies the picture's colours by black, which turns the title picture into a
    // plain black sheet.
    black->setColor(engine::Color3B::BLACK);
    _videoLayer->addChild(black);
}

// The scales are absolute, not relative to the current one: with a Yfactor of 0.5 the button grows
// to 0.55 and returns to 0.5 in 0.4 s. Repeated taps therefore do not add up.
void SettingScreen::runPressPulse(engine::Node* button) {
    const float yf = Yfactor();
    button->runAction(
        engine::Sequence::create(engine::ScaleTo::create(0.2f, 1.1f * yf), engine::ScaleTo::create(0.2f, yf)));
}

bool SettingScreen::onTouchBegan(engine::Touch* touch, engine::Event*) {
    const engine::Vec2 location = convertTouchToNodeSpace(touch);
    if (contains(_close, location)) {
        playSoundEffect("btn.mp3");
        runPressPulse(_close);
        // The 0.3 s wait lets the pulse grow fully and shrink halfway before the panel removes
        // itself.
        runAction(engine::Sequence::create(engine::DelayTime::create(0.3f), engine::RemoveSelf::create()));
    }
    if (contains(_rate, location)) {
        playSoundEffect("btn.mp3");
        runPressPulse(_rate);
        GameServices::reviewPrompt().show(true);
    }
    if (contains(_moreApps, location)) {
        playSoundEffect("btn.mp3");
        runPressPulse(_moreApps);
        NativeInterface::OpenURL(VERDALO_MORE_APPS_URL);
    }
    if (contains(_howToPlay, location)) {
        _videoLayer->setPosition(0, 0);
        AddVideoPlayer();
        playSoundEffect("btn.mp3");
        runPressPulse(_howToPlay);
    }
    // Claims the touch even when it hit no button, so onTouchEnded also runs for it.
    return true;
}

void SettingScreen::onTouchEnded(engine::Touch* touch, engine::Event*) {
    engine::log("Vec2(%.0f,%.0f)", touch->getLocation().x, touch->getLocation().y);
}

void SettingScreen::AddVideoPlayer() {
    auto* director = engine::Director::getInstance();
    const engine::Vec2 centre = director->getVisibleOrigin() + engine::Vec2(director->getVisibleSize().width / 2,
                                                                            director->getVisibleSize().height / 2);
    auto* player = engine::ui::VideoPlayer::create();
    player->setPosition(centre);
    player->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    // The player takes the full window size but is centred on the visible area, which may start
    // away from (0, 0).
    player->setContentSize(director->getWinSize());
    player->setFileName(kHowToPlayVideo);
    addChild(player, kVideoZOrder);
    _videoPlayer = player;

    // Registered before play(), so that the first events of the playback are reported too.
    player->addEventListener(
        [this](engine::Ref* sender, engine::ui::VideoPlayer::EventType event) { videoEventCallback(sender, event); });
    player->setKeepAspectRatioEnabled(true);
    player->setTouchEnabled(false);
    player->play();
}

void SettingScreen::videoEventCallback(engine::Ref* sender, engine::ui::VideoPlayer::EventType event) {
    using EventType = engine::ui::VideoPlayer::EventType;
    switch (event) {
    case EventType::PLAYING:
        engine::log("videoEventCallback: PLAYING");
        break;
    case EventType::PAUSED:
        engine::log("videoEventCallback: PAUSED");
        break;
    case EventType::STOPPED:
        engine::log("videoEventCallback: STOPPED");
        break;
    case EventType::COMPLETED: {
        // The listener was set on a VideoPlayer, so the sender is one and the cast needs no check.
        auto* player = static_cast<engine::ui::VideoPlayer*>(sender);
        _videoLayer->setPosition(kParked);
        player->stop();
        // The player is still delivering this event, so an action removes it a second later
        // instead of doing so here.
        player->runAction(engine::Sequence::create(engine::DelayTime::create(1.0f), engine::RemoveSelf::create()));
        // Cleared at once, not after that second. The comparison keeps the pointer to a newer
        // player when an older one completes.
        if (player == _videoPlayer) _videoPlayer = nullptr;
        engine::log("videoEventCallback: COMPLETED");
        break;
    }
    }
}
