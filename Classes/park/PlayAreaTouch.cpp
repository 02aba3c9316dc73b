// Touching the park itself: on touch-down the panel's close button and the toolbar's reset button;
// on touch-up a tap is tested against the clouds, the vehicles, the boats and then the park items
// in the catalogue's tap order, and the first target that passes reacts. A tap is one finger alone
// that never strayed 10 points from where it went down: each finger keeps its own start, and a
// finger that shared the screen with another (a pinch, also one whose fingers lift one by one)
// never taps. Reactions lock themselves out without timers: a raining cloud is not fully
// opaque, a boat on its trip runs two actions, a burst cloud is hidden, an item is passed over
// while its own picker is open.

#include "park/PlayArea.h"

#include "GameConstants.h"
#include "effects/CustomActions.h"
#include "effects/EffectHelpers.h"
#include "engine/action/Actions.h"
#include "engine/input/Touch.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/platform/Device.h"
#include "engine/scene/Sprite.h"
#include "park/HitDetectHelper.h"

namespace {

constexpr float kTapSlop = 10;  // points: a touch that moves this far is a drag
constexpr uint8_t kOpaque = 255;
constexpr uint8_t kRainingOpacity = 253;  // a raining cloud, not tappable until the rain ends
constexpr float kRainSeconds = 2;
constexpr float kBoatTripLegSeconds = 5;
constexpr int kWhiteCloudTag = 1;
constexpr int kOverItemsZ = 99;
constexpr int kBehindCloudZ = -1;
constexpr float kVibrateSeconds = 0.4f;
constexpr float kBounceStepSeconds = 0.1f;

// Scenery reacts only while it is drawn as it is at rest.
bool isRestingScenery(const engine::Sprite* sprite) { return sprite->isVisible() && sprite->getOpacity() == kOpaque; }

// Cars drive and boats bob with one action each; a second one is a trip under way.
bool runsOnlyItsOwnMotion(const engine::Sprite* sprite) { return sprite->getNumberOfRunningActions() == 1; }

bool hits(engine::Sprite* sprite, engine::Touch* touch) { return HitDetectHelper::hitTest(sprite, touch, 0, 0); }

// Squash and settle at the park's item scale.
engine::Action* itemBounce(float k) {
    return engine::Sequence::create(engine::ScaleTo::create(kBounceStepSeconds, 1.2f * k, 0.9f * k),
                                    engine::ScaleTo::create(kBounceStepSeconds, 0.85f * k, k),
                                    engine::ScaleTo::create(kBounceStepSeconds, k, k));
}

engine::Vec2 pointOfContent(const engine::Node* node, catalogue::Anchor fraction) {
    const engine::Size size = node->getContentSize();
    return engine::Vec2(size.width * fraction.x, size.height * fraction.y);
}

}  // namespace

bool PlayArea::ignoresTouches() const {
    return getChildByTag(kParkPopupTag) != nullptr || previewMode || isHelpVideoShowing();
}

bool PlayArea::onTouchesBegan(engine::Touch* touch, engine::Event*) {
    if (ignoresTouches()) return false;
    const engine::Vec2 p = convertTouchToNodeSpace(touch);
    touchStarts[touch->getId()] = TouchStart{p};
    closePickerIfCloseButtonTouched(p);
    if (resetCheck(p)) {
        touchStarts.erase(touch->getId());
        return false;
    }
    return true;
}

// Dragging the park belongs to the pan-and-zoom layer; here a finger only loses its tap once it
// strays from where it went down, also if it comes back.
void PlayArea::onTouchesMoved(engine::Touch* touch, engine::Event*) {
    auto start = touchStarts.find(touch->getId());
    if (start == touchStarts.end()) return;
    if (start->second.point.distance(convertTouchToNodeSpace(touch)) >= kTapSlop) start->second.moved = true;
}

void PlayArea::onTouchesEnded(engine::Touch* touch, engine::Event*) {
    auto found = touchStarts.find(touch->getId());
    if (found == touchStarts.end()) return;
    const TouchStart start = found->second;
    touchStarts.erase(found);
    if (ignoresTouches()) return;
    if (!isTap(touch, start)) return;
    if (panelLayer->getNumberOfRunningActions() > 0) return;  // the panel is sliding
    if (tapsCloud(touch) || tapsCar(touch) || tapsBoat(touch)) return;
    tapsParkItem(touch);
}

bool PlayArea::isTap(const engine::Touch* touch, const TouchStart& start) const {
    return !touch->isPartOfMultiTouch() && !start.moved &&
           start.point.distance(convertTouchToNodeSpace(touch)) < kTapSlop;
}

bool PlayArea::tapsCloud(engine::Touch* touch) {
    for (engine::Sprite* cloud : clouds) {
        if (!isRestingScenery(cloud) || !hits(cloud, touch)) continue;
        if (cloud->getTag() == kWhiteCloudTag)
            burstCloud(cloud);
        else
            rainFrom(cloud);
        return true;
    }
    return false;
}

void PlayArea::burstCloud(engine::Sprite* cloud) {
    engine::Device::vibrate(kVibrateSeconds);
    playSoundEffect("normal_clouds.mp3");
    cloud->setVisible(false);  // back when its drift starts the next pass
    engine::ParticleSystem* blast =
        AddParticle(layerMap, "CloudBlast.plist", cloud->getPosition(), false, true, kOverItemsZ);
    blast->setScale(mapXfactor());
}

void PlayArea::rainFrom(engine::Sprite* cloud) {
    runAction(SoundAction::create("rain_cloud.mp3", kRainSeconds, 1));
    cloud->runAction(engine::Sequence::create(engine::FadeTo::create(0, kRainingOpacity),
                                              engine::DelayTime::create(kRainSeconds),
                                              engine::FadeTo::create(0, kOpaque)));
    // The drops are the cloud's child, behind it, and keep falling under it as it drifts.
    engine::ParticleSystem* rain = AddParticle(
        cloud, "CloudRain.plist", pointOfContent(cloud, catalogue::kCentreAnchor), false, true, kBehindCloudZ);
    rain->setPositionType(engine::ParticleSystem::PositionType::RELATIVE);
}

bool PlayArea::tapsCar(engine::Touch* touch) {
    for (int i = 0; i < kCarCount; ++i) {
        engine::Sprite* car = cars[i];
        if (!isRestingScenery(car) || !runsOnlyItsOwnMotion(car) || !hits(car, touch)) continue;
        playSoundEffect(catalogue::scenery::kCarHorns[i]);
        return true;
    }
    return false;
}

bool PlayArea::tapsBoat(engine::Touch* touch) {
    for (int i = 0; i < kBoatCount; ++i) {
        engine::Sprite* boat = boats[i];
        if (!isRestingScenery(boat) || !runsOnlyItsOwnMotion(boat) || !hits(boat, touch)) continue;
        playSoundEffect(catalogue::scenery::kBoatHorn);
        const catalogue::scenery::Boat& data = catalogue::scenery::kBoats[i];
        if (data.takesTrip) {
            const engine::Vec2 trip(data.trip.x * mapXfactor(), data.trip.y * mapXfactor());
            boat->runAction(engine::Sequence::create(engine::MoveBy::create(kBoatTripLegSeconds, trip),
                                                     engine::MoveBy::create(kBoatTripLegSeconds, -trip)));
        }
        return true;
    }
    return false;
}

bool PlayArea::passesTap(const catalogue::Category& category, engine::Sprite* sprite, engine::Touch* touch) const {
    if (category.tap.skippedWhileOwnPickerOpen && selectedCategory == category.number) return false;
    if (sprite->getOpacity() != kOpaque) return false;
    if (category.tap.hitTest == catalogue::HitTest::BoundingBox)
        return sprite->getBoundingBox().containsPoint(layerMap->convertTouchToNodeSpace(touch));
    return hits(sprite, touch);
}

bool PlayArea::tapsParkItem(engine::Touch* touch) {
    for (const catalogue::PieceRange& pieces : catalogue::tapOrder()) {
        const catalogue::Category& category = catalogue::category(pieces.category);
        for (int piece = pieces.firstPiece; piece <= pieces.lastPiece; ++piece) {
            engine::Sprite* sprite = parkSprite({category.number, piece});
            if (!sprite || !passesTap(category, sprite, touch)) continue;
            reactToItemTap(category, sprite);
            return true;
        }
    }
    return false;
}

void PlayArea::reactToItemTap(const catalogue::Category& category, engine::Sprite* sprite) {
    const catalogue::TapReaction& tap = category.tap;
    if (tap.bounces) sprite->runAction(itemBounce(itemScale));
    if (tap.particle)
        AddParticle(sprite, tap.particle, pointOfContent(sprite, catalogue::contentFraction(tap.particleSpot)), false,
                    true, kOverItemsZ);
    playSoundEffect("btn_game.mp3");
    openPicker(category.number);  // shows the thumbnails of its picker category
}
