// The children on the real screens: the title's choice of park in windows of three shapes (every
// animal inside the window, none over another or over the title's own buttons, each larger than
// those buttons), a tap on an animal that opens that child's park with its animal in the corner,
// and the grown-ups' page that adds a child and removes one only after asking.
// ctest-labels: threads

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DesignFrame.h"
#include "GameConstants.h"
#include "Globals.h"
#include "children/Family.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Director.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "park/ChildCornerBadge.h"
#include "park/PlayArea.h"
#include "platform/NativeInterface.h"
#include "screens/ChildChoice.h"
#include "screens/FamilyPanel.h"
#include "screens/LoadingScreen.h"
#include "screens/MainScreen.h"
#include "screens/SettingScreen.h"
#include "support/Harness.h"
#include "support/Screens.h"

namespace {

using children::Animal;
using engine::Rect;
using testing_support::Harness;
using testing_support::onScreen;
using testing_support::runningScreen;
using testing_support::screenIfRunning;
using testing_support::windowBox;

const Animal& animal(const char* name) { return *children::findAnimal(name); }

const char* const kSixChildren[] = {"fox", "bear", "rabbit", "owl", "cat", "frog"};

void makeFamily(size_t count) {
    for (size_t i = 1; i < count; ++i) ASSERT_TRUE(children::addChild(animal(kSixChildren[i])));
}

bool inside(const Rect& box, const engine::Size& window) {
    return box.getMinX() >= 0 && box.getMinY() >= 0 && box.getMaxX() <= window.width && box.getMaxY() <= window.height;
}

bool overlap(const Rect& a, const Rect& b) {
    return a.getMinX() < b.getMaxX() && b.getMinX() < a.getMaxX() && a.getMinY() < b.getMaxY() &&
           b.getMinY() < a.getMaxY();
}

// The room between two boxes: the larger of the gaps along x and along y (0 when they overlap).
float roomBetween(const Rect& a, const Rect& b) {
    const float alongX = std::max(a.getMinX() - b.getMaxX(), b.getMinX() - a.getMaxX());
    const float alongY = std::max(a.getMinY() - b.getMaxY(), b.getMinY() - a.getMaxY());
    return std::max({alongX, alongY, 0.0f});
}

// The park's corner animal inside the window and clear of the toolbar, the reset button, the colour
// bar and the open picker.
void expectCornerAnimalClear(Harness& harness) {
    harness.run(PlayArea::createScene());
    harness.advance(0.5f);
    PlayArea& park = runningScreen<PlayArea>();
    const ChildCornerBadge* badge = nullptr;
    for (const engine::Node* child : park.getChildren())
        if (auto* corner = dynamic_cast<const ChildCornerBadge*>(child)) badge = corner;
    ASSERT_NE(badge, nullptr);
    park.openPicker(28);
    harness.advance(1.0f);
    const Rect corner = windowBox(badge);
    EXPECT_TRUE(inside(corner, harness.windowSize()));
    for (const engine::Node* control : std::vector<const engine::Node*>{park.getBackItem(), park.getResetButton(),
                                                                        park.getHueSlider(), park.getSidePanel()})
        EXPECT_FALSE(overlap(corner, windowBox(control)));
}

struct Window {
    const char* name;
    engine::Size size;
};
const Window kWindows[] = {
    {"1024x768", {1024, 768}},
    {"1920x1080", {1920, 1080}},
    {"portrait 768x1024", {768, 1024}},
};

// Every animal of two, three and six children, at rest and all through their bob, inside the
// window, a fifth of a badge at least from the next one, clear of the title and its buttons, and
// larger than the age button; one child keeps the play button. The park's corner animal is clear
// of the park's controls in each window.
TEST(ChildrenTitle, EveryAnimalStandsInsideTheWindowApartFromEveryOther) {
    for (const Window& window : kWindows) {
        SCOPED_TRACE(window.name);
        Harness harness(window.size);
        harness.drawOneFrameIn(Harness::kScreenTestDrawing);
        for (size_t count : {1, 2, 3, 6}) {
            SCOPED_TRACE(std::to_string(count) + " children");
            makeFamily(count);
            harness.run(MainScreen::createScene());
            harness.advance(2.5f);
            const MainScreen& title = runningScreen<MainScreen>();
            if (count == 1) {
                EXPECT_EQ(title.childChoice(), nullptr);
                EXPECT_TRUE(title.playButton()->isVisible());
                continue;
            }
            ASSERT_NE(title.childChoice(), nullptr);
            EXPECT_FALSE(title.playButton()->isVisible());
            const std::vector<engine::Sprite*>& badges = title.childChoice()->badges();
            ASSERT_EQ(badges.size(), count);
            const std::vector<const engine::Node*> controls = {title.title(), title.musicButton(), title.soundButton(),
                                                               title.parentsButton(), title.ageButton()};
            for (int moment = 0; moment < 5; ++moment) {
                for (size_t i = 0; i < count; ++i) {
                    const Rect box = windowBox(badges[i]);
                    EXPECT_TRUE(inside(box, window.size)) << kSixChildren[i] << " at moment " << moment;
                    EXPECT_GT(box.size.width, windowBox(title.ageButton()).size.width) << kSixChildren[i];
                    for (size_t j = i + 1; j < count; ++j)
                        EXPECT_GE(roomBetween(box, windowBox(badges[j])), box.size.width / 5)
                            << kSixChildren[i] << " and " << kSixChildren[j];
                    for (const engine::Node* control : controls)
                        EXPECT_FALSE(overlap(box, windowBox(control))) << kSixChildren[i] << " over a control";
                }
                harness.advance(0.5f);
            }
            harness.saveForInspection(harness.screenshot(),
                                      std::string("children_title_") + window.name + "_" + std::to_string(count));
            if (count == 2) expectCornerAnimalClear(harness);
            for (size_t i = 1; i < count; ++i) children::removeChild(animal(kSixChildren[i]));
        }
    }
}

// A tap on the bear opens the bear's park through the loading screen: the bear's trees, the
// bear in the park's corner; the back arrow leads to the choice again, and the bear's reset resets
// the bear's park only. A home of one child has no corner animal.
TEST(ChildrenTitle, AnAnimalOpensItsChildsParkWithTheAnimalInTheCorner) {
    Harness harness;
    harness.drawOneFrameIn(Harness::kScreenTestDrawing);
    engine::UserDefault::getInstance()->setBoolForKey("ShowHInt", true);
    makeFamily(3);
    children::chooseChild(animal("bear"));
    NativeInterface::SetItemNumber(28, 4);
    children::chooseChild(animal("fox"));
    NativeInterface::SetItemNumber(28, 6);

    harness.run(MainScreen::createScene());
    harness.advance(2.5f);
    ChildChoice* choice = runningScreen<MainScreen>().childChoice();
    ASSERT_NE(choice, nullptr);
    harness.tap(onScreen(choice->badges()[1]));
    EXPECT_EQ(&children::currentChild(), &animal("bear"));
    harness.step();
    EXPECT_NE(screenIfRunning<LoadingScreen>(), nullptr);
    harness.advance(2.5f);
    PlayArea& park = runningScreen<PlayArea>();
    EXPECT_TRUE(testing_support::showsImage(park.parkSprite({28, 1}), "tree_4_1.png"));

    const ChildCornerBadge* badge = nullptr;
    for (const engine::Node* child : park.getChildren())
        if (auto* corner = dynamic_cast<const ChildCornerBadge*>(child)) badge = corner;
    ASSERT_NE(badge, nullptr);
    EXPECT_EQ(&badge->child(), &animal("bear"));
    EXPECT_TRUE(testing_support::showsImage(badge, "animal_bear_small.png"));
    EXPECT_TRUE(inside(windowBox(badge), harness.windowSize()));

    harness.tap(onScreen(park.getBackItem()));
    harness.advance(1.0f);
    ASSERT_NE(screenIfRunning<MainScreen>(), nullptr);
    choice = runningScreen<MainScreen>().childChoice();
    ASSERT_NE(choice, nullptr);

    // The bear's reset button puts the bear's park back, and nobody else's.
    harness.tap(onScreen(choice->badges()[1]));
    harness.advance(2.5f);
    const engine::Vec2 reset = onScreen(runningScreen<PlayArea>().getResetButton());
    harness.touchDown(reset);
    harness.step();
    harness.touchUp(reset);
    harness.step();
    EXPECT_EQ(engine::UserDefault::getInstance()->getIntegerForKey("bear.ItemNo28"), 1);
    EXPECT_EQ(engine::UserDefault::getInstance()->getIntegerForKey("ItemNo28"), 6) << "the fox's park";
    harness.advance(2.5f);

    children::removeChild(animal("bear"));
    children::removeChild(animal("rabbit"));
    harness.run(PlayArea::createScene());
    harness.step();
    for (const engine::Node* child : runningScreen<PlayArea>().getChildren())
        EXPECT_EQ(dynamic_cast<const ChildCornerBadge*>(child), nullptr) << "one child, one park";
}

// The grown-ups' page over the title.
class ChildrenPage : public ::testing::Test {
protected:
    void SetUp() override {
        harness.drawOneFrameIn(Harness::kScreenTestDrawing);
        harness.run(MainScreen::createScene());
        title = &runningScreen<MainScreen>();
        harness.advance(2.0f);
        settings = SettingScreen::create();
        title->addChild(settings, kPopupZOrder, kPopupTag);
        harness.step();
    }
    FamilyPanel* page() const {
        for (engine::Node* child : settings->getChildren())
            if (auto* family = dynamic_cast<FamilyPanel*>(child)) return family;
        return nullptr;
    }
    void openPage() {
        harness.tap(onScreen(settings->childrenButton()));
        ASSERT_NE(page(), nullptr);
    }
    void tapOn(const engine::Node* node) {
        ASSERT_NE(node, nullptr);
        harness.tap(onScreen(node));
    }

    Harness harness;
    MainScreen* title = nullptr;
    SettingScreen* settings = nullptr;
};

// The add badge shows the animals no child is yet; one of them, once it has appeared, becomes a
// child with a park of its own, and the title shows both children at once.
TEST_F(ChildrenPage, AddsAChildOfAnAnimalNoChildIsYet) {
    openPage();
    EXPECT_EQ(page()->childBadges().size(), 1u);
    EXPECT_EQ(page()->removeBadgeOf(animal("fox")), nullptr) << "the only child stays";
    tapOn(page()->addBadge());
    EXPECT_EQ(page()->offerOf(animal("fox")), nullptr);
    engine::Sprite* owl = page()->offerOf(animal("owl"));
    ASSERT_NE(owl, nullptr);
    harness.tap(onScreen(owl));
    EXPECT_FALSE(children::isChild(animal("owl"))) << "an offer still appearing takes no tap";
    harness.advance(0.5f);
    tapOn(page()->offerOf(animal("owl")));
    EXPECT_TRUE(children::isChild(animal("owl")));
    EXPECT_EQ(page()->childBadges().size(), 2u);
    ASSERT_NE(title->childChoice(), nullptr);
    EXPECT_EQ(title->childChoice()->children().size(), 2u);
    EXPECT_FALSE(title->playButton()->isVisible());

    for (const char* name : {"duck", "pig", "elephant", "penguin"}) ASSERT_TRUE(children::addChild(animal(name)));
    tapOn(page()->closeButton());
    EXPECT_EQ(page(), nullptr);
    openPage();
    EXPECT_EQ(page()->childBadges().size(), 6u);
    EXPECT_EQ(page()->addBadge(), nullptr) << "six children";
}

// A remove badge only asks; "Keep" keeps the child; "Remove" takes a tap only once the question
// has appeared, then removes the child and its park, and the title shows the play button again.
TEST_F(ChildrenPage, RemovesAChildOnlyWhenAskedTwice) {
    makeFamily(2);
    children::chooseChild(animal("bear"));
    NativeInterface::SetItemNumber(28, 5);
    openPage();
    tapOn(page()->removeBadgeOf(animal("bear")));
    EXPECT_EQ(page()->askedAbout(), &animal("bear"));
    EXPECT_EQ(page()->removeBadgeOf(animal("fox")), nullptr) << "no other removal while asking";
    tapOn(page()->removeButton());
    EXPECT_TRUE(children::isChild(animal("bear"))) << "a tap while the question appears";
    harness.advance(0.5f);
    tapOn(page()->keepButton());
    EXPECT_TRUE(children::isChild(animal("bear")));
    EXPECT_EQ(page()->askedAbout(), nullptr);

    tapOn(page()->removeBadgeOf(animal("bear")));
    harness.advance(0.5f);
    tapOn(page()->removeButton());
    EXPECT_FALSE(children::isChild(animal("bear")));
    EXPECT_EQ(engine::UserDefault::getInstance()->getIntegerForKey("bear.ItemNo28", -1), -1);
    EXPECT_EQ(title->childChoice(), nullptr);
    EXPECT_TRUE(title->playButton()->isVisible());
    EXPECT_EQ(page()->childBadges().size(), 1u);
}

// Over a park (the child lock's gate opens over any screen), the child whose park it is keeps it.
TEST(ChildrenPageOverThePark, TheChildWhoseParkIsOpenCannotBeRemoved) {
    Harness harness;
    harness.drawOneFrameIn(Harness::kScreenTestDrawing);
    makeFamily(3);
    children::chooseChild(animal("rabbit"));
    harness.run(PlayArea::createScene());
    harness.step();
    FamilyPanel* page = FamilyPanel::create(&runningScreen<PlayArea>());
    ASSERT_NE(page, nullptr);
    runningScreen<PlayArea>().addChild(page, kParkPopupZOrder, kParkPopupTag);
    EXPECT_EQ(page->removeBadgeOf(animal("rabbit")), nullptr);
    EXPECT_NE(page->removeBadgeOf(animal("fox")), nullptr);
    EXPECT_NE(page->removeBadgeOf(animal("bear")), nullptr);
}

}  // namespace
