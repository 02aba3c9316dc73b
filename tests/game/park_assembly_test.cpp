// The park as the play area builds it: every park sprite where the catalogue puts it, the saved
// design restored (and unusable stored values shown as the default), the fountain's spout, the
// toolbar of both age groups, the first-run help video, and the living scenery over minutes.
// ctest-labels: threads

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "DesignFrame.h"
#include "Globals.h"
#include "engine/base/Random.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/platform/UserDefault.h"
#include "engine/render/GLProgram.h"
#include "engine/render/GLProgramCache.h"
#include "engine/render/GLProgramState.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/ActionManager.h"
#include "engine/scene/Director.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/ui/VideoPlayer.h"
#include "park/HueManger.h"
#include "park/ItemCatalogue.h"
#include "park/PanZoomLayer.h"
#include "park/PlayArea.h"
#include "platform/NativeInterface.h"
#include "support/Harness.h"
#include "support/Screens.h"
#include "support/common/Printing.h"

using testing_support::Harness;

namespace {

using testing_support::imageOf;
using testing_support::showsImage;
using testing_support::runningScreen;

constexpr float kPi = 3.14159265358979f;

// Marks the help video as already shown. The park reads this key when it is built and sets it
// itself on a first entry, so a test has to call this before it creates the play area; otherwise
// the video's layer covers the park.
void skipHelpVideo() { engine::UserDefault::getInstance()->setBoolForKey("ShowHInt", true); }

// Where a map point must land, worked out from the window alone: the map's centre at the
// window-scaled centre, map units scaled by the mean of the two map scales.
engine::Vec2 expectedOnMap(const engine::Size& window, catalogue::MapPoint p) {
    // The two axes place only the map's centre; offsets from it use k on both axes, so the map
    // keeps its shape in a window of other proportions. In a 1024 × 768 window sx is 0.32, sy
    // 0.384 and k 0.352, so the map point (1700, 1100) lands at (512 + 35.2, 384 + 35.2) = (547.2,
    // 419.2).
    const float sx = window.width / 3200, sy = window.height / 2000, k = (sx + sy) / 2;
    return engine::Vec2(1600 * sx + (p.x - 1600) * k, 1000 * sy + (p.y - 1000) * k);
}

// Tells which shader program draws the sprite, not whether its colour differs: a sprite with hue 0
// counts as tinted as long as it uses the cached "hue_program". A sprite without a program state
// counts as untinted.
bool isTinted(const engine::Sprite* sprite) {
    const engine::GLProgramState* state = sprite->getGLProgramState();
    return state && state->getGLProgram() == engine::GLProgramCache::getInstance()->getGLProgram("hue_program");
}

// The expected matrix comes from HueManger's own hueMatrix, so this checks which angle the manager
// was given, not the matrix formula. Callers pass degrees, while hueMatrix takes radians. The nine
// entries are compared with a small tolerance because the two angles may be rounded differently.
void expectMatrixOfAngle(const HueManger* manager, float degrees, const std::string& what) {
    HueManger::Matrix3 expected;
    HueManger::hueMatrix(expected, degrees * kPi / 180);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(manager->getMatrix()[r][c], expected[r][c], 1e-5f) << what;
}

// A play area built on its own, outside the running scene: enough to read what init built.
engine::RefPtr<PlayArea> buildPark() { return engine::RefPtr<PlayArea>(PlayArea::create()); }

// Each test of this fixture runs once for each window size listed at INSTANTIATE_TEST_SUITE_P. The
// harness is a member built from the parameter, so the window has its size before a test body
// creates the scene.
class ParkWindow : public ::testing::TestWithParam<engine::Size> {
protected:
    Harness harness{GetParam()};
};

TEST_P(ParkWindow, EveryParkSpriteStandsWhereTheCatalogueSaysInBuildOrder) {
    skipHelpVideo();
    harness.run(PlayArea::createScene());
    PlayArea* park = &runningScreen<PlayArea>();
    const engine::Size window = GetParam();
    const float k = park->getItemScale();
    // The item scale has to be the mean of the two map scales, the same k that expectedOnMap uses:
    // 0.352 for 1024 × 768, 0.4 for 1280 × 800 and 0.376 for 768 × 1024.
    EXPECT_FLOAT_EQ(k, (window.width / 3200 + window.height / 2000) / 2);

    for (const catalogue::Category& category : catalogue::categories()) {
        // The loop below counts through the catalogue's pieces, so a category with a missing or
        // surplus sprite ends the test here instead of giving a misleading failure for each piece.
        // Piece numbers start at 1, hence the i + 1 in the lookups.
        ASSERT_EQ(park->spritesOf(category.number).size(), category.pieces.size()) << category.name;
        for (size_t i = 0; i < category.pieces.size(); ++i) {
            const catalogue::Piece& piece = category.pieces[i];
            const engine::Sprite* sprite = park->parkSprite({category.number, int(i) + 1});
            const std::string what = std::string(category.name) + " piece " + std::to_string(i + 1);
            ASSERT_NE(sprite, nullptr) << what;
            EXPECT_EQ(sprite->getParent(), park->getLayerMap()) << what;
            const engine::Vec2 expected = expectedOnMap(window, piece.position);
            // The tolerance for x grows with the coordinate because a piece may stand far off the
            // map, where a float no longer holds thousandths. Up to a distance of 1 it stays at
            // 0.001, as it is for y.
            EXPECT_NEAR(sprite->getPositionX(), expected.x, 1e-3f * std::max(1.0f, std::fabs(expected.x))) << what;
            EXPECT_NEAR(sprite->getPositionY(), expected.y, 1e-3f) << what;
            EXPECT_EQ(sprite->getLocalZOrder(), piece.z) << what;
            EXPECT_FLOAT_EQ(sprite->getScaleX(), k) << what;
            EXPECT_FLOAT_EQ(sprite->getScaleY(), k) << what;
            EXPECT_EQ(sprite->isFlippedX(), piece.mirrored) << what;
            EXPECT_EQ(sprite->getAnchorPoint(), engine::Vec2(piece.anchor.x, piece.anchor.y)) << what;
            EXPECT_TRUE(showsImage(sprite, catalogue::parkImageName(category.number, int(i) + 1, 1)))
                << what << " shows " << imageOf(sprite);
            // No design has been saved here, so a category whose tint comes back only with a
            // changed picture may still be drawn without the hue program. The other categories
            // must use it even at hue 0.
            EXPECT_TRUE(isTinted(sprite) || category.tintRestoredOnlyWhenReskinned) << what;
        }
    }

    const auto& order = catalogue::buildOrder();
    // Comparing neighbours is enough to prove the whole order, since "arrived earlier" carries
    // over from pair to pair. The strict comparison also fails if two neighbouring entries name
    // the same sprite.
    for (size_t i = 1; i < order.size(); ++i)
        EXPECT_LT(park->parkSprite(order[i - 1])->getOrderOfArrival(), park->parkSprite(order[i])->getOrderOfArrival())
            << "category " << order[i].category << " piece " << order[i].piece;
}

TEST_P(ParkWindow, MapSceneryAndTheMapFrameSitOnTheMap) {
    skipHelpVideo();
    harness.run(PlayArea::createScene());
    PlayArea* park = &runningScreen<PlayArea>();
    const engine::Size window = GetParam();
    const float k = park->getItemScale();

    engine::Layer* map = park->getLayerMap();
    EXPECT_EQ(map->getContentSize(), engine::Size(1024 * Xfactor(), 768 * Yfactor()));
    EXPECT_EQ(map->getAnchorPoint(), engine::Vec2(0, 0));
    EXPECT_EQ(map->getParent(), static_cast<engine::Node*>(park->getPanZoomLayer()));

    const engine::Sprite* frame = park->getMapFrame();
    // The frame is part of the map from the start but stays hidden. Its unscaled size of 3200 ×
    // 2000 is the same unit space that expectedOnMap divides the window by.
    EXPECT_FALSE(frame->isVisible());
    EXPECT_EQ(frame->getLocalZOrder(), 11100);
    EXPECT_EQ(frame->getContentSize(), engine::Size(3200, 2000));

    for (int i = 0; i < PlayArea::kBoatCount; ++i) {
        const engine::Sprite* boat = park->getBoats()[i];
        EXPECT_TRUE(showsImage(boat, "boat_" + std::to_string(i + 1) + ".png"));
        EXPECT_EQ(boat->getLocalZOrder(), 100);
        EXPECT_FLOAT_EQ(boat->getScale(), k);
    }
    for (int i = 0; i < PlayArea::kCarCount; ++i) {
        const engine::Sprite* car = park->getCars()[i];
        EXPECT_TRUE(showsImage(car, "car_" + std::to_string(i + 1) + ".png"));
        EXPECT_EQ(car->getLocalZOrder(), -99);
    }
    // Both lengths are asserted first because the loop below indexes the paths and the catalogue
    // routes with the same fixed count of five.
    ASSERT_EQ(park->getCarPathA().size(), 5u);
    ASSERT_EQ(park->getCarPathB().size(), 5u);
    for (size_t i = 0; i < 5; ++i) {
        const engine::Vec2 a = expectedOnMap(window, catalogue::scenery::kCarRouteA[i]);
        const engine::Vec2 b = expectedOnMap(window, catalogue::scenery::kCarRouteB[i]);
        EXPECT_NEAR(park->getCarPathA()[i].x, a.x, 1e-2f);
        EXPECT_NEAR(park->getCarPathB()[i].y, b.y, 1e-2f);
    }
    const engine::SkeletonAnimation* butterfly = park->getButterfly();
    EXPECT_EQ(butterfly->getLocalZOrder(), 100);
    EXPECT_EQ(butterfly->getAnimationName(0), "animation1");

    // Flower bed 7 stands far to the right of the map: nothing of it reaches the window.
    const engine::Sprite* bed7 = park->parkSprite({13, 1});
    // The box is given in the space of the sprite's parent, the map layer, so it is the map that
    // converts it to window coordinates. Testing the left edge is enough: if that lies more than
    // ten window widths to the right, so does the rest of the bed.
    const engine::Rect box = bed7->getBoundingBox();
    EXPECT_GT(map->convertToWorldSpace(engine::Vec2(box.getMinX(), box.getMinY())).x, window.width * 10);
}

// The three windows separate the ways a scale can go wrong. At 1280 × 800 both map scales are 0.4,
// so mixing them up would not show; at 1024 × 768 they are 0.32 and 0.384, and in the upright 768
// × 1024 window 0.24 and 0.512, where using one axis for the other is plainly visible.
INSTANTIATE_TEST_SUITE_P(Windows, ParkWindow,
                         ::testing::Values(engine::Size(1024, 768), engine::Size(1280, 800), engine::Size(768, 1024)),
                         [](const auto& info) { return testing_support::windowName(info.param); });

// Base for tests that store values first, then build a park with buildPark and read what the build
// made of them. The harness member exists before SetUp runs, so the key that skips the video is
// written to the store of this test.
class ParkBuild : public ::testing::Test {
protected:
    Harness harness{engine::Size(320, 240)};
    void SetUp() override { skipHelpVideo(); }
};

// What is stored and what is shown are kept apart because they can differ: a stored variant of 0
// means nothing was chosen and shows variant 1. The hue is a percentage of a full turn, so 30
// stands for 108 degrees.
struct SavedDesignCase {
    int category;
    int variant;  // stored under ItemNo%d
    float hue;    // stored under ItemNoHUE%d
    int shows;    // variant of the images the category shows
    bool tinted;
};

TEST_F(ParkBuild, RestoresTheSavedVariantAndTintOfEveryCategorySprite) {
    const SavedDesignCase cases[] = {
        {24, 5, 30, 5, true},     // fence: every piece its own picture
        {6, 3, 0, 3, true},       // 13 lamps; untouched hue still draws through the category's manager
        {10, 10, 100, 10, true},  // flower bed 4 and its extra sprites
        {22, 4, 50, 4, true},     // bench fronts and backs
        {29, 6, 20, 6, true},     // tree 2 keeps its own keys at load
        {5, 1, 40, 1, false},     // playground part 5: a tint is restored only with variant 2 or more
        {5, 0, 40, 1, false},    {5, 2, 40, 2, true}, {18, 7, 75, 7, true},
    };
    for (const SavedDesignCase& c : cases) {
        // Both values have to be stored before the park is built, since the build is what turns
        // them into pictures and tints; storing them afterwards would leave this park as it was.
        NativeInterface::SetItemNumber(c.category, c.variant);
        NativeInterface::SetHUEPercentage(c.category, c.hue);
        engine::RefPtr<PlayArea> park = buildPark();
        const std::string what = "category " + std::to_string(c.category) + " variant " + std::to_string(c.variant);
        const std::vector<engine::Sprite*>& sprites = park->spritesOf(c.category);
        for (size_t i = 0; i < sprites.size(); ++i) {
            EXPECT_TRUE(showsImage(sprites[i], catalogue::parkImageName(c.category, int(i) + 1, c.shows)))
                << what << " piece " << i + 1 << " shows " << imageOf(sprites[i]);
            EXPECT_EQ(isTinted(sprites[i]), c.tinted) << what;
        }
        // One percent is 3.6 degrees, so hue 50 must give the matrix of 180 degrees and hue 100
        // that of a full turn. The matrix is checked only where the category is drawn through its
        // manager.
        if (c.tinted) expectMatrixOfAngle(park->hueManagerOf(c.category), c.hue * 3.6f, what);
        // Restoring must only read: building the park may not rewrite the stored variant, not even
        // turn a 0 into the 1 it shows. Both keys then go back to 0, so that a later case does not
        // start with this one's design.
        EXPECT_EQ(NativeInterface::GetItemNumber(c.category), c.variant) << what;
        NativeInterface::SetItemNumber(c.category, 0);
        NativeInterface::SetHUEPercentage(c.category, 0);
    }
}

TEST_F(ParkBuild, TheFountainWaterComesOutOfTheSpoutOfTheSavedFountain) {
    struct SpoutCase {
        int variant;
        catalogue::MapPoint spout;
    };
    // Variant 0 must use the spout of fountain 1, because that is the picture it shows. In this
    // 320 × 240 window the scales are 0.1, 0.12 and k = 0.11, so that spout lands at x = 160 +
    // 127.7 × 0.11 ≈ 174.05 and y = 120 − 152.86 × 0.11 ≈ 103.19.
    const SpoutCase cases[] = {
        {0, {1727.7f, 847.14f}}, {1, {1727.7f, 847.14f}}, {7, {1718.86f, 952.61f}}, {10, {1722.8f, 889.33f}}};
    for (const SpoutCase& c : cases) {
        NativeInterface::SetItemNumber(18, c.variant);
        engine::RefPtr<PlayArea> park = buildPark();
        const engine::ParticleSystem* water = park->getFountainWater();
        const engine::Vec2 expected = expectedOnMap(harness.windowSize(), c.spout);
        EXPECT_NEAR(water->getPositionX(), expected.x, 1e-3f) << "fountain " << c.variant;
        EXPECT_NEAR(water->getPositionY(), expected.y, 1e-3f) << "fountain " << c.variant;
        EXPECT_EQ(water->getLocalZOrder(), -12);
        // The water takes the horizontal part of the map scale, whereas the park sprites take the
        // item scale, the mean of both axes. The two differ in this window, so one cannot stand in
        // for the other.
        EXPECT_FLOAT_EQ(water->getScale(), park->getMapScale().x);
        EXPECT_EQ(water->getPositionType(), engine::ParticleSystem::PositionType::RELATIVE);
    }
}

TEST_F(ParkBuild, UnusableStoredValuesShowTheDefaultWithOneLogLineAndStayStored) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct BadVariant {
        int category, stored;
        const char* line;
    };
    const BadVariant variants[] = {
        {1, 11, "ItemNo1 holds 11"},    // above the count of 10
        {24, 10, "ItemNo24 holds 10"},  // the fence has 9; four pieces, still one line
        {6, -3, "ItemNo6 holds -3"},    // thirteen lamps, one line
        {18, 12, "ItemNo18 holds 12"},  // the fountain and its water read it twice
    };
    struct BadHue {
        int category;
        float stored;
        const char* line;
    };
    // The expected lines stop before the value, so the match does not depend on how a NaN or an
    // infinity is printed. The finite cases lie just outside the range on either side: 100.5 above
    // 100 and −0.5 below 0.
    const BadHue hues[] = {
        {28, nan, "ItemNoHUE28 holds"},
        {27, inf, "ItemNoHUE27 holds"},   // seven hedges
        {1, 100.5f, "ItemNoHUE1 holds"},  // the picker reads it again for its first column
        {23, -0.5f, "ItemNoHUE23 holds"},
    };
    for (const BadVariant& v : variants) NativeInterface::SetItemNumber(v.category, v.stored);
    for (const BadHue& h : hues) NativeInterface::SetHUEPercentage(h.category, h.stored);
    // Cleared after the values are stored and before the build, so that the counts below cover the
    // build alone.
    harness.logs().clear();
    engine::RefPtr<PlayArea> park = buildPark();

    for (const BadVariant& v : variants) {
        // The count has to be exactly one although several sprites, or the fountain and its water,
        // depend on the same key. A report for each read would give thirteen lines for the lamps.
        EXPECT_EQ(harness.logs().count(v.line), 1) << v.line;
        const std::vector<engine::Sprite*>& sprites = park->spritesOf(v.category);
        for (size_t i = 0; i < sprites.size(); ++i)
            EXPECT_TRUE(showsImage(sprites[i], catalogue::parkImageName(v.category, int(i) + 1, 1))) << v.line;
        // The fallback is for display only. The unusable number must still be in the store after
        // the build, not replaced by the default.
        EXPECT_EQ(NativeInterface::GetItemNumber(v.category), v.stored) << v.line;
    }
    const engine::Vec2 spout1 = expectedOnMap(harness.windowSize(), catalogue::scenery::kFountainSpouts[0]);
    EXPECT_NEAR(park->getFountainWater()->getPositionY(), spout1.y, 1e-3f);
    for (const BadHue& h : hues) {
        EXPECT_EQ(harness.logs().count(h.line), 1) << h.line;
        expectMatrixOfAngle(park->hueManagerOf(h.category), 0, h.line);
        const float stored = NativeInterface::GetHUEPercentage(h.category);
        // NaN is unequal even to itself, so a stored NaN can only be recognised with isnan. The
        // other values, infinity included, must come back exactly as they were written.
        EXPECT_TRUE(std::isnan(h.stored) ? std::isnan(stored) : stored == h.stored) << h.line;
    }
    // Category 1 holds the unusable 100.5, so the slider has to fall back to 0 just as the tint
    // does, and not show a value clamped to 100.
    EXPECT_EQ(park->getHueSlider()->getPercent(), 0);  // category 1's column at the end of the build
}

// Positions are design points on the 1024 × 768 canvas with y pointing up. An x of 50000 puts a
// slot far outside the window, which is how slots that an age group does not use are taken away.
struct ToolbarCase {
    int ageGroup;
    float slotX[4];     // design x of slots 1..4
    engine::Vec2 back;  // design point
    bool backShown;
    engine::Vec2 reset;  // design point
};

TEST_F(ParkBuild, ToolbarSlotsFollowTheAgeGroup) {
    // Neighbouring places are 84 units apart. In group 5 the four slots run along the top and the
    // hidden back item shares the first place with the reset button. In group 2 slot 2 moves into
    // that first place, where the back item is shown, and the reset button goes one step down,
    // from 720 to 636.
    const ToolbarCase cases[] = {
        {5, {45.5f, 129.5f, 213.5f, 297.5f}, {45.5f, 720}, false, {45.5f, 720}},
        {2, {50000, 45.5f, 50000, 50000}, {45.5f, 720}, true, {45.5f, 636}},
    };
    // AgeGroup is a global that outlives this test, so its value is put back at the end. The test
    // uses only EXPECT checks for that reason: an ASSERT that failed would return early and leave
    // the changed group to the tests after it.
    const int ageGroup = AgeGroup;
    for (const ToolbarCase& c : cases) {
        AgeGroup = c.ageGroup;
        engine::RefPtr<PlayArea> park = buildPark();
        const std::string what = "AgeGroup " + std::to_string(c.ageGroup);
        // The toolbar holds on to the window's top-left corner, all of it at one scale.
        const float scale = park->getSettingsItem()->getScale();
        const engine::Size window = harness.windowSize();
        // A design point keeps its distance from the left and top edges, multiplied by the
        // toolbar's scale. At a scale of 0.5 in this window of height 240, the design point (45.5,
        // 720) lies 48 units under the top of the canvas and so lands at (22.75, 240 − 24) =
        // (22.75, 216).
        auto fromTopLeft = [&](const engine::Vec2& design) {
            return engine::Vec2(design.x * scale, window.height - (768 - design.y) * scale);
        };
        auto expectAt = [&](const engine::Vec2& point, const engine::Vec2& design, const std::string& where) {
            EXPECT_NEAR(point.x, fromTopLeft(design).x, 1e-2f) << where;
            EXPECT_NEAR(point.y, fromTopLeft(design).y, 1e-2f) << where;
        };
        for (int slot = 1; slot <= 4; ++slot)
            expectAt(park->toolbarSlot(slot), engine::Vec2(c.slotX[slot - 1], 720),
                     what + " slot " + std::to_string(slot));
        // The settings item follows slot 1 wherever that goes, so in age group 2 it stands far
        // outside the window.
        EXPECT_EQ(park->getSettingsItem()->getPosition(), park->toolbarSlot(1)) << what;
        expectAt(park->getBackItem()->getPosition(), c.back, what + " back");
        EXPECT_EQ(park->getBackItem()->isEnabled(), c.backShown) << what;
        EXPECT_EQ(park->getBackItem()->getOpacity(), c.backShown ? 255 : 0) << what;
        // While the toolbar is folded, these two lie on top of the settings item in slot 1, so
        // they must be both invisible and disabled. The casts give the list one element type,
        // which a braced list in a range-based for needs.
        for (engine::MenuItem* folded : {static_cast<engine::MenuItem*>(park->getSaveItem()),
                                         static_cast<engine::MenuItem*>(park->getViewToggle())}) {
            EXPECT_EQ(folded->getPosition(), park->toolbarSlot(1)) << what;
            EXPECT_FALSE(folded->isEnabled()) << what;
            EXPECT_EQ(folded->getOpacity(), 0) << what;
            EXPECT_TRUE(folded->isCascadeOpacityEnabled()) << what;
        }
        expectAt(park->getResetButton()->getPosition(), c.reset, what + " reset");
        EXPECT_FLOAT_EQ(park->getResetButton()->getScale(), scale) << what;
        EXPECT_GE(scale, DesignFrame::ofWindow().fit()) << what << ": never smaller than the canvas fitted in";
    }
    AgeGroup = ageGroup;
}

// This test stays outside the ParkBuild fixture because that one marks the video as seen in SetUp.
// Here the key must still be unset at the first entry, which the assertion on the store makes sure
// of.
TEST(ParkHelpVideo, PlaysOnTheFirstEntryOnlyAndParksItsLayerWhenItCompletes) {
    Harness harness(engine::Size(320, 240));
    harness.drawOneFrameIn(Harness::kScreenTestDrawing);
    engine::UserDefault* store = engine::UserDefault::getInstance();
    ASSERT_FALSE(store->getBoolForKey("ShowHInt", false));

    harness.run(PlayArea::createScene());
    PlayArea* park = &runningScreen<PlayArea>();
    // The key is set on entering the park, not when the video ends: at this point the video has
    // only just begun. Leaving before it is over therefore does not bring it back at the next
    // entry.
    EXPECT_TRUE(store->getBoolForKey("ShowHInt", false));
    EXPECT_EQ(park->getVideoLayer()->getPosition(), engine::Vec2(0, 0));
    EXPECT_EQ(park->getVideoLayer()->getLocalZOrder(), 999);
    engine::ui::VideoPlayer* player = park->getVideoPlayer();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->getFileName(), "help_video.mp4");
    EXPECT_EQ(player->getContentSize(), harness.windowSize());
    EXPECT_TRUE(player->isKeepAspectRatioEnabled());
    EXPECT_FALSE(player->isTouchEnabled());
    ASSERT_EQ(park->getVideoLayer()->getChildrenCount(), 2u);  // the black backdrop and the player

    harness.advance(20);  // the video is 16 s long
    EXPECT_EQ(harness.logs().count("videoEventCallback: COMPLETED"), 1);
    // The layer is not removed after the video but moved far outside the window. Only the player
    // goes away; the black backdrop remains as the layer's one child.
    EXPECT_EQ(park->getVideoLayer()->getPosition(), engine::Vec2(100000, 100000));
    EXPECT_EQ(park->getVideoPlayer(), nullptr);
    EXPECT_EQ(park->getVideoLayer()->getChildrenCount(), 1u);  // the player removed itself

    for (int entry = 2; entry <= 3; ++entry) {
        // The third entry reopens the store first, so it passes only if the key was really saved
        // and not just held in memory.
        if (entry == 3) harness.reopenStore();
        engine::Director::getInstance()->replaceScene(PlayArea::createScene());
        harness.step();
        // The earlier pointer belongs to the scene that was just replaced, so the play area has to
        // be looked up again after the step that brings in the new scene.
        park = &runningScreen<PlayArea>();
        EXPECT_EQ(park->getVideoLayer()->getPosition(), engine::Vec2(100000, 100000)) << "entry " << entry;
        EXPECT_EQ(park->getVideoPlayer(), nullptr) << "entry " << entry;
        // On these entries the layer has no children at all: the backdrop is made only together
        // with the player, unlike after a finished video, when it stays behind.
        EXPECT_EQ(park->getVideoLayer()->getChildrenCount(), 0u) << "entry " << entry;
    }
}

// The park's actions alone, stepped at the frame time without drawing: minutes of drives and
// drifts in a moment.
class ParkScenery : public ::testing::Test {
protected:
    Harness harness{engine::Size(320, 240)};
    // Seconds of action time since the park began to run. It starts at one frame in runPark,
    // because running the scene has already stepped the actions once.
    float now = 0;

    // The park runs (actions of nodes out of the running scene wait), from time 0 on.
    PlayArea* runPark() {
        harness.run(PlayArea::createScene());
        now = Harness::kFrame;
        return &runningScreen<PlayArea>();
    }

    void runActionsUntil(float seconds) {
        engine::ActionManager* actions = engine::Director::getInstance()->getActionManager();
        // Stops at the frame nearest to the wanted time; the half frame keeps rounding in the
        // running sum from adding or dropping a step. Time only moves forward, and a time already
        // passed does nothing, so callers must ask for their times in rising order.
        while (now + Harness::kFrame / 2 < seconds) {
            actions->update(Harness::kFrame);
            now += Harness::kFrame;
        }
    }
};

TEST_F(ParkScenery, CarsDriveTheirRoutesInTurnOverMinutes) {
    skipHelpVideo();
    PlayArea* park = runPark();
    const std::vector<engine::Vec2>& a = park->getCarPathA();
    const std::vector<engine::Vec2>& b = park->getCarPathB();
    // The samples lie halfway along a leg of the route, where a car is on the move, so a wrong
    // start time or speed shows up as a wrong position.
    auto between = [](const engine::Vec2& p, const engine::Vec2& q) { return (p + q) * 0.5f; };
    struct Sample {
        float time;
        int car;  // 1..4
        engine::Vec2 where;
        bool visible;
    };
    // A leg takes 5 s, so the four legs of a route take 20 s. Cars 1 and 2 repeat every 25 s and
    // cars 3 and 4 every 35 s. For car 2, 182.5 s is 7 × 25 + 7.5: 5 s of waiting, then 2.5 s into
    // the first leg. For car 4, 187.5 s is 5 × 35 + 12.5, still within its wait of 15 s.
    const std::vector<Sample> samples = {
        {2.5f, 1, between(a[0], a[1]), true},  // car 1 starts at once
        {2.5f, 2, a[0], true},                 // car 2 waits 5 s
        {7.5f, 2, between(a[0], a[1]), true},
        {17.5f, 1, between(a[3], a[4]), true},
        {22.5f, 1, a[0], false},                // parked for 5 s after its drive
        {12.5f, 3, between(b[0], b[1]), true},  // car 3 waits 10 s
        {17.5f, 4, between(b[0], b[1]), true},  // car 4 waits 15 s
        {32.5f, 4, between(b[3], b[4]), true},
        {37.5f, 3, b[0], false},                 // car 3's second cycle: waiting again
        {182.5f, 1, between(a[1], a[2]), true},  // 3 minutes: 7 cycles of 25 s and 7.5 s
        {182.5f, 2, between(a[0], a[1]), true},
        {187.5f, 3, between(b[0], b[1]), true},  // 5 cycles of 35 s and 12.5 s
        {187.5f, 4, b[0], false},
    };
    std::vector<Sample> ordered = samples;
    // The samples are listed by what they show, not by time, and runActionsUntil cannot go back,
    // so they are sorted before use.
    std::stable_sort(ordered.begin(), ordered.end(), [](const Sample& x, const Sample& y) { return x.time < y.time; });
    for (const Sample& s : ordered) {
        runActionsUntil(s.time);
        const engine::Sprite* car = park->getCars()[s.car - 1];
        const std::string what = "car " + std::to_string(s.car) + " at " + std::to_string(s.time) + " s";
        EXPECT_NEAR(car->getPositionX(), s.where.x, 1.0f) << what;
        EXPECT_NEAR(car->getPositionY(), s.where.y, 1.0f) << what;
        EXPECT_EQ(car->isVisible(), s.visible) << what;
    }
}

TEST_F(ParkScenery, CloudsTakeTheirPicturesAndTimingsFromTheSharedGeneratorAndDriftInCycles) {
    skipHelpVideo();
    // The draws of a build, in order: music, butterfly skin, then picture, height and drift time
    // of each cloud.
    constexpr uint32_t kSeed = 2024;
    // The test draws the numbers itself with the seed and the ranges of the build, then seeds
    // again so that the park gets the same sequence. This works only while the order matches draw
    // for draw: one more random call in the build, or one between the second seeding and runPark,
    // shifts what follows it.
    engine::seedRandom(kSeed);
    const int music = engine::randomInt(1, 2);
    const int skin = engine::randomInt(1, 3);
    struct Draw {
        int picture, height, seconds;
    };
    std::vector<Draw> draws;
    for (int i = 0; i < PlayArea::kCloudCount; ++i) {
        Draw d;
        d.picture = engine::randomInt(1, 2);
        d.height = engine::randomInt(600, 730);
        d.seconds = engine::randomInt(25, 45);
        draws.push_back(d);
    }
    engine::seedRandom(kSeed);
    PlayArea* park = runPark();
    EXPECT_EQ(harness.audio().currentMusic(), music == 1 ? "game_bg_1.mp3" : "game_bg_2.mp3");
    EXPECT_EQ(park->getButterfly()->getSkinName(), "b" + std::to_string(skin));

    struct Sample {
        float time;
        int cloud;
        float dx;  // design units from the start
    };
    std::vector<Sample> samples;
    for (int i = 1; i <= PlayArea::kCloudCount; ++i) {
        const engine::Sprite* cloud = park->getClouds()[i - 1];
        const Draw& d = draws[i - 1];
        const std::string what = "cloud " + std::to_string(i);
        const std::string picture = std::string(i <= 3 ? "cloud_1_" : "cloud_2_") + std::to_string(d.picture) + ".png";
        EXPECT_TRUE(showsImage(cloud, picture)) << what << " shows " << imageOf(cloud);
        EXPECT_EQ(cloud->getPosition(), designPoint(1100, float(d.height))) << what;
        EXPECT_EQ(cloud->getTag(), i <= 3 ? 1 : 2) << what;
        EXPECT_EQ(cloud->getLocalZOrder(), 100) << what;
        // Cloud i waits 15 × i seconds, then crosses 1200 design units, from x = 1100 to −100, and
        // starts over. With i = 2 and a drift of 30 s the cycle is 60 s, and the samples fall at
        // 29 s (not moved), 45 s (−600), 61 s (back and waiting) and 112.5 s (−900, three quarters
        // through the second pass).
        const float wait = 15.0f * i, cycle = wait + d.seconds;
        samples.push_back({wait - 1, i, 0});
        samples.push_back({wait + d.seconds / 2.0f, i, -600});
        samples.push_back({cycle + 1, i, 0});                            // back at the start, waiting
        samples.push_back({cycle + wait + d.seconds * 0.75f, i, -900});  // its second pass
    }
    std::stable_sort(samples.begin(), samples.end(), [](const Sample& x, const Sample& y) { return x.time < y.time; });
    for (const Sample& s : samples) {
        runActionsUntil(s.time);
        const engine::Sprite* cloud = park->getClouds()[s.cloud - 1];
        const float startX = designPoint(1100, 0).x;
        EXPECT_NEAR(cloud->getPositionX(), startX + s.dx * Xfactor(), 1.0f) << "cloud " << s.cloud << " at " << s.time;
        EXPECT_TRUE(cloud->isVisible()) << "cloud " << s.cloud << " at " << s.time;
    }
}

TEST_F(ParkScenery, BoatsBobAndTreesSway) {
    skipHelpVideo();
    PlayArea* park = runPark();
    // These heights are read after the first frame, when the boats have already begun to sink, so
    // the tolerance below has to cover that small offset as well.
    std::vector<float> boatY;
    for (const engine::Sprite* boat : park->getBoats()) boatY.push_back(boat->getPositionY());
    struct Sample {
        float time;
        float boatDrop;  // design units below the start
        float treeAngles[3];
    };
    // Boats sink 10 units in 3 s and rise again in 3 s. The trees lean at 5/3, 2 and 2 degrees a
    // second to −5, −8 and −10 degrees, reached after 3, 4 and 5 s, and take 3 s to straighten,
    // which makes cycles of 6, 7 and 8 s. At 6 s tree 2 is 2 s into its return: −8 + 8 × 2/3 =
    // −8/3. At 121.5 s it has done 17 cycles and 2.5 s, which gives −5.
    const Sample samples[] = {
        {1.5f, 5, {-2.5f, -3, -3}},
        {3, 10, {-5, -6, -6}},
        {6, 0, {0, -8.0f / 3, -20.0f / 3}},  // tree 1 straight again; 2 and 3 straightening
        {121.5f, 5, {-2.5f, -5, -3}},        // 20 boat cycles; trees at 1.5, 2.5 and 1.5 s of theirs
    };
    for (const Sample& s : samples) {
        runActionsUntil(s.time);
        for (size_t i = 0; i < boatY.size(); ++i)
            EXPECT_NEAR(park->getBoats()[i]->getPositionY(), boatY[i] - s.boatDrop * Yfactor(), 0.05f)
                << "boat " << i + 1 << " at " << s.time;
        for (int t = 0; t < 3; ++t)
            EXPECT_NEAR(park->parkSprite({28 + t, 1})->getRotation(), s.treeAngles[t], 0.15f)  // a frame or two
                << "tree " << t + 1 << " at " << s.time;
    }
}

}  // namespace
