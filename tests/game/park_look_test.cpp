// How the park looks: screenshots of a fresh park, a restored design and the open picker at three
// window shapes, saved for a person to look at (build/<tree>/test-shots/park_*.png). The checks
// here only catch a park that did not draw; the pictures themselves are looked at.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "DesignFrame.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "park/PlayArea.h"
#include "park_touching.h"
#include "platform/NativeInterface.h"
#include "support/Harness.h"
#include "support/common/Printing.h"

using testing_support::Harness;

namespace {

size_t distinctColours(const engine::Image& image, const engine::Size& window) {
    std::set<uint32_t> colours;
    for (float y = 4; y < window.height; y += 16)
        for (float x = 4; x < window.width; x += 16) {
            const engine::Color4B c = Harness::pixelAt(image, engine::Vec2(x, y));
            colours.insert(uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b);
        }
    return colours.size();
}

// A design a child might have made: other variants and tints for a good part of the park.
void storeADesign() {
    const struct {
        int category, variant;
        float hue;
    } design[] = {{1, 3, 0},   {2, 5, 20},  {3, 2, 0},  {4, 7, 60},  {5, 4, 0},  {6, 2, 0},  {10, 6, 30}, {12, 3, 0},
                  {18, 7, 0},  {19, 4, 40}, {21, 5, 0}, {22, 3, 15}, {23, 8, 0}, {24, 6, 0}, {25, 4, 0},  {26, 4, 0},
                  {27, 5, 10}, {28, 9, 0},  {29, 9, 0}, {30, 9, 0},  {31, 2, 0}, {32, 6, 0}, {33, 3, 50}};
    for (const auto& d : design) {
        NativeInterface::SetItemNumber(d.category, d.variant);
        NativeInterface::SetHUEPercentage(d.category, d.hue);
    }
}

std::string sizeName(const engine::Size& size) {
    return std::to_string(int(size.width)) + "x" + std::to_string(int(size.height));
}

class ParkLook : public ::testing::TestWithParam<engine::Size> {
protected:
    Harness harness{GetParam()};

    PlayArea* enterPark() {
        PlayArea* park = park_touching::enterPark(harness);
        harness.advance(1.5f);  // the picker's column settles, the wind and the water get going
        return park;
    }
};

TEST_P(ParkLook, FreshAndRestoredParkWithAndWithoutThePicker) {
    const engine::Size window = GetParam();
    for (bool restored : {false, true}) {
        if (restored) storeADesign();
        PlayArea* park = enterPark();
        ASSERT_NE(park, nullptr);
        const std::string name = "park_" + sizeName(window) + (restored ? "_restored" : "_fresh");
        const engine::Image closed = harness.screenshot();
        harness.saveForInspection(closed, name);
        EXPECT_GT(distinctColours(closed, window), 40u) << name;

        park->openPicker(restored ? 28 : 24);
        harness.advance(2.0f);
        const engine::Image open = harness.screenshot();
        harness.saveForInspection(open, name + "_picker");
        // The slider came in at the left; the panel over the right edge, where the window
        // reaches design x 1010 (a portrait window does not: the design frame is landscape).
        std::vector<engine::Vec2> changed = {designPoint(37, 340)};
        if (designPoint(1010, 384).x < window.width) changed.push_back(designPoint(1010, 384));
        for (const engine::Vec2& point : changed) {
            const engine::Color4B before = Harness::pixelAt(closed, point), after = Harness::pixelAt(open, point);
            EXPECT_NE(std::tie(before.r, before.g, before.b), std::tie(after.r, after.g, after.b))
                << name << " at " << point.x << ", " << point.y;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, ParkLook,
                         ::testing::Values(engine::Size(1024, 768), engine::Size(1280, 800), engine::Size(768, 1024)),
                         [](const auto& info) { return testing_support::windowName(info.param); });

}  // namespace
