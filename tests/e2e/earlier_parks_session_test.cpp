// A session through the real binary: a decorated park is reset, and the grown-ups' area (behind
// the gate, whose question the session's seed decides) brings it back from the earlier parks.
// Button places come from the screens themselves, built in this process on a window of the same
// size; the gate's answer from the same draws of the shared random generator.
// ctest-labels: threads

#include <gtest/gtest.h>

#include <string>

#include "DesignFrame.h"
#include "GameConstants.h"
#include "ParkRehearsal.h"
#include "children/Family.h"
#include "engine/base/Random.h"
#include "engine/scene/Label.h"
#include "park/EarlierParks.h"
#include "screens/EarlierParksPanel.h"
#include "screens/PopUpScene.h"
#include "screens/SettingScreen.h"

namespace {

using namespace e2e;

constexpr uint32_t kSeed = 20270103;

// Where the session taps, and the gate's answer: the question is drawn after the two parks the
// session builds (the first one, and the one the reset loads) have drawn their clouds.
struct Plan {
    Vec2 play, parents, reset, back, earlierParks, bringBackNewest;
    int answer = 0;
};

Plan plan() {
    Plan plan;
    Harness harness(kWindow, kSeed);
    harness.drawOneFrameIn(Harness::kScreenTestDrawing);
    engine::UserDefault::getInstance()->setBoolForKey("ShowHInt", true);
    harness.run(MainScreen::createScene());
    harness.advance(2.5f);
    MainScreen& title = testing_support::runningScreen<MainScreen>();
    plan.play = title.playButton()->getPosition();
    plan.parents = title.parentsButton()->getPosition();

    engine::seedRandom(kSeed);
    for (int visit = 0; visit < 2; ++visit) {
        engine::RefPtr<PlayArea> park(PlayArea::create());
        plan.reset = park->getResetButton()->getPosition();
        plan.back = park->toolbarSlot(2);
    }
    engine::RefPtr<PopUpScene> gate(PopUpScene::create());
    const int a = std::stoi(gate->firstOperandLabel()->getString());
    const int b = std::stoi(gate->secondOperandLabel()->getString());
    plan.answer = gate->operatorLabel()->getString() == "+" ? a + b : a * b;

    SettingScreen* settings = SettingScreen::create();
    title.addChild(settings, kPopupZOrder, kPopupTag);
    plan.earlierParks = testing_support::onScreen(settings->earlierParksButton());
    NativeInterface::SetItemNumber(28, 3);
    EarlierParks::keep(children::currentChild(), nullptr);
    EarlierParksPanel* page = EarlierParksPanel::create();
    settings->addChild(page, kPopupZOrder);
    harness.step();
    plan.bringBackNewest = testing_support::onScreen(page->cards().front().bringBack);
    return plan;
}

TEST(EarlierParksSession, AResetParkComesBackFromTheGrownUpsArea) {
    const Plan points = plan();
    const StoredDesign decorated = [] {
        StoredDesign design = helpAlreadyShown();
        for (int c = 1; c <= catalogue::kCategoryCount; ++c) {
            design.variant[c] = 2 + c % 8;
            design.hue[c] = float(10 + c);
        }
        return design;
    }();
    SessionHome home;
    home.useUnpackedArchive();
    writeStore(home.storeFile(), decorated);
    const std::string reset = home.file("reset.png"), list = home.file("earlier_parks.png"),
                      back = home.file("brought_back.png");

    Script script;
    script.waitForTitle().tap(points.play).wait(kLoadingWait);
    // Reset: a fade through white, the loading screen, the park again; then back to the title.
    script.tap(points.reset).wait(kLoadingWait).shot(reset).tap(points.back).wait(3);
    script.tap(points.parents).wait(0.7f);
    const std::string answer = std::to_string(points.answer);
    for (char digit : answer) script.key(std::string(1, digit));
    script.key("Enter").wait(0.8f).tap(points.earlierParks).wait(0.6f).shot(list);
    script.tap(points.bringBackNewest).wait(0.6f).shot(back).quit();
    const GameRun run = runGame(home, script, "earlier_parks", {"--seed", std::to_string(kSeed)});
    expectClean(run);
    EXPECT_EQ(run.timesLogged("Ans IS Right"), 1) << run.log;
    EXPECT_TRUE(run.logged("Earlier parks: the fox's park kept as park 1")) << run.log;
    EXPECT_TRUE(run.logged("Earlier parks: park 1 brought back for the fox")) << run.log;

    const StoredDesign stored = readStore(home.storeFile());
    for (int c = 1; c <= catalogue::kCategoryCount; ++c) {
        EXPECT_EQ(stored.variant[c], decorated.variant[c]) << "ItemNo" << c;
        EXPECT_EQ(stored.hue[c], decorated.hue[c]) << "ItemNoHUE" << c;
    }
    const engine::Image picture = loadShot(home.writableFolder() + "earlier-park-fox-1.png");
    EXPECT_EQ(picture.width, 320);
    EXPECT_EQ(picture.height, 240);

    // The list shows the kept park's card where the page puts its newest one: the frame's cream
    // around the bring-back button's green.
    const engine::Image listShot = loadShot(list);
    ASSERT_FALSE(listShot.empty());
    const Rect aroundButton(points.bringBackNewest.x - 20, points.bringBackNewest.y - 20, 40, 40);
    EXPECT_GT(pixelsNear(listShot, aroundButton, dominantColour(resourceImage("btn_bring_back.png")), 12), 150);
    const Rect card(points.bringBackNewest.x - 60, points.bringBackNewest.y + 30, 120, 30);
    EXPECT_GT(pixelsNear(listShot, card, dominantColour(resourceImage("snapshot_frame.png")), 12), 300);
}

}  // namespace
