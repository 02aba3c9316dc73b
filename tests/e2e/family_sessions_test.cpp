// Sessions through the real binary with more than one child: a grown-up adds a second child behind
// the gate, each child dresses its trees in a variant and a tint of its own, and after a restart
// both parks are as they were left, each with its animal in the corner; a launcher's --child opens
// a child's park at once, and the title for a child who was removed; the one park of an earlier
// version comes through the first start untouched. Places come from the screens themselves, built
// in this process on a window of the same size.
// ctest-labels: threads

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <optional>
#include <string>

#include "GameConstants.h"
#include "GameSession.h"
#include "GateRehearsal.h"
#include "ParkRehearsal.h"
#include "children/Family.h"
#include "engine/platform/FileUtils.h"
#include "park/ChildCornerBadge.h"
#include "screens/ChildChoice.h"
#include "screens/FamilyPanel.h"
#include "screens/SettingScreen.h"
#include "support/common/StoreFile.h"

namespace {

namespace fs = std::filesystem;
using namespace e2e;
using children::Animal;

constexpr uint32_t kSeed = 20270103;
const char* const kOnePark = VERDALO_SOURCE_DIR "/tests/game/fixtures/one_park.sqlite";

const Animal& animal(const char* name) { return *children::findAnimal(name); }

// Where the title's, the gate's, the grown-ups' and their page's buttons stand for a grown-up
// who adds the bear, and then the title's two animals.
struct FamilyPoints {
    Vec2 parents, keys[PopUpScene::kKeyCount + 1], childrenButton, settingsClose;
    Vec2 add, bearOffer, pageClose;
    Vec2 fox, bear;
    Rect corner;  // the park's corner animal
};

FamilyPoints familyPoints() {
    Harness harness(kWindow);
    harness.drawOneFrameIn(Harness::kScreenTestDrawing);
    FamilyPoints points;
    harness.run(MainScreen::createScene());
    harness.advance(2.5f);
    MainScreen* title = &testing_support::runningScreen<MainScreen>();
    points.parents = onScreen(title->parentsButton());
    PopUpScene* gate = PopUpScene::create();
    title->addChild(gate, kPopupZOrder, kPopupTag);
    for (int i = 1; i <= PopUpScene::kKeyCount; ++i) points.keys[i] = onScreen(gate->keypadButton(i));
    gate->removeFromParent();

    SettingScreen* settings = SettingScreen::create();
    title->addChild(settings, kPopupZOrder, kPopupTag);
    harness.step();
    points.childrenButton = onScreen(settings->childrenButton());
    points.settingsClose = onScreen(settings->closeButton());
    harness.tap(points.childrenButton);
    FamilyPanel* page = nullptr;
    for (engine::Node* child : settings->getChildren())
        if (auto* family = dynamic_cast<FamilyPanel*>(child)) page = family;
    EXPECT_NE(page, nullptr);
    if (!page) return points;
    points.add = onScreen(page->addBadge());
    points.pageClose = onScreen(page->closeButton());
    harness.tap(points.add);
    harness.advance(0.5f);
    points.bearOffer = onScreen(page->offerOf(animal("bear")));
    harness.tap(points.bearOffer);
    EXPECT_TRUE(children::isChild(animal("bear")));
    harness.tap(points.pageClose);
    harness.tap(points.settingsClose);
    harness.advance(1.0f);

    const ChildChoice* choice = title->childChoice();
    EXPECT_NE(choice, nullptr);
    if (!choice) return points;
    points.fox = onScreen(choice->badges().at(0));
    points.bear = onScreen(choice->badges().at(1));
    // The corner animal stands straight on the park, whose layer fills the window.
    points.corner = ChildCornerBadge::create(animal("fox"))->getBoundingBox();
    return points;
}

// A tree of the park, a thumbnail and the slider's stops, rehearsed on the park as the session
// finds it.
struct TreePoints {
    Vec2 tree2, thumbnail[5], slider[101];  // the thumbnails the open picker shows without scrolling
    Rect trees[3];
};

TreePoints treePoints() {
    Rehearsal rehearsal(helpAlreadyShown(), 2);
    TreePoints points;
    PlayArea* park = rehearsal.park;
    const std::optional<Vec2> onTree2 = rehearsal.pointOn(park->parkSprite({29, 1}), true);
    EXPECT_TRUE(onTree2) << "no point on tree 2 that reaches only it";
    if (!onTree2) return points;
    points.tree2 = *onTree2;
    for (int i = 0; i < 3; ++i) points.trees[i] = grown(windowBox(park->parkSprite({kTrees[i], 1})), 12);
    rehearsal.harness().tap(points.tree2);
    rehearsal.harness().advance(kPickerWait);
    for (int variant = 1; variant <= 4; ++variant) points.thumbnail[variant] = rehearsal.thumbnail(variant);
    for (int percent = 0; percent <= 100; ++percent) points.slider[percent] = rehearsal.sliderPoint(percent);
    return points;
}

struct TreeChoice {
    int variant;
    int tint;  // percent
};

// In a park that has just opened: tree 2, a thumbnail, the slider from 0 to the tint.
void dressTrees(Script& script, const TreePoints& points, const TreeChoice& choice) {
    script.tap(points.tree2).wait(kPickerWait).tap(points.thumbnail[choice.variant]).wait(kThumbWait);
    script.drag(points.slider[0], points.slider[choice.tint], 0.5f).wait(1);
}

engine::Color4B colourOf(const Animal& animal) {
    return engine::Color4B(animal.colour.r, animal.colour.g, animal.colour.b, 255);
}

// Each tree of the park's picture shows the child's variant turned by its tint, and the corner
// shows the child's animal, not the other child's.
void expectPark(const std::string& shotFile, const TreePoints& points, const TreeChoice& trees, const Animal& child,
                const Animal& other, const Rect& corner) {
    SCOPED_TRACE(shotFile);
    const engine::Image shot = loadShot(shotFile);
    ASSERT_FALSE(shot.empty());
    for (int i = 0; i < 3; ++i) {
        const int turned = treeColourCount(shot, points.trees[i], trees.variant, 3.6f * float(trees.tint));
        EXPECT_GT(turned, 150) << "tree " << kTrees[i];
    }
    const int own = pixelsNear(shot, corner, colourOf(child), 40);
    EXPECT_GT(own, int(corner.size.width * corner.size.height / 20)) << child.name;
    EXPECT_LT(pixelsNear(shot, corner, colourOf(other), 40), own / 3) << other.name;
}

TEST(TwoChildren, AGrownUpAddsTheBearEachChildDressesItsTreesAndARestartFindsBothParks) {
    const int answer = gateAnswerForSeed(kSeed);
    const FamilyPoints at = familyPoints();
    const TreePoints trees = treePoints();
    const TreeChoice foxTrees{4, 50}, bearTrees{2, 20};

    SessionHome home;
    home.useUnpackedArchive();
    writeStore(home.storeFile(), helpAlreadyShown());
    const std::string title = home.file("title.png"), foxPark = home.file("fox_park.png"),
                      bearPark = home.file("bear_park.png"), titleAgain = home.file("title_again.png"),
                      foxAgain = home.file("fox_again.png"), bearAgain = home.file("bear_again.png");
    const Vec2 back = designPoint(45.5f, 720);
    Script first;
    first.waitForTitle().tap(at.parents).wait(0.7f);
    for (int key : keysFor(answer)) first.tap(at.keys[key]).wait(0.3f);
    first.tap(at.keys[PopUpScene::kSubmitTag]).wait(0.8f);
    first.tap(at.childrenButton).wait(0.5f).tap(at.add).wait(0.8f).tap(at.bearOffer).wait(0.5f);
    first.tap(at.pageClose).wait(0.3f).tap(at.settingsClose).wait(1).shot(title).wait(0.2f);
    first.tap(at.fox).wait(kLoadingWait);
    dressTrees(first, trees, foxTrees);
    first.shot(foxPark).wait(0.2f).tap(back).wait(1.5f);
    first.tap(at.bear).wait(kLoadingWait);
    dressTrees(first, trees, bearTrees);
    first.shot(bearPark).wait(0.2f).quit();
    const GameRun run = runGame(home, first, "two_children", {"--seed", std::to_string(kSeed)});
    expectClean(run);
    EXPECT_EQ(run.timesLogged("Ans IS Right"), 1);
    EXPECT_TRUE(run.logged("Children: added the bear, child 2 of 2")) << run.log;

    const testing_support::StoreRows rows = testing_support::storeRows(home.storeFile());
    const std::pair<const char*, TreeChoice> parks[] = {{"", foxTrees}, {"bear.", bearTrees}};
    for (const auto& [prefix, choice] : parks) {
        for (int c = 1; c <= catalogue::kCategoryCount; ++c) {
            const std::string variantKey = prefix + engine::stringFormat("ItemNo%d", c),
                              tintKey = prefix + engine::stringFormat("ItemNoHUE%d", c);
            const bool tree = c >= 28 && c <= 30;
            EXPECT_EQ(rows.count(variantKey), tree ? 1u : 0u) << variantKey;
            EXPECT_EQ(rows.count(tintKey), tree ? 1u : 0u) << tintKey;
            if (!tree) continue;
            EXPECT_EQ(rows.at(variantKey).second, choice.variant) << variantKey;
            float tint;
            const auto bits = uint32_t(rows.at(tintKey).second);
            std::memcpy(&tint, &bits, sizeof tint);
            EXPECT_EQ(tint, float(choice.tint)) << tintKey;
        }
    }
    EXPECT_EQ(rows.at("Child.fox").second, 1);
    EXPECT_EQ(rows.at("Child.bear").second, 2);

    Script second;
    second.waitForTitle().shot(titleAgain).wait(0.2f).tap(at.fox).wait(kLoadingWait).shot(foxAgain).wait(0.2f);
    second.tap(back).wait(1.5f).tap(at.bear).wait(kLoadingWait).shot(bearAgain).wait(0.2f).quit();
    const GameRun again = runGame(home, second, "two_children_again");
    expectClean(again);
    EXPECT_FALSE(again.logged("Children: the park saved so far")) << "the family was saved at the first start";

    expectPark(foxPark, trees, foxTrees, animal("fox"), animal("bear"), at.corner);
    expectPark(bearPark, trees, bearTrees, animal("bear"), animal("fox"), at.corner);
    expectPark(foxAgain, trees, foxTrees, animal("fox"), animal("bear"), at.corner);
    expectPark(bearAgain, trees, bearTrees, animal("bear"), animal("fox"), at.corner);
    // The title: the two animals where the play button stood for one child.
    for (const std::string& file : {title, titleAgain}) {
        const engine::Image shot = loadShot(file);
        for (const auto& [point, child] : {std::pair{at.fox, "fox"}, std::pair{at.bear, "bear"}}) {
            const Animal& a = animal(child);
            EXPECT_GT(pixelsNear(shot, grown(Rect(point.x, point.y, 0, 0), 60), colourOf(a), 40), 1500)
                << file << ", " << child;
        }
    }
}

// A launcher's child: its park opens at once, without the title; a child who was removed gets the
// title, and a line on standard error says why.
TEST(LauncherChild, OpensTheChildsParkAtOnceAndTheTitleForAChildWhoWasRemoved) {
    const TreePoints trees = treePoints();
    const FamilyPoints at = familyPoints();
    SessionHome home;
    home.useUnpackedArchive();
    writeStore(home.storeFile(), helpAlreadyShown());
    // The family as a grown-up would have made it in an earlier game of this home.
    engine::FileUtils::getInstance()->setWritablePath(home.writableFolder());
    engine::UserDefault::setStorePath(home.storeFile());
    children::saveFamilyOnFirstStart();
    ASSERT_TRUE(children::addChild(animal("bear")));
    children::chooseChild(animal("bear"));
    DesignChanges bearTrees;
    for (int tree : kTrees) bearTrees.itemNumber(tree, 7);
    bearTrees.save();
    ASSERT_TRUE(children::addChild(animal("owl")));
    ASSERT_TRUE(children::removeChild(animal("owl")));
    engine::UserDefault::destroyInstance();
    engine::UserDefault::setStorePath("");
    engine::FileUtils::destroyInstance();

    struct Case {
        const char* child;
        bool parkAtOnce;
    } cases[] = {{"bear", true}, {"owl", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.child);
        const std::string shotFile = home.file(std::string("launched_") + c.child + ".png");
        Script script;
        if (c.parkAtOnce)
            script.untilLogged("layerMap->getPosition()", 60).wait(2.5f);
        else
            script.waitForTitle();
        script.shot(shotFile).wait(0.2f).quit();
        const GameRun run = runGame(home, script, std::string("launched_") + c.child, {"--child", c.child});
        expectClean(run);
        EXPECT_EQ(run.logged("VERDALO : MainScreen"), !c.parkAtOnce) << run.log;
        EXPECT_EQ(run.logged("no child here is the owl (any more); the title shows the children"), !c.parkAtOnce);
        if (c.parkAtOnce) expectPark(shotFile, trees, {7, 0}, animal("bear"), animal("fox"), at.corner);
    }
}

// The park of an earlier version through the first start: the title and its play button as ever,
// the park with the fixture's trees, and every row of the store as it was, with the fox's number
// beside them.
TEST(EarlierPark, ComesThroughTheFirstStartUntouched) {
    const TreePoints trees = treePoints();
    const Vec2 play = Rehearsal(helpAlreadyShown(), 2).playButton;
    SessionHome home;
    home.useUnpackedArchive();
    fs::create_directories(fs::path(home.storeFile()).parent_path());
    fs::copy_file(kOnePark, home.storeFile());
    const testing_support::StoreRows before = testing_support::storeRows(home.storeFile());
    const std::string titleShot = home.file("title.png"), parkShot = home.file("park.png");
    Script script;
    script.waitForTitle().shot(titleShot).wait(0.2f).tap(play).wait(kLoadingWait).shot(parkShot).wait(0.2f).quit();
    const GameRun run = runGame(home, script, "earlier_park");
    expectClean(run);
    EXPECT_TRUE(run.logged("Children: the park saved so far is the fox's, the first child's")) << run.log;

    testing_support::StoreRows expected = before;
    expected["Child.fox"] = {2, 1};
    EXPECT_EQ(testing_support::storeRows(home.storeFile()), expected);
    const engine::Image title = loadShot(titleShot);
    EXPECT_GT(
        pixelsNear(title, grown(Rect(play.x, play.y, 0, 0), 40), dominantColour(resourceImage("btn_play.png")), 10),
        500);
    // The fixture's trees: variant 6, tinted 77.03125 % of a turn.
    const engine::Image park = loadShot(parkShot);
    for (int i = 0; i < 3; ++i)
        EXPECT_GT(treeColourCount(park, trees.trees[i], 6, 3.6f * 77.03125f), 150) << "tree " << kTrees[i];
}

}  // namespace
