// What a texture holds of its picture: a JPEG as many of its pixels as its drawing needs (drawn
// larger, decoded whole on a thread while the smaller pixels are drawn), a picture file of one
// colour as one texel, opaque pictures as RGB, translucent ones premultiplied a few
// rows at a time; drawn through the real renderer on the offscreen driver.
// ctest-labels: threads

#include <gtest/gtest.h>

#include "engine/image/Image.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "support/Harness.h"
#include "support/Pixels.h"

using engine::Color4B;
using engine::Size;
using engine::Vec2;
using testing_support::colourDistance;
using testing_support::expectSamePixels;
using testing_support::Harness;
using testing_support::holdWhole;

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

// A picture of one colour but for its last pixel (bottom right).
engine::Image plain(int width, int height, Color4B colour, Color4B last) {
    engine::Image image;
    image.width = width, image.height = height;
    for (int i = 0; i < width * height; ++i) {
        const Color4B& c = i + 1 < width * height ? colour : last;
        image.rgba.insert(image.rgba.end(), {c.r, c.g, c.b, c.a});
    }
    return image;
}

// A straight colour as premultiplied blending leaves it over the black clear colour.
Color4B overBlack(Color4B colour) {
    auto times = [&](uint8_t channel) { return uint8_t((channel * colour.a + 127) / 255); };
    return Color4B(times(colour.r), times(colour.g), times(colour.b), 255);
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

    const uint64_t revision = texture->getRevision(), detail = engine::Texture2D::getDetailGeneration();
    sprite->setScale(0.5f);
    harness.step();
    EXPECT_EQ(texture->getHeldEighths(), 3) << "drawn from the smaller pixels while the whole are decoded";
    holdWhole(texture);
    engine::Image larger = harness.screenshot();
    EXPECT_EQ(texture->getHeldEighths(), 8);
    EXPECT_EQ(texture->getRevision(), revision) << "the same picture";
    EXPECT_EQ(engine::Texture2D::getDetailGeneration(), detail + 1) << "with more of its pixels";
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
    holdWhole(larger->getTexture());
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

struct PlainPicture {
    const char* name;
    Color4B colour, last;  // of every pixel but the last, and of the last
    bool opaque, bounded;  // bounded: the opaque bounds are the whole picture, not empty
};

const PlainPicture kPlainPictures[] = {
    {"Opaque", {40, 120, 200, 255}, {40, 120, 200, 255}, true, true},
    {"Translucent", {200, 100, 50, 128}, {200, 100, 50, 128}, false, true},
    {"Transparent", {200, 100, 50, 0}, {200, 100, 50, 0}, false, false},
    {"LastPixelOtherAlpha", {200, 100, 50, 128}, {200, 100, 50, 129}, false, true},
};

// Where each picture is drawn, larger and smaller than its size; no pixel centre lies on an edge.
struct Placement {
    Vec2 at;
    float scaleX, scaleY;
};
const Placement kPlacements[] = {{Vec2(300.3f, 400.2f), 2.37f, 1.9f}, {Vec2(700.6f, 250.3f), 0.43f, 0.43f}};

// Pixels of a picture of one colour drawn at `place` that are not `inside` within its quad, its
// edges included, or not the black clear colour in the two pixels around it.
int wronglyColoured(const engine::Image& shot, const Placement& place, const Size& size, const Color4B& inside) {
    const engine::Rect quad(place.at.x - size.width * place.scaleX / 2, place.at.y - size.height * place.scaleY / 2,
                            size.width * place.scaleX, size.height * place.scaleY);
    int wrong = 0;
    for (int y = int(quad.getMinY()) - 2; y <= int(quad.getMaxY()) + 2; ++y)
        for (int x = int(quad.getMinX()) - 2; x <= int(quad.getMaxX()) + 2; ++x) {
            const Vec2 centre(float(x) + 0.5f, float(y) + 0.5f);
            const Color4B expected = quad.containsPoint(centre) ? inside : Color4B(0, 0, 0, 255);
            wrong += colourDistance(Harness::pixelAt(shot, centre), expected) != 0;
        }
    return wrong;
}

TEST_F(TexturePixels, APictureFileOfOneColourIsOneTexelDrawnAsTheWholePicture) {
    const int width = 90, height = 70;
    for (const PlainPicture& row : kPlainPictures) {
        SCOPED_TRACE(row.name);
        const bool oneColour = row.colour == row.last;
        const std::string file = harness.home().file(std::string(row.name) + ".png");
        ASSERT_TRUE(engine::savePng(plain(width, height, row.colour, row.last), file));
        // The same pixels through the path that always holds the whole picture.
        const engine::RefPtr<engine::Texture2D> whole =
            engine::Texture2D::createWithImage(engine::loadImageFile(file), "whole");
        ASSERT_NE(whole, nullptr);

        auto draw = [&](engine::Texture2D* texture) {
            scene->removeAllChildren();
            for (const Placement& place : kPlacements) {
                engine::Sprite* sprite = engine::Sprite::createWithTexture(texture);
                sprite->setScale(place.scaleX, place.scaleY);
                sprite->setPosition(place.at);
                scene->addChild(sprite);
            }
            return harness.screenshot();
        };
        engine::Texture2D* texture = engine::Director::getInstance()->getTextureCache()->addImage(file);
        const engine::Image shot = draw(texture);
        EXPECT_EQ(texture->getMemoryBytes(), oneColour ? 4u : size_t(width * height * 4));
        EXPECT_EQ(texture->getPixelsWide(), width);
        EXPECT_EQ(texture->getPixelsHigh(), height);
        EXPECT_TRUE(texture->getContentSize() == Size(width, height));
        EXPECT_EQ(texture->isOpaque(), row.opaque);
        EXPECT_EQ(texture->isOpaque(), whole->isOpaque());
        EXPECT_TRUE(
            texture->getOpaqueBounds().equals(row.bounded ? engine::Rect(0, 0, width, height) : engine::Rect()));
        EXPECT_TRUE(texture->getOpaqueBounds().equals(whole->getOpaqueBounds()));

        expectSamePixels(harness, shot, draw(whole.get()), row.name, "held", "whole");
        if (!oneColour) continue;
        for (const Placement& place : kPlacements)
            EXPECT_EQ(wronglyColoured(shot, place, Size(width, height), overBlack(row.colour)), 0)
                << "drawn at scale " << place.scaleX;
    }
}

TEST_F(TexturePixels, AJpegOfOneColourIsOneTexelAtEveryEighths) {
    const std::string file = harness.home().file("plain.jpg");
    const Color4B sky(90, 160, 210, 255);
    ASSERT_TRUE(engine::saveJpeg(plain(800, 800, sky, sky), file, 95));
    const engine::Image decoded = engine::loadImageFile(file);
    const Color4B colour(decoded.rgba[0], decoded.rgba[1], decoded.rgba[2], 255);

    engine::Sprite* sprite = show(file, 0.35f, Vec2(300, 300));
    engine::Image shot = harness.screenshot();
    engine::Texture2D* texture = sprite->getTexture();
    EXPECT_EQ(texture->getHeldEighths(), 3);
    EXPECT_EQ(texture->getMemoryBytes(), 4u);
    EXPECT_EQ(texture->getPixelsWide(), 800);
    EXPECT_TRUE(texture->isOpaque());
    EXPECT_EQ(colourDistance(Harness::pixelAt(shot, Vec2(170, 430)), colour), 0);
    // Drawn larger, it is decoded whole, quietly, and is still one texel.
    harness.logs().clear();
    sprite->setScale(0.5f);
    harness.step();
    holdWhole(texture);
    shot = harness.screenshot();
    EXPECT_EQ(texture->getHeldEighths(), 8);
    EXPECT_EQ(texture->getMemoryBytes(), 4u);
    EXPECT_TRUE(texture->getOpaqueBounds().equals(engine::Rect(0, 0, 800, 800)));
    EXPECT_EQ(colourDistance(Harness::pixelAt(shot, Vec2(110, 490)), colour), 0);
    EXPECT_TRUE(harness.logs().lines().empty()) << harness.logs().lines().front();
}

}  // namespace
