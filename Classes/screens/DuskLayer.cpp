/*
 * Builds the dusk scene from five sprites, lays it out for the window and answers touches. Placing
 * comes before animating, both in init and after a resize, because the bob takes its height and
 * its starting point from the placed moon. Two scheduled callbacks run beside the actions: one
 * adds up the clock that spaces the tap sounds, the other lowers the music and then unschedules
 * itself. Touches are turned down while the grown-ups' popup shows on the parent screen, and
 * otherwise end here.
 */
#include "screens/DuskLayer.h"

#include <memory>

#include "ChildLock.h"
#include "DesignFrame.h"
#include "effects/EffectHelpers.h"
#include "engine/action/Actions.h"
#include "engine/action/Eases.h"
#include "engine/audio/AudioEngine.h"
#include "engine/input/Touch.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Sprite.h"

namespace {

// The moon's centre among the stars, in the stars' picture (design units from its top left).
const engine::Vec2 kMoonAmongStars(860, 118);
const AnchoredPoint kParentsPlace{Anchor::TopLeft, {119.96f, 712}};  // where the title screen has it
constexpr float kArtScale = 0.5f;                                    // the moon, the sun and the button are drawn at 2x
constexpr float kStarsDim = 0.65f;                                   // the stars' faintest, of their full opacity
constexpr float kBreathSeconds = 3;
constexpr float kBobSeconds = 4;
constexpr float kBobHeight = 10;  // design units
// Marks the endless actions, so that they can be stopped without stopping a fade-in on the same
// sprite.
constexpr int kIdleTag = 7;

bool isOnTheGrownUpsScreen(const engine::Node* layer) {
    // The parent is null until the layer is added to a screen; that counts as no popup.
    const engine::Node* screen = layer->getParent();
    return screen && ChildLock::showsGrownUpsPopup(screen);
}

}  // namespace

DuskLayer* DuskLayer::create() { return engine::createWith(new DuskLayer(), &DuskLayer::init); }

bool DuskLayer::init() {
    if (!Layer::init()) return false;
    _veil = engine::Sprite::create("dusk_tint.png");
    _stars = engine::Sprite::create("dusk_stars.png");
    _moon = engine::Sprite::create("dusk_moon.png");
    _sun = engine::Sprite::create("dusk_sleeping_sun.png");
    _parents = engine::Sprite::create("btn_for_parent.png");
    for (engine::Sprite* picture : {_veil, _stars, _moon, _sun, _parents}) {
        addChild(picture);
        picture->setOpacity(0);
        picture->runAction(engine::FadeIn::create(kFadeSeconds));
    }
    // Anchored at its top left corner, the picture can be pinned to the window's top edge and
    // grows downwards and to the right when scaled.
    _stars->setAnchorPoint(engine::Vec2(0, 1));
    placeNodes();
    startAnimations();
    fadeMusicOut();
    schedule([this](float dt) { _clock += dt; }, 0, "duskClock");

    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](engine::Touch* touch, engine::Event* event) { return onTouchBegan(touch, event); };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
    return true;
}

void DuskLayer::onWindowResized(const engine::Size& windowSize) {
    setContentSize(windowSize);
    placeNodes();
    startAnimations();
    Layer::onWindowResized(windowSize);
}

// The veil covers the window; the stars hang from its top edge across its width, the moon where
// the stars leave room for it; the sun sleeps in the middle at the canvas's scale; the lock stands
// where the title has it.
void DuskLayer::placeNodes() {
    const DesignFrame frame = DesignFrame::ofWindow();
    const engine::Size window = frame.window();
    _veil->setPosition(frame.centre());
    // Each axis has its own scale, so the veil fills the window whatever its proportions.
    _veil->setScale(window.width / _veil->getContentSize().width, window.height / _veil->getContentSize().height);
    const engine::Size stars = _stars->getContentSize();
    const float starsScale = window.width / stars.width;
    _stars->setPosition(0, window.height);
    _stars->setScale(starsScale);
    // The stars must already have their position and scale, as their transform carries the moon's
    // point into the layer. The y is flipped because kMoonAmongStars counts down from the top: at
    // a stars' scale of 0.5 the moon stands at x 430, 59 below the window's top.
    _moon->setPosition(_stars->getNodeToParentTransform().transformPoint(
        engine::Vec2(kMoonAmongStars.x, stars.height - kMoonAmongStars.y)));
    _moon->setScale(kArtScale * starsScale);
    _sun->setPosition(frame.centre());
    _sun->setScale(kArtScale * frame.fit());
    // Kept in a field because openGate's press animation has to return the button to this size.
    _buttonScale = frame.controlScale({boxAt(kParentsPlace, _parents->getContentSize())});
    _parents->setPosition(frame.place(kParentsPlace, _buttonScale));
    _parents->setScale(_buttonScale);
}

// The stars breathe and the moon bobs once the fade-in is over; a new window size starts them
// again from their places.
void DuskLayer::startAnimations() {
    _stars->stopActionByTag(kIdleTag);
    _moon->stopActionByTag(kIdleTag);
    // 255 * 0.65 is 165.75, cut to 165.
    const auto dim = static_cast<uint8_t>(255 * kStarsDim);
    engine::Action* breathe = engine::Sequence::create(
        engine::DelayTime::create(kFadeSeconds),
        engine::RepeatForever::create(engine::Sequence::create(engine::FadeTo::create(kBreathSeconds, dim),
                                                               engine::FadeTo::create(kBreathSeconds, 255))));
    breathe->setTag(kIdleTag);
    _stars->runAction(breathe);
    // The moon's scale holds kArtScale, so dividing by it leaves the stars' scale: at 1.2 the moon
    // rises 12 units, and the second half brings it back by the same amount.
    const engine::Vec2 bob(0, kBobHeight * _moon->getScale() / kArtScale);
    engine::Action* bobbing = engine::RepeatForever::create(
        engine::Sequence::create(engine::EaseInOut::create(engine::MoveBy::create(kBobSeconds / 2, bob), 2),
                                 engine::EaseInOut::create(engine::MoveBy::create(kBobSeconds / 2, -bob), 2)));
    bobbing->setTag(kIdleTag);
    _moon->runAction(bobbing);
}

void DuskLayer::fadeMusicOut() {
    auto* audio = engine::AudioEngine::getInstance();
    const float start = audio->getBackgroundMusicVolume();
    // Shared, so that the count lives on between calls, and in copies of the callback too.
    auto elapsed = std::make_shared<float>(0);
    schedule(
        [this, start, elapsed](float dt) {
            *elapsed += dt;
            auto* music = engine::AudioEngine::getInstance();
            if (*elapsed < kFadeSeconds) {
                // Falls in a straight line from the volume found at the start: after 1 of the 2
                // seconds it is half of that.
                music->setBackgroundMusicVolume(start * (1 - *elapsed / kFadeSeconds));
                return;
            }
            music->stopBackgroundMusic();
            unschedule("musicFade");
        },
        0, "musicFade");
}

bool DuskLayer::onTouchBegan(engine::Touch* touch, engine::Event*) {
    // Returning false leaves the touch unclaimed, so this listener doesn't swallow it and the
    // popup can have it.
    if (isOnTheGrownUpsScreen(this)) return false;
    if (_parents->getBoundingBox().containsPoint(convertTouchToNodeSpace(touch))) {
        openGate();
        return true;
    }
    // A silent tap leaves _lastSound alone, so steady quick tapping still sounds now and then: of
    // taps at 1.0, 1.5 and 1.9 seconds the first and the last are heard. _lastSound starts at
    // -kQuietSeconds, so the very first tap sounds too.
    if (_clock - _lastSound >= kQuietSeconds) {
        _lastSound = _clock;
        playSoundEffect(kTapSound);
    }
    return true;
}

void DuskLayer::openGate() {
    // Covers the button's own fade-in as well as its press animation, so the gate can't be opened
    // in the first two seconds, nor twice by a double tap.
    if (_parents->getNumberOfRunningActions() > 0) return;
    playSoundEffect("btn.mp3");
    _parents->runAction(engine::Sequence::create(engine::ScaleTo::create(0.3f, 0.9f * _buttonScale),
                                                 engine::ScaleTo::create(0.3f, _buttonScale)));
    ChildLock::openGateOverScreen();
}
