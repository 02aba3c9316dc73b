// What a texture holds of its picture: a JPEG as many of its pixels as its drawing needs, opaque
// pictures as RGB, translucent ones premultiplied a few rows at a time; drawn through the real
// renderer on the offscreen driver.

#include <gtest/gtest.h>

#include "engine/image/Image.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "support/Harness.h"

using engine::Color4B;
using engine::Vec2;
using testing_support::Harness;

namespace {

// Flat blocks of colour, `block` pixels a side, two by two: red, green / blue, white.
engine::Image blocks(int block) {
    const uint8_t colours[4][3] = {{220, 30, 40}, {30, 190, 60}, {30, 60, 210}, {240, 240, 230}};
    engine::Image image;
    image.width = image.height = 2 * block;
    image.rgba.resize(size_t(image.width) * size_t(image.height) * 4);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const uint8_t* colour = colours[(y / block) * 2 + x / block];
            uint8_t* p = &image.rgba[(size_t(y) * size_t(image.width) + size_t(x)) * 4];
            p[0] = colour[0], p[1] = colour[1], p[2] = colour[2], p[3] = 255;
        }
    return image;
}

void expectNear(const Color4B& actual, int r, int g, int b, int tolerance, const char* where) {
    EXPECT_NEAR(actual.r, r, tolerance) << where;
    EXPECT_NEAR(actual.g, g, tolerance) << where;
    EXPECT_NEAR(actual.b, b, tolerance) << where;
}

class TexturePixels : public ::testing::Test {
protected:
    Harness harness;
    engine::Scene* scene = nullptr;
    std::string jpeg;

    void SetUp() override {
        scene = engine::Scene::create();
        harness.run(scene);
        jpeg = harness.home().file("blocks.jpg");
        ASSERT_TRUE(engine::saveJpeg(blocks(400), jpeg, 95));
    }
    engine::Sprite* show(const std::string& file, float scale, Vec2 at) {
        engine::Sprite* sprite = engine::Sprite::create(file);
        sprite->setScale(scale);
        sprite->setPosition(at);
        scene->addChild(sprite);
        return sprite;
    }
};

TEST_F(TexturePixels, AJpegDrawnSmallHoldsTheEighthsItNeedsAndIsDecodedWholeWhenDrawnLarger) {
    engine::Sprite* sprite = show(jpeg, 0.35f, Vec2(300, 300));
    engine::Image small = harness.screenshot();
    engine::Texture2D* texture = sprite->getTexture();
    EXPECT_EQ(texture->getHeldEighths(), 3);
    EXPECT_EQ(texture->getPixelsWide(), 800);  // the picture keeps its size
    EXPECT_EQ(texture->getMemoryBytes(), size_t(300 * 300 * 4));
    // Each block 140 pixels a side around (300, 300).
    expectNear(Harness::pixelAt(small, Vec2(230, 370)), 220, 30, 40, 8, "red, top left");
    expectNear(Harness::pixelAt(small, Vec2(370, 230)), 240, 240, 230, 8, "white, bottom right");

    const uint64_t revision = texture->getRevision();
    sprite->setScale(0.5f);
    engine::Image larger = harness.screenshot();
    EXPECT_EQ(texture->getHeldEighths(), 8);
    EXPECT_NE(texture->getRevision(), revision);
    expectNear(Harness::pixelAt(larger, Vec2(200, 400)), 220, 30, 40, 8, "red, top left");
    expectNear(Harness::pixelAt(larger, Vec2(400, 200)), 240, 240, 230, 8, "white, bottom right");
    // Drawn small again it stays whole: one decode per picture and zoom.
    sprite->setScale(0.2f);
    harness.step();
    EXPECT_EQ(texture->getHeldEighths(), 8);
}

TEST_F(TexturePixels, APictureSharedBySpritesIsHeldAsTheLargestNeedsIt) {
    engine::Sprite* smaller = show(jpeg, 0.2f, Vec2(200, 300));
    harness.step();
    EXPECT_EQ(smaller->getTexture()->getHeldEighths(), 2);
    engine::Sprite* larger = show(jpeg, 0.6f, Vec2(700, 300));
    harness.step();
    EXPECT_EQ(larger->getTexture(), smaller->getTexture());
    EXPECT_EQ(larger->getTexture()->getHeldEighths(), 8);
}

TEST_F(TexturePixels, APngIsAlwaysHeldWhole) {
    const std::string png = harness.home().file("blocks.png");
    ASSERT_TRUE(engine::savePng(blocks(100), png));
    engine::Sprite* sprite = show(png, 0.25f, Vec2(300, 300));
    engine::Image shot = harness.screenshot();
    EXPECT_EQ(sprite->getTexture()->getHeldEighths(), 8);
    EXPECT_TRUE(sprite->getTexture()->isOpaque());
    // An opaque picture, held as RGB and drawn unblended, keeps its colours to the bit.
    engine::Sprite* full = show(png, 1, Vec2(700, 400));
    shot = harness.screenshot();
    EXPECT_EQ(full->getTexture(), sprite->getTexture());
    expectNear(Harness::pixelAt(shot, Vec2(660, 440)), 220, 30, 40, 0, "red");
    expectNear(Harness::pixelAt(shot, Vec2(740, 360)), 240, 240, 230, 0, "white");
}

TEST_F(TexturePixels, TranslucentPixelsGoUpPremultipliedInEveryRow) {
    // More rows than one upload step takes, each row a different alpha.
    const int width = 300, height = 700;
    std::vector<uint8_t> rgba(size_t(width) * height * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* p = &rgba[(size_t(y) * width + size_t(x)) * 4];
            p[0] = 200, p[1] = 100, p[2] = 50, p[3] = uint8_t(y % 256);
        }
    engine::Sprite* sprite =
        engine::Sprite::createWithTexture(engine::Texture2D::createWithRGBA(rgba.data(), width, height, "rows"));
    sprite->setAnchorPoint(Vec2(0, 0));
    scene->addChild(sprite);
    engine::Image shot = harness.screenshot();
    for (int row : {0, 1, 200, 255, 300, 511, 650}) {
        SCOPED_TRACE(row);
        const int alpha = row % 256;
        // Over the black clear colour: the premultiplied colour itself.
        const Color4B drawn = Harness::pixelAt(shot, Vec2(150, float(height - 1 - row)));
        expectNear(drawn, 200 * alpha / 255, 100 * alpha / 255, 50 * alpha / 255, 2, "premultiplied");
    }
}

}  // namespace
