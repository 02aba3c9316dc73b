/*
 * Builds the title screen's pictures, keeps them placed and moving, and turns each touch into at
 * most one button's action. layOut works out the frame and the two scales; placing, animations and
 * the children's animals all read these, so it has to run first, both in init and after a resize.
 * Touches are tested against the pictures' current boxes and their number of running actions, so
 * adding or removing an animation also changes when a button answers. The toggles write the global
 * settings isMusicOn, isSoundOn and AgeGroup, from which their pictures are chosen.
 */
#include "screens/MainScreen.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "DesignFrame.h"
#include "GameConstants.h"
#include "GateRest.h"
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
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "platform/NativeInterface.h"
#include "screens/ChildChoice.h"
#include "screens/PopUpScene.h"

namespace {

const char* const kScreenName = "VERDALO : MainScreen";
const char* musicImage() { return isMusicOn ? "btn_music_on.png" : "btn_music_off.png"; }
const char* soundImage() { return isSoundOn ? "btn_sound_on.png" : "btn_sound_off.png"; }
// Any value other than 2 shows the 5+ picture.
const char* ageImage() { return AgeGroup == 2 ? "btn_2plus.png" : "btn_5plus.png"; }

// Each toggle keeps its own pause between wiggles, 3 + 2u seconds with u = arc4random() / 2^32,
// so the three seldom wiggle in step.
float attentionPause() {
    double u = double(arc4random()) / 4294967296.0;
    // u stays below 1, but the sum can round up to 5 as a float: the largest u gives 4.9999999995,
    // which becomes 5.0f. The minimum keeps the pause below 5; u = 0.5 gives 4 s.
    return std::min(float(3.0 + 2.0 * u), std::nextafter(5.0f, 0.0f));
}

// The drop-ins are the pictures' way in, not something a tap waits for.
constexpr int kDropInTag = 1;

void dropIn(engine::Node* node, float delay, const engine::Vec2& target) {
    engine::Action* drop = engine::Sequence::create(
        engine::DelayTime::create(delay), engine::EaseElasticOut::create(engine::MoveTo::create(1.0f, target), 0.5f));
    // The tag lets hits() leave the drop-in out of its count.
    drop->setTag(kDropInTag);
    node->runAction(drop);
}

// The pause is drawn once per call, so a toggle repeats the same rhythm: with a pause of 4 s a
// round takes 0.8 + 4 + 0.2 = 5 s. The whole loop counts as one running action. The scale steps
// are absolute, so after a change of scale the wiggle must be made anew.
engine::RepeatForever* attentionWiggle(float scale) {
    auto* skew = engine::SkewBy::create(0.4f, 0, 2);
    return engine::RepeatForever::create(
        engine::Sequence::create(skew, skew->reverse(), engine::DelayTime::create(attentionPause()),
                                 engine::ScaleTo::create(0.1f, 1.15f * scale), engine::ScaleTo::create(0.1f, scale)));
}

// Where the pictures come to rest, as design points and the anchors they hold on to; the title and
// the music and sound toggles drop in from above the window. The title and the play button stay
// by the middle of the window, the toggles in its top corners.
using Place = AnchoredPoint;
const Place kTitleStart{Anchor::Top, {512, 1000}}, kTitleRest{Anchor::Centre, {512, 571}};
const Place kMusicStart{Anchor::TopRight, {816.5f, 1318}}, kMusicRest{Anchor::TopRight, {978.5f, 721}};
const Place kSoundStart{Anchor::TopRight, {889, 1318}}, kSoundRest{Anchor::TopRight, {889.5f, 721}};
const Place kPlayPlace{Anchor::Centre, {671, 229}};
const Place kParentsPlace{Anchor::TopLeft, {119.96f, 712}}, kAgePlace{Anchor::TopLeft, {82.07f, 606}};
const Place kWindPlace{Anchor::Right, {kDesignSize.width, kDesignSize.height / 2}};
constexpr float kPlayBob = 10;
constexpr float kTitleRockDegrees = 2;
// The title never shrinks below a quarter of the size the canvas would give it.
constexpr float kSmallestTitleShare = 0.25f;
// The children's animals: at most 260 design units a side at the controls' scale, bobbing as the
// play button does, in the space below the title with a margin of 3 % of the window's shorter
// side.
constexpr float kBadgeSide = 260;
constexpr float kChoiceMargin = 0.03f;
constexpr int kChoiceZ = 5;
constexpr float kWobbleDegrees = 12;
constexpr float kWobbleStepSeconds = 0.08f;
// The resting gate's sign: the lock dimmed as asleep, with a sleeping clock over its top-right
// quarter (inside the lock's box) that shows the seconds left.
const engine::Color3B kAsleep(150, 150, 175);
// Both places are in the pictures' own units, since the clock is a child of the lock and the
// seconds a child of the clock; they follow the lock's scale by themselves.
const engine::Vec2 kRestClockOnLock(68, 68);  // in the lock's picture, from its bottom left
const engine::Vec2 kRestClockFace(30, 28);    // in the clock's picture, from its bottom left
const engine::Size kRestClockFaceBox(30, 24);
constexpr float kRestSecondsSize = 24;
const engine::Color3B kRestSecondsColour(70, 50, 90);

DesignBox boxOf(const engine::Node* node, const Place& place) { return boxAt(place, node->getContentSize()); }

// The title's box as it rocks: its picture turned by the rocking's largest angle.
DesignBox rockingBox(const engine::Node* title, const Place& place) {
    const engine::Size size = title->getContentSize();
    // The upright box around a rectangle turned by the angle is w cos + h sin wide and h cos + w
    // sin high. At 2 degrees a picture of 600 x 200 needs about 606.6 x 220.8.
    const float angle = kTitleRockDegrees * float(M_PI) / 180, c = std::cos(angle), s = std::sin(angle);
    return boxAt(place, engine::Size(size.width * c + size.height * s, size.height * c + size.width * s));
}

// The running-action count the debounce looks at: the idle animation and a pulse from the last
// tap, not the drop-in.
bool hits(const engine::Node* node, const engine::Vec2& location, size_t runningActions) {
    // A toggle still dropping in runs two actions, drop-in and wiggle; less the drop-in that is 1,
    // and the tap counts. With a pulse as well it is 3 - 1 = 2, and the tap is ignored.
    const size_t running = node->getNumberOfRunningActions() - (node->getActionByTag(kDropInTag) ? 1 : 0);
    return node->getBoundingBox().containsPoint(location) && running == runningActions;
}

}  // namespace

engine::Scene* MainScreen::createScene() {
    engine::Scene* scene = engine::Scene::create();
    if (MainScreen* layer = create()) scene->addChild(layer);
    return scene;
}

MainScreen* MainScreen::create() { return engine::createWith(new MainScreen(), &MainScreen::init); }

bool MainScreen::init() {
    if (!Layer::init()) return false;
    NativeInterface::GASetScreen(kScreenName);

    auto* audio = engine::AudioEngine::getInstance();
    audio->playBackgroundMusic("title_bg.mp3", true);
    playSoundEffect("verdalo_title.mp3");

    listenToOneFinger(this);
    // The order matters from here: the rest sign hangs on the parents' button, the animations need
    // the places and scales from buildPictures, and showChildren needs the frame and the title's
    // scale.
    buildPictures();
    buildRestSign();
    startAnimations();
    // buildPictures starts with the "on" and 2+ pictures; this puts the real settings in their
    // place.
    showToggleStates();
    showChildren();
    return true;
}

// Measures the places of rest, not where the nodes are now, so the result is the same in the
// middle of a drop-in.
void MainScreen::layOut() {
    _frame = DesignFrame::ofWindow();
    std::vector<DesignBox> boxes;
    for (const auto& [node, place] : controlPlaces()) boxes.push_back(boxOf(node, place));
    _controlScale = _frame.controlScale(boxes);
    std::vector<engine::Rect> controls;
    // The buttons' boxes in the window are what the title has to fit beside, so their scale must
    // be settled first.
    for (const DesignBox& box : boxes) controls.push_back(_frame.box(box, _controlScale));
    // The title's scale is sought between a quarter of the frame's fit and the buttons' scale,
    // with room for its rocking.
    _titleScale = _frame.largestFittingScale({rockingBox(_title, kTitleRest)}, kSmallestTitleShare * _frame.fit(),
                                             _controlScale, controls);
}

// Serves both measuring and placing, so a button listed here gets both. The title is left out
// because it has a scale of its own. The play button stays in even while the children's animals
// replace it, so the scale doesn't depend on the family.
std::vector<std::pair<engine::Node*, AnchoredPoint>> MainScreen::controlPlaces() const {
    return {
        {_play, kPlayPlace}, {_music, kMusicRest}, {_sound, kSoundRest}, {_parents, kParentsPlace}, {_age, kAgePlace}};
}

void MainScreen::buildPictures() {
    _background = createSprite(this, "title_bg.jpg", engine::Vec2(), 0, 0);
    _wind = AddParticle(this, "WindBg.plist", engine::Vec2(), false, false, 0);
    _title = createSprite(this, "title.png", engine::Vec2(), 0, 0);
    _play = createSprite(this, "btn_play.png", engine::Vec2(), 0, 5);
    _music = createSprite(this, "btn_music_on.png", engine::Vec2(), 0, 2);
    _sound = createSprite(this, "btn_sound_on.png", engine::Vec2(), 0, 2);
    _parents = createSprite(this, "btn_for_parent.png", engine::Vec2(), 100, 3);
    _age = createSprite(this, "btn_2plus.png", engine::Vec2(), 0, 2);
    // Only possible now: the layout reads the content sizes of the sprites just made.
    // placePictures then gives everything its scale and place of rest, after which the three that
    // drop in are moved up to their starts.
    layOut();
    placePictures();
    _title->setPosition(_frame.place(kTitleStart, _titleScale));
    _music->setPosition(_frame.place(kMusicStart, _controlScale));
    _sound->setPosition(_frame.place(kSoundStart, _controlScale));
}

void MainScreen::placePictures() {
    _background->setPosition(_frame.centre());
    _background->setScale(_frame.cover(_background->getContentSize()));
    _wind->setPosition(_frame.place(kWindPlace, 1));
    // Scaled to cover the window as a picture of the full design size would, independently of the
    // buttons' scale.
    _wind->setScale(_frame.cover(kDesignSize));
    _title->setPosition(_frame.place(kTitleRest, _titleScale));
    _title->setScale(_titleScale);
    for (const auto& [node, place] : controlPlaces()) {
        node->setPosition(_frame.place(place, _controlScale));
        node->setScale(_controlScale);
    }
}

// The drop-ins and the idle animations run side by side without disturbing each other: the
// drop-ins change only the position, while the title's idle animation turns it and the toggles'
// skews and scales them. The play button, whose idle animation does move it, doesn't drop in.
void MainScreen::startAnimations() {
    dropIn(_title, 0, _frame.place(kTitleRest, _titleScale));
    dropIn(_music, 0.7f, _frame.place(kMusicRest, _controlScale));
    dropIn(_sound, 0.5f, _frame.place(kSoundRest, _controlScale));
    startIdleAnimations();
}

// Gives the title, the play button and the three toggles exactly one action each, the count
// onTouchesBegan expects of them. The parents' button gets none and is expected to have 0.
void MainScreen::startIdleAnimations() {
    _title->runAction(engine::RepeatForever::create(engine::Sequence::create(
        engine::RotateTo::create(2.0f, kTitleRockDegrees), engine::RotateTo::create(2.0f, -kTitleRockDegrees))));

    // The bob is in window points, so it takes the buttons' scale: at 0.5 the button rises 5
    // points. The way down is the exact opposite, so it doesn't drift.
    const engine::Vec2 bob(0, kPlayBob * _controlScale);
    _play->runAction(engine::RepeatForever::create(
        engine::Sequence::create(engine::EaseOut::create(engine::MoveBy::create(1.0f, bob), 0.5f),
                                 engine::EaseOut::create(engine::MoveBy::create(1.0f, -bob), 0.5f))));

    for (engine::Sprite* toggle : {_music, _sound, _age}) toggle->runAction(attentionWiggle(_controlScale));
}

void MainScreen::onWindowResized(const engine::Size& windowSize) {
    setContentSize(windowSize);
    for (engine::Sprite* sprite : {_title, _play, _music, _sound, _parents, _age}) {
        // Running actions still aim at the old places and scales. Left running, they would also
        // add to the new idle animations, and with two actions the toggles would take no more
        // taps.
        sprite->stopAllActions();
        // An action stopped halfway leaves its turn or skew behind, and placePictures sets only
        // position and scale.
        sprite->setRotation(0);
        sprite->setSkewX(0);
        sprite->setSkewY(0);
    }
    layOut();
    placePictures();
    // Not startAnimations, so the pictures don't drop in again at each resize.
    startIdleAnimations();
    layOutChoice();
    Layer::onWindowResized(windowSize);
}

void MainScreen::buildRestSign() {
    _restClock = createSprite(_parents, "lock_rest.png", kRestClockOnLock, 0, 1);
    _restSeconds = engine::Label::createWithTTF("", "FRAHV.TTF", kRestSecondsSize, kRestClockFaceBox,
                                                engine::TextHAlignment::CENTER, engine::TextVAlignment::CENTER);
    _restSeconds->setColor(kRestSecondsColour);
    _restSeconds->setPosition(kRestClockFace);
    _restClock->addChild(_restSeconds);
    // Shown at once for the first frame; the schedule with interval 0 then repeats it every frame,
    // so the seconds count down and the lock wakes without any call from the gate.
    showRest();
    schedule([this](float) { showRest(); }, 0, "restSign");
}

void MainScreen::showRest() {
    const bool resting = GateRest::isResting();
    _parents->setColor(resting ? kAsleep : engine::Color3B::WHITE);
    _restClock->setVisible(resting);
    _restSeconds->setString(resting ? engine::stringFormat("%d", GateRest::secondsLeft()) : "");
}

// Can be called again whenever the family has changed: the old animals go and new ones are built.
// With fewer than two children _choice stays nullptr, which is also what sends taps to the play
// button.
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

// Measured from the title's place of rest, so a title still dropping in doesn't move the animals.
// In a window of 1000 x 800 the margin is 24; with the title's bottom at 500 the area is 952 x 452
// from (24, 24), and its top at 476 leaves 24 below the title.
engine::Rect MainScreen::choiceArea() const {
    const engine::Size& window = _frame.window();
    const float margin = kChoiceMargin * std::min(window.width, window.height);
    const float titleBottom = _frame.box(rockingBox(_title, kTitleRest), _titleScale).getMinY();
    return engine::Rect(margin, margin, window.width - 2 * margin, titleBottom - 2 * margin);
}

// Does nothing without animals, so a resize can call it in any home.
void MainScreen::layOutChoice() {
    if (_choice) _choice->layOut(choiceArea(), kBadgeSide * _controlScale, kPlayBob * _controlScale);
}

void MainScreen::showToggleStates() {
    _music->setTexture(musicImage());
    _sound->setTexture(soundImage());
    _age->setTexture(ageImage());
}

// The steps are absolute, so the node must be given the scale it rests at, or it ends at another
// size. While the squash runs, the title has two actions and a further tap doesn't start a second
// one.
void MainScreen::animateButton(engine::Node* node, float scale) {
    node->runAction(engine::Sequence::create(engine::ScaleTo::create(0.1f, 1.2f * scale, 0.9f * scale),
                                             engine::ScaleTo::create(0.1f, 0.85f * scale, scale),
                                             engine::ScaleTo::create(0.1f, scale, scale)));
}

// Takes 0.6 s and ends at the buttons' scale. It is also the lock against double taps, because it
// raises the node's action count for that time.
void MainScreen::runPressPulse(engine::Node* node) {
    const float m = _controlScale;
    node->runAction(
        engine::Sequence::create(engine::ScaleTo::create(0.3f, 0.9f * m), engine::ScaleTo::create(0.3f, m)));
}

// The running-action counts are the debounce: a toggle still pulsing from the last tap runs two
// actions (pulse and wiggle) and ignores the tap. A toggle answers from the first frame the screen
// shows, while it still drops in too.
bool MainScreen::onTouchesBegan(engine::Touch* touch, engine::Event*) {
    // The pictures are children of this layer, so their bounding boxes are in its coordinates.
    _lastTouch = convertTouchToNodeSpace(touch);
    if (getChildByTag(kPopupTag)) return true;

    // Stands outside the chain below: a touch on the title squashes it and is still tested against
    // the buttons.
    if (hits(_title, _lastTouch, 1)) animateButton(_title, _titleScale);

    // The first match wins. The play button is asked only without animals, because when hidden it
    // keeps its box and its bobbing and would still count as hit. The parents' button must have no
    // action at all, so a pulse or wobble under way blocks it.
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
    // The child is chosen before the change of scene is asked for, so the choice already stands
    // when the change begins.
    children::chooseChild(child);
    NativeInterface::hideMoreButton();
    playSoundEffect("btn_play.mp3");
    _choice->press(child);
    SceneFlow::goTo(SceneChange::Play);
}

void MainScreen::switchAgeGroup() {
    playSoundEffect("btn.mp3");
    runPressPulse(_age);
    // 2 becomes 5, and anything else becomes 2.
    AgeGroup = AgeGroup == 2 ? 5 : 2;
    _age->setTexture(ageImage());
}

void MainScreen::openParentalGate() {
    playSoundEffect("btn.mp3");
    // Checked before the pulse, so a resting lock gets only the wobble. The click above sounds in
    // both cases.
    if (GateRest::isResting()) {
        wobbleParentsButton();
        return;
    }
    runPressPulse(_parents);
    // The tag is what makes onTouchesBegan ignore touches for as long as the gate is a child of
    // this screen.
    if (PopUpScene* gate = PopUpScene::create()) addChild(gate, kPopupZOrder, kPopupTag);
    playSoundEffect("popup_in.mp3");
}

// Five turns of 0.08 s, 0.4 s in all, the last back to upright. Further taps on the lock are
// ignored meanwhile, and the clock turns with it as its child.
void MainScreen::wobbleParentsButton() {
    auto turn = [](float degrees) { return engine::RotateTo::create(kWobbleStepSeconds, degrees); };
    _parents->runAction(engine::Sequence::create(turn(kWobbleDegrees), turn(-kWobbleDegrees), turn(kWobbleDegrees),
                                                 turn(-kWobbleDegrees), turn(0)));
}

void MainScreen::switchMusic() {
    playSoundEffect("btn.mp3");
    runPressPulse(_music);
    // Flipped before the picture is chosen and the level applied: musicImage() reads the flag, and
    // apply is told only the channel, not the new state.
    isMusicOn = !isMusicOn;
    _music->setTexture(musicImage());
    SoundLevels::apply(SoundChannel::Music);
}

// One switch for two channels, effects and voice, so both are applied after the flip. The click is
// asked for while the old setting still stands.
void MainScreen::switchSound() {
    playSoundEffect("btn.mp3");
    runPressPulse(_sound);
    isSoundOn = !isSoundOn;
    _sound->setTexture(soundImage());
    SoundLevels::apply(SoundChannel::Sounds);
    SoundLevels::apply(SoundChannel::Voice);
}
