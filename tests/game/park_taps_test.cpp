// Touching the park: taps on every row of the item table, the 10-point tap rule, the guards, the
// order that settles overlaps (an item whose picker is open passes the tap on, a transparent part
// lets it through, playground part 3 takes its whole rectangle, lamp 1 never reacts), and the
// scenery: bursting and raining clouds, horns, boat trips. Every point is found on the real
// generated art through the sprites' own transforms.
// ctest-labels: threads

#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "GameConstants.h"
#include "engine/action/Actions.h"
#include "engine/platform/Device.h"
#include "park_touching.h"

using namespace park_touching;

namespace {

// Vehicles move on while a finger taps; two points either way is enough.
const Search kMoving{2, {}, true};

// The generated emitters' art, by plist.
std::string particleArtOf(const char* plist) {
    static const std::map<std::string, std::string> art = {{"TapParticle.plist", "particle_star.png"},
                                                           {"Leafs.plist", "particle_leaf.png"}};
    return art.at(plist);
}

class ParkTaps : public ParkTest {
protected:
    engine::Vec2 onlyOn(int category, int piece = 1) {
        const auto point = pointOnlyOn(park, sprite(category, piece));
        EXPECT_TRUE(point) << "no point on category " << category << " piece " << piece << " alone";
        return point.value_or(engine::Vec2(-100, -100));
    }
    void closePicker() {
        harness.tap(onScreen(park->getCloseButton()));
        harness.advance(0.5f);
    }
    // Taps, then lets the panel come to rest so that the next tap counts.
    void tapAndSettle(const engine::Vec2& point) {
        harness.tap(point);
        harness.advance(0.55f);
    }
    bool played(const std::string& file) {
        for (const std::string& effect : harness.audio().effectFiles())
            if (effect == file) return true;
        return false;
    }
};

TEST_F(ParkTaps, EveryRowOfTheItemTableSelectsOpensBouncesAndDropsItsParticle) {
    const float k = park->getItemScale();
    int groupNumber = 0;
    for (const catalogue::PieceRange& group : catalogue::tapOrder()) {
        ++groupNumber;
        const catalogue::Category& category = catalogue::category(group.category);
        const catalogue::TapReaction& tap = category.tap;
        if (group.category == 13) continue;  // flower bed 7 stands outside the map
        // The first and the last piece of the group that has a point of its own (some pieces
        // stand wholly under others); the point is found just before the tap, as the scenery
        // drifts on.
        const auto ownPoint = [&](int piece) {
            auto point = pointOnlyOn(park, sprite(group.category, piece));
            if (!point && park->getSelectedCategory() != 0) {  // it may stand under the open panel
                closePicker();
                point = pointOnlyOn(park, sprite(group.category, piece));
            }
            return point;
        };
        const auto hasOwnPoint = [&](int piece) { return ownPoint(piece).has_value(); };
        int first = group.firstPiece, last = group.lastPiece;
        while (first <= group.lastPiece && !hasOwnPoint(first)) ++first;
        while (last > first && !hasOwnPoint(last)) --last;
        ASSERT_LE(first, group.lastPiece) << "group " << groupNumber << ", category " << group.category;
        for (int piece : first == last ? std::vector<int>{first} : std::vector<int>{first, last}) {
            const std::string what = "group " + std::to_string(groupNumber) + ", category " +
                                     std::to_string(group.category) + " piece " + std::to_string(piece);
            engine::Sprite* target = sprite(group.category, piece);
            const auto point = ownPoint(piece);
            ASSERT_TRUE(point) << what;
            harness.audio().clear();
            const size_t childrenBefore = target->getChildrenCount();
            harness.tap(*point);
            harness.step(2);
            EXPECT_EQ(park->getSelectedCategory(), group.category) << what;
            EXPECT_EQ(shownPickers(park), std::vector<int>{category.pickerCategory}) << what;
            EXPECT_EQ(harness.audio().effectFiles(), std::vector<std::string>{"btn_game.mp3"}) << what;
            EXPECT_EQ(target->getScaleX() > k && target->getScaleY() < k, tap.bounces) << what;
            if (tap.particle) {
                const auto particles = particlesWithArt(target, particleArtOf(tap.particle));
                ASSERT_EQ(particles.size(), 1u) << what;
                const catalogue::Anchor spot = catalogue::contentFraction(tap.particleSpot);
                const engine::Size size = target->getContentSize();
                EXPECT_EQ(particles[0]->getPosition(), engine::Vec2(size.width * spot.x, size.height * spot.y)) << what;
                EXPECT_EQ(particles[0]->getLocalZOrder(), 99) << what;
                EXPECT_TRUE(particles[0]->isAutoRemoveOnFinish()) << what;
            } else {
                EXPECT_EQ(target->getChildrenCount(), childrenBefore) << what;
            }
            harness.advance(0.5f);
            EXPECT_FLOAT_EQ(target->getScaleX(), k) << what;
            EXPECT_FLOAT_EQ(target->getScaleY(), k) << what;
            EXPECT_EQ(park->getPanelLayer()->getPosition(), engine::Vec2(0, 0)) << what;
            if (piece != last) closePicker();  // the group's next piece is of the same category
        }
    }
}

TEST_F(ParkTaps, LampOneIsNeverATargetAndTheOtherLampsReactWithTheirPickerOpen) {
    // Lamp 1 is a thin pole over walkway 1: on the lamp alone nothing reacts; on the lamp and the
    // walkway the walkway does, although the lamps' row comes first.
    engine::Sprite* lamp1 = sprite(6, 1);
    const Search thin{1, {}, true};
    const auto lampAlone = findPoint(park, lamp1, {lamp1}, thin);
    ASSERT_TRUE(lampAlone);
    tapAndSettle(*lampAlone);
    EXPECT_EQ(park->getSelectedCategory(), 0);
    EXPECT_TRUE(harness.audio().effectFiles().empty());
    const auto lampOverWalkway = findPoint(park, lamp1, {lamp1, sprite(25)}, thin);
    ASSERT_TRUE(lampOverWalkway);
    tapAndSettle(*lampOverWalkway);
    EXPECT_EQ(park->getSelectedCategory(), 25);
    closePicker();

    tapAndSettle(onlyOn(6, 12));
    EXPECT_EQ(park->getSelectedCategory(), 6);
    harness.audio().clear();
    harness.tap(onlyOn(6, 12));  // found with the panel open
    EXPECT_EQ(harness.audio().effectFiles(), std::vector<std::string>{"btn_game.mp3"});
    EXPECT_EQ(park->getPanelLayer()->getNumberOfRunningActions(), 1u);  // slides out and back in again
}

TEST_F(ParkTaps, ATouchOfTenPointsOrMoreIsADrag) {
    struct DragCase {
        float points;
        int selected;
    };
    const DragCase cases[] = {{0, 29}, {9.5f, 29}, {10, 0}, {25, 0}};
    for (const DragCase& c : cases) {
        park = enterPark(harness);
        const engine::Vec2 start = onlyOn(29);
        const engine::Vec2 end = start + engine::Vec2(c.points * 0.6f, c.points * 0.8f);
        harness.touchDown(start);
        harness.step();
        harness.touchMove(end);
        harness.step();
        harness.touchUp(end);
        harness.step();
        EXPECT_EQ(park->getSelectedCategory(), c.selected) << c.points << " points";
        EXPECT_EQ(played("btn_game.mp3"), c.selected != 0) << c.points << " points";
    }
}

TEST_F(ParkTaps, GuardsDropTapsSilently) {
    struct Guard {
        const char* name;
        bool helpAlreadyShown;
        std::function<void()> arrange;
        int selectedAfter;
    };
    const Guard guards[] = {
        {"popup open", true, [this] { park->addChild(engine::Layer::create(), 1111, kParkPopupTag); }, 0},
        {"help video showing", false, [] {}, 0},
        {"panel sliding", true,
         [this] {
             park->openPicker(20);
             harness.step();
         },
         20},
        {"preview on", true,
         [this] {
             park->getViewToggle()->setEnabled(true);  // folded away until the toolbar opens
             park->getViewToggle()->activate();
             harness.step();
             ASSERT_TRUE(park->isPreviewMode());
             harness.audio().clear();
         },
         0},
    };
    for (const Guard& guard : guards) {
        park = enterPark(harness, guard.helpAlreadyShown);
        const engine::Vec2 tree = onlyOn(29);
        harness.audio().clear();
        guard.arrange();
        harness.tap(tree);
        harness.step(2);
        EXPECT_TRUE(harness.audio().effectFiles().empty()) << guard.name;
        EXPECT_EQ(park->getSelectedCategory(), guard.selectedAfter) << guard.name;
        EXPECT_FLOAT_EQ(sprite(29)->getScaleX(), park->getItemScale()) << guard.name;
    }
}

TEST_F(ParkTaps, AnItemWhosePickerIsOpenPassesTheTapToALaterRow) {
    engine::Sprite* tree = sprite(29);
    engine::Sprite* walkway = sprite(25);
    const auto both = findPoint(park, tree, {tree, walkway});
    ASSERT_TRUE(both);
    tapAndSettle(*both);
    EXPECT_EQ(park->getSelectedCategory(), 29);  // the tree's row comes first
    tapAndSettle(*both);
    EXPECT_EQ(park->getSelectedCategory(), 25);
    EXPECT_EQ(shownPickers(park), std::vector<int>{25});
    tapAndSettle(*both);
    EXPECT_EQ(park->getSelectedCategory(), 29);
}

TEST_F(ParkTaps, ATransparentPartOfAnItemLetsTheTapThroughToWhatLiesBehind) {
    engine::Sprite* tree = sprite(29);
    engine::Sprite* walkway = sprite(25);
    const auto throughTree = findPoint(park, tree, {walkway});  // inside the tree's rectangle
    ASSERT_TRUE(throughTree);
    ASSERT_TRUE(tree->getBoundingBox().containsPoint(park->getLayerMap()->convertToNodeSpace(*throughTree)));
    tapAndSettle(*throughTree);
    EXPECT_EQ(park->getSelectedCategory(), 25);
    EXPECT_FLOAT_EQ(tree->getScaleX(), park->getItemScale());

    // Inside a rectangle over nothing drawn: nothing at all.
    park = enterPark(harness);
    const auto overNothing = findPoint(park, sprite(29), {});
    ASSERT_TRUE(overNothing);
    harness.tap(*overNothing);
    EXPECT_EQ(park->getSelectedCategory(), 0);
    EXPECT_TRUE(harness.audio().effectFiles().empty());
}

TEST_F(ParkTaps, PlaygroundPartThreeTakesItsWholeRectangle) {
    engine::Sprite* part3 = sprite(3);
    Search transparent;
    transparent.alsoFits = [part3](const engine::Vec2& p) {
        engine::RefPtr<engine::Touch> touch(engine::Touch::create(0, p));
        return !HitDetectHelper::hitTestJustPixels(part3, touch.get());
    };
    const auto transparentCorner = findPoint(park, part3, {part3}, transparent);
    ASSERT_TRUE(transparentCorner);
    tapAndSettle(*transparentCorner);
    EXPECT_EQ(park->getSelectedCategory(), 3);
}

TEST_F(ParkTaps, AWhiteCloudBurstsAndStaysHiddenUntilItsNextPass) {
    std::vector<float> vibrations;
    engine::Device::setObserver({[&](float seconds) { vibrations.push_back(seconds); }, {}});
    engine::Sprite* cloud = park->getClouds()[0];
    ASSERT_EQ(cloud->getTag(), 1);
    // Clouds wait 15 s per number before their first drift; bring cloud 1 over the park meanwhile.
    cloud->setPosition(park->getLayerMap()->convertToNodeSpace(designPoint(300, 600)));
    const engine::Vec2 centre =
        cloud->convertToWorldSpace(engine::Vec2(cloud->getContentSize().width / 2, cloud->getContentSize().height / 2));
    ASSERT_TRUE(lands({cloud, false}, centre));

    harness.tap(centre);
    EXPECT_EQ(vibrations, std::vector<float>{0.4f});
    EXPECT_EQ(harness.audio().effectFiles(), std::vector<std::string>{"normal_clouds.mp3"});
    EXPECT_FALSE(cloud->isVisible());
    const auto blasts = particlesWithArt(park->getLayerMap(), "particle_puff.png");
    ASSERT_EQ(blasts.size(), 1u);
    EXPECT_EQ(blasts[0]->getPosition(), cloud->getPosition());
    EXPECT_EQ(blasts[0]->getLocalZOrder(), 99);
    EXPECT_FLOAT_EQ(blasts[0]->getScale(), Xfactor());
    EXPECT_TRUE(blasts[0]->isAutoRemoveOnFinish());

    harness.audio().clear();
    harness.tap(centre);
    EXPECT_TRUE(vibrations.size() == 1 && !played("normal_clouds.mp3"));
    engine::Device::setObserver({});
}

TEST_F(ParkTaps, ARainCloudRainsForTwoSecondsAndCannotBeTappedMeanwhile) {
    engine::Sprite* cloud = park->getClouds()[3];
    ASSERT_EQ(cloud->getTag(), 2);
    cloud->setPosition(park->getLayerMap()->convertToNodeSpace(designPoint(300, 600)));
    const engine::Vec2 centre =
        cloud->convertToWorldSpace(engine::Vec2(cloud->getContentSize().width / 2, cloud->getContentSize().height / 2));
    ASSERT_TRUE(lands({cloud, false}, centre));

    harness.tap(centre);
    const auto effects = harness.audio().callsOf(engine::AudioCallKind::effect);
    ASSERT_EQ(effects.size(), 1u);
    EXPECT_EQ(effects[0].file, "rain_cloud.mp3");
    EXPECT_TRUE(effects[0].loop);
    EXPECT_EQ(cloud->getOpacity(), 253);
    const auto rain = particlesWithArt(cloud, "particle_drop.png");
    ASSERT_EQ(rain.size(), 1u);
    EXPECT_EQ(rain[0]->getLocalZOrder(), -1);
    EXPECT_EQ(rain[0]->getPositionType(), engine::ParticleSystem::PositionType::RELATIVE);
    EXPECT_EQ(rain[0]->getPosition(),
              engine::Vec2(cloud->getContentSize().width / 2, cloud->getContentSize().height / 2));

    harness.advance(1.0f);
    harness.audio().clear();
    harness.tap(centre);
    EXPECT_TRUE(harness.audio().effectFiles().empty()) << "raining";

    harness.advance(1.2f);  // the rain has ended: the sound stopped, the cloud is opaque again
    EXPECT_EQ(cloud->getOpacity(), 255);
    EXPECT_EQ(harness.audio().callsOf(engine::AudioCallKind::stopEffect).size(), 1u);
    harness.audio().clear();
    harness.tap(centre);
    EXPECT_EQ(harness.audio().effectFiles(), std::vector<std::string>{"rain_cloud.mp3"});
}

TEST_F(ParkTaps, EveryVehicleSoundsItsHornWhileItDrives) {
    // Each vehicle is on the second leg of its route (on screen) 7.5 s after it sets off; cars 2,
    // 3 and 4 set off 5, 10 and 15 s after car 1.
    const char* horns[] = {"bus_horn.mp3", "car_horn.mp3", "bus_horn.mp3", "car_horn.mp3"};
    float elapsed = 0;
    for (int i = 0; i < PlayArea::kCarCount; ++i) {
        harness.advance(7.5f + 5.0f * float(i) - elapsed);
        elapsed = 7.5f + 5.0f * float(i);
        engine::Sprite* car = park->getCars()[i];
        ASSERT_TRUE(car->isVisible()) << "car " << i + 1;
        const auto point = findPoint(park, car, {car}, kMoving);
        ASSERT_TRUE(point) << "car " << i + 1;
        harness.audio().clear();
        harness.tap(*point);
        elapsed += 2 * Harness::kFrame;
        EXPECT_EQ(harness.audio().effectFiles(), std::vector<std::string>{horns[i]}) << "car " << i + 1;
        EXPECT_EQ(park->getSelectedCategory(), 0) << "car " << i + 1;
    }
}

TEST_F(ParkTaps, ABoatTripBlocksTheBoatForTenSecondsAndBoatFourOnlyHonks) {
    struct BoatCase {
        int boat;
        engine::Vec2 trip;  // design units
    };
    const BoatCase cases[] = {{1, {200, 100}}, {2, {100, -100}}, {3, {-150, 100}}, {4, {0, 0}}};
    Search anywhere = kMoving;
    anywhere.onScreen = false;
    for (const BoatCase& c : cases) {
        park = enterPark(harness);
        const std::string what = "boat " + std::to_string(c.boat);
        engine::Sprite* boat = park->getBoats()[c.boat - 1];
        const auto point = findPoint(park, boat, {boat}, anywhere);
        ASSERT_TRUE(point) << what;
        harness.tap(*point);
        EXPECT_EQ(harness.audio().effectFiles(), std::vector<std::string>{"boat_horn.mp3"}) << what;
        const bool trip = c.trip != engine::Vec2();
        EXPECT_EQ(boat->getNumberOfRunningActions(), trip ? 2u : 1u) << what;
        if (!trip) {  // at once again
            harness.audio().clear();
            harness.tap(*point);
            EXPECT_EQ(harness.audio().effectFiles(), std::vector<std::string>{"boat_horn.mp3"}) << what;
            continue;
        }
        const engine::Vec2 start = boat->getPosition();
        harness.advance(0.5f);
        const auto onTrip = findPoint(park, boat, {boat}, anywhere);
        ASSERT_TRUE(onTrip) << what;
        harness.audio().clear();
        harness.tap(*onTrip);
        EXPECT_TRUE(harness.audio().effectFiles().empty()) << what << " on its trip";

        // 6 s after the horn the bobbing (6 s a cycle) is where it was, and the boat has come back
        // a fifth of the way.
        harness.advance(5.5f - 2 * Harness::kFrame);
        const engine::Vec2 moved = boat->getPosition() - start;
        EXPECT_NEAR(moved.x, c.trip.x * Xfactor() * 0.8f, 2.0f) << what;
        EXPECT_NEAR(moved.y, c.trip.y * Xfactor() * 0.8f, 2.0f) << what;

        harness.advance(4.1f);
        EXPECT_EQ(boat->getNumberOfRunningActions(), 1u) << what;
        const auto back = findPoint(park, boat, {boat}, anywhere);
        ASSERT_TRUE(back) << what;
        harness.tap(*back);
        EXPECT_EQ(harness.audio().effectFiles(), std::vector<std::string>{"boat_horn.mp3"}) << what << " back";
    }
}

}  // namespace
