// The park's typical event, end to end, through real taps, a real thumbnail press and a real
// slider drag on the generated art: tree 2 is tapped, thumbnail 4 chosen, the slider moved to 50,
// and after a restart the park shows the same trees.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "HueManger.h"
#include "NativeInterface.h"
#include "engine/image/Image.h"
#include "park_touching.h"

using namespace park_touching;

namespace {

constexpr float kPi = 3.14159265358979f;
const int kTrees[] = {28, 29, 30};

// The straight texel of the sprite's picture under a window point (rows of the file top to bottom).
engine::Color4B texelUnder(const engine::Sprite* sprite, const engine::Image& art, const engine::Vec2& window,
                           engine::Vec2 shift = {}) {
    const engine::Vec2 local = sprite->convertToNodeSpace(window) + shift;
    const int x = std::clamp(int(local.x), 0, art.width - 1);
    const int y = std::clamp(art.height - 1 - int(local.y), 0, art.height - 1);
    const uint8_t* p = &art.rgba[size_t((y * art.width + x) * 4)];
    return engine::Color4B(p[0], p[1], p[2], p[3]);
}

int channelDistance(const engine::Color4B& a, const engine::Color4B& b) {
    return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

// Opaque, and the picture around it of one colour, so that a sway of a degree draws the same.
bool onFlatOpaqueArt(const engine::Sprite* sprite, const engine::Image& art, const engine::Vec2& window) {
    const engine::Color4B centre = texelUnder(sprite, art, window);
    for (float dx : {-3.0f, 0.0f, 3.0f})
        for (float dy : {-3.0f, 0.0f, 3.0f}) {
            const engine::Color4B around = texelUnder(sprite, art, window, {dx, dy});
            if (around.a != 255 || channelDistance(around, centre) > 3) return false;
        }
    return true;
}

// The texel's colour turned about the grey axis: out_j = sum_i in_i * M[i][j], clamped.
engine::Color4B hueRotated(const engine::Color4B& in, float degrees) {
    HueManger::Matrix3 m;
    HueManger::hueMatrix(m, degrees * kPi / 180);
    const float rgb[3] = {in.r / 255.0f, in.g / 255.0f, in.b / 255.0f};
    uint8_t out[3];
    for (int j = 0; j < 3; ++j) {
        const float v = rgb[0] * m[0][j] + rgb[1] * m[1][j] + rgb[2] * m[2][j];
        out[j] = uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
    }
    return engine::Color4B(out[0], out[1], out[2], 255);
}

class TypicalEvent : public ::testing::Test {
protected:
    Harness harness;
    PlayArea* park = nullptr;

    // A point of each tree where nothing else lands and its art is flat and opaque.
    std::vector<engine::Vec2> treePoints() {
        std::vector<engine::Vec2> points;
        for (int tree : kTrees) {
            engine::Sprite* sprite = park->parkSprite({tree, 1});
            const engine::Image art = engine::loadImageFile(sprite->getTexture()->getPath());
            Search flat;
            flat.alsoFits = [&](const engine::Vec2& p) { return onFlatOpaqueArt(sprite, art, p); };
            const auto point = findPoint(park, sprite, {sprite}, flat);
            EXPECT_TRUE(point) << "no flat point on tree " << tree;
            points.push_back(point.value_or(engine::Vec2()));
        }
        return points;
    }

    // Every tree draws its art turned by `degrees` at its point.
    void expectTreesDrawnTurnedBy(float degrees, const std::string& when) {
        const std::vector<engine::Vec2> points = treePoints();
        const engine::Image shot = harness.screenshot();
        for (size_t i = 0; i < points.size(); ++i) {
            const engine::Sprite* tree = park->parkSprite({kTrees[i], 1});
            const engine::Image art = engine::loadImageFile(tree->getTexture()->getPath());
            const engine::Color4B drawn = Harness::pixelAt(shot, points[i]);
            const engine::Color4B expected = hueRotated(texelUnder(tree, art, points[i]), degrees);
            EXPECT_LE(channelDistance(drawn, expected), 8)
                << when << ", tree " << kTrees[i] << ": drawn (" << int(drawn.r) << ", " << int(drawn.g) << ", "
                << int(drawn.b) << ") expected (" << int(expected.r) << ", " << int(expected.g) << ", "
                << int(expected.b) << ")";
        }
        if (HasFailure()) harness.saveForInspection(shot, "typical_event_" + std::to_string(int(degrees)));
    }
};

TEST_F(TypicalEvent, TreeTwoThenThumbnailFourThenSliderFiftyAndTheSameAfterARestart) {
    for (int tree : kTrees) NativeInterface::SetHUEPercentage(tree, 20);
    park = enterPark(harness);
    ASSERT_NE(park, nullptr);
    const float k = park->getItemScale();

    // The tap on tree 2: squash, leaves from its crown, the click, the tree picker at the stored tint.
    engine::Sprite* tree2 = park->parkSprite({29, 1});
    const auto onTree2 = pointOnlyOn(park, tree2);
    ASSERT_TRUE(onTree2);
    harness.tap(*onTree2);
    EXPECT_EQ(park->getSelectedCategory(), 29);
    EXPECT_EQ(shownPickers(park), std::vector<int>{28});
    EXPECT_EQ(park->getHueSlider()->getPercent(), 20);
    EXPECT_EQ(harness.audio().effectFiles(), std::vector<std::string>{"btn_game.mp3"});
    const std::vector<engine::ParticleSystem*> leaves = particlesWithArt(tree2, "particle_leaf.png");
    ASSERT_EQ(leaves.size(), 1u);
    EXPECT_EQ(leaves[0]->getPosition(),
              engine::Vec2(tree2->getContentSize().width * 0.5f, tree2->getContentSize().height));
    EXPECT_EQ(leaves[0]->getLocalZOrder(), 99);
    harness.step(2);
    EXPECT_GT(tree2->getScaleX(), k);  // squashed: wider and lower
    EXPECT_LT(tree2->getScaleY(), k);
    harness.advance(1.6f);  // the bounce, the panel's slide and the scroll have settled
    EXPECT_FLOAT_EQ(tree2->getScaleX(), k);
    EXPECT_FLOAT_EQ(tree2->getScaleY(), k);
    EXPECT_EQ(park->getPanelLayer()->getPosition(), engine::Vec2(0, 0));
    EXPECT_EQ(park->getHueSlider()->getPosition(), designPoint(37, 381));

    // Thumbnail 4: stored for all three trees, each tree pops and sparkles into "tree_4_1.png".
    harness.audio().clear();
    pressThumbnail(harness, park, 4);
    for (int tree : kTrees) {
        EXPECT_EQ(NativeInterface::GetItemNumber(tree), 4) << tree;
        const engine::Sprite* sprite = park->parkSprite({tree, 1});
        EXPECT_TRUE(showsImage(sprite, "tree_4_1.png")) << tree << " shows " << imageOf(sprite);
        EXPECT_EQ(particlesWithArt(sprite, "particle_sparkle.png").size(), 1u) << tree;
    }
    EXPECT_EQ(NativeInterface::GetItemNumber(27), 0);
    EXPECT_TRUE(harness.audio().effectFiles().empty());  // the trees end without the sound step
    harness.advance(2.5f);  // pops and sparkles are over
    for (int tree : kTrees) EXPECT_FLOAT_EQ(park->parkSprite({tree, 1})->getScale(), k) << tree;

    // The slider to 50: three tint keys, and the trees drawn turned by 180 degrees.
    dragSlider(harness, park->getHueSlider(), 20, 50);
    EXPECT_EQ(park->getHueSlider()->getPercent(), 50);
    for (int tree : kTrees) EXPECT_FLOAT_EQ(NativeInterface::GetHUEPercentage(tree), 50.0f) << tree;
    EXPECT_FLOAT_EQ(NativeInterface::GetHUEPercentage(27), 0.0f);
    expectTreesDrawnTurnedBy(180, "after the drag");

    // A restart: the store reopened, a new play area built from it.
    harness.reopenStore();
    park = enterPark(harness);
    ASSERT_NE(park, nullptr);
    for (int tree : kTrees) {
        EXPECT_EQ(NativeInterface::GetItemNumber(tree), 4) << tree;
        EXPECT_TRUE(showsImage(park->parkSprite({tree, 1}), "tree_4_1.png")) << tree;
    }
    expectTreesDrawnTurnedBy(180, "after the restart");
    const auto again = pointOnlyOn(park, park->parkSprite({29, 1}));
    ASSERT_TRUE(again);
    harness.tap(*again);
    EXPECT_EQ(park->getSelectedCategory(), 29);
    EXPECT_EQ(park->getHueSlider()->getPercent(), 50);
}

}  // namespace
