// Play time through the real binary with `--fast` frames: with a limit of ten minutes the park is
// awake at nine and rests at dusk once ten minutes are played; the game started again the same
// day rests at once. The family's day is the zone the game runs in: the sessions run in a zone
// where it is about noon, so that no session crosses a midnight.
// ctest-labels: threads

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "GameSession.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Sprite.h"
#include "screens/MainScreen.h"
#include "support/Harness.h"

namespace {

using namespace e2e;

// A POSIX zone whose clock reads about noon now ("VRD5" is five hours behind UTC).
std::string zoneAtNoon() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    return "VRD" + std::to_string(utc.tm_hour - 12);
}

void storeLimit(const SessionHome& home, int minutes) {
    StoredDesign design;
    design.helpShown = true;
    writeStore(home.storeFile(), design);
    engine::UserDefault::setStorePath(home.storeFile());
    engine::UserDefault::getInstance()->setIntegerForKey("PlayLimit", minutes);
    engine::UserDefault::destroyInstance();
    engine::UserDefault::setStorePath("");
}

int storedInteger(const SessionHome& home, const char* key) {
    engine::UserDefault::setStorePath(home.storeFile());
    const int value = engine::UserDefault::getInstance()->getIntegerForKey(key, -1);
    engine::UserDefault::destroyInstance();
    engine::UserDefault::setStorePath("");
    return value;
}

void expectClean(const GameRun& run) {
    EXPECT_EQ(run.exitStatus, 0) << run.log;
    EXPECT_TRUE(run.faultLines().empty()) << run.faultLines().front();
}

// The cloud the sun sleeps under, below the window's middle: the resting sign.
int sleepingSunPixels(const engine::Image& shot) {
    const engine::Rect middle(kWindow.width / 2 - 80, kWindow.height / 2 - 80, 160, 40);
    return pixelsNear(shot, middle, dominantColour(resourceImage("dusk_sleeping_sun.png")), 16);
}

TEST(PlayTimeSession, TenMinutesOfPlayThenTheParkRestsAndAgainAfterARestart) {
    const char* zoneBefore = std::getenv("TZ");
    const std::string zoneKept = zoneBefore ? zoneBefore : "";
    setenv("TZ", zoneAtNoon().c_str(), 1);
    engine::Vec2 play;
    {
        testing_support::Harness harness(kWindow);
        MainScreen* title = MainScreen::create();
        play = title->playButton()->getPosition();
    }
    SessionHome home;
    home.useUnpackedArchive();
    storeLimit(home, 10);
    const std::string awake = home.file("awake.png"), dusk = home.file("dusk.png"), again = home.file("again.png");

    // The splash and the title count too; the title is up within the first seconds of play.
    Script first;
    first.waitForTitle().tap(play).wait(4).wait(9 * 60 - 20).shot(awake);
    first.untilLogged("Play time: the fox's time is over for today; the park rests", 120).wait(3).shot(dusk);
    first.tap(engine::Vec2(512, 300)).wait(1).quit();
    const GameRun run = runGame(home, first, "ten_minutes", {"--fast"});
    expectClean(run);
    EXPECT_EQ(run.timesLogged("Play time: the fox's 10 minutes are over"), 1) << run.log;
    const int played = storedInteger(home, "PlayedSeconds");
    EXPECT_GE(played, 600);
    EXPECT_LT(played, 700);

    Script second;
    second.untilLogged("the park rests", 600).wait(3).shot(again).quit();
    const GameRun restart = runGame(home, second, "ten_minutes_again", {"--fast"});
    expectClean(restart);
    EXPECT_TRUE(restart.logged("Play time: the fox's 10 minutes are over")) << "over already at the start";
    EXPECT_GE(storedInteger(home, "PlayedSeconds"), played);

    const engine::Image awakeShot = loadShot(awake), duskShot = loadShot(dusk), againShot = loadShot(again);
    ASSERT_FALSE(awakeShot.empty());
    ASSERT_FALSE(duskShot.empty());
    ASSERT_FALSE(againShot.empty());
    EXPECT_LT(sleepingSunPixels(awakeShot), 200) << "awake after nine minutes";
    EXPECT_GT(sleepingSunPixels(duskShot), 2000);
    EXPECT_GT(sleepingSunPixels(againShot), 2000);

    if (zoneBefore)
        setenv("TZ", zoneKept.c_str(), 1);
    else
        unsetenv("TZ");
}

}  // namespace
