// The title screen on the real engine: its intro, the toggles and their debounce, the play button
// and the way back, the button for parents, and where everything stands on screen.
// ctest-labels: threads

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "DesignFrame.h"
#include "GameConstants.h"
#include "Globals.h"
#include "engine/base/Log.h"
#include "engine/hostglue/HostGlue.h"
#include "engine/platform/UserDefault.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "park/PlayArea.h"
#include "platform/GameServices.h"
#include "screens/LoadingScreen.h"
#include "screens/MainScreen.h"
#include "screens/PopUpScene.h"
#include "support/Harness.h"
#include "support/Screens.h"

using engine::AudioCallKind;
using testing_support::Harness;

namespace {

using testing_support::onScreen;
using testing_support::runningScreen;
using testing_support::screenIfRunning;

// The file name without its folders, or an empty string for a sprite without a texture. A path
// without a slash comes back whole, because npos + 1 wraps to 0.
std::string pictureOf(const engine::Sprite* sprite) {
    const std::string& path = sprite->getTexture() ? sprite->getTexture()->getPath() : std::string();
    return path.substr(path.find_last_of('/') + 1);
}

// Writes into the test's own list, because GameServices takes ownership of the recorder while the
// test still has to read what was reported.
class RecordingAnalytics final : public AnalyticsService {
public:
    explicit RecordingAnalytics(std::vector<std::string>& screens) : _screens(screens) {}
    void initialise() override {}
    void setUserProperty(const std::string&, const std::string&) override {}
    void setCurrentScreen(const std::string& name, const std::string& screenClass) override {
        // Name and class are joined into one string, so a single comparison checks both and their
        // order.
        _screens.push_back(name + " | " + screenClass);
    }

private:
    std::vector<std::string>& _screens;
};

// The settings are globals that outlive a screen and a test. The tests count on music and sound
// being on and on age group 2 at the start.
void resetGlobals() {
    isMusicOn = true;
    isSoundOn = true;
    AgeGroup = 2;
}

class TitleScreen : public ::testing::Test {
protected:
    Harness harness;
    MainScreen* title = nullptr;

    void SetUp() override {
        resetGlobals();
        harness.drawOneFrameIn(Harness::kScreenTestDrawing);
    }
    void TearDown() override {
        resetGlobals();
        // Removes the recorder that a test may have installed, so no later test reports to it.
        GameServices::setAnalytics(nullptr);
        engine::HostGlue::setInstance(nullptr);
    }
    // May be called again within a test. Each call builds a new screen, so buttons taken from the
    // earlier one must be fetched anew.
    void open() {
        harness.run(MainScreen::createScene());
        title = &runningScreen<MainScreen>();
    }
    // The position is read at the moment of the call, so a button that is still moving is hit
    // where it stands now.
    void tapOn(const engine::Node* node) { harness.tap(onScreen(node)); }
};

TEST_F(TitleScreen, ReportsItselfStartsTheMusicAndSwitchesInputOn) {
    std::vector<std::string> screens;
    GameServices::setAnalytics(std::make_unique<RecordingAnalytics>(screens));
    // Switched off beforehand, so the last check proves that the screen itself switches input on.
    engine::Director::getInstance()->getEventDispatcher()->setEnabled(false);
    open();

    // Comparing the whole list also proves that the screen reports itself just once.
    EXPECT_EQ(screens, std::vector<std::string>{"VERDALO : MainScreen | VERDALO : MainScreen"});
    auto music = harness.audio().callsOf(AudioCallKind::music);
    ASSERT_EQ(music.size(), 1u);
    EXPECT_EQ(music[0].file, "title_bg.mp3");
    EXPECT_TRUE(music[0].loop);
    auto effects = harness.audio().callsOf(AudioCallKind::effect);
    // Guards the index below. Only the first effect is checked; others may follow it.
    ASSERT_FALSE(effects.empty());
    EXPECT_EQ(effects[0].file, "verdalo_title.mp3");
    EXPECT_FALSE(effects[0].loop);
    EXPECT_EQ(effects[0].pitch, 1.0f);
    EXPECT_EQ(effects[0].pan, 0.0f);
    EXPECT_EQ(effects[0].gain, 1.0f);
    EXPECT_TRUE(engine::Director::getInstance()->getEventDispatcher()->isEnabled());
}

struct ToggleCase {
    const char* name;
    engine::Sprite* (MainScreen::*button)() const;
    bool* global;
    const char* onPicture;
    const char* offPicture;
    std::vector<AudioCallKind> volumes;  // the volumes the toggle sets, in order
    float offVolume;
    float dropEnds;  // seconds after the screen was built
};

const ToggleCase kToggles[] = {
    {"music",
     &MainScreen::musicButton,
     &isMusicOn,
     "btn_music_on.png",
     "btn_music_off.png",
     {AudioCallKind::musicVolume},
     1e-8f,
     1.7f},
    {"sound",
     &MainScreen::soundButton,
     &isSoundOn,
     "btn_sound_on.png",
     "btn_sound_off.png",
     {AudioCallKind::effectsVolume, AudioCallKind::voiceVolume},
     1e-7f,
     1.5f},
};

// A toggle answers from the first frame it shows, also while it still drops in; its press pulse
// keeps the next tap out.
TEST_F(TitleScreen, TogglesAnswerWhileDroppingInAndSwitchPictureAndVolume) {
    for (const ToggleCase& toggle : kToggles) {
        SCOPED_TRACE(toggle.name);
        resetGlobals();
        open();
        engine::Sprite* button = (title->*toggle.button)();

        harness.advance(toggle.dropEnds - 0.4f);
        ASSERT_EQ(button->getNumberOfRunningActions(), 2u);  // dropping in, and the wiggle
        harness.audio().clear();
        tapOn(button);
        auto calls = harness.audio().calls();
        ASSERT_EQ(calls.size(), 1 + toggle.volumes.size());
        // The click comes first, so the sound toggle's own click plays at the old volume.
        EXPECT_EQ(calls[0].kind, AudioCallKind::effect);
        EXPECT_EQ(calls[0].file, "btn.mp3");
        for (size_t i = 0; i < toggle.volumes.size(); ++i) {
            EXPECT_EQ(calls[1 + i].kind, toggle.volumes[i]);
            EXPECT_EQ(calls[1 + i].value, toggle.offVolume);
        }
        EXPECT_FALSE(*toggle.global);
        EXPECT_EQ(pictureOf(button), toggle.offPicture);

        harness.advance(0.2f);
        harness.audio().clear();
        tapOn(button);
        EXPECT_TRUE(harness.audio().calls().empty()) << "the pulse is still on";
        EXPECT_FALSE(*toggle.global);

        harness.advance(0.5f);
        tapOn(button);
        for (AudioCallKind volume : toggle.volumes) {
            ASSERT_EQ(harness.audio().callsOf(volume).size(), 1u);
            EXPECT_EQ(harness.audio().callsOf(volume)[0].value, 1.0f);
        }
        EXPECT_TRUE(*toggle.global);
        EXPECT_EQ(pictureOf(button), toggle.onPicture);
    }
}

TEST_F(TitleScreen, TwoQuickAgeTapsSwitchTheAgeGroupOnce) {
    open();
    harness.advance(1.0f);
    harness.audio().clear();
    tapOn(title->ageButton());
    // Only 0.3 s after the first tap, so the second one falls within the debounce and must change
    // nothing.
    harness.advance(0.3f);
    tapOn(title->ageButton());
    EXPECT_EQ(AgeGroup, 5);
    EXPECT_EQ(pictureOf(title->ageButton()), "btn_5plus.png");
    // One click for two taps: the ignored tap is silent as well.
    EXPECT_EQ(harness.audio().effectFiles(), std::vector<std::string>{"btn.mp3"});

    // The third tap comes about 1 s after the first, when the button listens again.
    harness.advance(0.7f);
    tapOn(title->ageButton());
    EXPECT_EQ(AgeGroup, 2);
    EXPECT_EQ(pictureOf(title->ageButton()), "btn_2plus.png");
}

TEST_F(TitleScreen, EachToggleWigglesAfterItsOwnPauseOfThreeToFiveSeconds) {
    open();
    // The scale at rest. Height and width share it, so a width more than 1 % above it marks the
    // pulse.
    const float m = title->musicButton()->getScaleY();
    struct Watch {
        engine::Sprite* button;
        // Stays -1 until the pulse is seen; after that the first time is kept and later pulses are
        // ignored.
        float firstPulse = -1;
    } watches[] = {{title->musicButton()}, {title->soundButton()}, {title->ageButton()}};
    // 6.5 s reaches beyond the latest allowed pulse, at 0.8 + 5.0 = 5.8 s, so a late one is still
    // seen and measured.
    const int frames = int(6.5f / Harness::kFrame);
    // Counts from 1, because after the first step one frame time has already passed.
    for (int frame = 1; frame <= frames; ++frame) {
        harness.step();
        for (Watch& watch : watches)
            if (watch.firstPulse < 0 && watch.button->getScaleX() > 1.01f * m)
                watch.firstPulse = frame * Harness::kFrame;
    }
    // The pulse follows the two 0.4 s skews and the pause.
    for (const Watch& watch : watches) {
        EXPECT_GT(watch.firstPulse, 0.8f + 3.0f);
        // Two frames of slack, since the pulse is noticed only on whole frames and only once it
        // has grown by 1 %.
        EXPECT_LE(watch.firstPulse, 0.8f + 5.0f + 2 * Harness::kFrame);
    }
}

TEST_F(TitleScreen, PlayButtonEmptiesTheCacheHidesTheHostButtonAndOpensTheLoadingScreen) {
    int hideMoreButton = 0;
    auto glue = std::make_unique<engine::InProcessHostGlue>();
    glue->registerVoid("hideMoreButton", "()V", [&](auto&) { ++hideMoreButton; });
    engine::HostGlue::setInstance(std::move(glue));
    open();
    harness.advance(1.0f);
    auto* cache = engine::Director::getInstance()->getTextureCache();
    // The picture has to be in the cache first, or finding it gone later would prove nothing.
    ASSERT_NE(cache->getTextureForKey("btn_play.png"), nullptr);

    harness.audio().clear();
    // Kept in a variable, because the finger is lifted after the title screen and its button are
    // gone.
    const engine::Vec2 play = onScreen(title->playButton());
    // Only a press: the sound, the host call and the emptied cache must all come before the finger
    // is lifted.
    harness.touchDown(play);
    harness.step();
    EXPECT_EQ(harness.audio().effectFiles(), std::vector<std::string>{"btn_play.mp3"});
    EXPECT_EQ(hideMoreButton, 1);
    EXPECT_EQ(cache->getTextureForKey("btn_play.png"), nullptr);
    harness.step();  // the title screen is gone now
    // The touch ends on a screen other than the one where it began, and the loading screen must
    // still come up.
    harness.touchUp(play);
    harness.step();
    EXPECT_NE(screenIfRunning<LoadingScreen>(), nullptr);
}

TEST_F(TitleScreen, ComingBackFromTheParkShowsTheTogglesAsTheyWereLeft) {
    open();
    // Past the end of the longest drop-in, 1.7 s, so the toggles take their taps.
    harness.advance(2.0f);
    for (engine::Sprite* button : {title->musicButton(), title->soundButton(), title->ageButton()}) tapOn(button);
    harness.advance(0.7f);
    // If a tap had been lost, the checks after the return would not show that settings are kept,
    // so the test stops here.
    ASSERT_FALSE(isMusicOn);
    ASSERT_FALSE(isSoundOn);
    ASSERT_EQ(AgeGroup, 5);

    tapOn(title->playButton());
    // 1.5 s of loading screen and the 0.5 s fade into the park, with 0.1 s to spare.
    harness.advance(1.5f + 0.6f);
    ASSERT_NE(screenIfRunning<PlayArea>(), nullptr);
    // What the park's back button does.
    engine::Director::getInstance()->replaceScene(
        engine::TransitionFade::create(0.5f, MainScreen::createScene(), engine::Color3B::BLACK));
    harness.advance(0.6f);
    // The first title screen was replaced, so the pointer must be renewed before the buttons are
    // read.
    title = &runningScreen<MainScreen>();
    // These buttons are new objects: their pictures must come from the settings that outlived the
    // first screen.
    EXPECT_EQ(pictureOf(title->musicButton()), "btn_music_off.png");
    EXPECT_EQ(pictureOf(title->soundButton()), "btn_sound_off.png");
    EXPECT_EQ(pictureOf(title->ageButton()), "btn_5plus.png");
    // Opening the screen again must not turn the volumes back up either.
    EXPECT_EQ(harness.audio().getBackgroundMusicVolume(), 1e-8f);
    EXPECT_EQ(harness.audio().getEffectsVolume(), 1e-7f);
}

TEST_F(TitleScreen, ParentsButtonOpensTheGateOverTheScreen) {
    open();
    // The button for parents already takes a tap at 0.2 s, while the music and sound toggles are
    // still dropping in.
    harness.advance(0.2f);
    harness.audio().clear();
    tapOn(title->parentsButton());
    // The cast gives null both when no child has the tag and when that child is some other kind of
    // node.
    auto* gate = dynamic_cast<PopUpScene*>(title->getChildByTag(kPopupTag));
    ASSERT_NE(gate, nullptr);
    // Far above the play button's order of 5, so the gate is drawn over the screen.
    EXPECT_EQ(gate->getLocalZOrder(), 999);
    EXPECT_EQ(harness.audio().effectFiles(), (std::vector<std::string>{"btn.mp3", "popup_in.mp3"}));
}

// Coming back from the park in a full-screen window, the title's buttons answer from the first
// frame that shows the title, in the middle of the fade (touches reached no screen during a fade
// before), and every part of the lock opens the gate: also its lower edge, which the age button's
// box covered in a full screen of 1920 x 1080 before, so that a tap there switched the age.
TEST(TitleScreenBack, EveryPartOfTheLockOpensTheGateFromTheFirstFrameTheTitleShows) {
    resetGlobals();
    Harness harness(engine::Size(1920, 1080));
    harness.drawOneFrameIn(Harness::kScreenTestDrawing);
    harness.run(MainScreen::createScene());
    harness.advance(2.0f);
    engine::UserDefault::getInstance()->setBoolForKey("ShowHInt", true);
    harness.tap(onScreen(runningScreen<MainScreen>().playButton()));
    harness.advance(1.5f + 0.6f);
    PlayArea* park = &runningScreen<PlayArea>();
    harness.tap(onScreen(park->getBackItem()));
    // The fade shows the park until its middle, then the title.
    MainScreen* title = nullptr;
    for (int frame = 0; frame < 60 && !title; ++frame) {
        harness.step();
        if (auto* fade = dynamic_cast<engine::TransitionFade*>(engine::Director::getInstance()->getRunningScene()))
            if (fade->getInScene()->isRunning()) title = &testing_support::screenOf<MainScreen>(fade->getInScene());
    }
    ASSERT_NE(title, nullptr) << "the fade never showed the title";

    const engine::Rect lock = title->parentsButton()->getBoundingBox();
    const float in = 3;
    for (const engine::Vec2& point :
         {engine::Vec2(lock.getMidX(), lock.getMinY() + in), engine::Vec2(lock.getMinX() + in, lock.getMidY()),
          engine::Vec2(lock.getMaxX() - in, lock.getMidY()), engine::Vec2(lock.getMidX(), lock.getMaxY() - in),
          engine::Vec2(lock.getMidX(), lock.getMidY())}) {
        SCOPED_TRACE(engine::stringFormat("at %.0f, %.0f", point.x, point.y));
        harness.tap(point);
        auto* gate = dynamic_cast<PopUpScene*>(title->getChildByTag(kPopupTag));
        ASSERT_NE(gate, nullptr);
        EXPECT_EQ(AgeGroup, 2);
        gate->removeFromParent();
        harness.advance(0.7f);  // the lock's press pulse is over
    }
    resetGlobals();
}

// The title stands apart from every button; lying over one (as its drop-in carries it past the
// age button in a small window), a tap there squashes the title and still reaches the button.
TEST_F(TitleScreen, ATapWhereTheTitleLiesOverTheAgeButtonSquashesTheTitleAndSwitchesTheAge) {
    open();
    harness.advance(1.2f);
    ASSERT_EQ(title->title()->getNumberOfRunningActions(), 1u);
    const engine::Rect before = title->title()->getBoundingBox();
    title->ageButton()->setPosition(before.getMinX(), before.getMidY());

    engine::Rect titleBox = title->title()->getBoundingBox(), ageBox = title->ageButton()->getBoundingBox();
    ASSERT_TRUE(titleBox.intersectsRect(ageBox));
    engine::Vec2 overlap(
        (std::max(titleBox.getMinX(), ageBox.getMinX()) + std::min(titleBox.getMaxX(), ageBox.getMaxX())) / 2,
        (std::max(titleBox.getMinY(), ageBox.getMinY()) + std::min(titleBox.getMaxY(), ageBox.getMaxY())) / 2);
    harness.touchDown(overlap);
    harness.step();
    EXPECT_EQ(title->title()->getNumberOfRunningActions(), 2u);  // rocking and the squash
    EXPECT_EQ(AgeGroup, 5);
    harness.touchUp(overlap);
    harness.step();
}

// At 1024 x 768 every picture stands on its design point at its designed size. In a window of
// another shape each holds on to its anchor: the lock and the age button to the top-left corner,
// the sound and music toggles to the top-right one, the title and the play button to the middle,
// the buttons at one scale and the title at its own, never larger.
TEST(TitleScreenLook, EveryPictureStandsWhereTheLayoutPlacesIt) {
    for (engine::Size window : {engine::Size(1024, 768), engine::Size(768, 1024)}) {
        SCOPED_TRACE(engine::stringFormat("%.0f x %.0f", window.width, window.height));
        resetGlobals();
        Harness harness(window);
        harness.run(MainScreen::createScene());
        auto* title = &runningScreen<MainScreen>();
        harness.advance(2.0f);  // the drop-ins are over, no wiggle has pulsed yet

        const float buttons = title->playButton()->getScaleX(), logo = title->title()->getScaleX();
        if (window == engine::Size(1024, 768)) {
            EXPECT_FLOAT_EQ(buttons, 1);
            EXPECT_FLOAT_EQ(logo, 1);
        }
        EXPECT_GE(buttons, 1) << "the window has room for the buttons' designed size";
        EXPECT_LE(logo, buttons);
        // Where an anchor lies: 0, 1/2 or 1 of the width and the height.
        struct Placement {
            engine::Sprite* sprite;
            float x, y;
            engine::Vec2 anchor;
        } placements[] = {{title->title(), 512, 571, {0.5f, 0.5f}},    {title->musicButton(), 978.5f, 721, {1, 1}},
                          {title->soundButton(), 889.5f, 721, {1, 1}}, {title->parentsButton(), 119.96f, 712, {0, 1}},
                          {title->ageButton(), 82.07f, 606, {0, 1}},   {title->playButton(), 671, 229, {0.5f, 0.5f}}};
        for (const Placement& placement : placements) {
            SCOPED_TRACE(pictureOf(placement.sprite));
            const float scale = placement.sprite == title->title() ? logo : buttons;
            const engine::Vec2 expected(
                placement.anchor.x * window.width + (placement.x - placement.anchor.x * 1024) * scale,
                placement.anchor.y * window.height + (placement.y - placement.anchor.y * 768) * scale);
            engine::Vec2 position = placement.sprite->getPosition();
            EXPECT_NEAR(position.x, expected.x, 1e-3f);
            // The play button bobs up to 10 design points above its place.
            EXPECT_GE(position.y, expected.y - 1e-3f);
            EXPECT_LE(position.y, expected.y + (placement.sprite == title->playButton() ? 10 * scale : 0) + 1e-3f);
            EXPECT_FLOAT_EQ(placement.sprite->getScaleX(), scale);
            EXPECT_FLOAT_EQ(placement.sprite->getScaleY(), scale);
        }
        EXPECT_EQ(title->parentsButton()->getTag(), 100);
        EXPECT_EQ(title->playButton()->getLocalZOrder(), 5);

        engine::Image shot = harness.screenshot();
        harness.saveForInspection(shot, engine::stringFormat("title_%.0fx%.0f", window.width, window.height));
    }
    resetGlobals();
}

}  // namespace
