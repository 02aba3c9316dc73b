// The hue rotation of the park's tints: the matrix for known angles, and the pixels that a sprite
// with a manager's program state really draws on the offscreen GL context.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/render/GLProgramCache.h"
#include "engine/render/GLProgramState.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Director.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "park/HueManger.h"
#include "support/Harness.h"

using engine::Color4B;
using engine::Vec2;
using testing_support::Harness;

namespace {

// A manager kept for the test's scope.
struct OwnedManager {
    // The counted reference keeps the manager alive until the test ends, so the states it handed
    // out can still use its matrix while frames are drawn.
    engine::RefPtr<HueManger> manager = HueManger::create();
    HueManger* operator->() const { return manager; }
};

// Fills 16 x 16 pixels with one RGBA value, 1024 bytes in all, so a test reads the same texel
// wherever in the sprite it samples.
engine::Texture2D* solidTexture(const Color4B& colour) {
    constexpr int kSide = 16;
    std::vector<uint8_t> rgba;
    for (int i = 0; i < kSide * kSide; ++i) rgba.insert(rgba.end(), {colour.r, colour.g, colour.b, colour.a});
    return engine::Texture2D::createWithRGBA(rgba.data(), kSide, kSide, "solid");
}

engine::Sprite* solidSprite(engine::Texture2D* texture, const Vec2& position) {
    engine::Sprite* sprite = engine::Sprite::createWithTexture(texture);
    sprite->setPosition(position);
    return sprite;
}

// Makes a new texture on each call. Sprites that are meant to share one texture take the overload
// above.
engine::Sprite* solidSprite(const Color4B& colour, const Vec2& position) {
    return solidSprite(solidTexture(colour), position);
}

// Draws the node alone into a target cleared to transparent black and reads one pixel there,
// alpha included (the window's own pixels are read back opaque).
Color4B drawnPixel(engine::Node* node, const Vec2& point) {
    auto* director = engine::Director::getInstance();
    engine::Renderer* renderer = director->getRenderer();
    // With the target as large as the window, a point in scene units is used unchanged as the
    // pixel to read.
    engine::Size win = director->getWinSize();
    engine::RenderTexture* target = engine::RenderTexture::create(int(win.width), int(win.height));
    uint8_t rgba[4] = {};
    target->beginWithClear(0, 0, 0, 0);
    // Visiting only queues the node's drawing; nothing reaches the target until render() below
    // works through the queue.
    node->visit(renderer, engine::Mat4::identity(), 0);
    // The read is queued too, after the node and before end(), so it runs when the node is drawn
    // and the target is still bound. Capturing rgba by reference is sound only because render()
    // runs the command before this function returns.
    renderer->addCustomCommand(0, [&rgba, point] { engine::Renderer::readPixel(int(point.x), int(point.y), rgba); });
    target->end();
    renderer->render();
    return Color4B(rgba[0], rgba[1], rgba[2], rgba[3]);
}

// The tolerance absorbs the rounding of shader results to 8-bit channels.
void expectColour(const Color4B& actual, const Color4B& expected, const std::string& what, int tolerance = 2) {
    EXPECT_NEAR(actual.r, expected.r, tolerance) << what;
    EXPECT_NEAR(actual.g, expected.g, tolerance) << what;
    EXPECT_NEAR(actual.b, expected.b, tolerance) << what;
    EXPECT_NEAR(actual.a, expected.a, tolerance) << what;
}

class HueShader : public ::testing::Test {
protected:
    // Must stay above scene: members are built in the order they are declared, so the harness is
    // up when Scene::create() runs.
    Harness harness;
    engine::Scene* scene = engine::Scene::create();
    const Vec2 centre{512, 384};

    void SetUp() override { harness.run(scene); }
};

}  // namespace

TEST_F(HueShader, KnownAnglesGiveTheirRotations) {
    // The diagonal is 1/3 + 2/3 cos h, the other two are 1/3 (1 - cos h) ± sin h / √3. For 30 that
    // is 0.3333 + 0.5774 = 0.9107, then 0.0447 + 0.2887 = 0.3333 and 0.0447 - 0.2887 = -0.2440.
    // The three add up to 1.
    constexpr float a = 0.910684f, b = 0.333333f, c = -0.244017f;  // hue 30
    constexpr float third = -1.0f / 3, twoThirds = 2.0f / 3;       // hue 180
    struct Case {
        float hue;
        // Row 0 is what pure red turns into, row 1 green, row 2 blue: at 120 row 0 is {0, 1, 0},
        // so red becomes green.
        float expected[3][3];
    } cases[] = {
        {0, {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}},
        {30, {{a, b, c}, {c, a, b}, {b, c, a}}},
        {120, {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}}},
        {180, {{third, twoThirds, twoThirds}, {twoThirds, third, twoThirds}, {twoThirds, twoThirds, third}}},
        {240, {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}},
        {360, {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}},
    };
    OwnedManager manager;
    for (const Case& testCase : cases) {
        // Called for its effect on the manager's matrix; the returned state is not needed. One
        // manager takes all the angles in turn, so a turn added to the last one would show: 120
        // after 30 would come out as 150.
        manager->getHueGLProgramState(testCase.hue);
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 3; ++column)
                EXPECT_NEAR(manager->getMatrix()[row][column], testCase.expected[row][column], 2e-6)
                    << "hue " << testCase.hue << " at [" << row << "][" << column << "]";
    }
}

TEST(HueMatrix, ProductIsSecondTimesFirstEvenInPlace) {
    HueManger::Matrix3 a = {{1, 2, 0}, {0, 1, 0}, {0, 0, 1}};
    HueManger::Matrix3 b = {{1, 0, 0}, {3, 1, 0}, {0, 0, 1}};
    // The factors do not commute, so the order shows: a × b would have 7 in the top left corner,
    // not 1. The first factor also receives the result.
    HueManger::matrixMult(a, b, a);  // b × a = {{1, 2, 0}, {3, 7, 0}, {0, 0, 1}}
    float expected[3][3] = {{1, 2, 0}, {3, 7, 0}, {0, 0, 1}};
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column) EXPECT_EQ(a[row][column], expected[row][column]);
}

TEST_F(HueShader, EveryManagerSharesOneCachedProgram) {
    OwnedManager first, second;
    engine::GLProgramState* a = first->getHueGLProgramState(10);
    engine::GLProgramState* b = second->getHueGLProgramState(200);
    ASSERT_NE(a, nullptr);
    // The states must differ although the program is shared, because each manager draws with a
    // matrix of its own.
    ASSERT_NE(a, b);
    EXPECT_EQ(a->getGLProgram(), engine::GLProgramCache::getInstance()->getGLProgram("hue_program"));
    EXPECT_EQ(a->getGLProgram(), b->getGLProgram());
}

// Channels that leave the range are clamped: red at 180 comes to (-85, 170, 170) and is drawn as
// (0, 170, 170).
TEST_F(HueShader, RotatesDrawnColoursAboutTheGreyAxis) {
    struct Case {
        Color4B texel;
        float hue;
        Color4B drawn;
    } cases[] = {
        {{255, 0, 0, 255}, 120, {0, 255, 0, 255}},   {{0, 255, 0, 255}, 120, {0, 0, 255, 255}},
        {{0, 0, 255, 255}, 120, {255, 0, 0, 255}},   {{255, 0, 0, 255}, 240, {0, 0, 255, 255}},
        {{255, 0, 0, 255}, 180, {0, 170, 170, 255}}, {{255, 0, 0, 255}, 0, {255, 0, 0, 255}},
        {{255, 0, 0, 255}, 360, {255, 0, 0, 255}},   {{200, 120, 40, 255}, 360, {200, 120, 40, 255}},
    };
    OwnedManager manager;
    for (const Case& testCase : cases) {
        engine::Sprite* sprite = solidSprite(testCase.texel, centre);
        // Each sprite is drawn before the next hue is asked for, since the manager's states follow
        // its latest hue.
        sprite->setGLProgramState(manager->getHueGLProgramState(testCase.hue));
        expectColour(drawnPixel(sprite, centre), testCase.drawn, "hue " + std::to_string(testCase.hue));
    }
}

TEST_F(HueShader, GreyStaysGreyAtEveryAngle) {
    OwnedManager manager;
    // 22.5 is exact in binary, so the sum reaches 360 itself after 16 steps and the full turn is
    // tested too.
    for (float hue = 0; hue <= 360; hue += 22.5f) {
        engine::Sprite* sprite = solidSprite(Color4B(120, 120, 120, 255), centre);
        sprite->setGLProgramState(manager->getHueGLProgramState(hue));
        expectColour(drawnPixel(sprite, centre), Color4B(120, 120, 120, 255), "hue " + std::to_string(hue));
    }
}

TEST_F(HueShader, AlphaIsTheTexelsWhateverTheSpritesOpacity) {
    OwnedManager manager;
    for (uint8_t opacity : {255, 128, 0}) {
        // Half-covered red; the target holds premultiplied colour, so it reads as (128, 0, 0, 128)
        // before the turn and (0, 128, 0, 128) after it.
        engine::Sprite* sprite = solidSprite(Color4B(255, 0, 0, 128), centre);
        // Opacity 0 must still give the full result, so neither the shader nor the visit may take
        // the sprite's opacity into account.
        sprite->setOpacity(opacity);
        sprite->setGLProgramState(manager->getHueGLProgramState(120));
        expectColour(drawnPixel(sprite, centre), Color4B(0, 128, 0, 128), "opacity " + std::to_string(opacity));
    }
}

// The park at dusk: a node colour darkens a turned sprite as it darkens every other, at any
// opacity.
TEST_F(HueShader, TheSpritesColourTintsTheTurnedColours) {
    struct Case {
        engine::Color3B colour;
        uint8_t opacity;
        // The turn comes first and the tint second: red becomes green 255, which the colour's g of
        // 164 scales to 164. Tinting first would carry the r of 170 into green instead. Opacity
        // 128 leaves the 164 as it is.
        Color4B drawn;
    } cases[] = {
        {{255, 255, 255}, 255, {0, 255, 0, 255}},
        {{170, 164, 214}, 255, {0, 164, 0, 255}},
        {{170, 164, 214}, 128, {0, 164, 0, 255}},
        {{128, 128, 128}, 255, {0, 128, 0, 255}},
    };
    OwnedManager manager;
    for (const Case& testCase : cases) {
        engine::Sprite* sprite = solidSprite(Color4B(255, 0, 0, 255), centre);
        sprite->setColor(testCase.colour);
        sprite->setOpacity(testCase.opacity);
        sprite->setGLProgramState(manager->getHueGLProgramState(120));
        // The wider tolerance of 3 still tells 164 from the 170 of the wrong order.
        expectColour(drawnPixel(sprite, centre), testCase.drawn,
                     "colour g " + std::to_string(testCase.colour.g) + ", opacity " + std::to_string(testCase.opacity),
                     3);
    }
}

TEST_F(HueShader, TwoManagersDrawTwoHuesInOneFrame) {
    OwnedManager greenMaker, blueMaker;
    engine::Sprite* left = solidSprite(Color4B(255, 0, 0, 255), Vec2(300, 384));
    engine::Sprite* right = solidSprite(Color4B(255, 0, 0, 255), Vec2(700, 384));
    // Both states exist before the frame is drawn, so a matrix shared between managers would paint
    // both sprites in one hue.
    left->setGLProgramState(greenMaker->getHueGLProgramState(120));
    right->setGLProgramState(blueMaker->getHueGLProgramState(240));
    scene->addChild(left);
    scene->addChild(right);
    engine::Image frame = harness.screenshot();
    expectColour(Harness::pixelAt(frame, Vec2(300, 384)), Color4B(0, 255, 0, 255), "left");
    expectColour(Harness::pixelAt(frame, Vec2(700, 384)), Color4B(0, 0, 255, 255), "right");
}

TEST_F(HueShader, StatesOfOneManagerDrawItsLatestHueInOneDraw) {
    OwnedManager manager;
    // One texture for both sprites, so that they can go into a single draw.
    engine::Texture2D* red = solidTexture(Color4B(255, 0, 0, 255));
    engine::Sprite* first = solidSprite(red, Vec2(300, 384));
    engine::Sprite* second = solidSprite(red, Vec2(700, 384));
    // If this state kept the hue it was made with, the left sprite would be about (85, 232, 0),
    // which is red at 90.
    first->setGLProgramState(manager->getHueGLProgramState(90));
    second->setGLProgramState(manager->getHueGLProgramState(270));
    scene->addChild(first);
    scene->addChild(second);
    engine::Image frame = harness.screenshot();
    // Red at 270°: (1/3, −0.244, 0.911) of full scale.
    const Color4B at270(85, 0, 232, 255);
    expectColour(Harness::pixelAt(frame, Vec2(300, 384)), at270, "state made at 90");
    expectColour(Harness::pixelAt(frame, Vec2(700, 384)), at270, "state made at 270");
    // Read after the screenshot, whose frame it counts. Two sprites in one draw share one set of
    // uniforms, hence one hue.
    EXPECT_EQ(engine::Director::getInstance()->getRenderer()->getDrawCalls(), 1u);
}
