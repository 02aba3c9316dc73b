// The park's typical event, end to end, through real taps, a real thumbnail press and a real
// slider drag on the generated art: tree 2 is tapped, thumbnail 4 chosen, the slider moved to 50,
// and after a restart the park shows the same trees.

#include <gtest/gtest.h>

#include "park_touching.h"
#include "platform/NativeInterface.h"

using namespace park_touching;

namespace {

const int kTrees[] = {28, 29, 30};

class TypicalEvent : public ::testing::Test {
protected:
    Harness harness;
    PlayArea* park = nullptr;

    void expectTreesDrawnTurnedBy(float degrees, const std::string& when) {
        std::vector<engine::Sprite*> trees;
        for (int tree : kTrees) trees.push_back(park->parkSprite({tree, 1}));
        expectDrawnTurnedBy(harness, park, trees, degrees, when);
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
    EXPECT_EQ(park->getHueSlider()->getPosition(), designPoint(37, 340));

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
    harness.advance(2.5f);                               // pops and sparkles are over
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
