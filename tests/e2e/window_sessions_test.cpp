// Sessions of the real binary about its window: a resized window relaid on the title and in the
// park with the picker open; full screen at the desktop's resolution with F11 and Escape, kept
// for the next start; the child lock holding against the close request over the title and the
// park until the gate's right answer and Quit; the close button of an unlocked game; the icon;
// and a machine without a display. On a virtual X desktop with a window manager: the locked game
// taking the focus back from a window another program opens over it, and the game's window
// destroyed by another program, locked and unlocked.
// ctest-labels: threads

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "GameConstants.h"
#include "ParkRehearsal.h"
#include "XDesktop.h"
#include "engine/base/Random.h"
#include "engine/scene/Label.h"
#include "screens/PopUpScene.h"
#include "screens/SettingScreen.h"

namespace {

namespace fs = std::filesystem;
using e2e::Rehearsal;
using testing_support::blackEdgePixels;
using e2e::Script;
using engine::Rect;
using engine::Size;
using engine::Vec2;

// SDL's offscreen display is 1024 x 768: a full-screen window takes that size.
const Size kDesktop(1024, 768);
const Size kSmallWindow(800, 600);
// The gate's 5 key on a 1024 x 768 window.
const Vec2 kGateKey5(464, 302);

// The grown-ups' panel's quit button on a 1024 x 768 window, where the game lays it out.
Vec2 quitButtonOnTheDesktop() {
    testing_support::Harness harness(kDesktop);
    harness.run(MainScreen::createScene());
    auto* panel = SettingScreen::create();
    testing_support::runningScreen<MainScreen>().addChild(panel, kPopupZOrder, kPopupTag);
    harness.step();
    return testing_support::onScreen(panel->quitButton());
}

// A square of side 2 * half: around(kGateKey5, 25) is the rectangle from (439, 277) with sides of
// 50, which is 2500 pixels.
Rect around(const Vec2& centre, float half) { return Rect(centre.x - half, centre.y - half, 2 * half, 2 * half); }

// Counts the pixels of `area` that come close to the picture's dominant colour, which shows
// whether the picture is drawn there without comparing it pixel by pixel.
int mainColourIn(const engine::Image& shot, const Rect& area, const std::string& picture) {
    const engine::Image art = e2e::resourceImage(picture);
    // A missing picture has to fail here: the 0 returned for it would satisfy the checks that
    // expect few pixels, as if the picture were rightly absent from the screen.
    EXPECT_FALSE(art.empty()) << picture;
    return art.empty() ? 0 : e2e::pixelsNear(shot, area, e2e::dominantColour(art), 10);
}

// Loads a shot and checks its size. The checks are expectations, so the image comes back even when
// the size is wrong; several callers ignore it and want only the size check.
engine::Image shotOfSize(const std::string& file, const Size& size) {
    const engine::Image shot = e2e::loadShot(file);
    EXPECT_EQ(shot.width, int(size.width)) << file;
    EXPECT_EQ(shot.height, int(size.height)) << file;
    return shot;
}

// The design frame's factors for a window (landscape design canvas of 1024 x 768).
Vec2 designPointIn(const Size& window, float x, float y) {
    // Each axis has its own factor, and the design canvas turns with the window: the longer side
    // is measured against 1024, the shorter against 768. At 1200 x 700 the point (1000, 384) lands
    // on about (1172, 350); at 768 x 1024 both factors are 1 and x stays 1000, outside the window.
    const float xf = window.width / (window.height > window.width ? 768.f : 1024.f);
    const float yf = window.height / (window.width > window.height ? 768.f : 1024.f);
    return Vec2(x * xf, y * yf);
}

// Types the answer digit by digit and confirms it: 12 becomes the keys 1, 2 and Enter, 7 just 7
// and Enter. It holds for answers from 0 to 99; from 100 on, the first key name would have two
// digits.
void addKeysFor(Script& script, int answer) {
    if (answer >= 10) script.key(std::to_string(answer / 10));
    script.key(std::to_string(answer % 10)).key("Enter");
}

// Works the answer out from the texts on the gate's labels. An operator other than "+" counts as a
// multiplication.
int answerOf(const PopUpScene* gate) {
    const int a = std::stoi(gate->firstOperandLabel()->getString());
    const int b = std::stoi(gate->secondOperandLabel()->getString());
    return gate->operatorLabel()->getString() == "+" ? a + b : a * b;
}

// The question of a gate opened over the title (nothing on the way there draws from the shared
// generator) or over a freshly built park (which draws its music, clouds and butterfly first).
int gateAnswerForSeed(uint32_t seed, bool overThePark) {
    testing_support::Harness harness(e2e::kWindow, seed);
    engine::Scene* scene = engine::Scene::create();
    harness.run(scene);
    // Seeding again here discards whatever was drawn while the harness and the scene were set up.
    // From this point the order of draws matters: the park, if wanted, comes first and the gate
    // after it, as in the session being predicted.
    engine::seedRandom(seed);
    if (overThePark) scene->addChild(PlayArea::create());
    PopUpScene* gate = PopUpScene::create();
    scene->addChild(gate);
    return answerOf(gate);
}

TEST(ResizedWindow, TheTitleAndTheParkWithItsPickerFillEveryNewSize) {
    Vec2 playButton, onTree2;
    {
        // The rehearsal finds the points to tap inside the test process. Its block ends before the
        // real binary starts, and only the two points leave it.
        Rehearsal rehearsal(e2e::helpAlreadyShown(), 2);
        playButton = rehearsal.playButton;
        const std::optional<Vec2> point = rehearsal.pointOn(rehearsal.park->parkSprite({29, 1}), true);
        ASSERT_TRUE(point) << "no point on tree 2 that reaches only it";
        onTree2 = *point;
    }
    e2e::SessionHome home;
    home.useUnpackedArchive();
    e2e::writeStore(home.storeFile(), e2e::helpAlreadyShown());
    // One window wider than 4:3, one a little narrower than 4:3 and one in portrait. The widths
    // must differ, because they name the shot files.
    const Size sizes[] = {{1200, 700}, {1270, 990}, {768, 1024}};
    Script script;
    script.waitForTitle();
    for (const Size& size : sizes)
        script.resize(size).wait(0.3f).shot(home.file("title_" + std::to_string(int(size.width)) + ".png"));
    // The loop leaves the window at 768 x 1024, so it goes back to e2e::kWindow before the
    // rehearsed points are tapped.
    script.resize(e2e::kWindow).wait(0.3f).tap(playButton).wait(e2e::kLoadingWait);
    script.tap(onTree2).wait(e2e::kPickerWait);
    // The picker is opened once, before these resizes, so each shot shows the same open picker
    // laid out anew.
    for (const Size& size : sizes)
        script.resize(size).wait(0.3f).shot(home.file("park_" + std::to_string(int(size.width)) + ".png"));
    script.quit();
    const e2e::GameRun run = e2e::runGame(home, script, "resized");
    e2e::expectClean(run);

    for (const Size& size : sizes) {
        const std::string width = std::to_string(int(size.width));
        SCOPED_TRACE(width);
        const engine::Image title = shotOfSize(home.file("title_" + width + ".png"), size);
        const engine::Image park = shotOfSize(home.file("park_" + width + ".png"), size);
        EXPECT_EQ(blackEdgePixels(title), 0);
        EXPECT_EQ(blackEdgePixels(park), 0);
        const Rect window(0, 0, size.width, size.height);
        // The play button is expected at its 1024 x 768 position stretched by axis, in portrait
        // too: at 1270 x 990 the point (671, 229) moves to about (832, 295). This differs from
        // designPointIn, whose canvas turns with the window.
        const float sx = size.width / 1024, sy = size.height / 768;
        EXPECT_GT(mainColourIn(title, around(Vec2(671 * sx, 229 * sy), 30), "btn_play.png"), 300) << "the title";
        EXPECT_GT(mainColourIn(park, window, "bg.jpg"), int(size.width * size.height / 10)) << "the park's ground";
        // The picker stays open at the right edge (in a landscape window: the design frame is
        // landscape, and a portrait window leaves design x 985 beyond its right edge).
        const Vec2 panel = designPointIn(size, 1000, 384);
        // Holds for the two landscape sizes, with x at about 1172 of 1200 and 1240 of 1270. At 768
        // x 1024 x is 1000, so there is nothing to look for.
        if (panel.x < size.width) {
            EXPECT_GT(mainColourIn(park, around(panel, 15), "side_pannel.png"), 100);
        }
    }
}

// The five runs share one home and depend on their order: each run without a screen flag starts in
// the mode the run before it left behind.
TEST(FullScreen, F11AndEscapeSwitchAndTheChoiceIsKeptForTheNextStart) {
    e2e::SessionHome home;
    home.useUnpackedArchive();
    const std::string size = std::to_string(int(kSmallWindow.width)) + "x" + std::to_string(int(kSmallWindow.height));
    Script first;
    first.wait(2).shot(home.file("windowed.png")).key("F11").wait(0.3f).shot(home.file("full.png")).quit();
    e2e::expectClean(e2e::runGame(home, first, "f11", {"--size", size}));
    shotOfSize(home.file("windowed.png"), kSmallWindow);
    shotOfSize(home.file("full.png"), kDesktop);

    // No flag asks for full screen here and the size is still 800x600, so a first shot at the
    // desktop's size can only come from the choice kept by the first run.
    Script second;
    second.wait(2).shot(home.file("remembered.png")).key("Escape").wait(0.3f).quit();
    e2e::expectClean(e2e::runGame(home, second, "escape", {"--size", size}));
    shotOfSize(home.file("remembered.png"), kDesktop);

    Script third;
    third.wait(2).shot(home.file("left.png")).quit();
    e2e::expectClean(e2e::runGame(home, third, "after_escape", {"--size", size}));
    shotOfSize(home.file("left.png"), kSmallWindow);
    // The same script writes left.png in each of these runs, so its size must be checked before
    // the next run overwrites it. The flag has to win over the windowed mode kept since Escape.
    e2e::expectClean(e2e::runGame(home, third, "fullscreen_flag", {"--size", size, "--fullscreen"}));
    shotOfSize(home.file("left.png"), kDesktop);
    e2e::expectClean(e2e::runGame(home, third, "windowed_flag", {"--size", size, "--windowed"}));
    shotOfSize(home.file("left.png"), kSmallWindow);
}

TEST(ChildLock, OnTheTitleTheCloseRequestShowsTheGateAndOnlyTheRightAnswerAndQuitEndTheGame) {
    constexpr uint32_t kSeed = 4711;
    const int answer = gateAnswerForSeed(kSeed, false);
    const Vec2 quitButton = quitButtonOnTheDesktop();
    e2e::SessionHome home;
    home.useUnpackedArchive();
    Script script;
    script.waitForTitle().shot(home.file("title.png")).close().wait(0.5f).shot(home.file("gate.png"));
    // Neither key lets the child out of full screen; a wrong answer is only a wrong answer.
    script.key("F11").key("Escape").key("1").key("Enter").wait(1.2f).shot(home.file("still.png"));
    addKeysFor(script, answer);
    script.wait(0.8f).shot(home.file("panel.png")).tap(quitButton).wait(3).shot(home.file("after.png"));
    const e2e::GameRun run =
        e2e::runGame(home, script, "locked_title", {"--lock", "--size", "800x600", "--seed", std::to_string(kSeed)});
    e2e::expectClean(run);

    EXPECT_TRUE(run.logged("Child lock on"));
    EXPECT_EQ(run.timesLogged("Wrong Ans"), 2);
    EXPECT_EQ(run.timesLogged("Ans IS Right"), 1);
    EXPECT_TRUE(run.logged("Grown-ups' panel: quit"));
    const engine::Image title = shotOfSize(home.file("title.png"), kDesktop);
    const engine::Image gate = shotOfSize(home.file("gate.png"), kDesktop);
    const engine::Image still = shotOfSize(home.file("still.png"), kDesktop);
    const engine::Image panel = shotOfSize(home.file("panel.png"), kDesktop);
    EXPECT_LT(mainColourIn(title, around(kGateKey5, 25), "btn_5.png"), 50);
    EXPECT_GT(mainColourIn(gate, around(kGateKey5, 25), "btn_5.png"), 200);
    EXPECT_GT(mainColourIn(still, around(kGateKey5, 25), "btn_5.png"), 200);
    EXPECT_GT(mainColourIn(panel, around(quitButton, 20), "btn_back.png"), 200);
    EXPECT_FALSE(fs::exists(home.file("after.png"))) << "Quit ends the game at once";
}

TEST(ChildLock, InTheParkTheCloseRequestShowsTheGateOverTheParkWhichStandsStill) {
    constexpr uint32_t kSeed = 815;
    const int answer = gateAnswerForSeed(kSeed, true);
    const Vec2 quitButton = quitButtonOnTheDesktop();
    Vec2 playButton, onTree2;
    {
        Rehearsal rehearsal(e2e::helpAlreadyShown(), 2);
        playButton = rehearsal.playButton;
        const std::optional<Vec2> point = rehearsal.pointOn(rehearsal.park->parkSprite({29, 1}), true);
        ASSERT_TRUE(point);
        onTree2 = *point;
    }
    e2e::SessionHome home;
    home.useUnpackedArchive();
    e2e::writeStore(home.storeFile(), e2e::helpAlreadyShown());
    Script script;
    script.waitForTitle().tap(playButton).wait(e2e::kLoadingWait).shot(home.file("park.png"));
    script.close()
        .wait(0.5f)
        .shot(home.file("gate.png"))
        .tap(onTree2)
        .wait(e2e::kPickerWait)
        .shot(home.file("under.png"));
    addKeysFor(script, answer);
    script.wait(0.8f).shot(home.file("panel.png")).tap(quitButton).wait(3).shot(home.file("after.png"));
    const e2e::GameRun run = e2e::runGame(home, script, "locked_park", {"--lock", "--seed", std::to_string(kSeed)});
    e2e::expectClean(run);

    EXPECT_EQ(run.timesLogged("Ans IS Right"), 1);
    EXPECT_TRUE(run.logged("Grown-ups' panel: quit"));
    const engine::Image park = shotOfSize(home.file("park.png"), kDesktop);
    const engine::Image gate = shotOfSize(home.file("gate.png"), kDesktop);
    const engine::Image under = shotOfSize(home.file("under.png"), kDesktop);
    EXPECT_GT(mainColourIn(park, Rect(0, 0, kDesktop.width, kDesktop.height), "bg.jpg"), 50000) << "the park is up";
    EXPECT_GT(mainColourIn(gate, around(kGateKey5, 25), "btn_5.png"), 200);
    // The tap on tree 2 under the gate opened no picker.
    EXPECT_LT(mainColourIn(under, around(designPointIn(kDesktop, 1000, 384), 15), "side_pannel.png"), 20);
    EXPECT_FALSE(fs::exists(home.file("after.png")));
    EXPECT_EQ(e2e::readStore(home.storeFile()).variant[29], 0);
}

TEST(ChildLock, IsKeptForTheNextStartAndUnlockedTheCloseButtonEndsTheGameAtOnce) {
    e2e::SessionHome home;
    home.useUnpackedArchive();
    Script lockOnly;
    // Starting once with --lock and quitting is enough to store the lock; the next run in this
    // home passes no --lock.
    lockOnly.wait(2).quit();
    e2e::expectClean(e2e::runGame(home, lockOnly, "lock", {"--lock"}));

    Script locked;
    locked.waitForTitle().key("F11").wait(0.3f).shot(home.file("locked.png")).close().wait(0.5f);
    locked.shot(home.file("gate.png")).quit();
    e2e::expectClean(e2e::runGame(home, locked, "locked_again", {"--size", "800x600"}));
    shotOfSize(home.file("locked.png"), kDesktop);
    EXPECT_GT(mainColourIn(shotOfSize(home.file("gate.png"), kDesktop), around(kGateKey5, 25), "btn_5.png"), 200);

    // A fresh home is needed, since the lock is kept in the first one.
    e2e::SessionHome free;
    free.useUnpackedArchive();
    Script closing;
    // When the close request works, the shot and the quit are not reached. If it fails, after.png
    // appears and the quit still ends the run.
    closing.waitForTitle().close().wait(3).shot(free.file("after.png")).quit();
    const e2e::GameRun run = e2e::runGame(free, closing, "unlocked_close");
    e2e::expectClean(run);
    EXPECT_FALSE(fs::exists(free.file("after.png"))) << "the close button ends an unlocked game at once";
    EXPECT_FALSE(run.logged("Child lock"));
}

// The game on a desktop of its own, its window found and holding the keyboard's focus.
class OnADesktop : public ::testing::Test {
protected:
    e2e::XDesktop desktop;
    e2e::SessionHome home;
    std::string gameWindow;

    void SetUp() override {
        if (!desktop.whyNot().empty()) GTEST_SKIP() << desktop.whyNot();
        home.useUnpackedArchive();
    }

    // Once the title is up in a window of the game with the focus; false when it never is.
    bool titleWithTheFocus(const e2e::StartedGame& game) {
        return e2e::XDesktop::waitUntil(
            [&] {
                if (game.log().find("VERDALO : MainScreen") == std::string::npos) return false;
                const std::vector<std::string> windows = desktop.windowsNamed("Verdalo");
                if (windows.empty() || desktop.focusedWindow() != windows.front()) return false;
                gameWindow = windows.front();
                return true;
            },
            600);
    }
};

TEST_F(OnADesktop, ALockedGameTakesTheFocusBackFromAWindowOpenedOverIt) {
    Script script;
    script.waitForTitle().untilLogged("Child lock: the game has the focus back", 60).wait(0.5f).quit();
    e2e::StartedGame game(home, script, "focus", {"--lock"}, desktop.display());
    ASSERT_TRUE(game.started());
    ASSERT_TRUE(titleWithTheFocus(game)) << game.log();

    const auto opened = std::chrono::steady_clock::now();
    desktop.open({"xmessage", "-name", "Intruder", "A window over the game"});
    ASSERT_TRUE(e2e::XDesktop::waitUntil([&] { return !desktop.windowsNamed("Intruder").empty(); }, 20));
    ASSERT_TRUE(e2e::XDesktop::waitUntil(
        [&] { return game.log().find("Child lock: the game has the focus back") != std::string::npos; }, 20))
        << game.log();
    EXPECT_EQ(desktop.focusedWindow(), gameWindow);
    const auto back = std::chrono::duration<double>(std::chrono::steady_clock::now() - opened).count();
    RecordProperty("seconds_until_the_focus_was_back", std::to_string(back));
    std::printf("The locked game had the focus back %.2f s after the other window was opened\n", back);

    const e2e::GameRun run = game.finish();
    e2e::expectClean(run);
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_TRUE(run.logged("Child lock: another window took the focus; the game takes it back"));
    EXPECT_FALSE(desktop.windowsNamed("Intruder").empty()) << "the other window stays, behind the game";
}

// Destroyed by another program, the window is a close request: unlocked the game ends at once
// with its choices saved; locked the gate opens in a new window.
TEST_F(OnADesktop, AWindowDestroyedByAnotherProgramIsACloseRequest) {
    for (bool locked : {false, true}) {
        SCOPED_TRACE(locked ? "locked" : "unlocked");
        const std::string name = locked ? "destroyed_locked" : "destroyed";
        Script script;
        script.waitForTitle();
        if (locked)
            script.untilLogged("GLView: the game goes on in a new window", 60).wait(0.5f).shot(home.file("gate.png"));
        else
            script.key("F11").wait(60).shot(home.file("after.png"));
        script.quit();
        e2e::StartedGame game(home, script, name,
                              locked ? std::vector<std::string>{"--lock"} : std::vector<std::string>{"--windowed"},
                              desktop.display());
        ASSERT_TRUE(game.started());
        ASSERT_TRUE(titleWithTheFocus(game)) << game.log();
        if (!locked) {  // the choice of full screen is saved before the window goes
            ASSERT_TRUE(e2e::XDesktop::waitUntil([&] { return e2e::readStore(home.storeFile()).fullScreen; }, 20));
        }
        desktop.tool({"xdotool", "windowclose", gameWindow});

        const e2e::GameRun run = game.finish();
        e2e::expectClean(run);
        EXPECT_EQ(run.exitStatus, 0) << run.log;
        EXPECT_TRUE(run.logged("Window: destroyed by another program")) << run.log;
        if (!locked) {
            EXPECT_FALSE(fs::exists(home.file("after.png"))) << "the game ended when its window went";
            EXPECT_FALSE(run.logged("a new window"));
            EXPECT_TRUE(e2e::readStore(home.storeFile()).fullScreen);
            continue;
        }
        ASSERT_EQ(desktop.windowsNamed("Verdalo").size(), 0u) << "the new window closes with the game";
        const engine::Image gate = e2e::loadShot(home.file("gate.png"));
        ASSERT_FALSE(gate.empty());
        const Vec2 centre(float(gate.width) / 2, float(gate.height) / 2);
        EXPECT_GT(mainColourIn(gate, around(centre, 150), "bg_verify.png"), 10000) << "the gate is up";
    }
}

// The icon the build drew, found from the binary's own folder.
TEST(Window, CarriesTheGamesIcon) {
    e2e::SessionHome home;
    home.useUnpackedArchive();
    Script script;
    script.wait(0.5f).quit();
    const e2e::GameRun run = e2e::runGame(home, script, "icon");
    e2e::expectClean(run);
    EXPECT_TRUE(run.logged("Window icon: " VERDALO_BUILD_DIR "/icons/128x128/verdalo.png")) << run.log;
}

TEST(Window, WithoutADisplayTheGameSaysSoAndEndsWithStatusOne) {
    e2e::SessionHome home;
    const e2e::CommandRun run =
        e2e::runCommand(home, {"--frames", "120"}, "no_display", {"SDL_VIDEODRIVER", "DISPLAY", "WAYLAND_DISPLAY"});
    EXPECT_EQ(run.exitStatus, 1) << run.err;
    EXPECT_NE(run.err.find("verdalo: found no display"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("--offscreen"), std::string::npos) << run.err;
}

}  // namespace
