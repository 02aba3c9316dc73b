#include "screens/SettingScreen.h"

#include <tuple>

#include "ChildLock.h"
#include "DesignFrame.h"
#include "GameConstants.h"
#include "Language.h"
#include "children/Animals.h"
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
#include "screens/FamilyPanel.h"
#include "screens/LanguageList.h"
#include "screens/PictureText.h"
#include "screens/PlayTimePanel.h"

namespace {

// On a phone the video is a platform view above the whole game; here it is drawn by the game,
// so it goes just above its backdrop.
constexpr int kVideoZOrder = kVideoLayerZOrder + 1;
const char* const kHowToPlayVideo = "help_video.mp4";

// Design points of the panel and its buttons; the panel stands in the middle of the window, as
// large as fits up to its designed size (the close button over its corner), and larger in a larger
// window. The lock and quit buttons stand in the panel's left column, the language button in its
// right one under the how-to-play caption, the children's between the lock and how to play, each
// a little smaller than the others with its caption right under it. The buttons of the grown-ups'
// own pages (earlier parks, play time) stand in a row along the panel's foot, below the more-apps
// and rate captions, each caption beside its button.
struct ButtonPlace {
    float x, y, scale;  // scale: times the panel's
};
const engine::Vec2 kPanelCentre(512, 361);
constexpr ButtonPlace kHowToPlayPlace{512, 418.5f, 1}, kRatePlace{512.5f, 317.5f, 1}, kMoreAppsPlace{415.5f, 317.5f, 1},
    kClosePlace{732.5f, 553, 1}, kLockPlace{318, 431, 0.8f}, kQuitPlace{318, 318, 0.8f}, kLanguagePlace{706, 318, 0.8f},
    kChildrenPlace{410, 431, 0.3f}, kEarlierParksPlace{300, 190, 0.55f}, kPlayTimePlace{470, 190, 0.55f};
constexpr int kPageZOrder = kVideoLayerZOrder - 2;  // under the list of languages and the video
constexpr float kCaptionGap = 1;                    // design units between a button's box and its caption's
constexpr float kCaptionSize = 24;
// A caption's box, design units at the panel's scale: as wide as the space between two buttons,
// as tall as the space between the lock and the quit button.
const engine::Size kCaptionBox(92, 38);
const engine::Color3B kCaptionColour(96, 64, 40);
// The line about saving, between the heading and the how-to-play button, within the panel's
// rounded edge.
constexpr float kSaveProblemBelowTop = 89;
const engine::Size kSaveProblemBox(460, 35);  // the panel picture's units

// The words on the panel's picture, where its drawing leaves room for them: the heading clear of
// the close button, the captions clear of their buttons.
constexpr PictureText kHeadingText{270, 47, 360, 48, 40}, kHowToPlayText{421, 162, 184, 60, 26},
    kMoreAppsText{173, 332, 96, 44, 21}, kRateText{271, 332, 96, 44, 21};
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

// A design point of the panel, held by the window's centre with the panel, mirrored for a language
// written from right to left.
AnchoredPoint panelPoint(float x, float y) {
    const AnchoredPoint point{Anchor::Centre, engine::Vec2(x, y)};
    return engine::i18n::isRightToLeft() ? mirrored(point) : point;
}

bool contains(const engine::Node* button, const engine::Vec2& location) {
    return button->getBoundingBox().containsPoint(location);
}

DesignBox boxOf(const engine::Node* button, const ButtonPlace& at) {
    const engine::Size size = button->getContentSize();
    return boxAt(panelPoint(at.x, at.y), engine::Size(size.width * at.scale, size.height * at.scale));
}

}  // namespace

SettingScreen* SettingScreen::create() { return engine::createWith(new SettingScreen(), &SettingScreen::init); }

bool SettingScreen::init() {
    if (!Layer::init()) return false;
    registerTouchListener();

    _overlay = createSprite(this, "overlay.png", engine::Vec2(), engine::Node::INVALID_TAG, 0);
    _panel = createSprite(this, "bg_setting.png", engine::Vec2(), engine::Node::INVALID_TAG, 0);

    _howToPlay = createSprite(this, "btn_how_to_play.png", engine::Vec2(), 0, 0);
    _rate = createSprite(this, "btn_rate.png", engine::Vec2(), 0, 0);
    _moreApps = createSprite(this, "btn_more_app.png", engine::Vec2(), 0, 0);
    _close = createSprite(this, "btn_close.png", engine::Vec2(), 0, 0);
    _lock = createSprite(this, "btn_for_parent.png", engine::Vec2(), 0, 0);
    _quit = createSprite(this, "btn_back.png", engine::Vec2(), 0, 0);
    _language = createSprite(this, "btn_language.png", engine::Vec2(), 0, 0);
    _children = createSprite(this, children::kAddChildPicture, engine::Vec2(), 0, 0);
    _earlierParks = createSprite(this, "btn_bring_back.png", engine::Vec2(), 0, 0);
    _playTime = createSprite(this, "btn_play_time.png", engine::Vec2(), 0, 0);
    _lockCaption = addCaption();
    _quitCaption = addCaption();
    _languageCaption = addCaption();
    _childrenCaption = addCaption();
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
    // TRANSLATORS: the button that opens the page of the children, each known by an animal.
    _childrenCaption->setString(engine::i18n::tr("Children"));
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
         {_howToPlay, _rate, _moreApps, _close, _lock, _quit, _language, _children, _earlierParks, _playTime})
        button->stopAllActions();  // a pulse would end at the old scale
    placeNodes();
    if (_videoPlayer) placeVideoPlayer();
    Layer::onWindowResized(windowSize);
}

void SettingScreen::placeNodes() {
    const DesignFrame frame = DesignFrame::ofWindow();
    const DesignBox panel{Anchor::Centre, kPanelCentre, _panel->getContentSize()};
    _scale = frame.controlScale({boxAround({panel, boxOf(_close, kClosePlace)})});
    _overlay->setPosition(frame.centre());
    _overlay->setScale(frame.cover(_overlay->getContentSize()));
    _panel->setPosition(frame.place(Anchor::Centre, kPanelCentre, _scale));
    _panel->setScale(_scale);
    _panel->setFlippedX(engine::i18n::isRightToLeft());
    for (auto [label, place] : {std::pair{_heading, kHeadingText},
                                {_howToPlayCaption, kHowToPlayText},
                                {_moreAppsCaption, kMoreAppsText},
                                {_rateCaption, kRateText}})
        placePictureText(label, place);
    const std::pair<engine::Node*, ButtonPlace> buttons[] = {
        {_howToPlay, kHowToPlayPlace}, {_rate, kRatePlace},         {_moreApps, kMoreAppsPlace},
        {_close, kClosePlace},         {_lock, kLockPlace},         {_quit, kQuitPlace},
        {_language, kLanguagePlace},   {_children, kChildrenPlace}, {_earlierParks, kEarlierParksPlace},
        {_playTime, kPlayTimePlace},
    };
    for (const auto& [button, at] : buttons) {
        button->setPosition(frame.place(panelPoint(at.x, at.y), _scale));
        button->setScale(at.scale * _scale);
    }
    for (const auto& [caption, button, under] : {std::tuple{_lockCaption, _lock, kLockPlace},
                                                 {_quitCaption, _quit, kQuitPlace},
                                                 {_languageCaption, _language, kLanguagePlace},
                                                 {_childrenCaption, _children, kChildrenPlace}}) {
        const float below = button->getContentSize().height * under.scale / 2 + kCaptionGap + kCaptionBox.height / 2;
        caption->setPosition(frame.place(panelPoint(under.x, under.y - below), _scale));
        caption->setScale(_scale);
    }
    for (const auto& [caption, button, beside] : {std::tuple{_earlierParksCaption, _earlierParks, kEarlierParksPlace},
                                                  {_playTimeCaption, _playTime, kPlayTimePlace}}) {
        const float right = button->getContentSize().width * beside.scale / 2 + kCaptionGap + kCaptionBox.width / 2;
        caption->setPosition(frame.place(panelPoint(beside.x + right, beside.y), _scale));
        caption->setScale(_scale);
    }
    _videoBlack->setPosition(frame.centre());
    _videoBlack->setScale(frame.cover(_videoBlack->getContentSize()));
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
    _saveProblemLine = engine::Label::createWithTTF(saveProblemText(), "FRAHV.TTF", 17, kSaveProblemBox,
                                                    engine::TextHAlignment::CENTER, engine::TextVAlignment::CENTER);
    _saveProblemLine->setPosition(engine::Vec2(picture.width / 2, picture.height - kSaveProblemBelowTop));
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
    const float scale = placeScale * _scale;
    button->runAction(
        engine::Sequence::create(engine::ScaleTo::create(0.2f, 1.1f * scale), engine::ScaleTo::create(0.2f, scale)));
}

bool SettingScreen::onTouchBegan(engine::Touch* touch, engine::Event*) {
    if (showsPageOverIt()) return true;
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
    if (contains(_children, location) && _children->getNumberOfRunningActions() == 0) openFamilyPanel();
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

bool SettingScreen::showsPageOverIt() const {
    return getChildByTag(LanguageList::kTag) != nullptr || getChildByTag(FamilyPanel::kTag) != nullptr;
}

void SettingScreen::openLanguageList() {
    playSoundEffect("btn.mp3");
    runPressPulse(_language, kLanguagePlace.scale);
    if (LanguageList* list = LanguageList::create()) addChild(list, kVideoLayerZOrder - 1, LanguageList::kTag);
    playSoundEffect("popup_in.mp3");
}

// The page is told which screen the panel lies over: the title shows the family's changes at once.
void SettingScreen::openFamilyPanel() {
    playSoundEffect("btn.mp3");
    runPressPulse(_children, kChildrenPlace.scale);
    if (FamilyPanel* family = FamilyPanel::create(dynamic_cast<engine::Layer*>(getParent())))
        addChild(family, kVideoLayerZOrder - 1, FamilyPanel::kTag);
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
