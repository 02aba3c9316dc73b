// The park map: background, wind, boats, cars, butterfly, clouds, every park sprite restored to the
// saved design, the fountain's water, swaying trees, and the pan-and-zoom layer that holds it all.

#include "park/PlayArea.h"

#include <algorithm>
#include <string>

#include "DesignFrame.h"
#include "effects/EffectHelpers.h"
#include "engine/action/Actions.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/scene/Sprite.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "park/HueManger.h"
#include "park/PanZoomLayer.h"
#include "platform/NativeInterface.h"

namespace {

// Builds the park map on one layer and hangs that layer in a pan-and-zoom parent. Map points
// become layer points through the transform of a hidden frame sprite, so the layer and that frame
// have to exist before boats, routes, background, butterfly or park sprites are placed. Park
// sprites come from the catalogue in its build order and then take on the stored variant and tint.
// Fitting to a window comes last, because it needs the frame, the background and the fountain's
// water; it rescales the layer as a whole instead of placing its children again.
constexpr int kSceneryZ = 100;  // boats, butterfly, clouds: over the park
constexpr int kCarZ = -99;      // cars drive under the park items, over the background
constexpr int kBackgroundZ = -100;
constexpr int kWindZ = 99;
constexpr int kMapFrameZ = 11100;
constexpr float kCarLegSeconds = 5;
// Only a reservation: a longer route still fits, at the cost of a reallocation.
constexpr int kRouteCapacity = 200;

constexpr float kStraightenSeconds = 3;  // after a sway's lean

engine::Vec2 toVec2(const catalogue::MapPoint& p) { return engine::Vec2(p.x, p.y); }

// Moves to points 1..4 of a route in turn.
std::vector<engine::FiniteTimeAction*> driveAlong(const std::vector<engine::Vec2>& route) {
    std::vector<engine::FiniteTimeAction*> legs;
    // Starts at 1 because the car already stands on point 0; an empty route gives no legs. Each
    // leg lasts the same time whatever its length, so a car moves faster between points that lie
    // further apart.
    for (size_t i = 1; i < route.size(); ++i) legs.push_back(engine::MoveTo::create(kCarLegSeconds, route[i]));
    return legs;
}

// The two waits of cars sharing a route must add up to the same total, or their spacing would
// drift from cycle to cycle. On route A 0 + 5 equals 5 + 0, on route B 10 + 5 equals 15 + 0; four
// legs of 5 s add 20 s to each.
struct CarCycle {
    float waitBefore;  // at the start of each cycle
    bool routeA;
    float waitAfter;  // at the end of each cycle
};
// Car 2 follows car 1 5 s behind (25 s cycles); cars 3 and 4 the same on route B (35 s cycles).
constexpr CarCycle kCarCycles[PlayArea::kCarCount] = {{0, true, 5}, {5, true, 0}, {10, false, 5}, {15, false, 0}};

}  // namespace

engine::Vec2 PlayArea::mapToLayer(const catalogue::MapPoint& point) const {
    // The result is in layerMap's own coordinates, so zooming or refitting the layer does not
    // change it. Moving or rescaling mapFrame would change every later conversion, while nodes
    // already placed would stay where they are.
    return mapFrame->getNodeToParentTransform().transformPoint(toVec2(point));
}

// Divides the layer's scale out again: at a layer scale of 2 this is half of Xfactor(), which the
// layer then doubles.
float PlayArea::mapXfactor() const { return Xfactor() / layerMap->getScaleX(); }

float PlayArea::waterScale() const {
    // The water should follow the window's width, but it hangs under layerMap and inherits its
    // scale, hence the second division. The value goes stale whenever the layer is rescaled.
    return engine::Director::getInstance()->getWinSize().width / catalogue::kMapSize.x / layerMap->getScaleX();
}

engine::Sprite* PlayArea::parkSprite(catalogue::SpriteRef sprite) const {
    const std::vector<engine::Sprite*>& sprites = spritesOf(sprite.category);
    // Pieces count from 1. An unknown category yields an empty list, so it ends in null here too;
    // callers must expect null.
    if (sprite.piece < 1 || sprite.piece > static_cast<int>(sprites.size())) return nullptr;
    return sprites[sprite.piece - 1];
}

const std::vector<engine::Sprite*>& PlayArea::spritesOf(int category) const {
    // Static, because the function returns a reference that has to outlive the call.
    static const std::vector<engine::Sprite*> none;
    return catalogue::isCategoryNumber(category) ? categorySprites[category - 1] : none;
}

HueManger* PlayArea::hueManagerOf(int category) const {
    // The caller only borrows the manager; hueManagers keeps ownership.
    return catalogue::isCategoryNumber(category) ? hueManagers[category - 1].get() : nullptr;
}

void PlayArea::createLayerMap() {
    layerMap = engine::Layer::create();
    layerMap->setContentSize(engine::Size(kDesignSize.width * Xfactor(), kDesignSize.height * Yfactor()));
}

void PlayArea::createWind() {
    engine::ParticleSystem* wind = AddParticle(
        layerMap, "WindBg.plist",
        engine::Vec2(catalogue::kMapSize.x * mapScale.x, catalogue::kMapSize.y / 2 * mapScale.y), false, false, kWindZ);
    wind->setScale(mapScale.y);
}

void PlayArea::createMapFrame() {
    mapFrame = createSprite(layerMap, "white1.png", engine::Vec2(1600 * mapScale.x, 1000 * mapScale.y), 0, kMapFrameZ);
    mapFrame->setScale(itemScale);
    // Hiding affects drawing only: the frame's transform still serves mapToLayer, and its position
    // serves as the map's centre in fitMapToWindow and createPanZoomLayer.
    mapFrame->setVisible(false);
}

void PlayArea::createBoats() {
    for (int i = 0; i < kBoatCount; ++i) {
        const std::string file = engine::stringFormat("boat_%d.png", i + 1);
        boats[i] = createSprite(layerMap, file, mapToLayer(catalogue::scenery::kBoats[i].position), 0, kSceneryZ);
        boats[i]->setScale(itemScale);
        // The same distance down and up, so a boat is back at its start every 6 s and does not
        // wander off.
        const float bob = 10 * Yfactor();
        boats[i]->runAction(engine::RepeatForever::create(engine::Sequence::create(
            engine::MoveBy::create(3, engine::Vec2(0, -bob)), engine::MoveBy::create(3, engine::Vec2(0, bob)))));
    }
}

void PlayArea::createCars() {
    for (int i = 0; i < kCarCount; ++i) {
        // The position is provisional; driveCars puts each car on the first point of its route.
        cars[i] = createSprite(layerMap, engine::stringFormat("car_%d.png", i + 1), engine::Vec2(), 0, kCarZ);
        cars[i]->setScale(itemScale);
    }
}

void PlayArea::createCarRoutes() {
    // Pairs of pointers, so that the loop fills the member paths and not copies. Points are
    // appended without clearing, and driveCars reads the first one, so this runs once and before
    // it.
    for (auto [path, route] : {std::pair{&carPathA, &catalogue::scenery::kCarRouteA},
                               std::pair{&carPathB, &catalogue::scenery::kCarRouteB}}) {
        path->reserve(kRouteCapacity);
        for (const catalogue::MapPoint& point : *route) path->push_back(mapToLayer(point));
    }
}

void PlayArea::driveCars() {
    for (int i = 0; i < kCarCount; ++i) {
        const CarCycle& cycle = kCarCycles[i];
        const std::vector<engine::Vec2>& route = cycle.routeA ? carPathA : carPathB;
        std::vector<engine::FiniteTimeAction*> steps;
        if (cycle.waitBefore > 0) steps.push_back(engine::DelayTime::create(cycle.waitBefore));
        steps.push_back(engine::Show::create());
        for (engine::FiniteTimeAction* leg : driveAlong(route)) steps.push_back(leg);
        // Hidden before it is placed back at the start, so the jump is not seen; Show reveals the
        // car again in the next cycle, after any waitBefore.
        steps.push_back(engine::Hide::create());
        steps.push_back(engine::Place::create(route.front()));
        if (cycle.waitAfter > 0) steps.push_back(engine::DelayTime::create(cycle.waitAfter));
        // The first cycle has no Place before it, so its first leg would otherwise begin at the
        // layer's origin.
        cars[i]->setPosition(route.front());
        cars[i]->runAction(engine::RepeatForever::create(engine::Sequence::create(steps)));
    }
}

void PlayArea::createBackground() {
    background = createSprite(layerMap, "bg.jpg", mapToLayer({1600, 1000}), 0, kBackgroundZ);
    background->setScale(itemScale);
}

void PlayArea::createButterfly() {
    butterfly = engine::SkeletonAnimation::createWithJsonFile("butterfly.json", "butterfly.atlas", 1.0f);
    butterfly->setPosition(mapToLayer({0, 0}));
    butterfly->setScale(itemScale);
    layerMap->addChild(butterfly, kSceneryZ);
    butterfly->setVisible(true);
    butterfly->setAnimation(0, "animation1", true);
    butterfly->setSkin(engine::stringFormat("b%d", engine::randomInt(1, 3)));
}

void PlayArea::createClouds() {
    for (int i = 1; i <= kCloudCount; ++i) {
        const bool white = i <= 3;
        const char* pattern = white ? "cloud_1_%d.png" : "cloud_2_%d.png";
        const std::string file = engine::stringFormat(pattern, engine::randomInt(1, 2));
        // The start is chosen as a point in the window and converted into the layer's coordinates,
        // as the cloud is a child of the layer.
        const engine::Vec2 start = layerMap->convertToNodeSpace(designPoint(1100, float(engine::randomInt(600, 730))));
        engine::Sprite* cloud = createSprite(layerMap, file, start, white ? 1 : 2, kSceneryZ);
        cloud->setScale(Xfactor(), Xfactor());
        // The drift to the left and the instant move back cancel out, so each round starts from
        // the same spot. Duration is drawn once per cloud and kept for all its rounds; the wait of
        // 15 s times i, 15 s for the first cloud and 45 s for the third, also recurs each round.
        const float drift = 1200 * Xfactor();
        const float seconds = float(engine::randomInt(25, 45));
        cloud->runAction(engine::RepeatForever::create(engine::Sequence::create(
            engine::DelayTime::create(15.0f * i), engine::MoveBy::create(seconds, engine::Vec2(-drift, 0)),
            engine::Hide::create(), engine::MoveBy::create(0, engine::Vec2(drift, 0)), engine::Show::create())));
        clouds[i - 1] = cloud;
    }
}

void PlayArea::createParkSprites() {
    // Every list gets its full length first, because the build order is free to fill pieces by
    // index in any sequence. Until a piece is built, parkSprite returns null for it.
    for (const catalogue::Category& category : catalogue::categories())
        categorySprites[category.number - 1].assign(category.pieces.size(), nullptr);
    for (const catalogue::SpriteRef& ref : catalogue::buildOrder()) {
        engine::Sprite* sprite = createParkSprite(ref);
        categorySprites[ref.category - 1][ref.piece - 1] = sprite;
        restoreSavedDesign(ref, sprite);
        // fitMapToWindow uses fountainWater without a null check, so this has to have happened
        // before createPanZoomLayer runs.
        if (catalogue::category(ref.category).hasFountainWater) createFountainWater();
    }
}

engine::Sprite* PlayArea::createParkSprite(catalogue::SpriteRef ref) {
    const catalogue::Piece& piece = catalogue::piece(ref);
    // Always starts with variant 1; restoreSavedDesign swaps the texture if another one is stored.
    engine::Sprite* sprite = engine::Sprite::create(catalogue::parkImageName(ref, 1));
    layerMap->addChild(sprite);
    sprite->setAnchorPoint(engine::Vec2(piece.anchor.x, piece.anchor.y));
    sprite->setPosition(mapToLayer(piece.position));
    sprite->setScale(itemScale);
    sprite->setLocalZOrder(piece.z);
    if (piece.mirrored) sprite->setFlippedX(true);
    return sprite;
}

void PlayArea::restoreSavedDesign(catalogue::SpriteRef ref, engine::Sprite* sprite) {
    const int variant = shownVariant(ref.category);
    // Variant 1 is already on the sprite, so only 2 and above need a new texture.
    if (variant >= 2) sprite->setTexture(catalogue::parkImageName(ref, variant));
    if (!catalogue::restoresTintAtLoad(ref.category, variant)) return;
    const float angle = catalogue::hueAngleDegrees(shownHue(ref.category));
    // The manager is used unchecked, so hueManagers must be filled before the park sprites are
    // created.
    sprite->setGLProgramState(hueManagers[ref.category - 1]->getHueGLProgramState(angle));
}

int PlayArea::shownVariant(int category) {
    const int stored = NativeInterface::GetItemNumber(category);
    bool fellBack = false;
    const int shown = catalogue::variantToShow(category, stored, &fellBack);
    // Asked again for every piece of a category, hence the flag that limits the log to one line.
    // The flags are indexed by the category number itself, while categorySprites and hueManagers
    // use the number minus 1.
    if (fellBack && !variantReported[category]) {
        variantReported[category] = true;
        engine::log("ItemNo%d holds %d, which the park cannot show: showing variant 1", category, stored);
    }
    return shown;
}

float PlayArea::shownHue(int category) {
    const float stored = NativeInterface::GetHUEPercentage(category);
    bool fellBack = false;
    const float shown = catalogue::hueToApply(stored, &fellBack);
    if (fellBack && !hueReported[category]) {
        hueReported[category] = true;
        engine::log("ItemNoHUE%d holds %f, which is no tint: applying 0", category, double(stored));
    }
    return shown;
}

void PlayArea::createFountainWater() {
    fountainWater = AddParticle(layerMap, "Fountain1.plist", engine::Vec2(), false, false, 0);
    fountainWater->setScale(waterScale());
    fountainWater->setPositionType(engine::ParticleSystem::PositionType::RELATIVE);
    fountainWater->setLocalZOrder(catalogue::fountain().pieces.front().z);
    placeFountainWater();
}

void PlayArea::placeFountainWater() {
    // The spout's place depends on the variant shown, so the water has to be placed again when the
    // fountain's variant changes.
    const int variant = shownVariant(catalogue::fountain().number);
    fountainWater->setPosition(mapToLayer(catalogue::scenery::fountainSpout(variant)));
}

void PlayArea::swayTrees() {
    for (const catalogue::Category& category : catalogue::categories()) {
        const catalogue::Sway& sway = category.sway;
        if (sway.degrees == 0) continue;
        // Each sprite gets its own action. RotateTo aims at absolute angles, so the tree returns
        // to exactly 0 and no error builds up.
        for (engine::Sprite* sprite : spritesOf(category.number))
            sprite->runAction(engine::RepeatForever::create(
                engine::Sequence::create(engine::RotateTo::create(sway.leanSeconds, sway.degrees),
                                         engine::RotateTo::create(kStraightenSeconds, 0))));
    }
}

// The map's centre at the window's centre, unzoomed (as far as the ground allows).
void PlayArea::createPanZoomLayer() {
    panZoomLayer = PanZoomLayer::create();
    addChild(panZoomLayer);
    panZoomLayer->addChild(layerMap);
    // Has to come before lookAt, which reads the layer's scale and position set here, as well as
    // the zoom set on the next line.
    fitMapToWindow();
    panZoomLayer->setScale(1.0f);
    lookAt(mapFrame->getPosition());
}

// The map keeps the coordinates it was built with: a park built for the window's size would only
// be larger or smaller and moved, so the whole layer is scaled and moved instead, and the cars'
// routes, the boats' bobbing and every animation under way on it stay as they are. The pan bounds
// are the part of the window that the ground covers (the whole window in a landscape window up to
// a little wider than 16:9, where the park stands still unzoomed), and the smallest zoom is the one
// at which the ground still fills the window, so no window shows an edge of the ground.
void PlayArea::fitMapToWindow() {
    const engine::Size window = engine::Director::getInstance()->getWinSize();
    const engine::Vec2 scaleNow(window.width / catalogue::kMapSize.x, window.height / catalogue::kMapSize.y);
    // One factor for both axes keeps the proportions. With window scales of 0.6 and 0.4 and an
    // itemScale of 0.5, k is 0.5 / 0.5 = 1.
    const float k = (scaleNow.x + scaleNow.y) / 2 / itemScale;
    const engine::Vec2 centreNow(catalogue::kMapSize.x / 2 * scaleNow.x, catalogue::kMapSize.y / 2 * scaleNow.y);
    // Chosen so that the frame's position times k plus this offset lands on the window's centre.
    const engine::Vec2 offset = centreNow - mapFrame->getPosition() * k;

    // The box is in layerMap's coordinates and does not include the layer's own scale, so k and
    // offset carry it into the window. The clamps then cut it to the window: ground from -50 to
    // 1000 in a window 1200 wide gives left 0, right 1000 and a seen width of 1000.
    const engine::Rect ground = background->getBoundingBox();
    const float left = std::max(0.0f, ground.getMinX() * k + offset.x);
    const float right = std::min(window.width, ground.getMaxX() * k + offset.x);
    const float bottom = std::max(0.0f, ground.getMinY() * k + offset.y);
    const float top = std::min(window.height, ground.getMaxY() * k + offset.y);
    const engine::Size seen(right - left, top - bottom);

    layerMap->setScale(k);
    // Subtracting the corner makes the covered part start at the pan layer's origin.
    layerMap->setPosition(offset - engine::Vec2(left, bottom));
    fountainWater->stopAllActions();  // a pop would end at the old scale
    // Must follow setScale(k), as waterScale divides by the layer's current scale.
    fountainWater->setScale(waterScale());
    panZoomLayer->setContentSize(window);
    panZoomLayer->SetPanBoundsRect(engine::Rect(-seen.width / 2, -seen.height / 2, seen.width, seen.height));
    panZoomLayer->SetMaxScale(3.0f);
    // Never below 1. With 1000 of 1200 covered in width and the full height covered, the result is
    // 1.2, just enough to stretch the ground across the window.
    panZoomLayer->SetMinScale(std::max({1.0f, window.width / seen.width, window.height / seen.height}));
}

void PlayArea::lookAt(const engine::Vec2& layerPoint) {
    const engine::Size window = getContentSize();
    // The point first goes through the layer's scale and position, then is multiplied by the zoom.
    // In a window 1000 wide, a point at 700 with zoom 2 gives 500 - 1400 = -900 as the x position.
    const engine::Vec2 onPanZoom = layerMap->getNodeToParentTransform().transformPoint(layerPoint);
    panZoomLayer->setPosition(engine::Vec2(window.width / 2, window.height / 2) - onPanZoom * panZoomLayer->getScale());
}
