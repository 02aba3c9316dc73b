// The game in other languages: every screen in the pseudo-language (each text from the catalogue,
// none out of its box or the window) at three window shapes, the grown-ups' pages and the end of
// play time among them; the grown-ups' choice of language, applied at once and kept over a
// restart; the panel and the gate in Arabic, Japanese and Hindi as a person looked at them once,
// the Arabic panel mirrored.
// ctest-labels: threads

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "GameConstants.h"
#include "Globals.h"
#include "Language.h"
#include "children/Family.h"
#include "engine/locale/Catalogue.h"
#include "engine/platform/Device.h"
#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "park/PlayArea.h"
#include "platform/GameServices.h"
#include "platform/NativeInterface.h"
#include "screens/FamilyPanel.h"
#include "screens/LanguageList.h"
#include "screens/LoadingScreen.h"
#include "screens/MainScreen.h"
#include "screens/PopUpScene.h"
#include "screens/RestChoice.h"
#include "screens/SavePopup.h"
#include "screens/SettingScreen.h"
#include "screens/testSplash.h"
#include "support/Harness.h"
#include "support/Pixels.h"
#include "support/Screens.h"
#include "support/common/Printing.h"

using testing_support::Harness;
using testing_support::runningScreen;
using testing_support::windowBox;

namespace {

// The tests below expect each catalogue text of this language to stand between [ and ], so a text
// written straight into the code is found by its missing brackets.
const char* const kPseudoLanguage = "qps";

// Walks the tree depth first, a parent before its children, and appends without clearing the list,
// so the order is that of the tree. A hidden node ends the walk for everything under it: a label
// inside a hidden popup is not collected, even if the label itself is marked visible.
void collectLabels(engine::Node* node, std::vector<engine::Label*>& labels) {
    if (!node->isVisible()) return;
    if (auto* label = dynamic_cast<engine::Label*>(node)) labels.push_back(label);
    for (engine::Node* child : node->getChildren()) collectLabels(child, labels);
}

// Any byte outside ASCII counts as a letter, so Japanese or Hindi text passes, and so would a sign
// such as ×. "7 + 5" has no letters, and neither has an empty string.
bool hasLetters(const std::string& text) {
    // The bytes are read as unsigned because isalpha is undefined for negative values, and where
    // char is signed the bytes of UTF-8 text beyond ASCII are negative.
    for (unsigned char c : text)
        if (c >= 0x80 || std::isalpha(c)) return true;
    return false;
}

// A screen of the game as a test reaches it: built on the running scene.
struct ScreenCase {
    // Also the key by which tests pick a screen: "panel" and "gate" are looked up by this text
    // further down, so a renamed entry must be renamed there too.
    const char* name;
    std::function<void(Harness&)> open;
    // Compared for equality with what is found, so it works both ways: a screen marked true must
    // show a lettered label, and one marked false fails as soon as it shows one.
    bool hasText = true;  // the title screen is pictures only
};

// Each call runs a new title scene, so a reference from an earlier call must not be used after the
// next one.
MainScreen& openTitle(Harness& harness) {
    harness.run(MainScreen::createScene());
    harness.advance(2.0f);
    return runningScreen<MainScreen>();
}

// Puts the panel straight on the title without going through the gate. The language has to be set
// before this call if the panel is to be built in it.
SettingScreen& openPanel(Harness& harness) {
    MainScreen& title = openTitle(harness);
    SettingScreen* panel = SettingScreen::create();
    title.addChild(panel, kPopupZOrder, kPopupTag);
    harness.step();
    return *panel;
}

// The children's page over the panel, showing the animals to choose from, or the question
// before the bear (a second child) is removed.
void openChildrensPage(Harness& harness, bool asking) {
    // The bear joins the family before the panel is opened, so that the page has a removal badge
    // for it to tap.
    if (asking) children::addChild(*children::findAnimal("bear"));
    SettingScreen& panel = openPanel(harness);
    harness.tap(testing_support::onScreen(panel.childrenButton()));
    auto* page = dynamic_cast<FamilyPanel*>(panel.getChildByTag(FamilyPanel::kTag));
    // ASSERT_NE returns from the function it stands in, which is why this one returns void and
    // hands nothing back. The test that called it carries on.
    ASSERT_NE(page, nullptr);
    harness.tap(
        testing_support::onScreen(asking ? page->removeBadgeOf(*children::findAnimal("bear")) : page->addBadge()));
    harness.advance(0.5f);
    // Undoes the addChild above, so that the screens opened after this one start from the family
    // as it was. The page stays in the running scene for the caller to look at.
    if (asking) children::removeChild(*children::findAnimal("bear"));
}

// The list is built on the first call and shared by the tests. Each entry runs a scene of its own
// before adding or tapping anything, so no popup is carried over from the entry before, and an
// entry can be opened alone or in any order.
const std::vector<ScreenCase>& screens() {
    static const std::vector<ScreenCase> cases = {
        {"splash", [](Harness& h) { h.run(testSplash::createScene()); }},
        {"title", [](Harness& h) { openTitle(h); }, false},
        {"gate",
         [](Harness& h) {
             openTitle(h).addChild(PopUpScene::create(), kPopupZOrder, kPopupTag);
             h.step();
         }},
        {"panel", [](Harness& h) { openPanel(h); }},
        {"languages",
         [](Harness& h) {
             SettingScreen& panel = openPanel(h);
             // The list is reached by tapping the panel's button, as a person would, and not
             // created directly. The pages for children, earlier parks and play time are opened
             // the same way.
             h.tap(testing_support::onScreen(panel.languageButton()));
             h.advance(0.5f);
         }},
        {"children, choosing an animal", [](Harness& h) { openChildrensPage(h, false); }},
        {"children, asking before a removal", [](Harness& h) { openChildrensPage(h, true); }},
        {"earlier parks",
         [](Harness& h) {
             h.tap(testing_support::onScreen(openPanel(h).earlierParksButton()));
             h.advance(0.5f);
         }},
        {"play time",
         [](Harness& h) {
             h.tap(testing_support::onScreen(openPanel(h).playTimeButton()));
             h.advance(0.5f);
         }},
        {"end of play time",
         [](Harness& h) {
             h.run(PlayArea::createSceneAtDusk());
             h.advance(0.5f);
             // The choice is added by hand to a park started at dusk, so the test need not wait
             // for play time to run out.
             runningScreen<PlayArea>().addChild(RestChoice::create(), kPopupZOrder, kParkPopupTag);
             h.step();
         }},
        {"loading", [](Harness& h) { h.run(LoadingScreen::createScene()); }},
        {"saved",
         [](Harness& h) {
             h.run(PlayArea::createScene());
             h.advance(0.5f);
             runningScreen<PlayArea>().addChild(SavePopup::create(), kParkPopupZOrder, kParkPopupTag);
             h.step();
         }},
    };
    return cases;
}

struct WindowShape {
    // Goes into the test's name and into the file name of the picture kept for inspection.
    const char* name;
    engine::Size size;
};
const WindowShape kShapes[] = {{"1024x768", {1024, 768}}, {"1920x1080", {1920, 1080}}, {"portrait", {768, 1024}}};

class PseudoLanguage : public ::testing::TestWithParam<WindowShape> {};

TEST_P(PseudoLanguage, EveryTextComesFromTheCatalogueAndStaysInItsBox) {
    Harness harness(GetParam().size);
    harness.drawOneFrameIn(Harness::kScreenTestDrawing);
    // Set before the first screen is opened, so that every screen in the loop is built in the
    // pseudo-language.
    engine::i18n::setLanguage(kPseudoLanguage);
    const engine::Rect window(0, 0, GetParam().size.width, GetParam().size.height);
    for (const ScreenCase& screen : screens()) {
        SCOPED_TRACE(screen.name);
        screen.open(harness);
        std::vector<engine::Label*> labels;
        // The walk starts at the running scene, not at the popup, so the labels of the screen
        // behind a popup are checked as well.
        collectLabels(engine::Director::getInstance()->getRunningScene(), labels);
        int lettered = 0;
        for (engine::Label* label : labels) {
            const std::string& text = label->getString();
            // This also keeps empty strings out of the checks below, where front() and back() on
            // an empty string would be undefined.
            if (!hasLetters(text)) continue;  // the gate's digits and signs
            ++lettered;
            // The names in the list of languages are written each in its own language, such as
            // "Français", and so carry no brackets. They are recognised by the list being the
            // label's grandparent; a label there that does start with [ is still checked for its
            // closing bracket.
            const bool languageName =
                dynamic_cast<LanguageList*>(label->getParent()->getParent()) != nullptr && text.front() != '[';
            if (!languageName)
                EXPECT_TRUE(text.front() == '[' && text.back() == ']') << "not from the catalogue: " << text;
            EXPECT_TRUE(label->fitsBox()) << "larger than its box: " << text;
            // One point of tolerance on each side: in a window 1024 wide, a box from -1 to 1025
            // still passes.
            const engine::Rect box = windowBox(label);
            EXPECT_TRUE(box.getMinX() >= window.getMinX() - 1 && box.getMaxX() <= window.getMaxX() + 1 &&
                        box.getMinY() >= window.getMinY() - 1 && box.getMaxY() <= window.getMaxY() + 1)
                << "out of the window: " << text << " at " << box.origin.x << "," << box.origin.y << " "
                << box.size.width << "x" << box.size.height;
        }
        EXPECT_EQ(lettered > 0, screen.hasText) << "texts on the screen: " << lettered;
        if (std::string(screen.name) == "panel")
            harness.saveForInspection(harness.screenshot(), std::string("pseudo_panel_") + GetParam().name);
    }
}

// Test names may hold only letters, digits and underscores and must differ from each other.
// "1024x768" starts with "1024", not "port", and becomes "w1024x768"; "portrait" stays as it is.
INSTANTIATE_TEST_SUITE_P(Windows, PseudoLanguage, ::testing::ValuesIn(kShapes), [](const auto& info) {
    return std::string(info.param.name).substr(0, 4) == "port" ? std::string("portrait")
                                                               : "w" + std::string(info.param.name);
});

// Message boxes are not labels in the scene, so collectLabels cannot find them. Their texts are
// caught by an observer on the device instead.
TEST(PseudoLanguageMessages, TheMessageBoxesComeFromTheCatalogue) {
    Harness harness;
    engine::i18n::setLanguage(kPseudoLanguage);
    std::vector<std::string> texts;
    // The observer keeps a reference to the local list and skips empty strings, so a box without a
    // title adds one text and not two.
    engine::Device::setObserver({nullptr, [&texts](const std::string& message, const std::string& title) {
                                     for (const std::string& text : {message, title})
                                         if (!text.empty()) texts.push_back(text);
                                 }});
    GameServices::reviewPrompt().show(true);
    nativeImageDownloaded(false);
    // Taken off before the test ends, because the observer would otherwise refer to a list that no
    // longer exists.
    engine::Device::setObserver({});
    ASSERT_EQ(texts.size(), 3u) << "the review prompt's message and title, the picture's problem";
    for (const std::string& text : texts)
        EXPECT_TRUE(text.front() == '[' && text.back() == ']') << "not from the catalogue: " << text;
}

TEST(LanguageChoice, AppliesAtOnceAndIsKeptOverARestart) {
    Harness harness;
    harness.drawOneFrameIn(Harness::kScreenTestDrawing);
    SettingScreen& panel = openPanel(harness);
    EXPECT_EQ(panel.heading()->getString(), "Grown-ups");
    EXPECT_EQ(panel.languageCaption()->getString(), "English");
    harness.tap(testing_support::onScreen(panel.languageButton()));
    harness.advance(0.5f);
    auto* list = dynamic_cast<LanguageList*>(panel.getChildByTag(LanguageList::kTag));
    ASSERT_NE(list, nullptr);
    // Points into the list's own entries, so it may be used only while the list is open; nothing
    // reads it after the tap that closes the list.
    const LanguageList::Entry* french = nullptr;
    for (const LanguageList::Entry& entry : list->entries())
        if (entry.code == "fr") french = &entry;
    ASSERT_NE(french, nullptr);
    EXPECT_EQ(french->name->getString(), "Français");
    harness.tap(testing_support::onScreen(french->name));
    harness.advance(0.5f);
    // The checks from here on use the same panel object as before the tap, which shows that its
    // labels were changed in place and not by opening a new panel.
    EXPECT_EQ(panel.getChildByTag(LanguageList::kTag), nullptr) << "the list closes";
    EXPECT_EQ(panel.heading()->getString(), "Pour les grands") << "relabelled without a restart";
    EXPECT_EQ(panel.lockCaption()->getString(), "Verrouiller");
    EXPECT_EQ(panel.languageCaption()->getString(), "Français");

    harness.reopenStore();
    // Puts the running game back to English first, so that the French found after the start can
    // only have come from the reopened store.
    engine::i18n::setLanguage("");
    Language::start(VERDALO_BUILD_DIR "/locale");
    EXPECT_EQ(Language::current(), "fr") << "kept in the store";
    harness.run(LoadingScreen::createScene());
    std::vector<engine::Label*> labels;
    collectLabels(engine::Director::getInstance()->getRunningScene(), labels);
    // Stops the test here if nothing was collected, since front() on an empty vector is undefined.
    ASSERT_FALSE(labels.empty());
    EXPECT_EQ(labels.front()->getString(), "Chargement…");
}

// The reference pictures (tests/reference/panel_ar.png, ...) were looked at by a person once, at
// full size: Arabic joined and from right to left, Japanese and Hindi without a missing-glyph box.
struct LookCase {
    const char* language;
    // Must equal the name of an entry in screens(); a name not found there opens nothing, and the
    // picture is then taken without the screen.
    const char* screen;
};
const LookCase kLooks[] = {{"ar", "panel"}, {"ar", "gate"},  {"ja", "panel"},
                           {"ja", "gate"},  {"hi", "panel"}, {"hi", "gate"}};

class LanguageLooks : public ::testing::TestWithParam<LookCase> {};

TEST_P(LanguageLooks, AsAPersonSawIt) {
    Harness harness;
    harness.drawOneFrameIn(Harness::kScreenTestDrawing);
    engine::i18n::setLanguage(GetParam().language);
    // The loop has no break and relies on the names in the list being different, so that one
    // screen is opened for each case.
    for (const ScreenCase& screen : screens())
        if (std::string(screen.name) == GetParam().screen) screen.open(harness);
    harness.advance(1.0f);
    testing_support::expectLikeReference(harness, harness.screenshot(),
                                         std::string(GetParam().screen) + "_" + GetParam().language, 1);
}

// Gives names such as "panel_ar", the same as the reference picture's, so a failing test names its
// picture.
INSTANTIATE_TEST_SUITE_P(Screens, LanguageLooks, ::testing::ValuesIn(kLooks),
                         [](const auto& info) { return std::string(info.param.screen) + "_" + info.param.language; });

TEST(RightToLeft, TheArabicPanelIsMirrored) {
    Harness harness;
    harness.drawOneFrameIn(Harness::kScreenTestDrawing);
    engine::i18n::setLanguage("ar");
    SettingScreen& panel = openPanel(harness);
    const float width = harness.windowSize().width;
    // The child's group at the right, the game's at the left; every caption left of its button.
    EXPECT_GT(testing_support::onScreen(panel.groupHeadings().front()).x,
              testing_support::onScreen(panel.groupHeadings().back()).x);
    // In English a caption stands to the right of its button; here it must stand to the left.
    EXPECT_LT(testing_support::onScreen(panel.lockCaption()).x, testing_support::onScreen(panel.lockButton()).x);
    EXPECT_LT(testing_support::onScreen(panel.languageCaption()).x,
              testing_support::onScreen(panel.languageButton()).x);
    EXPECT_GT(testing_support::onScreen(panel.lockButton()).x, width / 2);
    EXPECT_EQ(panel.heading()->getString(), "للكبار");
}

// In a window of any shape every button and caption of the Arabic panel stands where the English
// one's mirror image about the window's middle stands, at the same height and size.
TEST(RightToLeft, ThePanelIsMirroredInAWindowOfAnyShape) {
    for (const engine::Size window : {engine::Size(700, 1000), engine::Size(2560, 1080), engine::Size(320, 240)}) {
        SCOPED_TRACE(testing_support::windowName(window));
        // Each window gets a new Harness, and the first panel of each round is taken as the
        // English one. This relies on a new Harness starting in English, although the round before
        // ended in Arabic.
        Harness harness(window);
        harness.drawOneFrameIn(Harness::kScreenTestDrawing);
        // Copies the boxes out in a fixed order, so that one index means the same control in both
        // languages and the boxes outlive the panel, which goes when the next title scene is run.
        auto places = [](const SettingScreen& panel) {
            std::vector<engine::Rect> boxes;
            for (const engine::Sprite* button :
                 {panel.howToPlayButton(), panel.rateButton(), panel.moreAppsButton(), panel.closeButton(),
                  panel.lockButton(), panel.quitButton(), panel.languageButton(), panel.childrenButton(),
                  panel.earlierParksButton(), panel.playTimeButton()})
                boxes.push_back(windowBox(button));
            for (SoundChannel channel : {SoundChannel::Music, SoundChannel::Sounds, SoundChannel::Voice}) {
                boxes.push_back(windowBox(panel.levelSlider(channel)));
                boxes.push_back(windowBox(panel.levelIcon(channel)));
            }
            // The texts come last, so texts() must list them in the same order in both languages
            // for the pairs to match.
            for (const engine::Label* text : panel.texts()) boxes.push_back(windowBox(text));
            return boxes;
        };
        const std::vector<engine::Rect> english = places(openPanel(harness));
        engine::i18n::setLanguage("ar");
        const std::vector<engine::Rect> arabic = places(openPanel(harness));
        // Has to stop the test on a difference, because the loop below reads the Arabic boxes by
        // the English count.
        ASSERT_EQ(arabic.size(), english.size());
        for (size_t i = 0; i < english.size(); ++i) {
            // The index tells which control failed: 0 to 9 are the buttons in the order above, 10
            // to 15 a slider and an icon for each channel (12 is the slider for sounds), and 16
            // onwards the texts.
            SCOPED_TRACE(i);
            // Middles are compared because mirroring swaps left and right edges: in the window 700
            // wide, a button centred at 100 must be centred at 600 in Arabic, give or take one
            // point.
            EXPECT_NEAR(arabic[i].getMidX(), window.width - english[i].getMidX(), 1);
            EXPECT_NEAR(arabic[i].getMidY(), english[i].getMidY(), 1);
            EXPECT_NEAR(arabic[i].size.width, english[i].size.width, 1);
        }
    }
}

}  // namespace
