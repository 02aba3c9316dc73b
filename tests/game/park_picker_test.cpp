// The picker panel: every thumbnail built once in its column, one category shown at a time, the
// opening operation (the panel slides out and back in, the slider comes in), the close button's
// guards, and the slider showing the stored tint of the category.
// ctest-labels: threads

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "DesignFrame.h"
#include "GameConstants.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Slider.h"
#include "park/ItemCatalogue.h"
#include "park/PlayArea.h"
#include "park_touching.h"
#include "platform/NativeInterface.h"
#include "support/Harness.h"

using testing_support::Harness;

namespace {

// Categories whose thumbnails are on screen now.
std::vector<int> shownColumns(const PlayArea* park) {
    // Each category appears at most once and in ascending order, because the inner loop stops at
    // its first visible button. Comparing the result with a one-element vector therefore also
    // proves that no other category is showing. A category without buttons of its own yields null
    // and is skipped.
    std::vector<int> shown;
    for (int c = 1; c <= catalogue::kCategoryCount; ++c)
        for (int v = 1; v <= park->getVariantCount(c); ++v)
            if (engine::ui::Button* button = park->thumbButton(c, v); button && button->getScale() > 0) {
                shown.push_back(c);
                break;
            }
    return shown;
}

// The conversion uses the parent's transform at the moment of the call, so ask for the point right
// before each tap, after the panel has moved.
engine::Vec2 closeButtonOnScreen(const PlayArea* park) {
    const engine::Sprite* close = park->getCloseButton();
    return close->getParent()->convertToWorldSpace(close->getPosition());
}

class Picker : public ::testing::Test {
protected:
    Harness harness;
    PlayArea* park = nullptr;

    void SetUp() override { enterPark(true); }

    // May be called again inside a test, which replaces the park pointer, so don't keep an older
    // copy of it. It must return void because ASSERT_NE returns from the function that holds it.
    void enterPark(bool helpAlreadyShown) {
        park = park_touching::enterPark(harness, helpAlreadyShown);
        ASSERT_NE(park, nullptr);
    }
    void openAndSettle(int category) {
        park->openPicker(category);
        // The opening takes 0.2 + 0.1 + 0.2 = 0.5 s, so 0.6 s leaves the panel at rest.
        harness.advance(0.6f);
    }
    // Both comparisons are exact, so this holds only at the closed resting places, not partway
    // through a slide.
    bool isClosed() const {
        return park->getPanelLayer()->getPosition() == engine::Vec2(400 * Xfactor(), 0) &&
               park->getHueSlider()->getPosition() == designPoint(-137, 340);
    }
};

TEST_F(Picker, BuildsEveryThumbnailOfTheThirtyCategoriesInOneColumnAndShowsCategoryOne) {
    EXPECT_TRUE(isClosed());
    EXPECT_EQ(park->getSelectedCategory(), 0);
    const engine::ui::ScrollView* scroll = park->getThumbScroll();
    const float w = park->getSidePanel()->getContentSize().width * Xfactor();
    const float h = 3.65f * 130 * Yfactor();
    EXPECT_NEAR(scroll->getContentSize().width, w, 1e-3f);
    EXPECT_NEAR(scroll->getContentSize().height, h, 1e-3f);
    EXPECT_EQ(scroll->getPosition(), park->getSidePanel()->getPosition());
    EXPECT_EQ(park->getSidePanel()->getPosition(), designPoint(985.5f, 384));
    EXPECT_EQ(park->getCloseButton()->getPosition(), designPoint(912, 661));

    int categoriesWithButtons = 0;
    for (const catalogue::Category& category : catalogue::categories()) {
        const int c = category.number;
        if (!catalogue::hasOwnThumbnails(c)) {
            // Such a category shows another one's picker, so even its first variant must have no
            // button.
            EXPECT_EQ(park->thumbButton(c, 1), nullptr) << category.name;
            continue;
        }
        ++categoriesWithButtons;
        EXPECT_EQ(park->getVariantCount(c), c == 24 ? 9 : 10) << category.name;
        // Asking one past the count proves that the column ends there.
        EXPECT_EQ(park->thumbButton(c, park->getVariantCount(c) + 1), nullptr) << category.name;
        for (int v = 1; v <= park->getVariantCount(c); ++v) {
            const engine::ui::Button* button = park->thumbButton(c, v);
            ASSERT_NE(button, nullptr) << category.name << " " << v;
            EXPECT_EQ(button->getTag(), v);
            EXPECT_NEAR(button->getPositionX(), w / 2 - 15, 1e-3f);
            // Where Yfactor() is 1, h is 474.5, so the first button sits at about 63.3 and the
            // third at 63.3 + 2 * 118 = 299.3.
            EXPECT_NEAR(button->getPositionY(), h / 7.5f + (v - 1) * 118 * Yfactor(), 1e-3f);
            // Hidden columns stay in place at scale 0. Category 1 shows from the start although
            // nothing is selected yet.
            EXPECT_FLOAT_EQ(button->getScale(), c == 1 ? 0.75f * Yfactor() : 0.0f) << category.name << " " << v;
        }
    }
    // Without this count the loop would also pass if every category were skipped.
    EXPECT_EQ(categoriesWithButtons, 30);
}

// The two categories differ where a picker is shared: tapping 26 shows 25's thumbnails, yet 26
// stays the selected one.
struct OpenCase {
    int tapped;
    int picker;  // whose thumbnails show
    int thumbnails;
};

TEST_F(Picker, OpeningSelectsTheTappedCategoryAndShowsItsPickerAlone) {
    const OpenCase cases[] = {
        {24, 24, 9}, {26, 25, 10}, {29, 28, 10}, {30, 28, 10}, {28, 28, 10}, {6, 6, 10}, {1, 1, 10},
    };
    for (const OpenCase& c : cases) {
        const std::string what = "tapped " + std::to_string(c.tapped);
        park->openPicker(c.tapped);
        // Selection, thumbnails and scroll height are checked before any time passes, so
        // openPicker must set them itself and not leave them to the slide.
        EXPECT_EQ(park->getSelectedCategory(), c.tapped) << what;
        EXPECT_EQ(shownColumns(park), std::vector<int>{c.picker}) << what;
        for (int v = 1; v <= c.thumbnails; ++v)
            EXPECT_FLOAT_EQ(park->thumbButton(c.picker, v)->getScale(), 0.75f * Yfactor()) << what;
        // Nine thumbnails give 1089 and ten give 1210, times Yfactor(), so the scroll range
        // follows the category.
        EXPECT_NEAR(park->getThumbScroll()->getInnerContainerSize().height, c.thumbnails * 121 * Yfactor(), 1e-3f)
            << what;

        // The panel goes out in 0.2 s, waits 0.1 s and comes back in 0.2 s; the slider comes in.
        harness.advance(0.25f);  // out, waiting
        EXPECT_EQ(park->getPanelLayer()->getPosition(), engine::Vec2(400 * Xfactor(), 0)) << what;
        harness.advance(0.35f);
        EXPECT_EQ(park->getPanelLayer()->getPosition(), engine::Vec2(0, 0)) << what;
        EXPECT_EQ(park->getHueSlider()->getPosition(), designPoint(37, 340)) << what;
        // The cases share one park, so the next opening has to start from a panel at rest.
        EXPECT_EQ(park->getPanelLayer()->getNumberOfRunningActions(), 0u) << what;
    }
}

TEST_F(Picker, AnotherCategoryLeavesNoThumbnailOfTheFirstOnScreen) {
    openAndSettle(1);
    openAndSettle(24);
    for (int v = 1; v <= 10; ++v) {
        EXPECT_FLOAT_EQ(park->thumbButton(1, v)->getScale(), 0.0f) << v;
        EXPECT_FALSE(park->thumbButton(1, v)->isShownOnScreen()) << v;
    }
    EXPECT_EQ(shownColumns(park), std::vector<int>{24});
}

TEST_F(Picker, TheCloseButtonClosesAnOpenRestingPanel) {
    openAndSettle(29);
    // Drops the sounds of the opening, leaving only those of the tap.
    harness.audio().clear();
    harness.tap(closeButtonOnScreen(park));
    EXPECT_EQ(park->getSelectedCategory(), 0);
    EXPECT_EQ(harness.audio().effectFiles(), std::vector<std::string>{"btn.mp3"});
    harness.advance(0.5f);
    EXPECT_TRUE(isClosed());
}

TEST_F(Picker, TheCloseButtonDoesNothingWhileItsGuardsHold) {
    struct Guard {
        const char* name;
        bool helpAlreadyShown;
        // Runs after the park is entered again; the lambdas capture the fixture, so they reach the
        // new park.
        std::function<void()> arrange;
        int selectedAfter;
    };
    const Guard guards[] = {
        {"panel closed", true, [] {}, 0},
        {"panel moving", true,
         [this] {
             park->openPicker(20);
             // At 0.45 s the panel is on its way back in, between 0.3 and 0.5 s; openAndSettle
             // would let it arrive.
             harness.advance(0.45f);
         },
         20},
        {"popup open", true,
         [this] {
             openAndSettle(20);
             park->addChild(engine::Layer::create(), 1111, kParkPopupTag);
         },
         20},
        {"help video showing", false, [this] { openAndSettle(20); }, 20},
    };
    for (const Guard& guard : guards) {
        enterPark(guard.helpAlreadyShown);
        guard.arrange();
        harness.audio().clear();
        harness.tap(closeButtonOnScreen(park));
        EXPECT_EQ(park->getSelectedCategory(), guard.selectedAfter) << guard.name;
        // A tap that closes the panel plays btn.mp3, so silence shows that this one was refused.
        EXPECT_TRUE(harness.audio().effectFiles().empty()) << guard.name;
        // Lets a slide in progress finish, so the resting place tells whether the tap closed the
        // panel.
        harness.advance(0.6f);
        if (guard.selectedAfter == 0)
            EXPECT_TRUE(isClosed()) << guard.name;
        else
            EXPECT_EQ(park->getPanelLayer()->getPosition(), engine::Vec2(0, 0)) << guard.name;
    }
}

TEST_F(Picker, TheSliderShowsTheStoredTintTruncated) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct TintCase {
        float stored;
        int shown;
    };
    // Rounding would give 38 for 37.9 and 100 for 99.99. NaN and 250 fall back to 0; 250 is not
    // clamped to 100.
    const TintCase cases[] = {{37.9f, 37}, {0, 0}, {100, 100}, {99.99f, 99}, {0.5f, 0}, {nan, 0}, {250, 0}};
    for (const TintCase& c : cases) {
        NativeInterface::SetHUEPercentage(24, c.stored);
        park->openPicker(24);
        EXPECT_EQ(park->getHueSlider()->getPercent(), c.shown) << "stored " << c.stored;
    }
    // Trees 2 and 3 open tree 1's picker, and its tint.
    NativeInterface::SetHUEPercentage(28, 61.2f);
    park->openPicker(30);
    EXPECT_EQ(park->getHueSlider()->getPercent(), 61);
}

}  // namespace
