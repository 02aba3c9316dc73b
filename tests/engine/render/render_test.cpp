// Pixels of rendered frames through the real GLES renderer on the offscreen driver.

#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/image/Image.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/GLProgramCache.h"
#include "engine/render/GLProgramState.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "support/Harness.h"

using engine::Color4B;
using engine::Vec2;
using testing_support::Harness;

namespace {

// A picture with four coloured quadrants (top left red, top right green, bottom left blue,
// bottom right half-transparent white), written as a real PNG.
std::string writeQuadrants(const testing_support::TempDir& dir, const std::string& name, int size) {
    engine::Image image;
    image.width = image.height = size;
    // Four bytes a pixel: a size of 64 needs 64 * 64 * 4 = 16384 bytes.
    image.rgba.resize(size_t(size * size * 4));
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Rows run from the top down without padding. With size 64, x = 1 and y = 2 the pixel
            // starts at byte (128 + 1) * 4 = 516.
            uint8_t* p = &image.rgba[size_t((y * size + x) * 4)];
            bool top = y < size / 2, left = x < size / 2;
            Color4B c = top ? (left ? Color4B(255, 0, 0, 255) : Color4B(0, 255, 0, 255))
                            : (left ? Color4B(0, 0, 255, 255) : Color4B(255, 255, 255, 128));
            // The colour is stored as it is, not multiplied by its alpha: the last quadrant is
            // full white with alpha 128.
            p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
        }
    std::string path = dir.file(name);
    // EXPECT and not ASSERT, because an ASSERT returns without a value and this function has to
    // return the path.
    EXPECT_TRUE(engine::savePng(image, path));
    return path;
}

// Leaves alpha out of the comparison. The tolerance takes up rounding in blending and filtering.
void expectColour(const Color4B& actual, const Color4B& expected, int tolerance = 3) {
    EXPECT_NEAR(actual.r, expected.r, tolerance);
    EXPECT_NEAR(actual.g, expected.g, tolerance);
    EXPECT_NEAR(actual.b, expected.b, tolerance);
}

class Render : public ::testing::Test {
protected:
    Harness harness;
    // A plain pointer that the fixture does not release; tests add their nodes to this scene while
    // it is already running.
    engine::Scene* scene = nullptr;

    void SetUp() override {
        scene = engine::Scene::create();
        harness.run(scene);
    }
};

TEST_F(Render, SpriteShowsItsPictureAtKnownPoints) {
    std::string file = writeQuadrants(harness.home(), "quadrants.png", 64);
    auto* sprite = engine::Sprite::create(file);
    ASSERT_NE(sprite->getTexture(), nullptr);
    sprite->setPosition(200, 200);
    sprite->setScale(2);
    scene->addChild(sprite);
    // Points are given with y growing upwards, so (150, 250) is the top left. Each sample lies 50
    // from the centre both ways, well within a quadrant 64 wide, where filtering at the edges
    // cannot reach it.
    engine::Image frame = harness.screenshot();
    // 128 x 128 on screen, centred on (200, 200).
    expectColour(Harness::pixelAt(frame, Vec2(150, 250)), Color4B(255, 0, 0, 255));
    expectColour(Harness::pixelAt(frame, Vec2(250, 250)), Color4B(0, 255, 0, 255));
    expectColour(Harness::pixelAt(frame, Vec2(150, 150)), Color4B(0, 0, 255, 255));
    // Half-transparent white over the black clear colour.
    expectColour(Harness::pixelAt(frame, Vec2(250, 150)), Color4B(128, 128, 128, 255));
    // Outside the sprite.
    expectColour(Harness::pixelAt(frame, Vec2(50, 50)), Color4B(0, 0, 0, 255));
}

TEST_F(Render, OpacityColourAndMirroringReachThePixels) {
    std::string file = writeQuadrants(harness.home(), "quadrants.png", 64);
    auto* background = engine::LayerColor::create(Color4B(0, 0, 255, 255));
    scene->addChild(background, -1);
    auto* sprite = engine::Sprite::create(file);
    sprite->setPosition(100, 100);
    // Opacity 128 over blue leaves green at 255 * 128 / 255 = 128 and blue at 255 * 127 / 255 =
    // 127, the values expected below.
    sprite->setOpacity(128);
    sprite->setFlippedX(true);
    scene->addChild(sprite);
    auto* tinted = engine::Sprite::create(file);
    tinted->setPosition(300, 100);
    // The tint multiplies channel by channel: red (255, 0, 0) loses its only channel under (0,
    // 255, 255), while green passes unchanged.
    tinted->setColor(engine::Color3B(0, 255, 255));
    scene->addChild(tinted);
    engine::Image frame = harness.screenshot();
    // Mirrored: green now at the top left, half over the blue background.
    expectColour(Harness::pixelAt(frame, Vec2(84, 116)), Color4B(0, 128, 127, 255), 4);
    // Red times cyan is black.
    expectColour(Harness::pixelAt(frame, Vec2(284, 116)), Color4B(0, 0, 0, 255));
    expectColour(Harness::pixelAt(frame, Vec2(316, 116)), Color4B(0, 255, 0, 255));
}

TEST_F(Render, ChildrenDrawOverParentsAndNegativeZBehind) {
    std::string file = writeQuadrants(harness.home(), "quadrants.png", 64);
    auto* parent = engine::Sprite::create(file);
    parent->setPosition(100, 100);
    scene->addChild(parent);
    // As large as the parent's picture, so it lies exactly beneath it and can show only where the
    // parent lets it through.
    auto* behind = engine::LayerColor::create(Color4B(255, 255, 0, 255), 64, 64);
    parent->addChild(behind, -1);
    // The parent spans 68 to 132, so this layer covers 68 to 76 in its bottom left corner and
    // includes the sampled point (70, 70).
    auto* front = engine::LayerColor::create(Color4B(255, 0, 255, 255), 8, 8);
    parent->addChild(front, 1);
    engine::Image frame = harness.screenshot();
    // The parent hides the yellow layer except under its translucent quadrant.
    expectColour(Harness::pixelAt(frame, Vec2(84, 116)), Color4B(255, 0, 0, 255));
    // White with alpha 128 over yellow keeps red and green at 255 and lifts blue from 0 to 128.
    expectColour(Harness::pixelAt(frame, Vec2(116, 84)), Color4B(255, 255, 128, 255), 4);
    // The magenta child covers the parent's bottom-left corner.
    expectColour(Harness::pixelAt(frame, Vec2(70, 70)), Color4B(255, 0, 255, 255));
}

TEST_F(Render, QuadsOfOneTextureBatchIntoOneDraw) {
    std::string a = writeQuadrants(harness.home(), "a.png", 16);
    std::string b = writeQuadrants(harness.home(), "b.png", 16);
    for (int i = 0; i < 50; ++i) {
        // Two runs of 25 with one texture each, which gives the two draws. Neighbours overlap,
        // being 16 wide and 8 apart, so the order of drawing matters.
        auto* sprite = engine::Sprite::create(i < 25 ? a : b);
        sprite->setPosition(float(10 + i * 8), 100);
        scene->addChild(sprite);
    }
    harness.step();
    EXPECT_EQ(engine::Director::getInstance()->getRenderer()->getDrawCalls(), 2u);
    // Interleaving textures breaks the batches.
    for (int i = 0; i < 10; ++i) {
        // Starts with a, since the first fifty end with b: each of the ten sprites then changes
        // the texture and adds a draw, 2 + 10 = 12. Starting with b, the first would have joined
        // the batch before it.
        auto* sprite = engine::Sprite::create(i % 2 ? b : a);
        sprite->setPosition(float(10 + i * 8), 300);
        scene->addChild(sprite);
    }
    harness.step();
    EXPECT_EQ(engine::Director::getInstance()->getRenderer()->getDrawCalls(), 12u);
}

// Three ways to be invisible: switched off, far outside the window, and scaled to nothing at a
// place that would otherwise show.
TEST_F(Render, HiddenAndOffscreenSpritesCostNothing) {
    std::string file = writeQuadrants(harness.home(), "quadrants.png", 16);
    auto* hidden = engine::Sprite::create(file);
    hidden->setPosition(100, 100);
    hidden->setVisible(false);
    scene->addChild(hidden);
    auto* away = engine::Sprite::create(file);
    away->setPosition(100000, 100000);
    scene->addChild(away);
    auto* zero = engine::Sprite::create(file);
    zero->setPosition(100, 100);
    zero->setScale(0);
    scene->addChild(zero);
    harness.step();
    // Counts quads and not draw calls, so a sprite that slipped into some batch would be noticed
    // as well.
    EXPECT_EQ(engine::Director::getInstance()->getRenderer()->getDrawnQuads(), 0u);
}

// The last batch of a frame names its sprite's program state; when the sprite and its state go
// before the next frame (as at a scene change), that frame's first quad must not look at it.
TEST_F(Render, AStateGoneSinceTheLastFrameIsNotLookedAt) {
    engine::GLProgram* program =
        engine::GLProgramCache::getInstance()->getGLProgram(engine::GLProgramCache::SHADER_POSITION_TEXTURE_COLOR);
    // Both states get the address of this one variable as their batch key, so by key alone the
    // second sprite would seem to fit the batch the first one left behind.
    const int sharedKey = 0;
    auto spriteWithOwnState = [&] {
        auto* sprite = engine::Sprite::create(writeQuadrants(harness.home(), "quadrants.png", 16));
        engine::GLProgramState* state = engine::GLProgramState::create(program);
        state->setBatchKey(&sharedKey);
        sprite->setGLProgramState(state);
        sprite->setPosition(100, 100);
        return sprite;
    };
    engine::Sprite* first = spriteWithOwnState();
    scene->addChild(first);
    harness.step();
    first->removeFromParent();
    // Empties the pool between the frames, so that no pending reference keeps the removed sprite
    // and its state alive. From here on first must not be used.
    engine::AutoreleasePool::instance().drain();
    scene->addChild(spriteWithOwnState());
    const engine::Image frame = harness.screenshot();
    // Four to the left of and four above the centre of a sprite 16 wide: inside the red quadrant.
    expectColour(Harness::pixelAt(frame, Vec2(96, 104)), Color4B(255, 0, 0, 255));
}

TEST_F(Render, RenderTextureWithVirtualViewportSeesOneWindowPoint) {
    std::string file = writeQuadrants(harness.home(), "quadrants.png", 64);
    auto* sprite = engine::Sprite::create(file);
    // With the anchor at the bottom left, the sprite's position is where its local (0, 0) lies,
    // and a local point can simply be subtracted from it.
    sprite->setAnchorPoint(Vec2(0, 0));
    // Held by a RefPtr because the node is never added to the scene, which would otherwise keep
    // it.
    engine::RefPtr<engine::Node> holder = engine::Node::create();
    holder->addChild(sprite);
    engine::Size window = harness.windowSize();
    // One pixel is enough: with the whole window as its virtual viewport, the target stands for
    // the point at the window's origin.
    engine::RefPtr<engine::RenderTexture> target = engine::RenderTexture::create(1, 1);
    target->setKeepMatrix(true);
    target->setVirtualViewport(Vec2(), engine::Rect(0, 0, window.width, window.height),
                               engine::Rect(0, 0, window.width, window.height));

    // For local (10, 54) the sprite goes to (-10, -54), which brings that point to (0, 0). 54 of
    // 64 upwards is in the top half and 10 is on the left, hence red.
    struct Case {
        Vec2 local;
        Color4B expected;
    } cases[] = {{{10, 54}, {255, 0, 0, 255}}, {{54, 54}, {0, 255, 0, 255}}, {{10, 10}, {0, 0, 255, 255}}};
    for (const Case& c : cases) {
        // Place the picture so that its local point lies on the window's origin.
        sprite->setPosition(Vec2() - c.local);
        target->beginWithClear(0, 0, 0, 0);
        holder->visit(engine::Director::getInstance()->getRenderer(), engine::Mat4::identity(), 0);
        target->end();
        // The visit only queues the drawing. It has to be carried out here, before newImage()
        // reads the pixel back.
        engine::Director::getInstance()->getRenderer()->render();
        engine::Image pixel = target->newImage();
        // A picture of 1 x 1 has four bytes; the check guards the indexing below.
        ASSERT_EQ(pixel.rgba.size(), 4u);
        expectColour(Color4B(pixel.rgba[0], pixel.rgba[1], pixel.rgba[2], 255), c.expected);
    }
}

TEST_F(Render, TextureCacheEmptiesButKeepsWhatSpritesUse) {
    std::string a = writeQuadrants(harness.home(), "a.png", 8);
    std::string b = writeQuadrants(harness.home(), "b.png", 8);
    auto* cache = engine::Director::getInstance()->getTextureCache();
    auto* kept = engine::Sprite::create(a);
    scene->addChild(kept);
    // Loaded without any sprite using it, so that after the step the cache alone holds b.
    cache->addImage(b);
    EXPECT_EQ(cache->getTextureCount(), 2u);
    harness.step();  // the new textures leave the autorelease pool
    // Drops b and leaves a, which the sprite holds too.
    cache->removeUnusedTextures();
    EXPECT_EQ(cache->getTextureCount(), 1u);
    EXPECT_EQ(cache->getTextureForKey(a), kept->getTexture());
    // Unlike the call above, this empties the cache of textures in use as well.
    cache->removeAllTextures();
    EXPECT_EQ(cache->getTextureCount(), 0u);
    // The sprite still holds and draws its texture.
    ASSERT_NE(kept->getTexture(), nullptr);
    // In GLES the name 0 stands for no texture, so a larger one shows that the sprite's texture
    // still exists there.
    EXPECT_GT(kept->getTexture()->getName(), 0u);
}

// One sprite shows the pictures in turn; the pictures it left are kept, most recently shown
// first, as long as they fit in the budget, and shown again without being decoded again.
TEST_F(Render, TextureCacheKeepsTheMostRecentlyShownUnusedPicturesWithinItsBudget) {
    auto* cache = engine::Director::getInstance()->getTextureCache();
    std::vector<std::string> files;
    for (const char* name : {"a.png", "b.png", "c.png", "d.png"})
        files.push_back(writeQuadrants(harness.home(), name, 32));
    const size_t pictureBytes = 32 * 32 * 4;
    cache->setUnusedBudget(2 * pictureBytes);
    auto* sprite = engine::Sprite::create(files[0]);
    scene->addChild(sprite);
    auto show = [&](int picture) {
        sprite->setTexture(files[size_t(picture)]);
        harness.step();  // drawn, so loaded
        ASSERT_TRUE(sprite->getTexture()->isLoaded());
    };
    auto cached = [&](int picture) { return cache->getTextureForKey(files[size_t(picture)]); };
    harness.step();
    engine::Texture2D* first = sprite->getTexture();
    show(1);
    show(2);
    EXPECT_EQ(cache->getUnusedMemoryBytes(), 2 * pictureBytes) << "a and b fit";
    show(0);
    EXPECT_EQ(sprite->getTexture(), first) << "a picture kept is shown again, not decoded again";
    show(3);
    // Unused now: b (left first), c and a (left last); b goes.
    EXPECT_EQ(cached(1), nullptr);
    EXPECT_NE(cached(2), nullptr);
    EXPECT_EQ(cached(0), first);
    EXPECT_EQ(cache->getUnusedMemoryBytes(), 2 * pictureBytes);

    // Held by a sprite, a picture stays whatever the budget.
    cache->setUnusedBudget(0);
    harness.step();
    EXPECT_EQ(cache->getTextureCount(), 1u);
    EXPECT_EQ(cached(3), sprite->getTexture());
    EXPECT_GT(sprite->getTexture()->getName(), 0u);
}

// A sprite hidden for longer than the cache's grace, or moved beyond the window's edge, keeps its
// texture, whose pixels are let go beyond the budget; shown again, the picture is decoded again
// and draws as before, at the revision it had. A moment out of sight lets nothing go, and a
// render target hidden as long keeps what was drawn into it: nothing could give it again.
TEST_F(Render, PicturesOfSpritesOutOfSightAreLetGoBeyondTheBudgetAndComeBackWhenShown) {
    auto* cache = engine::Director::getInstance()->getTextureCache();
    auto* sprite = engine::Sprite::create(writeQuadrants(harness.home(), "quadrants.png", 64));
    sprite->setPosition(200, 200);
    scene->addChild(sprite);
    engine::RefPtr<engine::RenderTexture> target = engine::RenderTexture::create(16, 16);
    target->beginWithClear(0, 0, 1, 1);
    target->end();
    auto* targetSprite = engine::Sprite::createWithTexture(target->getTexture());
    targetSprite->setPosition(400, 200);
    scene->addChild(targetSprite);
    const engine::Image before = harness.screenshot();
    engine::Texture2D* texture = sprite->getTexture();
    ASSERT_TRUE(texture->isLoaded());
    const uint32_t targetName = target->getTexture()->getName();
    const uint64_t revision = texture->getRevision();
    cache->setUnusedBudget(0);

    const std::function<void()> hide[] = {[&] { sprite->setVisible(false); }, [&] { sprite->setPosition(-500, 200); }};
    for (const auto& outOfSight : hide) {
        outOfSight();
        targetSprite->setVisible(false);
        harness.step(int(engine::TextureCache::kShownGraceFrames));
        EXPECT_TRUE(texture->isLoaded()) << "let go within the grace";
        harness.step(2);
        EXPECT_FALSE(texture->isLoaded());
        EXPECT_EQ(texture->getMemoryBytes(), 0u);
        EXPECT_EQ(sprite->getTexture(), texture);
        EXPECT_EQ(cache->getTextureForKey(texture->getPath()), texture);
        EXPECT_EQ(target->getTexture()->getName(), targetName);
        EXPECT_GT(target->getTexture()->getMemoryBytes(), 0u);

        sprite->setVisible(true);
        sprite->setPosition(200, 200);
        targetSprite->setVisible(true);
        const engine::Image after = harness.screenshot();
        EXPECT_TRUE(texture->isLoaded());
        EXPECT_EQ(after.rgba, before.rgba) << "the picture decoded again draws otherwise";
        EXPECT_EQ(texture->getRevision(), revision) << "the same pixels as before";
    }
}

TEST_F(Render, MissingOrDamagedPictureGivesASpriteWithoutTextureAndOneLine) {
    std::string damaged = harness.home().file("damaged.png");
    // The eight bytes of the PNG signature and two more: recognisable as a PNG by its start, yet
    // with no picture to decode. The length is passed explicitly.
    ASSERT_TRUE(engine::FileUtils::writeFileAtomically(damaged, "\x89PNG\r\n\x1a\nxx", 10));
    for (const std::string& file : {std::string("no_such_picture.png"), damaged}) {
        harness.logs().clear();
        auto* sprite = engine::Sprite::create(file);
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(sprite->getTexture(), nullptr);
        scene->addChild(sprite);
        // Takes what follows the last slash. Without a slash find_last_of gives npos, and npos + 1
        // wraps round to 0, so the whole name is kept.
        std::string name = file.substr(file.find_last_of('/') + 1);
        EXPECT_EQ(harness.logs().count(name), 1) << file;
    }
    // Both sprites without a texture are in the scene by now, and a frame has to get through with
    // them.
    harness.step();
}

}  // namespace
