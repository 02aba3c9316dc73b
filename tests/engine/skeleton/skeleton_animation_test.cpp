// Skeletons from real JSON, atlas and page files (the generated butterfly and confetti, and small
// hand-written rigs), posed by their animations and drawn by the real renderer.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <memory>

#include "engine/image/Image.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/skeleton/SkeletonPose.h"
#include "support/Harness.h"
#include "support/common/Files.h"

using engine::Color4B;
using engine::SkeletonAnimation;
using engine::SkeletonPose;
using engine::Vec2;
using testing_support::Harness;

namespace {

using testing_support::writeFile;

// Checks skeletons at two levels. The Skeletons fixture runs a scene through the Harness, advances
// its time and judges nodes by bone positions, renderer counters and screenshot pixels, which the
// two helpers count or average. The Timelines fixture needs neither nodes nor drawing: it parses a
// small rig from strings, applies one animation at one time to a fresh SkeletonPose, and compares
// bones, slots and regions with values worked out by hand. In a pose the order matters: apply
// first, then updateWorldTransforms, then read or collect.
int visiblePixels(const engine::Image& image, const engine::Rect& area) {
    int count = 0;
    // The area is clipped to the picture on all sides, so one that reaches past an edge, or lies
    // wholly outside, reads no pixel beyond it.
    for (int y = std::max(0, int(area.getMinY())); y < std::min(image.height, int(area.getMaxY())); ++y)
        for (int x = std::max(0, int(area.getMinX())); x < std::min(image.width, int(area.getMaxX())); ++x) {
            Color4B c = Harness::pixelAt(image, Vec2(float(x), float(y)));
            // Nearly black pixels count as background: (20, 20, 20) sums to exactly 60 and is left
            // out, while one step brighter is counted.
            if (c.r + c.g + c.b > 60) ++count;
        }
    return count;
}

// The average colour of a small square around `centre`.
Color4B averageAround(const engine::Image& image, Vec2 centre) {
    // Plain ints hold the sums, because 25 samples of up to 255 reach 6375, far more than a colour
    // byte can. The inner loop counts the samples in n.
    int r = 0, g = 0, b = 0, n = 0;
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx, ++n) {
            Color4B c = Harness::pixelAt(image, centre + Vec2(float(dx), float(dy)));
            r += c.r, g += c.g, b += c.b;
        }
    return Color4B(uint8_t(r / n), uint8_t(g / n), uint8_t(b / n), 255);
}

class Skeletons : public ::testing::Test {
protected:
    Harness harness;
    testing_support::TempDir dir;
    engine::Scene* scene = nullptr;

    void SetUp() override {
        scene = engine::Scene::create();
        // The scene is already running when a test adds its nodes, so they start to play on being
        // added.
        harness.run(scene);
    }
};

// The butterfly's flight keys, as the asset generator writes them: a loop of 4 s legs with a
// symmetric ease, so each half-leg time sits halfway between two points.
TEST_F(Skeletons, ButterflyFliesItsLoopAtKnownTimes) {
    SkeletonAnimation* butterfly = SkeletonAnimation::createWithJsonFile("butterfly.json", "butterfly.atlas", 1);
    ASSERT_TRUE(butterfly->isLoaded());
    scene->addChild(butterfly);
    EXPECT_TRUE(butterfly->setSkin("b2"));
    EXPECT_EQ(butterfly->getSkinName(), "b2");
    // Looping lets the last case go past the end of the 36 s animation.
    butterfly->setAnimation(0, "animation1", true);
    EXPECT_EQ(butterfly->getAnimationName(0), "animation1");
    // At 2 s the root is halfway along the first leg: x is (420 + 900) / 2 = 660 and y is (1300 +
    // 1560) / 2 = 1430. The case at 38 s is 2 s into the second round and must find the same
    // point.
    struct Case {
        float time;
        Vec2 root;
    } cases[] = {{0, Vec2(420, 1300)}, {2, Vec2(660, 1430)}, {4, Vec2(900, 1560)}, {36 + 2, Vec2(660, 1430)}};
    float now = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.time);
        // The harness moves forward by a difference, so the cases must stay in ascending order of
        // time.
        harness.advance(c.time - now);
        now = c.time;
        // The track time is the place within the loop, not the total time played: 38 s reads as 2.
        EXPECT_NEAR(butterfly->getTrackTime(0), std::fmod(c.time, 36.f), 0.02f);
        Vec2 root = butterfly->getBonePosition("root");
        EXPECT_NEAR(root.x, c.root.x, 3);
        EXPECT_NEAR(root.y, c.root.y, 3);
    }
    // A looping track never counts as complete, even after a full round.
    EXPECT_FALSE(butterfly->isTrackComplete(0));
}

TEST_F(Skeletons, ButterflySkinsPaintTheirWings) {
    struct Case {
        const char* skin;
        // Compares two channels by a margin of 60 instead of asking for an exact colour, so
        // shading and blending in the wing do not matter.
        std::function<bool(Color4B)> wingColour;
    } cases[] = {
        {"b1", [](Color4B c) { return c.r > c.b + 60; }},  // orange
        {"b2", [](Color4B c) { return c.b > c.r + 60; }},  // blue
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.skin);
        SkeletonAnimation* butterfly = SkeletonAnimation::createWithJsonFile("butterfly.json", "butterfly.atlas");
        butterfly->setPosition(-300, -1000);  // the first flight point, (420, 1300), at (120, 300)
        ASSERT_TRUE(butterfly->setSkin(c.skin));
        butterfly->setAnimation(0, "animation1", true);
        // Added only after skin and animation are set, so the screenshot shows the chosen wings at
        // the start of the flight.
        scene->addChild(butterfly);
        engine::Image shot = harness.screenshot();
        harness.saveForInspection(shot, std::string("skeleton_butterfly_") + c.skin);
        // The whole butterfly is expected to go out as one batch; a piece that broke the batch
        // would raise the count.
        EXPECT_EQ(engine::Director::getInstance()->getRenderer()->getDrawCalls(), 1u);
        // A point of the right wing's upper half: 10 left of and 15 above its picture's centre,
        // the picture centred 35 to the right of the wing bone.
        Vec2 bone = butterfly->getBonePosition("wing_right");
        float radians = engine::degreesToRadians(butterfly->getBoneWorldRotation("wing_right"));
        // From the wing bone, the picture's centre is at x 35; 10 to the left of it gives 25, and
        // 15 above it gives 15.
        Vec2 local(25, 15);
        // Turns the local offset by the bone's world rotation before adding it. At 0° the point is
        // bone + (25, 15), at 90° it would be bone + (-15, 25).
        Vec2 skeletonPoint = bone + Vec2(local.x * std::cos(radians) - local.y * std::sin(radians),
                                         local.x * std::sin(radians) + local.y * std::cos(radians));
        // Bone positions are in the skeleton's own space, so the node's position is added to reach
        // the place in the picture.
        Color4B wing = averageAround(shot, butterfly->getPosition() + skeletonPoint);
        EXPECT_TRUE(c.wingColour(wing)) << int(wing.r) << "," << int(wing.g) << "," << int(wing.b);
        // The butterfly is near x 120, so the part of the picture from x 600 to 1024 must stay
        // empty; stray quads would show here.
        EXPECT_EQ(visiblePixels(shot, engine::Rect(600, 0, 424, 768)), 0);
        // Without this the next skin would be drawn together with this one, upsetting the draw
        // call count and the sampled colour.
        butterfly->removeFromParent();
    }
}

TEST_F(Skeletons, ConfettiPlaysOnceAndRestsOnItsLastFrame) {
    SkeletonAnimation* confetti = SkeletonAnimation::createWithJsonFile("confeti.json", "confeti.atlas", 1);
    ASSERT_TRUE(confetti->isLoaded());
    confetti->setPosition(512, 768);
    scene->addChild(confetti, 999);
    confetti->setAnimation(0, "bum", false);
    harness.advance(0.4f);
    engine::Image burst = harness.screenshot();
    harness.saveForInspection(burst, "skeleton_confetti_burst");
    EXPECT_EQ(engine::Director::getInstance()->getRenderer()->getDrawCalls(), 1u);
    // Each drawn region is one quad, so this also catches pieces that are missing or drawn twice.
    EXPECT_EQ(engine::Director::getInstance()->getRenderer()->getDrawnQuads(), 48u);
    EXPECT_GT(visiblePixels(burst, engine::Rect(0, 400, 1024, 368)), 2000);

    // Brings the total to 4 s, well past the end of the animation at 2.6 s, where a track that
    // does not loop must stop.
    harness.advance(3.6f);
    EXPECT_TRUE(confetti->isTrackComplete(0));
    EXPECT_FLOAT_EQ(confetti->getTrackTime(0), 2.6f);
    Vec2 rested = confetti->getBonePosition("piece1");
    harness.advance(2);
    // The comparison can be exact because the track time is held at the end, which gives the same
    // pose each time.
    EXPECT_EQ(confetti->getBonePosition("piece1"), rested);
    // Resting on the last frame does not mean staying in sight: that frame leaves nothing visible
    // on the screen.
    EXPECT_EQ(visiblePixels(harness.screenshot(), engine::Rect(0, 0, 1024, 768)), 0);

    // Started again, it plays from its beginning.
    confetti->setAnimation(0, "bum", false);
    harness.advance(0.4f);
    EXPECT_GT(visiblePixels(harness.screenshot(), engine::Rect(0, 400, 1024, 368)), 2000);
}

TEST_F(Skeletons, DamagedFilesGiveAnEmptyNodeAndOneLogLine) {
    // A sound atlas with one 8 by 8 region on a 16 by 16 page. The cases that break the skeleton
    // file use it, so that the fault cannot come from the atlas.
    const std::string page = "\npage.png\nsize: 16,16\nbox\n  xy: 0, 0\n  size: 8, 8\n";
    // A sound rig that asks for the region "box", used by the cases whose fault lies in the atlas.
    const std::string rig = R"({"bones":[{"name":"root"}],"slots":[{"name":"s","bone":"root","attachment":"box"}],
        "skins":[{"name":"default","attachments":{"s":{"box":{"width":8,"height":8}}}}]})";
    // A real picture has to stand behind page.png, or every case would fail for want of it instead
    // of for its own fault.
    engine::Image pixels;
    pixels.width = pixels.height = 16;
    pixels.rgba.assign(16 * 16 * 4, 255);
    engine::savePng(pixels, dir.file("page.png"));
    // Each case breaks one thing. The region outside its page, for example, starts at 12 and is 8
    // wide, so it would end at 20 on a page of 16. The 5000 open brackets check that deep nesting
    // ends in an ordinary failure and does not exhaust the stack.
    struct Case {
        const char* name;
        // An empty json means that no skeleton file is written and the path of a missing one is
        // passed instead.
        std::string json, atlas;
        const char* logged;  // the file the log line names
    } cases[] = {
        {"missing json", "", page, "missing.json"},
        {"not json", "{\"bones\": [", page, "bad.json"},
        {"no bones", "{}", page, "bad.json"},
        {"bone before its parent", R"({"bones":[{"name":"a","parent":"b"},{"name":"b"}]})", page, "bad.json"},
        {"region missing from the atlas", rig, "\npage.png\nsize: 16,16\nother\n  xy: 0, 0\n  size: 8, 8\n",
         "bad.json"},
        {"keys out of time order",
         R"({"bones":[{"name":"root"}],"animations":{"a":{"bones":{"root":{"rotate":[{"time":1},{"time":0}]}}}}})",
         page, "bad.json"},
        {"deep nesting", std::string(5000, '['), page, "bad.json"},
        {"atlas region outside its page", rig, "\npage.png\nsize: 16,16\nbox\n  xy: 12, 12\n  size: 8, 8\n",
         "bad.atlas"},
        {"atlas without regions", rig, "\npage.png\nsize: 16,16\n", "bad.atlas"},
        {"atlas page picture missing", rig, "\nnowhere.png\nsize: 16,16\nbox\n  xy: 0, 0\n  size: 8, 8\n", "bad.atlas"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string json = c.json.empty() ? dir.file("missing.json") : dir.file("bad.json");
        if (!c.json.empty()) writeFile(json, c.json);
        writeFile(dir.file("bad.atlas"), c.atlas);
        // Cleared for each case, so the count below covers this load only.
        harness.logs().clear();
        SkeletonAnimation* node = SkeletonAnimation::createWithJsonFile(json, dir.file("bad.atlas"));
        // A failed load still returns a node, so callers need not check for null; isLoaded() tells
        // the difference.
        ASSERT_NE(node, nullptr);
        EXPECT_FALSE(node->isLoaded());
        EXPECT_EQ(harness.logs().count(c.logged), 1);
        // From here on the empty node is used like a loaded one: skin, animation, two frames in
        // the running scene and removal must all pass without harm.
        EXPECT_FALSE(node->setSkin("default"));
        node->setAnimation(0, "a", true);
        scene->addChild(node);
        harness.step(2);
        node->removeFromParent();
    }
}

// The timeline rules on a small rig, posed without a node: `b` hangs 10 to the right of `root`.
class Timelines : public ::testing::Test {
protected:
    // Shared with each pose made from it; the poses read the data and keep their own bone and slot
    // states.
    std::shared_ptr<engine::SkeletonData> data = std::make_shared<engine::SkeletonData>();

    void SetUp() override {
        // Two 8 by 8 regions side by side on a 64 by 64 page: red covers x 0 to 8 and blue x 8 to
        // 16, which gives the texture coordinates checked in the regions test.
        engine::Atlas atlas;
        ASSERT_TRUE(
            engine::parseAtlas("\np.png\nsize: 64,64\nred\n  xy: 0, 0\n  size: 8, 8\n"
                               "blue\n  xy: 8, 0\n  size: 8, 8\n",
                               "rig.atlas", atlas));
        // The setup pose of b, with x 10 and scaleX 2, is the base that the animations build on:
        // translate keys are added to it and scale keys multiply it. Here "skins" is an object
        // keyed by skin name, while the damaged-file rig above writes it as an array.
        const char* json = R"({
          "skeleton": {"spine": "3.8.99"},
          "bones": [{"name": "root"}, {"name": "b", "parent": "root", "x": 10, "scaleX": 2, "shearY": 0}],
          "slots": [{"name": "s1", "bone": "b", "attachment": "red"}, {"name": "s2", "bone": "b"},
                    {"name": "s3", "bone": "root", "attachment": "blue"}],
          "skins": {"default": {"s1": {"red": {"width": 8, "height": 8}, "blue": {"width": 8, "height": 8}},
                                "s3": {"blue": {"width": 8, "height": 8}}}},
          "animations": {
            "linear": {"bones": {"b": {"translate": [{"time": 0, "x": 0}, {"time": 1, "x": 100}]}}},
            "stepped": {"bones": {"b": {"translate": [{"time": 0, "x": 0, "curve": "stepped"}, {"time": 1, "x": 100}]}}},
            "eased": {"bones": {"b": {"translate": [{"time": 0, "x": 0, "curve": [0.5, 0, 0.5, 1]}, {"time": 1, "x": 100}]}}},
            "turn": {"bones": {"root": {"rotate": [{"time": 0, "angle": 350}, {"time": 1, "angle": 10}]}}},
            "parentTurn": {"bones": {"root": {"rotate": [{"time": 0, "angle": 90}]}}},
            "squash": {"bones": {"b": {"scale": [{"time": 0, "x": 0.25, "y": 3}]}}},
            "lean": {"bones": {"b": {"shear": [{"time": 0, "x": 45, "y": 0}]}}},
            "swap": {"slots": {"s1": {"attachment": [{"time": 0.5, "name": "blue"}, {"time": 1, "name": null}]}}},
            "fade": {"slots": {"s1": {"color": [{"time": 0, "color": "ff000000"}, {"time": 1, "color": "ffffffff"}]}}},
            "reorder": {"drawOrder": [{"time": 0, "offsets": [{"slot": "s1", "offset": 2}]}]}
          }})";
        ASSERT_TRUE(engine::parseSkeletonJson(json, atlas, 1, "rig.json", *data));
    }

    // Builds a new pose on each call, so nothing carries over from one case to the next. The
    // animation must exist in the rig, since the result of the lookup is dereferenced.
    SkeletonPose posed(const char* animation, float time) {
        SkeletonPose pose(data);
        pose.apply(*data->findAnimation(animation), time);
        // Applying an animation sets local values only; the world values that the tests read are
        // worked out here, from parent to child.
        pose.updateWorldTransforms();
        return pose;
    }
};

TEST_F(Timelines, KeysCurvesAndProperties) {
    // Bones keep their order from the JSON, so root is 0 and b is 1.
    auto boneB = [](const SkeletonPose& pose) { return pose.bones()[1]; };
    // The expected x is the setup 10 plus the keyed offset. Linear at 0.25 gives 10 + 25 = 35, and
    // at 5 the last key holds at 110. Stepped stays at 10 until its second key is reached exactly.
    // The symmetric ease meets the straight line halfway, at 60, but at 0.2 it must trail the
    // linear 30 by more than 5.
    struct Case {
        const char* animation;
        float time;
        std::function<void(const SkeletonPose&)> check;
    } cases[] = {
        {"linear", 0.25f, [&](const SkeletonPose& p) { EXPECT_NEAR(boneB(p).worldX, 35, 1e-3); }},
        {"linear", 5, [&](const SkeletonPose& p) { EXPECT_NEAR(boneB(p).worldX, 110, 1e-3); }},
        {"stepped", 0.9f, [&](const SkeletonPose& p) { EXPECT_NEAR(boneB(p).worldX, 10, 1e-3); }},
        {"stepped", 1, [&](const SkeletonPose& p) { EXPECT_NEAR(boneB(p).worldX, 110, 1e-3); }},
        {"eased", 0.5f, [&](const SkeletonPose& p) { EXPECT_NEAR(boneB(p).worldX, 60, 0.1); }},
        {"eased", 0.2f, [&](const SkeletonPose& p) { EXPECT_LT(boneB(p).worldX, 10 + 20 - 5); }},
        // 350° to 10° turns through 0°, not back through 180°.
        {"turn", 0.5f,
         [](const SkeletonPose& p) {
             // No rotation gives a = 1 and c = 0. Plainly averaging 350 and 10 would give 180°,
             // and a would be -1.
             EXPECT_NEAR(p.bones()[0].a, 1, 1e-3);
             EXPECT_NEAR(p.bones()[0].c, 0, 1e-3);
         }},
        // A child rides on its parent's rotation: 10 to the right becomes 10 up.
        {"parentTurn", 0,
         [&](const SkeletonPose& p) {
             EXPECT_NEAR(boneB(p).worldX, 0, 1e-3);
             EXPECT_NEAR(boneB(p).worldY, 10, 1e-3);
         }},
        {"squash", 0,
         [&](const SkeletonPose& p) {
             EXPECT_NEAR(boneB(p).a, 0.5, 1e-3);  // setup scale 2 × 0.25
             // The setup gives no y scale, so it counts as 1 and the key's 3 comes through
             // unchanged.
             EXPECT_NEAR(boneB(p).d, 3, 1e-3);
         }},
        // Shear turns one axis only: x leans up by 45°, y stays upright.
        {"lean", 0,
         [&](const SkeletonPose& p) {
             // The x axis is held in a and c, the y axis in b and d. The setup x scale of 2
             // stretches the leaning axis, so both of its parts are about 1.414.
             EXPECT_NEAR(boneB(p).a, 2 * std::cos(engine::degreesToRadians(45)), 1e-3);
             EXPECT_NEAR(boneB(p).c, 2 * std::sin(engine::degreesToRadians(45)), 1e-3);
             EXPECT_NEAR(boneB(p).b, 0, 1e-3);
             EXPECT_NEAR(boneB(p).d, 1, 1e-3);
         }},
        {"swap", 0.4f, [](const SkeletonPose& p) { EXPECT_EQ(p.slots()[0].attachment, "red"); }},
        {"swap", 0.5f, [](const SkeletonPose& p) { EXPECT_EQ(p.slots()[0].attachment, "blue"); }},
        {"swap", 1, [](const SkeletonPose& p) { EXPECT_EQ(p.slots()[0].attachment, ""); }},
        {"fade", 0.5f,
         [](const SkeletonPose& p) {
             // Colours are read as red, green, blue, alpha: ff000000 is red with no alpha. Halfway
             // to ffffffff, green and alpha reach 0.5 while red stays at 1.
             EXPECT_NEAR(p.slots()[0].colour.a, 0.5, 1e-3);
             EXPECT_NEAR(p.slots()[0].colour.g, 0.5, 1e-3);
             EXPECT_NEAR(p.slots()[0].colour.r, 1, 1e-3);
         }},
        {"reorder", 0,
         [](const SkeletonPose& p) {
             // The offset of 2 moves slot 0 from the first place to the third, and the slots
             // without an offset fill the other places in their old order.
             EXPECT_EQ(p.drawOrder(), (std::vector<int>{1, 2, 0}));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.animation) + " at " + std::to_string(c.time));
        c.check(posed(c.animation, c.time));
    }
}

TEST_F(Timelines, RegionsFollowTheirBonesAndAtlasPlaces) {
    SkeletonPose pose = posed("reorder", 0);
    std::vector<SkeletonPose::DrawnRegion> regions;
    pose.collectRegions(regions);
    ASSERT_EQ(regions.size(), 2u);  // s2 has no attachment
    // s3 (blue, on root) now draws first, s1 (red, on b: 10 right, x scale 2) last.
    const SkeletonPose::DrawnRegion& blue = regions[0];
    const SkeletonPose::DrawnRegion& red = regions[1];
    // The 8 by 8 picture is centred on its bone, so on the unmoved root it runs from -4 to 4, with
    // y pointing up.
    EXPECT_FLOAT_EQ(blue.tl.x, -4);
    EXPECT_FLOAT_EQ(blue.tl.y, 4);
    // Texture coordinates are atlas pixels divided by the page size, so blue runs from 8 / 64 to
    // 16 / 64 across.
    EXPECT_FLOAT_EQ(blue.tl.u, 8.f / 64);
    EXPECT_FLOAT_EQ(blue.br.u, 16.f / 64);
    EXPECT_FLOAT_EQ(blue.br.v, 8.f / 64);
    // The x scale of 2 widens the picture to 16, which makes 8 on each side of the bone at 10:
    // from 2 to 18. The height is not scaled, so the bottom stays at -4.
    EXPECT_FLOAT_EQ(red.tl.x, 10 - 8);
    EXPECT_FLOAT_EQ(red.br.x, 10 + 8);
    EXPECT_FLOAT_EQ(red.br.y, -4);
    EXPECT_FLOAT_EQ(red.tl.u, 0);
}

}  // namespace
