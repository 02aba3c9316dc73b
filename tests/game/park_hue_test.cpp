// The hue slider, dragged by a finger: the linked tint keys (flower beds 3 and 11, the walkways,
// the trees), one new program state per sprite from the manager of the category whose tint it
// shows, checked on the drawn pixels; 0 and 100 draw untinted; events other than a percent change,
// and drags while a guard holds, change nothing.
// ctest-labels: threads

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <set>

#include "GameConstants.h"
#include "engine/action/Actions.h"
#include "engine/scene/Layer.h"
#include "park/HueManger.h"
#include "park_touching.h"
#include "platform/NativeInterface.h"

using namespace park_touching;

namespace {

std::array<float, catalogue::kCategoryCount + 1> storedTints() {
    std::array<float, catalogue::kCategoryCount + 1> stored{};
    for (int c = 1; c <= catalogue::kCategoryCount; ++c) stored[c] = NativeInterface::GetHUEPercentage(c);
    return stored;
}

class HueSlider : public ParkTest {
protected:
    void openPicker(int category) {
        park->openPicker(category);
        harness.advance(0.6f);  // the slider is in
    }
    void slideTo(int percent) {
        dragSlider(harness, park->getHueSlider(), park->getHueSlider()->getPercent(), percent);
    }
    // The sprites' program states, held: a state the sprite drops stays alive, so that no new one
    // can take its address and pass for it.
    using HeldStates = std::vector<engine::RefPtr<engine::GLProgramState>>;
    HeldStates statesOf(const std::vector<catalogue::SpriteRef>& sprites) const {
        HeldStates states;
        for (const catalogue::SpriteRef& ref : sprites)
            states.emplace_back(sprite(ref.category, ref.piece)->getGLProgramState());
        return states;
    }
};

struct TintCase {
    int selected;
    int percent;
    std::vector<int> savedFor;
    std::vector<catalogue::SpriteRef> sprites;  // all get a new program state
    std::vector<int> managers;                  // the categories whose managers make them
    std::vector<catalogue::SpriteRef> drawn;    // checked on the screen
};

using Matrices = std::array<std::array<float, 9>, catalogue::kCategoryCount + 1>;

Matrices managerMatrices(const PlayArea* park) {
    Matrices all{};
    for (int c = 1; c <= catalogue::kCategoryCount; ++c)
        for (int i = 0; i < 9; ++i) all[size_t(c)][size_t(i)] = park->hueManagerOf(c)->getMatrix()[i / 3][i % 3];
    return all;
}

std::array<float, 9> rotation(float degrees) {
    HueManger::Matrix3 m;
    HueManger::hueMatrix(m, degrees * 3.14159265358979f / 180);
    std::array<float, 9> flat{};
    for (int i = 0; i < 9; ++i) flat[size_t(i)] = m[i / 3][i % 3];
    return flat;
}

TEST_F(HueSlider, ADragStoresTheTintForItsGroupAndRetintsEverySpriteItReaches) {
    std::vector<catalogue::SpriteRef> lamps, benches;
    for (int p = 1; p <= 13; ++p) lamps.push_back({6, p});
    for (int p = 1; p <= 11; ++p) benches.push_back({22, p});
    const TintCase cases[] = {
        {9, 40, {9, 17}, {{9, 1}, {17, 1}}, {9}, {{9, 1}, {17, 1}}},
        {17, 70, {9, 17}, {{17, 1}, {9, 1}}, {17}, {{17, 1}, {9, 1}}},
        {26, 25, {25, 26}, {{25, 1}, {26, 1}}, {25, 26}, {{25, 1}, {26, 1}}},
        {29, 60, {28, 29, 30}, {{28, 1}, {29, 1}, {30, 1}}, {28, 29, 30}, {{28, 1}, {29, 1}, {30, 1}}},
        {6, 33, {6}, lamps, {6}, {}},
        {22, 80, {22}, benches, {22}, {{22, 1}, {22, 11}}},
        {10, 15, {10}, {{10, 1}, {10, 2}, {10, 3}, {10, 4}}, {10}, {{10, 1}, {10, 4}}},
        {19, 100, {19}, {{19, 1}}, {19}, {{19, 1}}},
        {19, 0, {19}, {{19, 1}}, {19}, {{19, 1}}},
    };
    for (const TintCase& c : cases) {
        const std::string what = "category " + std::to_string(c.selected) + " at " + std::to_string(c.percent);
        openPicker(c.selected);
        auto expected = storedTints();
        for (int saved : c.savedFor) expected[size_t(saved)] = float(c.percent);
        const auto before = statesOf(c.sprites);
        Matrices expectedMatrices = managerMatrices(park);
        for (int n : c.managers) expectedMatrices[size_t(n)] = rotation(float(c.percent) * 3.6f);

        slideTo(c.percent);
        ASSERT_EQ(park->getHueSlider()->getPercent(), c.percent) << what;
        EXPECT_EQ(storedTints(), expected) << what;
        const auto after = statesOf(c.sprites);
        std::set<const engine::GLProgramState*> distinct;
        for (size_t i = 0; i < after.size(); ++i) {
            EXPECT_NE(after[i].get(), before[i].get()) << what << " sprite " << i + 1;
            EXPECT_TRUE(isTinted(sprite(c.sprites[i].category, c.sprites[i].piece))) << what;
            distinct.insert(after[i].get());
        }
        EXPECT_EQ(distinct.size(), after.size()) << what << ": one program state per sprite";
        const Matrices matrices = managerMatrices(park);
        for (int n = 1; n <= catalogue::kCategoryCount; ++n)
            for (size_t i = 0; i < 9; ++i)
                EXPECT_NEAR(matrices[size_t(n)][i], expectedMatrices[size_t(n)][i], 1e-5f)
                    << what << ": the manager of category " << n;

        std::vector<engine::Sprite*> drawn;
        for (const catalogue::SpriteRef& ref : c.drawn) drawn.push_back(sprite(ref.category, ref.piece));
        expectDrawnTurnedBy(harness, park, drawn, float(c.percent) * 3.6f, what);
    }
}

TEST_F(HueSlider, OnlyPercentChangesAndNoGuardLetTheSliderTint) {
    struct Case {
        const char* name;
        bool helpAlreadyShown;
        std::function<void(PlayArea*)> arrange;
        int dragTo;  // -1: a press and a release on the thumb, where it stands
    };
    const Case cases[] = {
        {"press and release without a change", true, [](PlayArea*) {}, -1},
        {"popup open", true, [](PlayArea* p) { p->addChild(engine::Layer::create(), 1111, kParkPopupTag); }, 45},
        {"toolbar animating", true, [](PlayArea* p) { p->getSettingsItem()->runAction(engine::DelayTime::create(5)); },
         45},
        {"help video showing", false, [](PlayArea*) {}, 45},
    };
    for (const Case& c : cases) {
        park = enterPark(harness, c.helpAlreadyShown);
        openPicker(20);
        c.arrange(park);
        const auto tints = storedTints();
        const engine::RefPtr<engine::GLProgramState> state(sprite(20)->getGLProgramState());  // held, as above
        engine::ui::Slider* slider = park->getHueSlider();
        if (c.dragTo < 0) {
            harness.tap(sliderPoint(slider, slider->getPercent()));
        } else {
            dragSlider(harness, slider, slider->getPercent(), c.dragTo);
            ASSERT_EQ(slider->getPercent(), c.dragTo) << c.name;  // the slider itself follows the finger
        }
        EXPECT_EQ(storedTints(), tints) << c.name;
        EXPECT_EQ(sprite(20)->getGLProgramState(), state.get()) << c.name;
        EXPECT_TRUE(harness.audio().effectFiles().empty()) << c.name;
    }
}

}  // namespace
