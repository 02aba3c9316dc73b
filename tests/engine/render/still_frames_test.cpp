// Frames in which nothing changed are not drawn, and the still part of a frame comes from the still
// cache, pixel for pixel as if everything had been drawn: through the real renderer on the
// offscreen driver.

#include <gtest/gtest.h>

#include <vector>

#include "engine/action/Actions.h"
#include "engine/render/GLProgram.h"
#include "engine/render/GLProgramCache.h"
#include "engine/render/GLProgramState.h"
#include "engine/render/Renderer.h"
#include "engine/render/StillCache.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "support/Harness.h"
#include "support/StillFrames.h"

using engine::Color4B;
using engine::Vec2;
using testing_support::Harness;

namespace {

// Tests step this many frames plus two before they expect the cache to serve a frame; the test
// that drives the renderer by hand gets there with this many plus one.
constexpr unsigned kSettle = engine::StillCache::kSettleFrames;
// How far a pixel of a cache copied moved may be from the same pixel drawn in full.
constexpr int kMovedCopyLevels = 2;

// Pictures with soft edges, translucent parts and fine detail, so that any pixel drawn otherwise
// shows.
engine::Texture2D* pattern(int width, int height, uint8_t seed, bool opaque) {
    // Four bytes a pixel, rows from the top. The seed shifts red and green, so pictures made with
    // different seeds differ even where they have the same size.
    std::vector<uint8_t> rgba(size_t(width) * size_t(height) * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* p = &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
            // The casts wrap modulo 256, which gives repeating ramps: with seed 1, x = 36 gives
            // 253 and x = 37 gives 260, stored as 4. A picture shifted by a pixel therefore
            // differs in its colours.
            p[0] = uint8_t(x * 7 + seed);
            p[1] = uint8_t(y * 5 + seed * 3);
            p[2] = uint8_t((x ^ y) * 3);
            // Distance in pixels to the nearest border, 0 on the border itself. Alpha grows by 40
            // for each pixel inwards, plus 0, 20 or 40 from the diagonal stripes: a border pixel
            // gets 0 to 40, one three pixels in 120 to 160, and from seven pixels in it is 255.
            // The clamp has to come before the cast, or 280 would wrap to 24.
            int edge = std::min(std::min(x, y), std::min(width - 1 - x, height - 1 - y));
            p[3] = opaque ? 255 : uint8_t(std::min(255, edge * 40 + ((x + y) % 3) * 20));
        }
    return engine::Texture2D::createWithRGBA(rgba.data(), width, height, "pattern");
}

// The sprite is held by its parent, so the returned pointer is good for as long as the sprite
// stays a child there.
engine::Sprite* addSprite(engine::Node* parent, engine::Texture2D* texture, Vec2 at, int z) {
    engine::Sprite* sprite = engine::Sprite::createWithTexture(texture);
    sprite->setPosition(at);
    parent->addChild(sprite, z);
    return sprite;
}

class StillFrames : public ::testing::Test {
protected:
    Harness harness;
    engine::Scene* scene = nullptr;
    // Members are initialised in the order they are declared, so the harness is already set up
    // when the director is fetched. Keep the harness first.
    engine::Director* director = engine::Director::getInstance();

    void SetUp() override {
        scene = engine::Scene::create();
        harness.run(scene);
    }
    // A running count, so tests note it before an action and compare the difference.
    unsigned drawn() const { return director->getDrawnFrames(); }
};

// The changes build on each other and their order matters: the pixels of the other picture count
// as a change because the sprite was given that picture just before, and showing the sprite needs
// it hidden first.
TEST_F(StillFrames, AFrameLikeTheLastIsNotDrawnButAnyChangeIs) {
    engine::Sprite* sprite = addSprite(scene, pattern(32, 32, 1, false), Vec2(200, 200), 0);
    // Held here because no sprite uses this texture until the picture change, several frames
    // later.
    engine::RefPtr<engine::Texture2D> other = pattern(32, 32, 90, false);
    // Draws the first frame with the sprite, so that the loop starts from a screen that is up to
    // date.
    harness.step();
    struct Change {
        const char* what;
        std::function<void()> apply;
    } changes[] = {
        {"position", [&] { sprite->setPosition(201, 200); }},
        {"scale", [&] { sprite->setScale(1.5f); }},
        {"opacity", [&] { sprite->setOpacity(100); }},
        {"colour", [&] { sprite->setColor(engine::Color3B(255, 0, 0)); }},
        {"picture", [&] { sprite->setTexture(other); }},
        {"pixels of the picture",
         [&] {
             // All four channels are 255, opaque white, in the 32 x 32 x 4 bytes of the texture's
             // own size. The texture object stays the same, so the change shows in its contents
             // alone.
             std::vector<uint8_t> red(32 * 32 * 4, 255);
             other->updatePixels(red.data());
         }},
        {"hidden", [&] { sprite->setVisible(false); }},
        {"shown", [&] { sprite->setVisible(true); }},
        {"a new child", [&] { addSprite(scene, other, Vec2(400, 300), 1); }},
        {"clear colour", [&] { director->setClearColor(engine::Color4F(0, 0, 0.5f, 1)); }},
    };
    // Each round first proves that the screen is at rest, then that three steps after the change
    // add exactly one drawn frame: the first shows the change, the other two find nothing new.
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        const unsigned before = drawn();
        harness.step(3);
        EXPECT_EQ(drawn(), before) << "nothing changed, yet frames were drawn";
        change.apply();
        harness.step(3);
        EXPECT_EQ(drawn(), before + 1);
        // Tells of the last of the three steps, which has to be one that was skipped.
        EXPECT_FALSE(director->wasFrameDrawn());
    }
}

// Skipping the drawing must not stop the actions, or a sprite that waits before it moves would
// never start.
TEST_F(StillFrames, WhileNothingIsDrawnTimeGoesOnForWhatWillMove) {
    engine::Sprite* sprite = addSprite(scene, pattern(32, 32, 1, false), Vec2(100, 200), 0);
    sprite->runAction(
        engine::Sequence::create(engine::DelayTime::create(1), engine::MoveBy::create(0.5f, Vec2(100, 0))));
    harness.step(2);
    const unsigned before = drawn();
    // With the two steps before it, this still ends within the delay of one second.
    harness.advance(0.9f);
    EXPECT_EQ(drawn(), before) << "the sprite waits: nothing to draw";
    // At least 1.6 seconds have now passed, more than the 1.5 of delay and move together, so the
    // sprite has arrived at 100 + 100 = 200. The half second of movement must have given more than
    // 20 drawn frames.
    harness.advance(0.7f);
    EXPECT_GT(drawn(), before + 20);
    EXPECT_FLOAT_EQ(sprite->getPositionX(), 200);
}

// Texture, quad and state object all stay the same here; what changes is the value the callback
// sends. Comparing states by their address alone would take the second picture for the first and
// skip the frame.
TEST_F(StillFrames, AUniformThatChangesUnderTheSameStateIsAChange) {
    engine::GLProgram* program =
        engine::GLProgramCache::getInstance()->getGLProgram(engine::GLProgramCache::SHADER_POSITION_TEXTURE_COLOR);
    engine::GLProgramState* state = engine::GLProgramState::create(program);
    float matrix[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    // The matrix is captured by reference, so a later write to it reaches the shader the next time
    // the callback runs, without any call on the state.
    state->setUniformCallback("u_unused", [&matrix](engine::GLProgram*, engine::Uniform* uniform) {
        engine::GLProgram::setUniformMatrix3(uniform->location, matrix, false);
    });
    engine::Sprite* sprite = addSprite(scene, pattern(32, 32, 1, false), Vec2(200, 200), 0);
    sprite->setGLProgramState(state);
    harness.step(2);
    const unsigned before = drawn();
    harness.step(2);
    EXPECT_EQ(drawn(), before);
    // Index 4 is the middle of the diagonal. The matrix stays symmetric, so its row or column
    // order makes no difference.
    matrix[4] = 0.5f;
    harness.step(2);
    EXPECT_EQ(drawn(), before + 1);
}

// Both a screenshot and a task queued for after a frame need a frame to be drawn, so each must
// force one although the screen is at rest; otherwise they would wait until something happened to
// change.
TEST_F(StillFrames, ScreenshotsAndWaitingTasksGetAFrameOfAStillScreen) {
    addSprite(scene, pattern(64, 64, 7, true), Vec2(100, 100), 0);
    harness.step(3);
    const unsigned before = drawn();
    engine::Image shot = harness.screenshot();
    EXPECT_EQ(drawn(), before + 1);
    EXPECT_GT(Harness::pixelAt(shot, Vec2(100, 100)).b, 0);
    bool ran = false;
    // The queued task is the one reason for the next step to draw: nothing in the scene is
    // touched.
    director->performAfterFrame([&ran] { ran = true; });
    harness.step();
    EXPECT_TRUE(ran);
    EXPECT_EQ(drawn(), before + 2);
}

// The cover has alpha 255 and the size of the window, so the twenty sprites at z 0 cannot show.
// Two quads remain: the cover itself and the sprite at z 2 above it.
TEST_F(StillFrames, WhatAnOpaqueWindowCoverHidesIsNotDrawn) {
    const engine::Size window = harness.windowSize();
    for (int i = 0; i < 20; ++i) addSprite(scene, pattern(64, 64, uint8_t(i), false), Vec2(50.f + 40 * i, 300), 0);
    auto* cover = engine::LayerColor::create(Color4B(20, 40, 60, 255), window.width, window.height);
    scene->addChild(cover, 1);
    addSprite(scene, pattern(64, 64, 3, false), Vec2(500, 400), 2);
    engine::Image shot = harness.screenshot();
    EXPECT_EQ(director->getRenderer()->getDrawnQuads(), 2u);
    // The centre of the first hidden sprite. The colour is compared exactly, as an opaque cover
    // leaves nothing of what lies beneath.
    const Color4B covered = Harness::pixelAt(shot, Vec2(50, 300));
    EXPECT_EQ(covered.r, 20);
    EXPECT_EQ(covered.g, 40);
    EXPECT_EQ(covered.b, 60);
}

// A background over the whole window, still sprites of every kind over it, and moving sprites
// under, among and over them.
class StillCacheScene : public StillFrames {
protected:
    // In drawing order: the index is also the sprite's z. Tests pick sprites by index, so a new
    // entry in the table belongs at its end.
    std::vector<engine::Sprite*> still;
    engine::Sprite* under = nullptr;
    engine::Sprite* over = nullptr;

    void SetUp() override {
        StillFrames::SetUp();
        const engine::Size window = harness.windowSize();
        // Opaque and 40 pixels larger than the window each way, so at least 20 pixels hang over at
        // each side. The window stays covered when a test shifts the whole scene by a few pixels.
        engine::Sprite* background = addSprite(scene, pattern(int(window.width) + 40, int(window.height) + 40, 5, true),
                                               Vec2(window.width / 2, window.height / 2), -10);
        background->setScale(1.01f);  // sampled between texels, as a scaled picture is
        // Lies between the background at -10 and the still sprites from 0 up. It travels from x =
        // 100 to 900 and back, two seconds each way, and so passes beneath the row of still
        // sprites, which stand between x = 200 and 820.
        under = addSprite(scene, pattern(90, 60, 40, false), Vec2(100, 380), -5);
        under->runAction(engine::RepeatForever::create(engine::Sequence::create(
            engine::MoveBy::create(2, Vec2(800, 13)), engine::MoveBy::create(2, Vec2(-800, -13)))));
        struct Still {
            Vec2 at;
            float scale, rotation;
            bool mirrored;
            engine::BlendFunc blend;
        } stills[] = {
            {{200, 380}, 1, 0, false, engine::BlendFunc::ALPHA_PREMULTIPLIED},
            {{300.5f, 390.5f}, 1, 0, false, engine::BlendFunc::ALPHA_PREMULTIPLIED},  // edges on pixel centres
            {{420.25f, 370.75f}, 0.37f, 0, true, engine::BlendFunc::ALPHA_PREMULTIPLIED},
            {{560, 380}, 1.3f, 30, false, engine::BlendFunc::ALPHA_PREMULTIPLIED},
            {{700, 385}, 1, 0, false, engine::BlendFunc::ADDITIVE},
            {{820, 375}, 1, 10, false, engine::BlendFunc::ALPHA_NON_PREMULTIPLIED},
        };
        int z = 0;
        for (const Still& s : stills) {
            // z also gives the seed, 0, 30, 60 and so on, so that no two still sprites have the
            // same picture and a swap of two would show.
            engine::Sprite* sprite = addSprite(scene, pattern(80, 70, uint8_t(z * 30), false), s.at, z);
            ++z;
            sprite->setScale(s.scale);
            sprite->setRotation(s.rotation);
            sprite->setFlippedX(s.mirrored);
            sprite->setBlendFunc(s.blend);
            still.push_back(sprite);
        }
        // Turns without a pause, so it changes from frame to frame and does not come to rest,
        // while z 20 keeps it above the still sprites even after one of them is raised to 10.
        over = addSprite(scene, pattern(50, 50, 200, false), Vec2(150, 200), 20);
        over->runAction(engine::RepeatForever::create(engine::RotateBy::create(3, 360)));
    }
};

// The parameter says whether the cache may be copied between framebuffers; the same test runs both
// ways.
class StillCacheShown : public StillCacheScene, public ::testing::WithParamInterface<bool> {};

TEST_P(StillCacheShown, ServesTheStillPartAndDrawsTheSamePixels) {
    // Set before the scene settles, so that the cache is shown in the chosen way from its first
    // use.
    director->getRenderer()->getStillCache().setFramebufferCopyAllowed(GetParam());
    harness.step(int(kSettle) + 2);
    unsigned regions = 0;
    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE(round);
        testing_support::FrameBothWays frame = testing_support::drawFrameBothWays();
        EXPECT_TRUE(frame.fromCache);
        testing_support::expectSamePicture(harness, frame, "still_cache_scene");
        // Summed over the eight rounds, since a single round may catch the moving sprite where it
        // needs few regions or none.
        regions += frame.regions;
        harness.step(13);  // the moving sprite passes under every still one in turn
    }
    EXPECT_GT(regions, 4u);
    // One build serves all rounds: the moving sprites must not cause the cache to be made again.
    EXPECT_EQ(director->getRenderer()->getStillCache().getRebuilds(), 1u);
}

INSTANTIATE_TEST_SUITE_P(CopiedOrDrawn, StillCacheShown, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "CopiedBetweenFramebuffers" : "DrawnAsAQuad";
                         });

// A still sprite that changes leaves the cache at once: where it lay and lies is drawn again from
// what stays held (the cache is made again in full only when the others' order changed).
TEST_F(StillCacheScene, AChangeOfAStillSpriteIsDrawnAgainAtOnce) {
    harness.step(int(kSettle) + 2);
    const engine::StillCache& cache = director->getRenderer()->getStillCache();
    // madeAgain marks a change after which a full rebuild is expected. Raising still[0] from z 0
    // to 10 lifts it over the other five and so alters their order; the other changes leave the
    // order of the rest alone.
    struct Change {
        const char* what;
        std::function<void()> apply;
        bool madeAgain;
    } changes[] = {
        {"picture", [&] { still[1]->setTexture(pattern(80, 70, 111, false)); }, false},
        {"place", [&] { still[2]->setPosition(still[2]->getPosition() + Vec2(3, -2)); }, false},
        {"drawing order", [&] { still[0]->setLocalZOrder(10); }, true},
        {"gone", [&] { still[4]->removeFromParent(); }, false},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        // Both counts are taken anew for each change, because the settling at the end of a round
        // may alter them. The counter hides the array of the same name inside the loop body; the
        // loop has already fixed its range by then.
        const unsigned changes = cache.getHeldChanges(), rebuilds = cache.getRebuilds();
        change.apply();
        // No step comes between the change and this frame: the very first frame after a change
        // must already be served from the cache and be right.
        testing_support::FrameBothWays frame = testing_support::drawFrameBothWays();
        EXPECT_TRUE(frame.fromCache);
        EXPECT_EQ(cache.getHeldChanges(), changes + 1);
        EXPECT_EQ(cache.getRebuilds(), rebuilds + (change.madeAgain ? 1 : 0));
        testing_support::expectSamePicture(harness, frame, std::string("still_cache_") + change.what);
        harness.step(int(kSettle) + 2);  // settled again: held once more
        testing_support::FrameBothWays settled = testing_support::drawFrameBothWays();
        EXPECT_TRUE(settled.fromCache);
        testing_support::expectSamePicture(harness, settled, std::string("still_cache_settled_") + change.what);
    }
}

// The scene is not marked as a view, so shifting it makes the background and all still sprites
// count as changed. That frame is drawn in full, and the cache serves again once everything has
// rested long enough.
TEST_F(StillCacheScene, WhileTheBackgroundMovesEverythingIsDrawn) {
    harness.step(int(kSettle) + 2);
    scene->setPosition(-3, 2);
    testing_support::FrameBothWays frame = testing_support::drawFrameBothWays();
    EXPECT_FALSE(frame.fromCache);
    testing_support::expectSamePicture(harness, frame, "still_cache_moved");
    harness.step(int(kSettle) + 2);
    EXPECT_TRUE(director->getRenderer()->getStillCache().wasLastFrameFromCache());
}

// Driven by hand below the director, to give the frame another target size as a resized window
// does.
TEST_F(StillFrames, ACacheOfAnotherTargetSizeIsMadeAgain) {
    engine::Renderer* renderer = director->getRenderer();
    engine::Texture2D* picture = pattern(64, 64, 9, true);
    engine::GLProgramState* state = engine::GLProgramState::getOrCreateWithGLProgram(
        engine::GLProgramCache::getInstance()->getGLProgram(engine::GLProgramCache::SHADER_POSITION_TEXTURE_COLOR));
    // Only the addresses of these two matter: they stand in for the nodes by which the renderer
    // tells from frame to frame whose quads it gets. They must be two separate objects, although
    // both hold 0.
    const int background = 0, mover = 0;
    const engine::Size window = harness.windowSize();
    // One whole frame: projection and cull rectangle first, to match the target size, then the
    // quads, each after the node it belongs to, and finally the drawing.
    auto frame = [&](const engine::Size& size, float moverX) {
        renderer->setProjection(engine::Mat4::orthographic(0, size.width, 0, size.height, -1024, 1024));
        renderer->setCullRect(engine::Rect(Vec2(), size));
        const Color4B white(255, 255, 255, 255);
        auto quad = [&](float x0, float y0, float x1, float y1) {
            // Corners in the order top left, bottom left, top right, bottom right. The texture's v
            // runs downwards, so v = 0 goes with the upper edge y1.
            return engine::Quad{
                {x0, y1, 0, white, 0, 0}, {x0, y0, 0, white, 0, 1}, {x1, y1, 0, white, 1, 0}, {x1, y0, 0, white, 1, 1}};
        };
        // Keeps the window's size even when the target is smaller, so the quad is the same in all
        // frames and still covers the target. What makes the cache stale is then the target size
        // alone.
        engine::Quad back = quad(0, 0, window.width, window.height);
        engine::Quad moving = quad(moverX, 10, moverX + 30, 40);
        renderer->setCurrentNode(&background);
        renderer->addQuads(0, picture, state, engine::BlendFunc::DISABLE, &back, 1);
        renderer->setCurrentNode(&mover);
        renderer->addQuads(0, picture, state, engine::BlendFunc::ALPHA_PREMULTIPLIED, &moving, 1);
        renderer->renderFrame(size, engine::Color4F(0, 0, 0, 1), false);
    };
    // Runs kSettle + 1 frames. The mover's x differs in each, so it does not settle, while the
    // background does and is cached by the last frame.
    for (unsigned i = 0; i <= kSettle; ++i) frame(window, float(i));
    ASSERT_TRUE(renderer->getStillCache().wasLastFrameFromCache());
    const unsigned rebuilds = renderer->getStillCache().getRebuilds();
    frame(engine::Size(window.width / 2, window.height / 2), 100);
    EXPECT_EQ(renderer->getStillCache().getRebuilds(), rebuilds + 1);
    EXPECT_EQ(renderer->getStillCache().getWidth(), int(window.width / 2));
    // Going back to the first size costs another rebuild: the cache has one size at a time, that
    // of the latest frame.
    frame(window, 101);
    EXPECT_EQ(renderer->getStillCache().getRebuilds(), rebuilds + 2);
    EXPECT_EQ(renderer->getStillCache().getWidth(), int(window.width));
}

// A map in a view of its own: a background larger than the window, still sprites on it, one that
// drives under them, and a sprite outside the view over it all (a button over a map); the cache
// copied between framebuffers or drawn as a quad.
class StillCacheView : public StillFrames, public ::testing::WithParamInterface<bool> {
protected:
    engine::Node* map = nullptr;
    engine::Sprite* under = nullptr;
    engine::StillCache& cache() { return director->getRenderer()->getStillCache(); }

    void SetUp() override {
        StillFrames::SetUp();
        cache().setFramebufferCopyAllowed(GetParam());
        const engine::Size window = harness.windowSize();
        map = engine::Node::create();
        // Marks the map as a view, whose shifts and zooms the cache can follow without being made
        // again.
        map->setDrawnAsView(true);
        scene->addChild(map);
        // At least 150 pixels hang over at each side. The moves in the tests add up to less than
        // 40 either way, so the window stays covered and no edge of the background comes into
        // sight.
        engine::Sprite* background = addSprite(map, pattern(int(window.width) + 300, int(window.height) + 300, 5, true),
                                               Vec2(window.width / 2, window.height / 2), -10);
        background->setScale(1.01f);
        under = addSprite(map, pattern(90, 60, 40, false), Vec2(100, 380), -5);
        under->runAction(engine::RepeatForever::create(engine::Sequence::create(
            engine::MoveBy::create(2, Vec2(800, 13)), engine::MoveBy::create(2, Vec2(-800, -13)))));
        for (int i = 0; i < 8; ++i) {
            engine::Sprite* still = addSprite(map, pattern(80, 70, uint8_t(i * 30), false),
                                              Vec2(120.f + 110 * i, 300.f + 40 * float(i % 3)), i);
            still->setScale(0.8f + 0.1f * float(i % 4));
            still->setRotation(float(i * 7));
        }
        // A child of the scene, not of the map: it keeps its place in the window when the map
        // moves, so it must not be shifted along with the cached view.
        addSprite(scene, pattern(50, 50, 200, false), Vec2(60, 700), 20);
        // Settles here already, so each test starts with a cache that is in use.
        harness.step(int(kSettle) + 2);
    }
    // Steps frames of a resting view until the cache is drawn afresh, band by band.
    void rest() {
        // A zoomed view is taken again in its first frame at rest, then drawn afresh.
        for (int frame = 0; frame < engine::StillCache::kRenewedBands + 2 && !cache().isSharp(); ++frame)
            harness.step();
        // Fails when the bounded loop ran out before the cache was sharp. A fatal failure leaves
        // this helper only; the calling test goes on.
        ASSERT_TRUE(cache().isSharp());
    }
};

TEST_P(StillCacheView, AMovedViewIsCopiedMovedAndDrawsTheSamePixels) {
    ASSERT_TRUE(cache().wasLastFrameFromCache());
    const unsigned rebuilds = cache().getRebuilds();
    // Moves of whole pixels and of parts of them (the view keeps to whole pixels), also while the
    // driving sprite passes under the still ones. The rasteriser's sampling is not quite the same
    // at every place in the window: a moved copy may be a level off here and there until the
    // view rests and the cache is drawn afresh.
    const Vec2 moves[] = {{7, -3}, {-12.4f, 5.6f}, {30, 0}, {0, -41.5f}, {-25, 25}};
    // The moves add up, as each starts from the map's present position: after the first two it
    // stands at (-5.4, 2.6).
    for (const Vec2& move : moves) {
        SCOPED_TRACE(std::to_string(move.x) + ", " + std::to_string(move.y));
        map->setPosition(map->getPosition() + move);
        testing_support::FrameBothWays frame = testing_support::drawFrameBothWays();
        EXPECT_TRUE(frame.fromCache);
        testing_support::expectSamePicture(harness, frame, "still_view_moved", kMovedCopyLevels);
        harness.step(5);
    }
    map->setPosition(map->getPosition() + Vec2(9, 4));
    harness.step();
    EXPECT_TRUE(cache().wasLastFrameMoved());
    // Only the uncovered strips and what moves were drawn, not the still sprites.
    const unsigned moved = director->getRenderer()->getDrawnQuads();
    // Draws the same scene once without the cache to have a full count to compare with. A time
    // step of 0 keeps the moving sprite where it is, and the cache is switched on again before the
    // test goes on.
    director->getRenderer()->setStillCacheEnabled(false);
    director->performAfterFrame([] {});  // drawn although nothing changed
    director->mainLoop(0);
    director->getRenderer()->setStillCacheEnabled(true);
    EXPECT_LT(moved, director->getRenderer()->getDrawnQuads());
    rest();
    testing_support::FrameBothWays settled = testing_support::drawFrameBothWays();
    EXPECT_TRUE(settled.fromCache);
    // Compared without the allowance made for moved copies: after the rest, the cache has been
    // drawn afresh in place.
    testing_support::expectSamePicture(harness, settled, "still_view_settled");
    EXPECT_EQ(cache().getRebuilds(), rebuilds) << "followed the view without being made again";
}

TEST_P(StillCacheView, AZoomedViewIsDrawnScaledThenAfreshToTheSamePixels) {
    const unsigned rebuilds = cache().getRebuilds();
    for (float scale : {1.1f, 1.25f, 1.4f, 1.2f}) {
        SCOPED_TRACE(scale);
        map->setScale(scale);
        // Shifts the map by 40 and 30 pixels for each tenth of zoom: 1.1 gives (-40, -30) and 1.4
        // gives (-160, -120). The last scale, 1.2, is smaller than the one before it, so zooming
        // out is covered too.
        map->setPosition(Vec2(-40 * (scale - 1) * 10, -30 * (scale - 1) * 10));
        // The first frame after the zoom may show the cache scaled, which is not sharp yet; exact
        // pixels are asked for only after the rest.
        harness.step();
        EXPECT_TRUE(cache().wasLastFrameScaled());
        EXPECT_FALSE(cache().isSharp());
        rest();
        testing_support::FrameBothWays frame = testing_support::drawFrameBothWays();
        EXPECT_TRUE(frame.fromCache);
        testing_support::expectSamePicture(harness, frame, "still_view_zoomed");
    }
    EXPECT_EQ(cache().getRebuilds(), rebuilds) << "followed the zoom without being made again";
}

// Bool() gives false and then true; SetUp passes the value on before the scene is built. The names
// take the place of the bare indices in the test output.
INSTANTIATE_TEST_SUITE_P(CopiedOrDrawn, StillCacheView, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "CopiedBetweenFramebuffers" : "DrawnAsAQuad";
                         });

}  // namespace
