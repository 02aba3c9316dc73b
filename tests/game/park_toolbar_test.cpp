// The play area's toolbar: the settings toggle unfolding and folding the items with their delays
// and eases, the guard shared by every item (toggle turning, popup open, help video showing),
// both age-group layouts, back to the title, the preview mode, and the reset of the whole park.
// ctest-labels: threads

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "DesignFrame.h"
#include "GameConstants.h"
#include "Globals.h"
#include "engine/app/TouchInput.h"
#include "engine/platform/UserDefault.h"
#include "engine/render/GLProgram.h"
#include "engine/render/GLProgramCache.h"
#include "engine/render/GLProgramState.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Director.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Slider.h"
#include "host/desktop/DesktopHost.h"
#include "park/HueManger.h"
#include "park/ItemCatalogue.h"
#include "park/PanZoomLayer.h"
#include "park/PlayArea.h"
#include "platform/NativeInterface.h"
#include "screens/LoadingScreen.h"
#include "screens/MainScreen.h"
#include "screens/SavePopup.h"
#include "support/Harness.h"
#include "support/Screens.h"
#include "support/common/Text.h"

using testing_support::Harness;

namespace {

using testing_support::endsWith;
using testing_support::imageOf;
using testing_support::onScreen;
using testing_support::runningScreen;
using testing_support::screenIfRunning;
using testing_support::windowBox;

// How far a node has come from `from` towards `to`: 0 at the start, 1 at the target.
float progress(const engine::Vec2& at, const engine::Vec2& from, const engine::Vec2& to) {
    // The travelled vector is projected onto the whole way and divided by the way's squared
    // length, so sideways drift does not count. An overshoot gives more than 1 and backing away
    // gives less than 0: from (0, 0) to (10, 0), a node at (11, 0) gives 110 / 100 = 1.1. The two
    // ends must differ, as equal ends would divide by zero.
    const engine::Vec2 way = to - from, come = at - from;
    return (come.x * way.x + come.y * way.y) / (way.x * way.x + way.y * way.y);
}

// A sprite drawn in other colours than its picture's: a hue program whose rotation is not zero.
bool isRecoloured(const PlayArea* park, int category, const engine::Sprite* sprite) {
    const engine::GLProgramState* state = sprite->getGLProgramState();
    // A sprite without a program state, or with another program, shows its picture's own colours
    // whatever its category's matrix holds.
    if (!state || state->getGLProgram() != engine::GLProgramCache::getInstance()->getGLProgram("hue_program"))
        return false;
    // The matrix belongs to the category's hue manager, not to the sprite. It counts as no
    // rotation when every entry lies within 1e-5 of the identity matrix, which leaves room for
    // float rounding.
    const HueManger::Matrix3& m = park->hueManagerOf(category)->getMatrix();
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            if (std::abs(m[r][c] - (r == c ? 1.0f : 0.0f)) > 1e-5f) return true;
    return false;
}

// The order matters: at() uses an item's value as its index into a frame's samples, so the list in
// traceAfterTap() must name the items in this same order. Save, for one, is sample 3.
enum class Item { Settings, Back, Preview, Save, Reset };

const char* nameOf(Item item) {
    switch (item) {
    case Item::Settings: return "settings";
    case Item::Back: return "back";
    case Item::Preview: return "preview";
    case Item::Save: return "save";
    case Item::Reset: return "reset";
    }
    return "?";
}

// The members are public because traceAfterTap(), a free function, presses items and steps the
// harness through the fixture.
class Toolbar : public ::testing::Test {
public:
    // darkestDuring() and palestDuring() read the pixel at (320, 240) as the window's middle, so
    // another window size needs another point there.
    Harness harness{engine::Size(640, 480)};
    // Set by enterPark(). Once another scene has replaced the park this still points at the old
    // one, so a test that goes on with a new park has to fetch it again first.
    PlayArea* park = nullptr;

    void TearDown() override {
        // The age group, the music and sound flags and the desktop host are global and outlive a
        // test, so each is put back here for whichever test runs next in the same process.
        desktop::shutdownDesktopHost();
        AgeGroup = 2;
        isMusicOn = true;
        isSoundOn = true;
    }

    void enterPark(int ageGroup, bool helpAlreadyShown = true) {
        harness.drawOneFrameIn(Harness::kScreenTestDrawing);
        // The age group and the help flag are set before the scene is created, so that the new
        // park comes up in the wanted layout, with or without its help video.
        AgeGroup = ageGroup;
        engine::UserDefault::getInstance()->setBoolForKey("ShowHInt", helpAlreadyShown);
        // playHelpVideoToTheEnd() waits for a line in this log. A line left by an earlier park
        // would end that wait before the new video had played.
        harness.logs().clear();
        engine::Director* director = engine::Director::getInstance();
        if (director->getRunningScene()) {
            // A test may enter the park several times. The first time the scene is run; later ones
            // replace the running scene, and a frame is stepped before the new screen is looked
            // up.
            director->replaceScene(PlayArea::createScene());
            harness.step();
        } else {
            harness.run(PlayArea::createScene());
        }
        park = &runningScreen<PlayArea>();
    }

    engine::Node* nodeOf(Item item) const {
        switch (item) {
        case Item::Settings: return park->getSettingsItem();
        case Item::Back: return park->getBackItem();
        case Item::Preview: return park->getViewToggle();
        case Item::Save: return park->getSaveItem();
        case Item::Reset: return park->getResetButton();
        }
        return nullptr;
    }

    // Menu items answer a tap; the reset button answers the finger going down.
    void press(Item item) {
        // The point is worked out once, so the finger lifts where it went down even if the button
        // has started to move by then.
        const engine::Vec2 at = onScreen(nodeOf(item));
        if (item == Item::Reset) {
            harness.touchDown(at);
            harness.step();
            harness.touchUp(at);
            harness.step();
        } else {
            harness.tap(at);
        }
    }

    void openToolbar() {
        press(Item::Settings);
        // Back is the last to arrive: 0.5 s of waiting, 0.1 s of fading and 0.5 s of moving make
        // 1.1 s. After 1.2 s the items rest and the toggle, which turns for 1 s, accepts taps
        // again.
        harness.advance(1.2f);
        // Settings is a toggle, so calling this on an open toolbar would fold it and fail here. A
        // failed assertion leaves this helper but not the test that called it.
        ASSERT_TRUE(park->isToolbarOpen());
    }

    // The panel right of the window and the slider left of it, neither moving.
    bool pickerClosed() const {
        // The park's own flag is not enough: the panel and the slider must also have finished
        // sliding and lie wholly outside the window, touching its edge at most.
        return !park->isPickerOpen() && park->getPanelLayer()->getNumberOfRunningActions() == 0 &&
               park->getHueSlider()->getNumberOfRunningActions() == 0 &&
               windowBox(park->getSidePanel()).getMinX() >= harness.windowSize().width &&
               windowBox(park->getHueSlider()).getMaxX() <= 0;
    }

    // A design point of the toolbar, which holds on to the window's top-left corner at the scale
    // of its buttons.
    engine::Vec2 toolbarPoint(float x, float y) const {
        // Heights are measured down from the top of the 768-unit design, so that distance is what
        // gets scaled. With a scale of 0.5 in a window 480 high, (45.5, 720) lies 48 units below
        // the top and becomes (22.75, 456).
        const float scale = park->getSettingsItem()->getScale();
        return engine::Vec2(x * scale, harness.windowSize().height - (768 - y) * scale);
    }

    // The brightest channel of the window's middle at its darkest, and the dimmest at its
    // palest, over the frames of `seconds`.
    int darkestDuring(float seconds) {
        int darkest = 255;
        for (int frame = 0; frame < int(seconds * 60); ++frame) {
            // A pixel is as dark as its brightest channel: (0, 0, 200) counts as 200, not as
            // black. The lowest such value over the frames is kept, and 0.5 s means 30
            // screenshots.
            const engine::Color4B p = Harness::pixelAt(harness.screenshot(), engine::Vec2(320, 240));
            darkest = std::min(darkest, int(std::max({p.r, p.g, p.b})));
        }
        return darkest;
    }
    int palestDuring(float seconds) {
        int palest = 0;
        for (int frame = 0; frame < int(seconds * 60); ++frame) {
            const engine::Color4B p = Harness::pixelAt(harness.screenshot(), engine::Vec2(320, 240));
            // The mirror of darkestDuring(): a pixel is as pale as its dimmest channel, so a
            // saturated colour cannot pass for white, and the highest value over the frames is
            // kept.
            palest = std::max(palest, int(std::min({p.r, p.g, p.b})));
        }
        return palest;
    }

    // Steps frame by frame until the help video has reported its end.
    void playHelpVideoToTheEnd() {
        // The limit of 1800 frames, 30 s of play, makes a video that never reports its end fail
        // the assertion below instead of hanging the test.
        for (int frame = 0; frame < 60 * 30 && !harness.logs().contains("videoEventCallback: COMPLETED"); ++frame)
            harness.step();
        ASSERT_TRUE(harness.logs().contains("videoEventCallback: COMPLETED"));
    }
};

// One item's way when the toolbar unfolds or folds.
struct Way {
    Item item;
    // Seconds from the tap until the item first changes. Every time checked on its way is counted
    // from the end of this wait.
    float delay;
    engine::Vec2 from, to;
};

struct Sample {
    engine::Vec2 position;
    int opacity;
};

// Where every item is on each frame after the toggle was tapped, for `seconds`.
std::vector<std::vector<Sample>> traceAfterTap(Toolbar& t, float seconds) {
    t.press(Item::Settings);
    std::vector<std::vector<Sample>> frames;
    // Frame 0 is sampled before the first step, so it shows the items as the tap left them. The
    // end is included: a trace of s seconds has one sample more than its s * 60 steps.
    for (int frame = 0; frame <= int(seconds * 60); ++frame) {
        std::vector<Sample> items;
        for (Item item : {Item::Settings, Item::Back, Item::Preview, Item::Save, Item::Reset})
            items.push_back({t.nodeOf(item)->getPosition(), int(t.nodeOf(item)->getOpacity())});
        frames.push_back(items);
        t.harness.step();
    }
    return frames;
}

const Sample& at(const std::vector<std::vector<Sample>>& frames, float seconds, Item item) {
    // Adding a half rounds to the nearest frame, so a product that falls just short of a whole
    // number does not slip back by one: 0.8 s gives 48.5 and reads frame 48. The time must lie
    // within the trace, and the result refers into it, so the trace has to outlive it.
    return frames[size_t(seconds * 60 + 0.5f)][size_t(item)];
}

// Both directions are tested by recording every frame first and then reading the few moments that
// tell the phases apart: before the wait ends, during the fade, during the overshoot or the
// backing away, and at rest.
TEST_F(Toolbar, TheToggleUnfoldsTheItemsWithAnOvershootAndFoldsThemWithATakeOff) {
    enterPark(5);
    // While the toolbar is folded its items are stacked at slot 1. `home` is the reset button's
    // own place, the one it has for good in the younger layout.
    const engine::Vec2 slot1 = park->toolbarSlot(1), home = toolbarPoint(45.5f, 636);
    EXPECT_EQ(park->getResetButton()->getPosition(), slot1);

    // Opening: wait, fade in 0.1 s, then an ease-back-out move of 0.5 s that overshoots a little.
    const Way unfolding[] = {
        {Item::Preview, 0.3f, slot1, park->toolbarSlot(3)},
        {Item::Save, 0.4f, slot1, park->toolbarSlot(4)},
        {Item::Back, 0.5f, slot1, park->toolbarSlot(2)},
        {Item::Reset, 0.2f, slot1, home},
    };
    // The latest moment read is 1.25 s, Back's 0.5 s wait plus 0.75 s, so the trace has to run a
    // little longer than that.
    const auto opening = traceAfterTap(*this, 1.3f);
    EXPECT_TRUE(park->isToolbarOpen());
    EXPECT_TRUE(park->getSettingsItem()->isSelected());
    EXPECT_EQ(harness.audio().effectFiles(), std::vector<std::string>{"btn.mp3"});
    // The toggle makes two full turns while opening and the same two back while closing, which is
    // why 0 is expected after the folding.
    EXPECT_NEAR(park->getSettingsItem()->getRotation(), 720, 1e-3f);
    EXPECT_EQ(park->getSettingsItem()->getNumberOfRunningActions(), 0u);
    for (const Way& way : unfolding) {
        const std::string what = std::string("unfolding ") + nameOf(way.item);
        // Three frames before its wait ends an item must still stand at its start.
        EXPECT_NEAR(progress(at(opening, way.delay - 0.05f, way.item).position, way.from, way.to), 0, 1e-4f) << what;
        if (way.item != Item::Reset) {  // the reset button is opaque from the start
            EXPECT_EQ(at(opening, way.delay - 0.05f, way.item).opacity, 0) << what;
            // Halfway through the 0.1 s fade the item is neither clear nor opaque.
            EXPECT_GT(at(opening, way.delay + 0.05f, way.item).opacity, 0) << what;
            EXPECT_LT(at(opening, way.delay + 0.05f, way.item).opacity, 255) << what;
        }
        // The move starts 0.1 s after the wait, once the fade is done, so this moment is 0.4 s
        // into its 0.5 s. The usual back ease stands at about 1.05 there, beyond the target and on
        // its way back to it.
        EXPECT_GT(progress(at(opening, way.delay + 0.5f, way.item).position, way.from, way.to), 1.02f) << what;
        // The move ended at the wait plus 0.6 s, so by now the item must be exactly in place and
        // stay there.
        EXPECT_NEAR(progress(at(opening, way.delay + 0.75f, way.item).position, way.from, way.to), 1, 1e-4f) << what;
        EXPECT_EQ(at(opening, way.delay + 0.75f, way.item).opacity, 255) << what;
    }
    EXPECT_TRUE(park->getBackItem()->isEnabled() && park->getSaveItem()->isEnabled() &&
                park->getViewToggle()->isEnabled());

    // Closing: wait, an ease-back-in move of 0.5 s that first backs away, then fade out 0.1 s.
    const Way folding[] = {
        {Item::Preview, 0.3f, park->toolbarSlot(3), slot1},
        {Item::Save, 0.4f, park->toolbarSlot(4), slot1},
        {Item::Back, 0.1f, park->toolbarSlot(2), slot1},
        {Item::Reset, 0.1f, home, slot1},
    };
    const auto closing = traceAfterTap(*this, 1.3f);
    EXPECT_FALSE(park->isToolbarOpen());
    EXPECT_FALSE(park->getSettingsItem()->isSelected());
    EXPECT_NEAR(park->getSettingsItem()->getRotation(), 0, 1e-3f);
    EXPECT_FALSE(park->getBackItem()->isEnabled() || park->getSaveItem()->isEnabled() ||
                 park->getViewToggle()->isEnabled());
    for (const Way& way : folding) {
        const std::string what = std::string("folding ") + nameOf(way.item);
        EXPECT_NEAR(progress(at(closing, way.delay - 0.05f, way.item).position, way.from, way.to), 0, 1e-4f) << what;
        // Folding has no fade first, so this is 0.2 s into the 0.5 s move. The usual back ease
        // stands at about -0.1 there: the item has backed away from slot 1 before heading for it.
        EXPECT_LT(progress(at(closing, way.delay + 0.2f, way.item).position, way.from, way.to), -0.05f) << what;
        EXPECT_NEAR(progress(at(closing, way.delay + 0.55f, way.item).position, way.from, way.to), 1, 1e-4f) << what;
        // The move is over and the fade that follows it is about half done. The reset button is
        // checked too, since it fades when folding although it does not when unfolding.
        EXPECT_GT(at(closing, way.delay + 0.55f, way.item).opacity, 0) << what;
        EXPECT_LT(at(closing, way.delay + 0.55f, way.item).opacity, 255) << what;
        EXPECT_EQ(at(closing, way.delay + 0.75f, way.item).opacity, 0) << what;
    }
}

// Each row puts the park into a guarded state, presses the items that must be ignored, lifts the
// guard, and then expects a single press to sound and act at once. The last part shows that the
// items were held back by the guard and not simply dead.
TEST_F(Toolbar, EveryItemDoesNothingWhileTheGuardHoldsAndAnswersAtOnceWhenItLifts) {
    struct Guard {
        const char* name;
        int ageGroup;
        bool helpAlreadyShown;
        std::function<void()> arrange;
        // Pressed one after another under the same guard, so a press that got through would also
        // upset the checks of those after it.
        std::vector<Item> dropped;
        std::function<void()> lift;
        // Pressed once after the guard has lifted; `answered` then tells by the park's state that
        // it did its work, beyond making its sound.
        Item answering;
        std::function<bool()> answered;
    };
    const Guard guards[] = {
        {"toggle turning",
         5,
         true,
         [this] {
             press(Item::Settings);
             harness.advance(0.75f);  // every item is on its way; the toggle turns until 1 s
         },
         {Item::Save, Item::Back, Item::Preview, Item::Settings},
         [this] { harness.advance(0.5f); },
         Item::Settings,
         [this] { return !park->isToolbarOpen(); }},
        // The dropped preview tap still switches the toggle to "on"; the next accepted tap
        // switches it back and acts on "off".
        {"save popup open",
         5,
         true,
         [this] {
             // The celebration opens once the desktop gallery has the picture.
             desktop::installDesktopHost({nullptr, nativeImageDownloaded, "", ""});
             openToolbar();
             press(Item::Save);
             // The popup must be in place before the first dropped tap, or that tap would meet no
             // guard.
             harness.step(2);
             ASSERT_NE(park->getChildByTag(kParkPopupTag), nullptr);
         },
         {Item::Settings, Item::Back, Item::Preview, Item::Save, Item::Reset},
         [this] {
             // The cast relies on the popup being the child that carries this tag, which the
             // arrangement has already checked to exist.
             auto* popup = static_cast<SavePopup*>(park->getChildByTag(kParkPopupTag));
             harness.tap(onScreen(popup->closeItem()));
             harness.step();
         },
         Item::Preview,
         [this] { return !park->isPreviewMode() && park->getViewToggle()->getSelectedIndex() == 0; }},
        {"help video showing",
         5,
         false,
         [] {},
         {Item::Settings},
         [this] { playHelpVideoToTheEnd(); },
         Item::Settings,
         [this] { return park->isToolbarOpen(); }},
        {"help video showing, younger layout",
         2,
         false,
         [] {},
         {Item::Back, Item::Reset},
         [this] { playHelpVideoToTheEnd(); },
         Item::Reset,
         [] { return NativeInterface::GetItemNumber(7) == 1; }},
    };
    for (const Guard& guard : guards) {
        // A reset stores 1 for every category, so a 3 that is still there after a press shows that
        // no reset got through.
        NativeInterface::SetItemNumber(7, 3);
        enterPark(guard.ageGroup, guard.helpAlreadyShown);
        guard.arrange();
        // The toolbar's state and the popup differ from guard to guard, so they are noted once the
        // guard holds and compared after every press. Without a popup both pointers are null, and
        // a new popup would show.
        const bool open = park->isToolbarOpen();
        const engine::Node* popup = park->getChildByTag(kParkPopupTag);
        for (Item item : guard.dropped) {
            const std::string what = std::string(guard.name) + ", " + nameOf(item);
            if (std::string(guard.name) == "toggle turning") {
                // The presses themselves take frames while the toggle turns on. This makes sure
                // the guard still holds at each one, so that a silent item is not credited to a
                // guard that has run out.
                ASSERT_GT(park->getSettingsItem()->getNumberOfRunningActions(), 0u) << what;
            }
            harness.audio().clear();
            press(item);
            harness.step();
            EXPECT_TRUE(harness.audio().effectFiles().empty()) << what;
            EXPECT_EQ(screenIfRunning<PlayArea>(), park) << what;
            EXPECT_EQ(park->isToolbarOpen(), open) << what;
            EXPECT_FALSE(park->isPreviewMode()) << what;
            if (item == Item::Preview) {  // the tap reached the toggle, which switched before the guard
                EXPECT_EQ(park->getViewToggle()->getSelectedIndex(), 1u) << what;
            }
            EXPECT_EQ(park->getChildByTag(kParkPopupTag), popup) << what;
            EXPECT_EQ(NativeInterface::GetItemNumber(7), 3) << what;
        }
        guard.lift();
        // Lifting a guard may itself take taps and play sounds; clearing them leaves the answering
        // press's sound alone in the list.
        harness.audio().clear();
        press(guard.answering);
        EXPECT_EQ(harness.audio().effectFiles(), std::vector<std::string>{"btn.mp3"}) << guard.name;
        EXPECT_TRUE(guard.answered()) << guard.name;
    }
}

TEST_F(Toolbar, TheYoungerLayoutShowsOnlyBackAndResetAndNothingAnswersElsewhere) {
    enterPark(2);
    EXPECT_EQ(park->getBackItem()->getPosition(), toolbarPoint(45.5f, 720));
    EXPECT_EQ(park->getResetButton()->getPosition(), toolbarPoint(45.5f, 636));
    // The older layout's items still exist here but stand far beyond the window's right edge,
    // where no touch reaches them.
    for (Item parked : {Item::Settings, Item::Preview, Item::Save})
        EXPECT_EQ(nodeOf(parked)->getPosition(), toolbarPoint(50000, 720)) << nameOf(parked);

    // Where the older layout keeps its items.
    for (float x : {129.5f, 213.5f, 297.5f}) {
        // The three places follow the first one, at 45.5, in steps of 84 design units.
        harness.audio().clear();
        harness.tap(toolbarPoint(x, 720));
        harness.step();
        EXPECT_TRUE(harness.audio().effectFiles().empty()) << x;
        EXPECT_FALSE(park->isPreviewMode()) << x;
        EXPECT_EQ(park->getChildByTag(kParkPopupTag), nullptr) << x;
        EXPECT_EQ(screenIfRunning<PlayArea>(), park) << x;
    }
}

TEST_F(Toolbar, BackFadesThroughBlackToTheTitleWithItsTogglesAsTheyWereLeft) {
    struct Layout {
        int ageGroup;
        bool music, sound;
    };
    // Music and sound are set opposite to each other, and the other way round in the second
    // layout, so that a mix-up of the two or a return to their defaults would show.
    for (const Layout& layout : {Layout{5, false, true}, Layout{2, true, false}}) {
        const std::string what = "age group " + std::to_string(layout.ageGroup);
        isMusicOn = layout.music;
        isSoundOn = layout.sound;
        enterPark(layout.ageGroup);
        // The older layout keeps Back folded away and disabled until the toolbar is open; the
        // younger one shows it from the start.
        if (layout.ageGroup == 5) openToolbar();
        harness.audio().clear();
        press(Item::Back);

        // Back is switched off by its own tap, so a second tap during the fade cannot leave the
        // park twice.
        EXPECT_FALSE(park->getBackItem()->isEnabled()) << what;
        const auto& calls = harness.audio().calls();
        ASSERT_GE(calls.size(), 2u) << what;
        // The order matters: stopping all sound after the button's effect had started would cut
        // that effect off.
        EXPECT_EQ(calls[0].kind, engine::AudioCallKind::stopAll) << what;
        EXPECT_EQ(calls[1].kind, engine::AudioCallKind::effect) << what;
        EXPECT_EQ(calls[1].file, "btn.mp3") << what;
        // The limit is 30 and not 0 because the sampled frames need not include the one that is
        // fully black.
        EXPECT_LT(darkestDuring(0.5f), 30) << what;  // the fade goes through black
        harness.advance(0.2f);
        MainScreen* title = &runningScreen<MainScreen>();
        EXPECT_EQ(isMusicOn, layout.music) << what;
        EXPECT_EQ(isSoundOn, layout.sound) << what;
        EXPECT_EQ(AgeGroup, layout.ageGroup) << what;
        EXPECT_TRUE(endsWith(title->musicButton()->getTexture()->getPath(),
                             layout.music ? "btn_music_on.png" : "btn_music_off.png"))
            << what;
        EXPECT_TRUE(endsWith(title->ageButton()->getTexture()->getPath(),
                             layout.ageGroup == 2 ? "btn_2plus.png" : "btn_5plus.png"))
            << what;
    }
}

TEST_F(Toolbar, PreviewHidesTheEditingControlsAndStopsParkTapsButNotPanAndZoom) {
    enterPark(5);
    openToolbar();
    // A picker is opened first so that the preview has something to put away; its category, 20,
    // differs from the fountain's 18, which lets a tap that got through be told apart.
    park->openPicker(20);
    harness.advance(0.6f);
    engine::Sprite* fountain = park->spritesOf(18).front();
    const engine::Vec2 fountainOnScreen = onScreen(fountain);

    harness.audio().clear();
    press(Item::Preview);
    harness.step();
    EXPECT_TRUE(park->isPreviewMode());
    EXPECT_EQ(park->getViewToggle()->getSelectedIndex(), 1u);
    EXPECT_EQ(harness.audio().effectFiles(), std::vector<std::string>{"btn.mp3"});
    for (Item hidden : {Item::Reset, Item::Settings, Item::Save, Item::Back})
        EXPECT_FALSE(nodeOf(hidden)->isVisible()) << nameOf(hidden);
    EXPECT_TRUE(park->getViewToggle()->isVisible());
    EXPECT_TRUE(pickerClosed());

    // A tap on the fountain opens nothing, a pinch still zooms and a drag still pans.
    harness.audio().clear();
    harness.tap(fountainOnScreen);
    // The selection stays at 20 although the picker is closed, so the dropped tap shows as a
    // selection that did not become 18.
    EXPECT_EQ(park->getSelectedCategory(), 20);
    EXPECT_TRUE(harness.audio().effectFiles().empty());
    PanZoomLayer* map = park->getPanZoomLayer();
    harness.touchDown({270, 240}, 0);
    harness.touchDown({370, 240}, 1);
    harness.step();
    // Both fingers move in one event, from 100 to 200 points apart about the window's middle, so
    // the pinch spreads evenly and the map must grow.
    harness.input().move({{0, {220, 240}}, {1, {420, 240}}});
    harness.step();
    harness.touchUp({220, 240}, 0);
    harness.touchUp({420, 240}, 1);
    harness.step();
    EXPECT_GT(map->getScale(), 1.0f);
    const engine::Vec2 zoomed = map->getPosition();
    harness.drag({320, 240}, {360, 260}, 0.2f);
    EXPECT_NE(map->getPosition(), zoomed);

    press(Item::Preview);
    harness.advance(0.6f);
    EXPECT_FALSE(park->isPreviewMode());
    EXPECT_EQ(park->getViewToggle()->getSelectedIndex(), 0u);
    for (Item shown : {Item::Reset, Item::Settings, Item::Save, Item::Back})
        EXPECT_TRUE(nodeOf(shown)->isVisible()) << nameOf(shown);
    // Leaving the preview brings the toolbar's items back but does not reopen the picker that was
    // open before it.
    EXPECT_TRUE(pickerClosed());

    // The park answers taps again.
    map->setScale(1.0f);
    harness.step();
    // The fountain's place is worked out anew, because the pinch and the drag have moved the map
    // since the first tap.
    harness.tap(onScreen(fountain));
    EXPECT_EQ(park->getSelectedCategory(), 18);
}

TEST_F(Toolbar, ResetStoresTheBaseDesignAndReloadsTheParkThroughTheLoadingScreen) {
    for (int ageGroup : {2, 5}) {
        const std::string what = "age group " + std::to_string(ageGroup);
        for (const catalogue::Category& category : catalogue::categories()) {
            // The numbers run from 2 to 9 and the hues start above 30, so every category differs
            // from the base design of 1 and 0. Category 7, for one, gets 2 + 7 = 9 and a hue of
            // 37.5.
            NativeInterface::SetItemNumber(category.number, 2 + category.number % 8);
            NativeInterface::SetHUEPercentage(category.number, 30.5f + category.number);
        }
        enterPark(ageGroup);
        if (ageGroup == 5) openToolbar();
        harness.audio().clear();

        // The finger goes down without lifting, unlike in press(), because the sound, the pulse
        // and the stored design must all be there before it is raised.
        harness.touchDown(onScreen(park->getResetButton()));
        harness.step();
        EXPECT_EQ(harness.audio().effectFiles(), std::vector<std::string>{"btn.mp3"}) << what;
        EXPECT_EQ(park->getResetButton()->getNumberOfRunningActions(), 1u) << what;  // the pulse
        for (const catalogue::Category& category : catalogue::categories()) {
            // The design is stored at the touch, well before the reload, so the new park is built
            // from the base values. The hue can be compared exactly, as a plain zero is expected.
            EXPECT_EQ(NativeInterface::GetItemNumber(category.number), 1) << what << " " << category.name;
            EXPECT_EQ(NativeInterface::GetHUEPercentage(category.number), 0.0f) << what << " " << category.name;
        }
        harness.touchUp(onScreen(park->getResetButton()));
        EXPECT_GT(palestDuring(0.1f), 225) << what;  // the fade goes through white
        harness.advance(0.1f);
        EXPECT_NE(screenIfRunning<LoadingScreen>(), nullptr) << what;
        harness.advance(2.2f);
        // The loading screen has led to a new park, so the pointer is fetched again before
        // anything is read from it.
        park = &runningScreen<PlayArea>();
        // The help video's layer stands far outside the window, so the reload does not play the
        // help again.
        EXPECT_EQ(park->getVideoLayer()->getPosition(), engine::Vec2(100000, 100000)) << what;
        for (const catalogue::Category& category : catalogue::categories()) {
            const std::vector<engine::Sprite*>& sprites = park->spritesOf(category.number);
            for (size_t piece = 0; piece < sprites.size(); ++piece) {
                // Sprites are counted from 0 but pieces in image names from 1; the last argument
                // is the base design's number.
                const std::string image = catalogue::parkImageName(category.number, int(piece) + 1, 1);
                // The slash makes the whole file name match, not just the tail of a longer one.
                EXPECT_TRUE(endsWith(imageOf(sprites[piece]), "/" + image))
                    << what << " " << category.name << " shows " << imageOf(sprites[piece]);
                // A sprite may still carry the hue program after a reset; what counts is that its
                // category's matrix no longer changes any colour.
                EXPECT_FALSE(isRecoloured(park, category.number, sprites[piece])) << what << " " << category.name;
            }
        }
    }
}

}  // namespace
