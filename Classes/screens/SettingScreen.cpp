#include "screens/SettingScreen.h"

#include "ChildLock.h"
#include "DesignFrame.h"
#include "GameConstants.h"
#include "Language.h"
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
#include "screens/LanguageList.h"
#include "screens/PictureText.h"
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
    kLanguagePlace{464, 224, 0.65f}, kEarlierParksPlace{360, 224, 0.65f}, kPlayTimePlace{568, 224, 0.65f};
constexpr int kPageZOrder = kVideoLayerZOrder - 2;  // under the list of languages and the video
constexpr float kCaptionBelow = 50;                 // design units from a button's centre to its caption's
constexpr float kCaptionSize = 24;
// A caption's box, design units at the button's scale: as wide as the space between two buttons.
const engine::Size kCaptionBox(92, 40);
const engine::Color3B kCaptionColour(96, 64, 40);

// The words on the panel's picture, where its drawing leaves room for them.
constexpr PictureText kHeadingText{270, 58, 400, 54, 40}, kHowToPlayText{410, 162, 190, 60, 26},
    kMoreAppsText{173, 313, 96, 44, 21}, kRateText{271, 313, 96, 44, 21};
const engine::Color3B kHeadingColour(30, 84, 40);

// Changes the store cannot take wait until it can; the grown-up learns why they are not saved
// yet, and whether the last game had to lose some.
struct SaveProblemText {
    engine::SaveProblem problem;
    const char* text;
};
const SaveProblemText kSaveProblemTexts[] = {
    {engine::SaveProblem::StoreBusy, N_("Not saved yet: another program is using the park's file.")},
    {engine::SaveProblem::NoSpace, N_("The park could not be saved: the device is full.")},
    {engine::SaveProblem::NoPermission, N_("The park could not be saved: its file may not be written.")},
    {engine::SaveProblem::WriteError, N_("The park could not be saved: the storage failed.")},
    {engine::SaveProblem::PathTooLong, N_("The park could not be saved: its folder's path is too long.")},
};
const char* const kLostAtLastCloseText = N_("Some changes of the last game could not be saved.");

std::string saveProblemText() {
    const engine::UserDefault* store = engine::UserDefault::getInstance();
    const engine::SaveProblem problem = store->saveProblem();
    for (const SaveProblemText& entry : kSaveProblemTexts)
        if (entry.problem == problem) return engine::i18n::tr(entry.text);
    return store->changesLostAtLastClose() ? engine::i18n::tr(kLostAtLastCloseText) : "";
}

// Design x of a point of the panel, mirrored about the window's middle for a language written
// from right to left.
float panelX(float x) { return engine::i18n::isRightToLeft() ? kDesignSize.width - x : x; }

bool contains(const engine::Node* button, const engine::Vec2& location) {
    return button->getBoundingBox().containsPoint(location);
}

void place(engine::Node* button, const ButtonPlace& at) {
    button->setPosition(designPoint(panelX(at.x), at.y));
    button->setScale(at.scale * Yfactor());
}

void placeCaption(engine::Node* caption, const ButtonPlace& under) {
    caption->setPosition(designPoint(panelX(under.x), under.y - kCaptionBelow));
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
    _language = createSprite(this, "btn_language.png", designPoint(kLanguagePlace.x, kLanguagePlace.y), 0, 0);
    _earlierParks =
        createSprite(this, "btn_bring_back.png", designPoint(kEarlierParksPlace.x, kEarlierParksPlace.y), 0, 0);
    _playTime = createSprite(this, "btn_play_time.png", designPoint(kPlayTimePlace.x, kPlayTimePlace.y), 0, 0);
    _lockCaption = addCaption();
    _quitCaption = addCaption();
    _languageCaption = addCaption();
    _earlierParksCaption = addCaption();
    _playTimeCaption = addCaption();
    _heading = addPictureText(_panel, kHeadingText, kHeadingColour);
    _howToPlayCaption = addPictureText(_panel, kHowToPlayText, kCaptionColour);
    _moreAppsCaption = addPictureText(_panel, kMoreAppsText, kCaptionColour);
    _rateCaption = addPictureText(_panel, kRateText, kCaptionColour);

    addSaveProblemLine(_panel);
    relabel();
    buildVideoBackdrop();
    placeNodes();
    engine::Director::getInstance()->getEventDispatcher()->setEnabled(true);
    return true;
}

engine::Label* SettingScreen::addCaption() {
    engine::Label* caption = engine::Label::createWithTTF(
        "", "FRAHV.TTF", kCaptionSize, kCaptionBox, engine::TextHAlignment::CENTER, engine::TextVAlignment::CENTER);
    caption->setColor(kCaptionColour);
    addChild(caption, 0);
    return caption;
}

void SettingScreen::relabel() {
    _heading->setString(engine::i18n::tr("Grown-ups"));
    _howToPlayCaption->setString(engine::i18n::tr("How to play"));
    _moreAppsCaption->setString(engine::i18n::tr("More apps"));
    // TRANSLATORS: the button that invites the grown-up to rate the game in the app store.
    _rateCaption->setString(engine::i18n::tr("Rate us"));
    _lockCaption->setString(engine::i18n::trc("button", ChildLock::isLocked() ? kUnlockText : kLockText));
    _quitCaption->setString(engine::i18n::trc("button", kQuitText));
    _languageCaption->setString(Language::nativeName(Language::current()));
    _earlierParksCaption->setString(engine::i18n::tr(EarlierParksPanel::kTitleText));
    _playTimeCaption->setString(engine::i18n::tr(PlayTimePanel::kTitleText));
    _saveProblemLine->setString(saveProblemText());
}

void SettingScreen::onLanguageChanged() {
    relabel();
    placeNodes();
    Layer::onLanguageChanged();
}

void SettingScreen::onWindowResized(const engine::Size& windowSize) {
    setContentSize(windowSize);
    for (engine::Sprite* button :
         {_howToPlay, _rate, _moreApps, _close, _lock, _quit, _language, _earlierParks, _playTime})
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
    _panel->setFlippedX(engine::i18n::isRightToLeft());
    for (auto [label, place] : {std::pair{_heading, kHeadingText},
                                {_howToPlayCaption, kHowToPlayText},
                                {_moreAppsCaption, kMoreAppsText},
                                {_rateCaption, kRateText}})
        placePictureText(label, place);
    place(_howToPlay, kHowToPlayPlace);
    place(_rate, kRatePlace);
    place(_moreApps, kMoreAppsPlace);
    place(_close, kClosePlace);
    place(_lock, kLockPlace);
    place(_quit, kQuitPlace);
    placeCaption(_lockCaption, kLockPlace);
    placeCaption(_quitCaption, kQuitPlace);
    place(_language, kLanguagePlace);
    placeCaption(_languageCaption, kLanguagePlace);
    place(_earlierParks, kEarlierParksPlace);
    placeCaption(_earlierParksCaption, kEarlierParksPlace);
    place(_playTime, kPlayTimePlace);
    placeCaption(_playTimeCaption, kPlayTimePlace);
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
    _saveProblemLine = engine::Label::createWithTTF(saveProblemText(), "FRAHV.TTF", 17, engine::Size(460, 44),
                                                    engine::TextHAlignment::CENTER, engine::TextVAlignment::CENTER);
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
    if (showsLanguageList()) return true;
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
    if (contains(_language, location) && _language->getNumberOfRunningActions() == 0) openLanguageList();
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

bool SettingScreen::showsLanguageList() const { return getChildByTag(LanguageList::kTag) != nullptr; }

void SettingScreen::openLanguageList() {
    playSoundEffect("btn.mp3");
    runPressPulse(_language, kLanguagePlace.scale);
    if (LanguageList* list = LanguageList::create()) addChild(list, kVideoLayerZOrder - 1, LanguageList::kTag);
    playSoundEffect("popup_in.mp3");
}

void SettingScreen::switchChildLock() {
    playSoundEffect("btn.mp3");
    runPressPulse(_lock, kLockPlace.scale);
    const bool locked = !ChildLock::isLocked();
    ChildLock::setLocked(locked);
    _lockCaption->setString(engine::i18n::trc("button", locked ? kUnlockText : kLockText));
}

void SettingScreen::onTouchEnded(engine::Touch* touch, engine::Event*) {
    engine::log("Vec2(%.0f,%.0f)", touch->getLocation().x, touch->getLocation().y);
}

void SettingScreen::AddVideoPlayer() {
    auto* player = engine::ui::VideoPlayer::create();
    player->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    player->setFileName(Language::localisedFileOrEnglish(kHowToPlayVideo));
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
