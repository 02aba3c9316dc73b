#include "screens/MainScreen.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "DesignFrame.h"
#include "GameConstants.h"
#include "Globals.h"
#include "SceneFlow.h"
#include "SoundLevels.h"
#include "children/Family.h"
#include "effects/EffectHelpers.h"
#include "engine/action/Actions.h"
#include "engine/action/Eases.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/input/Touch.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "platform/NativeInterface.h"
#include "screens/ChildChoice.h"
#include "screens/PopUpScene.h"

namespace {

const char* const kScreenName = "VERDALO : MainScreen";
const char* musicImage() { return isMusicOn ? "btn_music_on.png" : "btn_music_off.png"; }
const char* soundImage() { return isSoundOn ? "btn_sound_on.png" : "btn_sound_off.png"; }
const char* ageImage() { return AgeGroup == 2 ? "btn_2plus.png" : "btn_5plus.png"; }

// Each toggle keeps its own pause between wiggles, 3 + 2u seconds with u = arc4random() / 2^32,
// so the three seldom wiggle in step.
float attentionPause() {
    double u = double(arc4random()) / 4294967296.0;
    return std::min(float(3.0 + 2.0 * u), std::nextafter(5.0f, 0.0f));
}

engine::FiniteTimeAction* elasticDrop(float delay, const engine::Vec2& target) {
    return engine::Sequence::create(engine::DelayTime::create(delay),
                                    engine::EaseElasticOut::create(engine::MoveTo::create(1.0f, target), 0.5f));
}

engine::RepeatForever* attentionWiggle(float scale) {
    auto* skew = engine::SkewBy::create(0.4f, 0, 2);
    return engine::RepeatForever::create(
        engine::Sequence::create(skew, skew->reverse(), engine::DelayTime::create(attentionPause()),
                                 engine::ScaleTo::create(0.1f, 1.15f * scale), engine::ScaleTo::create(0.1f, scale)));
}

// Design points (on the screen's own factors) where the pictures come to rest; the title and the
// music and sound toggles drop in from above the window.
const engine::Vec2 kTitleStart(512, 1000), kTitleRest(512, 571);
const engine::Vec2 kMusicStart(816.5f, 1318), kMusicRest(978.5f, 721);
const engine::Vec2 kSoundStart(897, 1318), kSoundRest(897.5f, 721);
const engine::Vec2 kPlayPlace(671, 229), kParentsPlace(119.96f, 719.86f), kAgePlace(82.07f, 624.5f);
const engine::Vec2 kWindPlace(1024, 384);
// The children's animals: at most 260 design units a side, bobbing as the play button does, in
// the space below the title with a margin of 3 % of the window's shorter side.
constexpr float kBadgeSide = 260;
constexpr float kBob = 10;
constexpr float kChoiceMargin = 0.03f;
constexpr int kChoiceZ = 5;
constexpr float kWobbleDegrees = 12;
constexpr float kWobbleStepSeconds = 0.08f;

bool hits(const engine::Node* node, const engine::Vec2& location, size_t runningActions) {
    return node->getBoundingBox().containsPoint(location) && node->getNumberOfRunningActions() == runningActions;
}

}  // namespace

engine::Scene* MainScreen::createScene() {
    engine::Scene* scene = engine::Scene::create();
    if (MainScreen* layer = create()) scene->addChild(layer);
    return scene;
}

MainScreen* MainScreen::create() { return engine::createAndInit(new MainScreen()); }

bool MainScreen::init() {
    if (!Layer::init()) return false;
    NativeInterface::GASetScreen(kScreenName);

    takeWindowSize();

    auto* audio = engine::AudioEngine::getInstance();
    audio->playBackgroundMusic("title_bg.mp3", true);
    playSoundEffect("verdalo_title.mp3");

    listenToOneFinger(this);
    buildPictures();
    startAnimations();
    showToggleStates();
    showChildren();
    return true;
}

void MainScreen::takeWindowSize() {
    _winSize = engine::Director::getInstance()->getWinSize();
    _sx = _winSize.width / kDesignSize.width;
    _sy = _winSize.height / kDesignSize.height;
}

engine::Vec2 MainScreen::screenPoint(float x, float y) const { return engine::Vec2(x * _sx, y * _sy); }

void MainScreen::buildPictures() {
    auto at = [this](const engine::Vec2& design) { return screenPoint(design.x, design.y); };
    _background = createSprite(this, "title_bg.jpg", engine::Vec2(_winSize.width / 2, _winSize.height / 2), 0, 0);
    _wind = AddParticle(this, "WindBg.plist", at(kWindPlace), false, false, 0);
    _title = createSprite(this, "title.png", at(kTitleStart), 0, 0);
    _play = createSprite(this, "btn_play.png", at(kPlayPlace), 0, 5);
    _music = createSprite(this, "btn_music_on.png", at(kMusicStart), 0, 2);
    _sound = createSprite(this, "btn_sound_on.png", at(kSoundStart), 0, 2);
    _parents = createSprite(this, "btn_for_parent.png", at(kParentsPlace), 100, 3);
    _age = createSprite(this, "btn_2plus.png", at(kAgePlace), 0, 2);
    scalePictures();
}

void MainScreen::scalePictures() {
    _background->setScale(_sx);
    _wind->setScale(_sx);
    for (engine::Sprite* sprite : {_title, _play, _music, _sound, _parents, _age}) sprite->setScale(meanFactor());
}

void MainScreen::startAnimations() {
    _title->runAction(elasticDrop(0, screenPoint(kTitleRest.x, kTitleRest.y)));
    _music->runAction(elasticDrop(0.7f, screenPoint(kMusicRest.x, kMusicRest.y)));
    _sound->runAction(elasticDrop(0.5f, screenPoint(kSoundRest.x, kSoundRest.y)));
    startIdleAnimations();
}

void MainScreen::startIdleAnimations() {
    _title->runAction(engine::RepeatForever::create(
        engine::Sequence::create(engine::RotateTo::create(2.0f, 2), engine::RotateTo::create(2.0f, -2))));

    const engine::Vec2 bob(0, 10 * _sy);
    _play->runAction(engine::RepeatForever::create(
        engine::Sequence::create(engine::EaseOut::create(engine::MoveBy::create(1.0f, bob), 0.5f),
                                 engine::EaseOut::create(engine::MoveBy::create(1.0f, -bob), 0.5f))));

    for (engine::Sprite* toggle : {_music, _sound, _age}) toggle->runAction(attentionWiggle(meanFactor()));
}

void MainScreen::onWindowResized(const engine::Size& windowSize) {
    setContentSize(windowSize);
    takeWindowSize();
    for (engine::Sprite* sprite : {_title, _play, _music, _sound, _parents, _age}) {
        sprite->stopAllActions();
        sprite->setRotation(0);
        sprite->setSkewX(0);
        sprite->setSkewY(0);
    }
    _background->setPosition(_winSize.width / 2, _winSize.height / 2);
    const std::pair<engine::Node*, engine::Vec2> rests[] = {
        {_wind, kWindPlace},  {_title, kTitleRest},      {_play, kPlayPlace}, {_music, kMusicRest},
        {_sound, kSoundRest}, {_parents, kParentsPlace}, {_age, kAgePlace},
    };
    for (const auto& [node, design] : rests) node->setPosition(screenPoint(design.x, design.y));
    scalePictures();
    startIdleAnimations();
    layOutChoice();
    Layer::onWindowResized(windowSize);
}

void MainScreen::showChildren() {
    const std::vector<const children::Animal*> family = children::family();
    if (_choice) _choice->removeFromParent();
    _choice = nullptr;
    _play->setVisible(family.size() < 2);
    if (family.size() < 2) return;
    _choice = ChildChoice::create(family);
    addChild(_choice, kChoiceZ);
    layOutChoice();
}

engine::Rect MainScreen::choiceArea() const {
    const float margin = kChoiceMargin * std::min(_winSize.width, _winSize.height);
    const float titleBottom =
        screenPoint(kTitleRest.x, kTitleRest.y).y - _title->getContentSize().height * meanFactor() / 2;
    return engine::Rect(margin, margin, _winSize.width - 2 * margin, titleBottom - 2 * margin);
}

void MainScreen::layOutChoice() {
    if (_choice) _choice->layOut(choiceArea(), kBadgeSide * meanFactor(), kBob * _sy);
}

void MainScreen::showToggleStates() {
    _music->setTexture(musicImage());
    _sound->setTexture(soundImage());
    _age->setTexture(ageImage());
}

void MainScreen::animateButton(engine::Node* node, float scale) {
    node->runAction(engine::Sequence::create(engine::ScaleTo::create(0.1f, 1.2f * scale, 0.9f * scale),
                                             engine::ScaleTo::create(0.1f, 0.85f * scale, scale),
                                             engine::ScaleTo::create(0.1f, scale, scale)));
}

void MainScreen::runPressPulse(engine::Node* node) {
    const float m = meanFactor();
    node->runAction(
        engine::Sequence::create(engine::ScaleTo::create(0.3f, 0.9f * m), engine::ScaleTo::create(0.3f, m)));
}

// The running-action counts are the debounce: a toggle still dropping in (drop and wiggle) or
// still pulsing from the last tap runs two actions and ignores the tap.
bool MainScreen::onTouchesBegan(engine::Touch* touch, engine::Event*) {
    _lastTouch = convertTouchToNodeSpace(touch);
    if (getChildByTag(kPopupTag)) return true;

    if (hits(_title, _lastTouch, 1)) animateButton(_title, meanFactor());

    if (const children::Animal* child = _choice ? _choice->childAt(_lastTouch) : nullptr)
        openParkOf(*child);
    else if (!_choice && hits(_play, _lastTouch, 1))
        startGame();
    else if (hits(_age, _lastTouch, 1))
        switchAgeGroup();
    else if (hits(_parents, _lastTouch, 0))
        openParentalGate();
    else if (hits(_music, _lastTouch, 1))
        switchMusic();
    else if (hits(_sound, _lastTouch, 1))
        switchSound();
    return true;
}

void MainScreen::onTouchesMoved(engine::Touch* touch, engine::Event*) {
    _lastTouch = convertTouchToNodeSpace(touch);
    engine::log("Vec2(%.0f,%.0f)", _lastTouch.x, _lastTouch.y);
}

void MainScreen::onTouchesEnded(engine::Touch* touch, engine::Event*) { _lastTouch = convertTouchToNodeSpace(touch); }

void MainScreen::startGame() {
    NativeInterface::hideMoreButton();
    playSoundEffect("btn_play.mp3");
    runPressPulse(_play);
    ScaleInOutEffectOnce(_play);
    SceneFlow::goTo(SceneChange::Play);
}

void MainScreen::openParkOf(const children::Animal& child) {
    children::chooseChild(child);
    NativeInterface::hideMoreButton();
    playSoundEffect("btn_play.mp3");
    _choice->press(child);
    SceneFlow::goTo(SceneChange::Play);
}

void MainScreen::switchAgeGroup() {
    playSoundEffect("btn.mp3");
    runPressPulse(_age);
    AgeGroup = AgeGroup == 2 ? 5 : 2;
    _age->setTexture(ageImage());
}

void MainScreen::openParentalGate() {
    playSoundEffect("btn.mp3");
    if (PopUpScene::isResting()) {
        wobbleParentsButton();
        return;
    }
    runPressPulse(_parents);
    if (PopUpScene* gate = PopUpScene::create()) addChild(gate, kPopupZOrder, kPopupTag);
    playSoundEffect("popup_in.mp3");
}

void MainScreen::wobbleParentsButton() {
    auto turn = [](float degrees) { return engine::RotateTo::create(kWobbleStepSeconds, degrees); };
    _parents->runAction(engine::Sequence::create(turn(kWobbleDegrees), turn(-kWobbleDegrees), turn(kWobbleDegrees),
                                                 turn(-kWobbleDegrees), turn(0)));
}

void MainScreen::switchMusic() {
    playSoundEffect("btn.mp3");
    runPressPulse(_music);
    isMusicOn = !isMusicOn;
    _music->setTexture(musicImage());
    SoundLevels::apply(SoundChannel::Music);
}

void MainScreen::switchSound() {
    playSoundEffect("btn.mp3");
    runPressPulse(_sound);
    isSoundOn = !isSoundOn;
    _sound->setTexture(soundImage());
    SoundLevels::apply(SoundChannel::Sounds);
    SoundLevels::apply(SoundChannel::Voice);
}
