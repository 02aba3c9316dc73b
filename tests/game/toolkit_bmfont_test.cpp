// createLabelWithBMFont: a bitmap-font label from a .fnt written here, placed, tinted, tagged and
// added to its parent in one call.

#include <gtest/gtest.h>

#include <fstream>

#include "effects/EffectHelpers.h"
#include "engine/image/Image.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "support/Harness.h"

using engine::Color3B;
using engine::Color4B;
using engine::Size;
using engine::Vec2;
using testing_support::Harness;

namespace {

// One white 10x12 glyph "W" on an 8x16 line.
void writeWhiteFont(const Harness& harness) {
    engine::Image page;
    page.width = 16;
    page.height = 16;
    page.rgba.assign(16 * 16 * 4, 255);
    ASSERT_TRUE(engine::savePng(page, harness.home().file("white.png")));
    std::ofstream(harness.home().file("white.fnt"))
        << "info face=\"white\" size=12\n"
           "common lineHeight=16 base=12 scaleW=16 scaleH=16 pages=1\n"
           "page id=0 file=\"white.png\"\n"
           "chars count=1\n"
           "char id=87 x=0 y=0 width=10 height=12 xoffset=0 yoffset=2 xadvance=10 page=0 chnl=15\n";
}

TEST(ToolkitBitmapFontLabel, PlacesTintsTagsAndAddsTheLabel) {
    Harness harness;
    writeWhiteFont(harness);
    engine::Scene* scene = engine::Scene::create();
    engine::Layer* layer = engine::Layer::create();
    scene->addChild(layer);
    harness.run(scene);

    const Color3B orange(255, 128, 0);
    engine::Label* label =
        createLabelWithBMFont(layer, "WW\nW", harness.home().file("white.fnt"), Vec2(300, 200), 99.0f, orange, 42, 7);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getParent(), layer);
    EXPECT_EQ(layer->getChildByTag(42), label);
    EXPECT_EQ(label->getTag(), 42);
    EXPECT_EQ(label->getLocalZOrder(), 7);
    EXPECT_EQ(label->getPosition(), Vec2(300, 200));
    EXPECT_EQ(label->getColor(), orange);
    EXPECT_EQ(label->getString(), "WW\nW");
    // Left aligned, no wrapping, and the size argument changes nothing.
    EXPECT_EQ(label->getContentSize(), Size(20, 32));

    // Centred on its position: the first line's first glyph sits at the top left quarter.
    engine::Image frame = harness.screenshot();
    EXPECT_EQ(Harness::pixelAt(frame, Vec2(295, 206)), Color4B(255, 128, 0, 255));
    EXPECT_EQ(Harness::pixelAt(frame, Vec2(305, 194)), Color4B(0, 0, 0, 255));
    EXPECT_TRUE(harness.logs().lines().empty());
}

}  // namespace
