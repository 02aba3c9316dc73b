// Every screen and popup in windows of every shape the game accepts, from a small landscape
// window to tall portrait phones and wide monitors: every control whole and inside the window, no
// two overlapping, touch targets at least as large as at 1024 x 768 where the window has room,
// the art covering the window, the words' boxes clear of the controls and of each other (the
// grown-ups' panel, its captions in their boxes and each beside its control, in English, German,
// Thai and mirrored for Arabic, and its list of languages), and the picker's
// thumbnails and close button taken by a finger. All of it from the nodes' boxes; the title, the
// park with its picker, the gate and the grown-ups' panel are also compared with reference
// pictures at three sizes.
// ctest-labels: threads

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "DesignFrame.h"
#include "GameConstants.h"
#include "Globals.h"
#include "SoundLevels.h"
#include "engine/locale/Catalogue.h"
#include "engine/scene/Label.h"
#include "engine/scene/Menu.h"
#include "park_touching.h"
#include "platform/NativeInterface.h"
#include "screens/LanguageList.h"
#include "screens/LoadingScreen.h"
#include "screens/MainScreen.h"
#include "screens/PopUpScene.h"
#include "screens/SavePopup.h"
#include "screens/SettingScreen.h"
#include "screens/testSplash.h"
#include "support/Pixels.h"
#include "support/common/Printing.h"

namespace {

using testing_support::blackEdgePixels;
using testing_support::Harness;
using testing_support::onScreen;
using testing_support::runningScreen;
using testing_support::windowBox;

// A touch target as the window shows it, and the size it has at 1024 x 768.
struct Control {
    std::string name;
    engine::Rect box;
    engine::Size designed;
};

Control control(const std::string& name, const engine::Node* node, float designScale = 1) {
    const engine::Size size = node->getContentSize();
    return {name, windowBox(node), engine::Size(size.width * designScale, size.height * designScale)};
}

// Where a finger takes the slider, in window points.
engine::Rect sliderBox(const engine::ui::Slider* slider) {
    const engine::Rect area = slider->getTouchArea();
    const engine::Vec2 a = slider->convertToWorldSpace(area.origin);
    const engine::Vec2 b = slider->convertToWorldSpace(area.origin + engine::Vec2(area.size.width, area.size.height));
    return engine::Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y));
}

engine::Rect intersection(const engine::Rect& a, const engine::Rect& b) {
    const float left = std::max(a.getMinX(), b.getMinX()), right = std::min(a.getMaxX(), b.getMaxX());
    const float bottom = std::max(a.getMinY(), b.getMinY()), top = std::min(a.getMaxY(), b.getMaxY());
    return engine::Rect(left, bottom, std::max(0.0f, right - left), std::max(0.0f, top - bottom));
}

// The thumbnails of the open picker that show in its column, each as far as the column shows it.
std::vector<Control> shownThumbnails(const PlayArea* park) {
    std::vector<Control> shown;
    const engine::Rect column = windowBox(park->getThumbScroll());
    for (int variant = 1; engine::ui::Button* button = park->thumbButton(28, variant); ++variant) {
        const engine::Rect seen = intersection(windowBox(button), column);
        if (seen.size.height < windowBox(button).size.height) continue;  // cut by the column's edge
        const engine::Size size = button->getContentSize();
        shown.push_back(
            {"tree thumbnail " + std::to_string(variant), seen, engine::Size(size.width * 0.75f, size.height * 0.75f)});
    }
    return shown;
}

class Shapes : public ::testing::TestWithParam<engine::Size> {
protected:
    Harness harness{GetParam()};
    const engine::Size window = GetParam();

    void SetUp() override {
        harness.drawOneFrameIn(Harness::kScreenTestDrawing);
        isMusicOn = isSoundOn = true;
        AgeGroup = 2;
        PopUpScene::forgetWrongAnswers();
    }
    void TearDown() override { AgeGroup = 2; }

    std::string name(const std::string& screen) const { return screen + "_" + testing_support::windowName(window); }

    void expectInside(const std::string& screen, const std::vector<Control>& parts) {
        SCOPED_TRACE(screen);
        for (const Control& c : parts) {
            EXPECT_GE(c.box.getMinX(), 0) << c.name;
            EXPECT_GE(c.box.getMinY(), 0) << c.name;
            EXPECT_LE(c.box.getMaxX(), window.width) << c.name;
            EXPECT_LE(c.box.getMaxY(), window.height) << c.name;
        }
    }

    // Everything of a screen a finger can use: whole, inside the window, apart from each other and,
    // where the window has room (all but the smallest window), at least as large as designed.
    void expectLaidOut(const std::string& screen, const std::vector<Control>& controls) {
        expectInside(screen, controls);
        SCOPED_TRACE(screen);
        const bool hasRoom = window.width >= 700 && window.height >= 700;
        for (const Control& c : controls)
            if (hasRoom) {
                EXPECT_GE(c.box.size.width, c.designed.width * 0.999f) << c.name << " smaller than designed";
                EXPECT_GE(c.box.size.height, c.designed.height * 0.999f) << c.name << " smaller than designed";
            }
        for (size_t i = 0; i < controls.size(); ++i)
            for (size_t j = i + 1; j < controls.size(); ++j)
                EXPECT_FALSE(boxesOverlap(controls[i].box, controls[j].box))
                    << controls[i].name << " and " << controls[j].name << " overlap";
    }

    // Words inside the window, their boxes apart from each other and from every control: a caption
    // stands by its button, never on it or on another's.
    void expectWordsApart(const std::string& screen, const std::vector<Control>& words,
                          const std::vector<Control>& controls) {
        expectInside(screen, words);
        SCOPED_TRACE(screen);
        for (size_t i = 0; i < words.size(); ++i) {
            for (size_t j = i + 1; j < words.size(); ++j)
                EXPECT_FALSE(boxesOverlap(words[i].box, words[j].box))
                    << words[i].name << " and " << words[j].name << " overlap";
            for (const Control& c : controls)
                EXPECT_FALSE(boxesOverlap(words[i].box, c.box)) << words[i].name << " lies on " << c.name;
        }
    }

    // No pixel of the window's edge is left black: the art reaches it.
    void expectArtCovers(const std::string& screen) {
        const engine::Image shot = harness.screenshot();
        harness.saveForInspection(shot, name(screen));
        EXPECT_EQ(blackEdgePixels(shot), 0) << screen;
    }

    // The screen as drawn now, kept for a person to look at and, at three sizes, compared with its
    // reference picture.
    void expectLooksAsKept(const std::string& screen) {
        const engine::Image shot = harness.screenshot();
        harness.saveForInspection(shot, name(screen));
        const bool kept = window == engine::Size(700, 1000) || window == engine::Size(1024, 768) ||
                          window == engine::Size(2560, 1080);
        if (kept) testing_support::expectLikeReference(harness, shot, name(screen));
    }

    // The panel's buttons at their 1024 x 768 size (the close button's is its own), the sound
    // levels' icons and their sliders where a finger takes them.
    std::vector<Control> panelControls(const SettingScreen& panel) {
        const std::pair<const char*, const engine::Sprite*> buttons[] = {
            {"how to play", panel.howToPlayButton()},
            {"rate", panel.rateButton()},
            {"more apps", panel.moreAppsButton()},
            {"lock", panel.lockButton()},
            {"quit", panel.quitButton()},
            {"language", panel.languageButton()},
            {"children", panel.childrenButton()},
            {"earlier parks", panel.earlierParksButton()},
            {"play time", panel.playTimeButton()},
        };
        std::vector<Control> controls;
        for (const auto& [what, button] : buttons)
            controls.push_back(control(what, button, SettingScreen::kButtonSize / button->getContentSize().width));
        controls.push_back(control("close", panel.closeButton(),
                                   SettingScreen::kCloseSize / panel.closeButton()->getContentSize().width));
        for (const auto& [what, channel] : {std::pair{"music", SoundChannel::Music},
                                            {"sounds", SoundChannel::Sounds},
                                            {"voice", SoundChannel::Voice}}) {
            const engine::Sprite* icon = panel.levelIcon(channel);
            controls.push_back(
                control(std::string(what) + " icon", icon, SettingScreen::kButtonSize / icon->getContentSize().width));
            // As wide as its caption's box, which is sized in the panel's design units.
            const engine::ui::Slider* slider = panel.levelSlider(channel);
            const engine::Rect touch = slider->getTouchArea();
            const float designed = panel.levelCaption(channel)->getContentSize().width / touch.size.width;
            controls.push_back({std::string(what) + " slider", sliderBox(slider),
                                engine::Size(touch.size.width * designed, touch.size.height * designed)});
        }
        return controls;
    }

    // Every caption right beside its control, no further from it than a quarter of the control's
    // height: a button's after it in the reading direction, a slider's over it.
    void expectCaptionsBeside(const SettingScreen& panel, bool rightToLeft) {
        for (const auto& [node, caption] : panel.captionedControls()) {
            const engine::Rect at = dynamic_cast<const engine::ui::Slider*>(node)
                                        ? sliderBox(static_cast<const engine::ui::Slider*>(node))
                                        : windowBox(node);
            const engine::Rect words = windowBox(caption);
            SCOPED_TRACE(caption->getString());
            const float across = std::max({0.0f, words.getMinX() - at.getMaxX(), at.getMinX() - words.getMaxX()});
            const float along = std::max({0.0f, words.getMinY() - at.getMaxY(), at.getMinY() - words.getMaxY()});
            EXPECT_LE(std::max(across, along), at.size.height / 4) << "far from its control";
            if (dynamic_cast<const engine::ui::Slider*>(node)) {
                EXPECT_GE(words.getMidY(), at.getMaxY()) << "over its slider";
                EXPECT_LT(std::abs(words.getMidX() - at.getMidX()), 1) << "over its slider";
            } else {
                EXPECT_EQ(words.getMidX() > at.getMidX(), !rightToLeft) << "after its button";
                EXPECT_GT(words.getMaxY(), at.getMidY()) << "level with its button";
                EXPECT_LT(words.getMinY(), at.getMidY()) << "level with its button";
            }
        }
    }

    MainScreen* openTitle() {
        harness.run(MainScreen::createScene());
        harness.advance(2.0f);  // the toggles have dropped in
        return &runningScreen<MainScreen>();
    }
};

TEST_P(Shapes, TheSplashAndTheLoadingScreenCoverTheWindowWithTheirTextInside) {
    harness.run(testSplash::createScene());
    harness.step();
    expectArtCovers("splash");
    const engine::Label* text = nullptr;
    for (const engine::Node* child : runningScreen<testSplash>().getChildren())
        if (auto* label = dynamic_cast<const engine::Label*>(child)) text = label;
    ASSERT_NE(text, nullptr);
    expectInside("splash", {control("text", text)});

    engine::Director::getInstance()->replaceScene(LoadingScreen::createScene());
    harness.step();
    expectArtCovers("loading");
    std::vector<Control> parts;
    for (const engine::Node* child : runningScreen<LoadingScreen>().getChildren())
        if (windowBox(child).size.width < window.width) parts.push_back(control("loading part", child));
    EXPECT_EQ(parts.size(), 3u) << "the title, the spinner and the text";
    expectInside("loading", parts);
}

TEST_P(Shapes, TheTitleItsGateAndTheGrownUpsPanel) {
    MainScreen* title = openTitle();
    expectArtCovers("title");
    expectLaidOut("title", {control("title", title->title(), 0), control("play", title->playButton()),
                            control("music", title->musicButton()), control("sound", title->soundButton()),
                            control("lock", title->parentsButton()), control("age", title->ageButton())});
    expectLooksAsKept("title");

    harness.tap(onScreen(title->parentsButton()));
    auto* gate = dynamic_cast<PopUpScene*>(title->getChildByTag(kPopupTag));
    ASSERT_NE(gate, nullptr);
    harness.advance(0.5f);
    std::vector<Control> keys = {control("close", gate->closeButton())};
    for (int key = 1; key <= PopUpScene::kKeyCount; ++key)
        keys.push_back(control("key " + std::to_string(key), gate->keypadButton(key)));
    expectLaidOut("gate", keys);
    for (const engine::Label* label : {gate->firstOperandLabel(), gate->secondOperandLabel(), gate->answerLabel()})
        EXPECT_TRUE(engine::Rect(0, 0, window.width, window.height).containsPoint(onScreen(label)));
    expectLooksAsKept("gate");
    expectWordsApart("gate", {control("heading", gate->headingLabel())}, keys);
    gate->removeFromParent();

    // The panel mirrored for Arabic, with the long words of German, in Thai's script, then in
    // English.
    SettingScreen* panel = nullptr;
    for (const std::string language : {"ar", "de", "th", "en"}) {
        SCOPED_TRACE(language);
        engine::i18n::setLanguage(language == "en" ? "" : language);
        if (panel) panel->removeFromParent();
        panel = SettingScreen::create();
        title->addChild(panel, kPopupZOrder, kPopupTag);
        harness.advance(0.5f);
        const std::vector<Control> controls = panelControls(*panel);
        expectLaidOut("grown-ups' panel", controls);
        std::vector<Control> words;
        for (const engine::Label* text : panel->texts()) {
            words.push_back(control("\"" + text->getString() + "\"", text));
            EXPECT_TRUE(text->fitsBox()) << "larger than its box: " << text->getString();
        }
        expectWordsApart("grown-ups' panel", words, controls);
        expectCaptionsBeside(*panel, language == "ar");
        harness.saveForInspection(harness.screenshot(), name("grown_ups_" + language));
    }
    expectLooksAsKept("grown_ups");

    // The list of languages the globe opens: every name a finger takes, whole and apart.
    harness.tap(onScreen(panel->languageButton()));
    harness.advance(0.5f);
    auto* list = dynamic_cast<LanguageList*>(panel->getChildByTag(LanguageList::kTag));
    ASSERT_NE(list, nullptr);
    expectArtCovers("languages");
    std::vector<Control> choices = {control("close", list->closeButton())};
    for (const LanguageList::Entry& entry : list->entries())
        choices.push_back(control("language " + (entry.code.empty() ? std::string("en") : entry.code), entry.name));
    expectLaidOut("list of languages", choices);
    harness.tap(onScreen(list->closeButton()));
    harness.advance(0.5f);
    ASSERT_EQ(panel->getChildByTag(LanguageList::kTag), nullptr);

    // The film keeps its shape inside the window, over a backdrop that covers the window.
    harness.tap(onScreen(panel->howToPlayButton()));
    harness.advance(0.5f);
    ASSERT_NE(panel->videoPlayer(), nullptr);
    EXPECT_EQ(panel->videoPlayer()->getContentSize(), window);
    EXPECT_EQ(onScreen(panel->videoPlayer()), engine::Vec2(window.width / 2, window.height / 2));
    const engine::Rect backdrop = windowBox(panel->videoBackdrop()->getChildren().front());
    EXPECT_TRUE(backdrop.containsPoint(engine::Vec2(0, 0)) &&
                backdrop.containsPoint(engine::Vec2(window.width, window.height)));
    harness.saveForInspection(harness.screenshot(), name("film"));
}

TEST_P(Shapes, TheParkWithItsPickerItsSliderAndItsToolbarAtEitherAge) {
    for (int ageGroup : {2, 5}) {
        SCOPED_TRACE("age " + std::to_string(ageGroup));
        AgeGroup = ageGroup;
        PlayArea* park = park_touching::enterPark(harness);
        if (ageGroup == 5) harness.tap(onScreen(park->getSettingsItem()));
        park->openPicker(29);  // tree 2: the trees' thumbnails
        harness.advance(2.0f);
        expectArtCovers("park_age" + std::to_string(ageGroup));

        std::vector<Control> controls = {
            {"slider", sliderBox(park->getHueSlider()), engine::Size(64, 480)},
            control("close", park->getCloseButton()),
            control("back", park->getBackItem()),
            control("reset", park->getResetButton()),
        };
        if (ageGroup == 5)
            for (const auto& [what, item] :
                 {std::pair<const char*, const engine::Node*>{"cog", park->getSettingsItem()},
                  {"preview", park->getViewToggle()},
                  {"save", park->getSaveItem()}})
                controls.push_back(control(what, item));
        const std::vector<Control> thumbnails = shownThumbnails(park);
        EXPECT_GE(thumbnails.size(), 3u) << "three thumbnails or more show in the column";
        controls.insert(controls.end(), thumbnails.begin(), thumbnails.end());
        expectLaidOut("park", controls);
        if (ageGroup == 5) expectLooksAsKept("park");

        // A finger takes a thumbnail that shows, and the close button.
        ASSERT_FALSE(thumbnails.empty());
        const engine::Rect last = thumbnails.back().box;
        harness.tap(engine::Vec2(last.getMidX(), last.getMidY()));
        harness.advance(1.0f);
        EXPECT_EQ(NativeInterface::GetItemNumber(29), int(thumbnails.size()));
        harness.tap(onScreen(park->getCloseButton()));
        harness.advance(1.0f);
        EXPECT_FALSE(park->isPickerOpen());
    }
}

TEST_P(Shapes, TheSaveCelebrationStandsInsideTheWindow) {
    PlayArea* park = park_touching::enterPark(harness);
    park->addChild(SavePopup::create(), kParkPopupZOrder, kParkPopupTag);
    harness.advance(0.5f);
    auto* popup = dynamic_cast<SavePopup*>(park->getChildByTag(kParkPopupTag));
    ASSERT_NE(popup, nullptr);
    const std::vector<Control> close = {control("close", popup->closeItem())};
    expectLaidOut("save celebration", close);
    expectWordsApart("save celebration", {control("message", popup->message())}, close);
    expectArtCovers("save_celebration");
}

INSTANTIATE_TEST_SUITE_P(Windows, Shapes,
                         ::testing::Values(engine::Size(320, 240), engine::Size(700, 1000), engine::Size(1024, 768),
                                           engine::Size(1080, 2340), engine::Size(1920, 1080), engine::Size(2560, 1080),
                                           engine::Size(3840, 2160)),
                         [](const auto& info) { return testing_support::windowName(info.param); });

}  // namespace
