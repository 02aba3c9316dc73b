// The grown-ups' sound levels on the recording audio engine: each level reaches its own volume at
// once (silent, half, full), is kept in the store and applied again as the game starts; the
// title's switches silence the music or the sounds and the voice whatever their levels; a stored
// level outside 0..100 is clamped with a log line, and a level never set is full. The panel's
// sliders: a drag is heard while the finger moves and kept when it lifts, with a sound or a praise
// at the new level, and shown again after a restart; the switches still stand over them.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "AppDelegate.h"
#include "GameConstants.h"
#include "Globals.h"
#include "SoundLevels.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Slider.h"
#include "screens/MainScreen.h"
#include "screens/SettingScreen.h"
#include "support/Harness.h"
#include "support/Screens.h"

namespace {

using engine::RecordingAudioEngine;
using testing_support::Harness;

struct ChannelCase {
    SoundChannel channel;
    const char* key;
    float (RecordingAudioEngine::*volume)() const;
    const char* sample;  // what plays when its slider is let go, nullptr for nothing
};

const ChannelCase kChannels[] = {
    {SoundChannel::Music, "MusicLevel", &RecordingAudioEngine::getBackgroundMusicVolume, nullptr},
    {SoundChannel::Sounds, "SoundLevel", &RecordingAudioEngine::getEffectsVolume, "particle.mp3"},
    {SoundChannel::Voice, "VoiceLevel", &RecordingAudioEngine::getVoiceVolume, "Great.mp3"},
};

// The window point of a slider's bar at `along` (0 its silent end, 1 its full end).
engine::Vec2 onBar(const engine::ui::Slider* slider, float along) {
    const engine::Size size = slider->getContentSize();
    return slider->convertToWorldSpace(engine::Vec2(size.width * along, size.height / 2));
}

class SoundLevelsTest : public ::testing::Test {
protected:
    void SetUp() override {
        harness.drawOneFrameIn(Harness::kScreenTestDrawing);
        isMusicOn = isSoundOn = true;
    }
    void TearDown() override {
        destroyApplication();
        isMusicOn = isSoundOn = true;
    }
    float volume(const ChannelCase& c) { return (harness.audio().*c.volume)(); }
    int stored(const char* key) { return engine::UserDefault::getInstance()->getIntegerForKey(key, -1); }
    // A new process: the store opened again, an audio engine at full volume, the game started.
    void restart() {
        harness.reopenStore();
        harness.audio().setBackgroundMusicVolume(1);
        harness.audio().setEffectsVolume(1);
        harness.audio().setVoiceVolume(1);
        ASSERT_TRUE(createApplication()->applicationDidFinishLaunching());
    }

    Harness harness;
};

TEST_F(SoundLevelsTest, EachLevelReachesItsOwnVolumeAtOnceAndAgainAtTheNextStart) {
    // Three rounds, so that every channel is silent, half and full once, beside the others.
    const int rounds[][3] = {{0, 50, 100}, {50, 100, 0}, {100, 0, 50}};
    for (const auto& levels : rounds) {
        for (int i = 0; i < 3; ++i) SoundLevels::setLevel(kChannels[i].channel, levels[i]);
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(kChannels[i].key);
            EXPECT_EQ(volume(kChannels[i]), float(levels[i]) / 100);
            EXPECT_EQ(stored(kChannels[i].key), levels[i]);
        }
        restart();
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(std::string("after a restart: ") + kChannels[i].key);
            EXPECT_EQ(SoundLevels::level(kChannels[i].channel), levels[i]);
            EXPECT_EQ(volume(kChannels[i]), float(levels[i]) / 100);
        }
    }
}

TEST_F(SoundLevelsTest, TheTitlesSwitchesSilenceTheirChannelsWhateverTheLevels) {
    SoundLevels::setLevel(SoundChannel::Music, 50);
    SoundLevels::setLevel(SoundChannel::Sounds, 80);
    SoundLevels::setLevel(SoundChannel::Voice, 20);
    harness.run(MainScreen::createScene());
    harness.advance(2.5f);  // the switches have dropped in
    MainScreen& title = testing_support::runningScreen<MainScreen>();
    struct Switch {
        engine::Sprite* (MainScreen::*button)() const;
        std::vector<const ChannelCase*> channels;
        float offVolume;
    };
    const Switch switches[] = {
        {&MainScreen::musicButton, {&kChannels[0]}, 1e-8f},
        {&MainScreen::soundButton, {&kChannels[1], &kChannels[2]}, 1e-7f},
    };
    for (const Switch& s : switches) {
        harness.tap(testing_support::onScreen((title.*s.button)()));
        harness.advance(0.7f);
        for (const ChannelCase* c : s.channels) {
            SCOPED_TRACE(c->key);
            EXPECT_EQ(volume(*c), s.offVolume);
            // A level set while its switch is off waits for the switch.
            SoundLevels::setLevel(c->channel, 40);
            EXPECT_EQ(volume(*c), s.offVolume);
        }
        harness.tap(testing_support::onScreen((title.*s.button)()));
        harness.advance(0.7f);
        for (const ChannelCase* c : s.channels) EXPECT_EQ(volume(*c), 0.4f) << c->key;
    }
    EXPECT_TRUE(isMusicOn);
    EXPECT_TRUE(isSoundOn);
}

TEST_F(SoundLevelsTest, ThePanelsSlidersAreHeardWhileDraggedAndKeptWhenLetGo) {
    harness.run(MainScreen::createScene());
    harness.advance(2.5f);
    MainScreen& title = testing_support::runningScreen<MainScreen>();
    auto openPanel = [&] {
        if (engine::Node* old = title.getChildByTag(kPopupTag)) old->removeFromParent();
        auto* panel = SettingScreen::create();
        title.addChild(panel, kPopupZOrder, kPopupTag);
        harness.step();
        return panel;
    };
    SettingScreen* panel = openPanel();
    struct Drag {
        float along;
        int level;
    };
    for (const ChannelCase& c : kChannels) {
        engine::ui::Slider* slider = panel->levelSlider(c.channel);
        ASSERT_EQ(slider->getPercent(), 100) << c.key << " never set: full";
        int kept = -1;  // nothing in the store yet
        for (const Drag& drag : {Drag{0, 0}, Drag{0.5f, 50}, Drag{1, 100}, Drag{0.5f, 50}}) {
            SCOPED_TRACE(testing::Message() << c.key << " dragged to " << drag.level);
            harness.audio().clear();
            harness.touchDown(onBar(slider, float(slider->getPercent()) / 100));
            harness.touchMove(onBar(slider, drag.along));
            EXPECT_EQ(volume(c), float(drag.level) / 100) << "heard while the finger moves";
            EXPECT_EQ(stored(c.key), kept) << "kept only when it lifts";
            harness.touchUp(onBar(slider, drag.along));
            kept = drag.level;
            EXPECT_EQ(stored(c.key), kept);
            EXPECT_EQ(SoundLevels::level(c.channel), kept);
            EXPECT_EQ(volume(c), float(kept) / 100);
            const std::vector<std::string> played = harness.audio().effectFiles();
            EXPECT_EQ(played, c.sample ? std::vector<std::string>{c.sample} : std::vector<std::string>{});
        }
    }

    // Kept through a restart of the store: the panel shows and plays the levels set.
    harness.reopenStore();
    panel = openPanel();
    for (const ChannelCase& c : kChannels) {
        EXPECT_EQ(panel->levelSlider(c.channel)->getPercent(), 50) << c.key;
        SoundLevels::apply(c.channel);
        EXPECT_EQ(volume(c), 0.5f) << c.key;
    }

    // Switched off on the title, a channel stays silent while its slider moves, and plays at the
    // slider's level once switched on again.
    panel->removeFromParent();
    harness.advance(0.5f);
    harness.tap(testing_support::onScreen(title.soundButton()));
    harness.advance(0.7f);
    panel = openPanel();
    for (const ChannelCase* c : {&kChannels[1], &kChannels[2]}) {
        harness.drag(onBar(panel->levelSlider(c->channel), 0.5f), onBar(panel->levelSlider(c->channel), 1), 0.2f);
        EXPECT_EQ(volume(*c), 1e-7f) << c->key;
        EXPECT_EQ(stored(c->key), 100) << c->key;
    }
    panel->removeFromParent();
    harness.advance(0.5f);
    harness.tap(testing_support::onScreen(title.soundButton()));
    harness.advance(0.7f);
    for (const ChannelCase* c : {&kChannels[1], &kChannels[2]}) EXPECT_EQ(volume(*c), 1.0f) << c->key;
}

TEST_F(SoundLevelsTest, AStoredLevelOutOfRangeIsClampedWithALogLineAndNoneIsFull) {
    struct Case {
        const char* name;
        std::optional<int> stored;
        int level;
    };
    // A level never set comes first for each key.
    const Case cases[] = {{"none", std::nullopt, 100}, {"150", 150, 100}, {"-20", -20, 0}, {"60", 60, 60}};
    for (const ChannelCase& channel : kChannels) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << channel.key << " " << c.name);
            if (c.stored) engine::UserDefault::getInstance()->setIntegerForKey(channel.key, *c.stored);
            harness.reopenStore();
            harness.logs().clear();
            SoundLevels::apply(channel.channel);
            EXPECT_EQ(volume(channel), float(c.level) / 100);
            const bool outOfRange = c.stored && *c.stored != c.level;
            EXPECT_EQ(harness.logs().count(std::string(channel.key) + " holds " + c.name +
                                           ", which is no sound level: playing at " + std::to_string(c.level)),
                      outOfRange ? 1 : 0);
            EXPECT_EQ(harness.logs().lines().size(), outOfRange ? 1u : 0u);
        }
        // A level set out of range is kept as the nearest.
        for (auto [asked, kept] : {std::pair{1000, 100}, std::pair{-5, 0}}) {
            SoundLevels::setLevel(channel.channel, asked);
            EXPECT_EQ(stored(channel.key), kept) << channel.key << " set to " << asked;
            EXPECT_EQ(volume(channel), float(kept) / 100) << channel.key << " set to " << asked;
        }
    }
}

}  // namespace
