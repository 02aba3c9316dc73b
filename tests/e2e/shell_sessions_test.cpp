// Sessions through the real binary around the park: the first launch of a fresh installation (the
// splash unpacks the archive, the title, the play button, the first-run help video to its end,
// the park) and the grown-ups' area (the gate answered wrong and then right, the settings, the
// how-to-play video, close). Button places come from the screens themselves, built in this
// process on a window of the same size.
// ctest-labels: threads

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "DesignFrame.h"
#include "GameConstants.h"
#include "GameSession.h"
#include "GateRehearsal.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "screens/MainScreen.h"
#include "screens/PopUpScene.h"
#include "screens/SettingScreen.h"
#include "support/Harness.h"
#include "support/Screens.h"

namespace {

namespace fs = std::filesystem;
using e2e::Script;
using engine::Vec2;

// Where the screens' buttons stand once their drop-in animations are over.
struct ShellPoints {
    Vec2 play, parents, age;
    Vec2 keys[PopUpScene::kKeyCount + 1];  // by button number 1..12
    Vec2 gateClose;
    Vec2 howToPlay, settingsClose;
    engine::Rect ageBox, gatePanel, settingsPanel;
};

engine::Rect boxOf(const engine::Node* node) { return node->getBoundingBox(); }

ShellPoints shellPoints() {
    testing_support::Harness harness(e2e::kWindow);
    ShellPoints points;
    engine::Scene* scene = MainScreen::createScene();
    harness.run(scene);
    harness.advance(2.5f);
    auto* title = &testing_support::screenOf<MainScreen>(scene);
    points.play = title->playButton()->getPosition();
    points.parents = title->parentsButton()->getPosition();
    points.age = title->ageButton()->getPosition();
    points.ageBox = boxOf(title->ageButton());

    PopUpScene* gate = PopUpScene::create();
    title->addChild(gate, kPopupZOrder, kPopupTag);
    for (int i = 1; i <= PopUpScene::kKeyCount; ++i) points.keys[i] = gate->keypadButton(i)->getPosition();
    points.gateClose = gate->closeButton()->getPosition();
    points.gatePanel = engine::Rect(points.keys[7].x, points.keys[12].y, points.keys[10].x - points.keys[7].x,
                                    points.keys[7].y - points.keys[12].y);
    gate->removeFromParent();

    SettingScreen* settings = SettingScreen::create();
    title->addChild(settings, kPopupZOrder, kPopupTag);
    points.howToPlay = settings->howToPlayButton()->getPosition();
    points.settingsClose = settings->closeButton()->getPosition();
    points.settingsPanel = boxOf(settings->howToPlayButton());
    settings->removeFromParent();
    harness.step();
    return points;
}

void expectClean(const e2e::GameRun& run) {
    EXPECT_EQ(run.exitStatus, 0) << run.log;
    EXPECT_TRUE(run.faultLines().empty()) << run.faultLines().front();
}

// How much of a picture's main colour is drawn inside a window area.
int mainColourIn(const engine::Image& shot, const engine::Rect& area, const std::string& picture) {
    const engine::Image art = e2e::resourceImage(picture);
    EXPECT_FALSE(art.empty()) << picture;
    return art.empty() ? 0 : e2e::pixelsNear(shot, area, e2e::dominantColour(art), 10);
}

engine::Rect around(const Vec2& centre, float half) {
    return engine::Rect(centre.x - half, centre.y - half, 2 * half, 2 * half);
}

TEST(FirstLaunch, UnpacksShowsTheTitlePlaysTheHelpVideoToItsEndAndOpensThePark) {
    const ShellPoints points = shellPoints();
    e2e::SessionHome home;
    const std::string splash = home.file("splash.png"), title = home.file("title.png"),
                      loading = home.file("loading.png"), video = home.file("video.png"), park = home.file("park.png");
    Script script;
    // The title comes once the archive is unpacked on the host's thread.
    script.wait(0.5f).shot(splash).waitForTitle().shot(title).tap(points.play).wait(0.8f).shot(loading);
    // The loading screen's 1.5 s and fade, then 5 s into the 16 s help video; then past its end.
    script.wait(7).shot(video).wait(17).shot(park).quit();
    const e2e::GameRun run = e2e::runGame(home, script, "first_launch");
    expectClean(run);

    EXPECT_TRUE(run.logged("unzipResources: unpacked")) << run.log;
    EXPECT_TRUE(fs::is_directory(home.cacheHome() + "/verdalo/Resources"));
    EXPECT_TRUE(run.logged("fullFileName1 = " + home.cacheHome() + "/verdalo"));
    EXPECT_TRUE(run.logged("videoEventCallback: PLAYING"));
    EXPECT_EQ(run.timesLogged("videoEventCallback: COMPLETED"), 1);

    const e2e::StoredDesign stored = e2e::readStore(home.storeFile());
    EXPECT_TRUE(stored.helpShown);
    for (int c = 1; c <= catalogue::kCategoryCount; ++c) {
        EXPECT_EQ(stored.variant[c], 0) << c;
        EXPECT_EQ(stored.hue[c], 0) << c;
    }

    const engine::Image splashShot = e2e::loadShot(splash), titleShot = e2e::loadShot(title),
                        loadingShot = e2e::loadShot(loading), videoShot = e2e::loadShot(video),
                        parkShot = e2e::loadShot(park);
    for (const engine::Image* shot : {&splashShot, &titleShot, &loadingShot, &videoShot, &parkShot}) {
        ASSERT_EQ(shot->width, int(e2e::kWindow.width));
        ASSERT_EQ(shot->height, int(e2e::kWindow.height));
    }
    const engine::Rect window(0, 0, e2e::kWindow.width, e2e::kWindow.height);
    // The splash: its front picture in the window's middle, its white "Loading..." near the bottom.
    EXPECT_GT(mainColourIn(splashShot, around(designPoint(512, 384), 200), "SplashAndroid-02.png"), 2000);
    EXPECT_GT(e2e::pixelsNear(splashShot, around(designPoint(512, 100), 60), engine::Color4B(255, 255, 255, 255), 20),
              200);
    // The title: its play button; the loading screen: its red "Loading..." label.
    EXPECT_GT(mainColourIn(titleShot, around(points.play, 40), "btn_play.png"), 500);
    EXPECT_GT(e2e::pixelsNear(loadingShot, around(designPoint(512, 150), 90), engine::Color4B(255, 39, 69, 255), 30),
              300);
    // The help video covers the park and its toolbar; afterwards the park shows its back button.
    const engine::Rect backButton = around(designPoint(45.5f, 720), 30);
    EXPECT_GT(e2e::shareDiffering(videoShot, parkShot, window, 24), 0.5f);
    EXPECT_LT(mainColourIn(videoShot, backButton, "btn_back.png"), 50);
    EXPECT_GT(mainColourIn(parkShot, backButton, "btn_back.png"), 300);
}

TEST(GrownUpsArea, GateWrongThenRightSettingsHowToPlayVideoAndClose) {
    constexpr uint32_t kSeed = 20240611;
    const ShellPoints points = shellPoints();
    const int answer = e2e::gateAnswerForSeed(kSeed);
    e2e::SessionHome home;
    home.useUnpackedArchive();
    const std::string gate = home.file("gate.png"), wrong = home.file("wrong.png"),
                      settings = home.file("settings.png"), video = home.file("video.png"),
                      afterVideo = home.file("after_video.png"), loading = home.file("loading.png");
    Script script;
    // The parents button opens the gate.
    script.waitForTitle().tap(points.parents).wait(0.7f).shot(gate);
    // Wrong: 1 (the smallest answer is 4). The gate shakes for 1 s and clears the entry.
    script.tap(points.keys[1]).wait(0.5f).tap(points.keys[PopUpScene::kSubmitTag]).wait(1.5f).shot(wrong);
    for (int key : e2e::keysFor(answer)) script.tap(points.keys[key]).wait(0.5f);
    script.tap(points.keys[PopUpScene::kSubmitTag]).wait(0.8f).shot(settings);
    // The 16 s how-to-play video, then the settings again; close; the title answers its play button.
    script.tap(points.howToPlay).wait(5).shot(video).wait(14).shot(afterVideo);
    script.tap(points.settingsClose).wait(0.8f).tap(points.play).wait(0.8f).shot(loading).quit();
    const e2e::GameRun run = e2e::runGame(home, script, "grown_ups", {"--seed", std::to_string(kSeed)});
    expectClean(run);

    // The answer is never in the log of a release build: a child could read it there.
    EXPECT_FALSE(run.logged("CorrctAns")) << run.log;
    EXPECT_EQ(run.timesLogged("Wrong Ans"), 2);
    EXPECT_EQ(run.timesLogged("Ans IS Right"), 1);
    EXPECT_EQ(run.timesLogged("videoEventCallback: COMPLETED"), 1);

    const engine::Image gateShot = e2e::loadShot(gate), wrongShot = e2e::loadShot(wrong),
                        settingsShot = e2e::loadShot(settings), videoShot = e2e::loadShot(video),
                        afterShot = e2e::loadShot(afterVideo), loadingShot = e2e::loadShot(loading);
    const engine::Rect window(0, 0, e2e::kWindow.width, e2e::kWindow.height);
    for (const engine::Image* shot : {&gateShot, &wrongShot})
        EXPECT_GT(mainColourIn(*shot, around(points.keys[5], 25), "btn_5.png"), 200);
    const engine::Rect howToPlay = around(points.howToPlay, 25);
    EXPECT_GT(mainColourIn(settingsShot, howToPlay, "btn_how_to_play.png"), 300);
    EXPECT_LT(mainColourIn(videoShot, howToPlay, "btn_how_to_play.png"), 50);
    EXPECT_GT(e2e::shareDiffering(videoShot, settingsShot, window, 24), 0.5f);
    EXPECT_GT(mainColourIn(afterShot, howToPlay, "btn_how_to_play.png"), 300);
    EXPECT_GT(e2e::pixelsNear(loadingShot, around(designPoint(512, 150), 90), engine::Color4B(255, 39, 69, 255), 30),
              300);
}

}  // namespace
