// Start-up and the flow of screens with a fixed frame time: search paths, the splash and its
// unpack handshake, the loading screen, the fades between screens.
// ctest-labels: threads

#include <gtest/gtest.h>

#include <filesystem>

#include "AppDelegate.h"
#include "DesignFrame.h"
#include "DesktopHost.h"
#include "Globals.h"
#include "engine/hostglue/HostGlue.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "park/PlayArea.h"
#include "platform/NativeInterface.h"
#include "screens/LoadingScreen.h"
#include "screens/MainScreen.h"
#include "screens/testSplash.h"
#include "support/Harness.h"
#include "support/Screens.h"
#include "support/common/Printing.h"

using testing_support::Harness;

namespace {

using testing_support::runningScreen;
using testing_support::screenIfRunning;

// The first layer of the running scene, if it is a T.
struct HostRecorder {
    // One entry for each unzipResources call, so the size also counts the requests: 1 after the
    // first wait, 2 after a retry.
    std::vector<std::string> passwords;
    int hideMoreButton = 0;
};

// A host that answers getCashPath (unless told not to) and records the unpack requests; the test
// itself plays the host's answer through nativeUnzipCallBack.
void installRecordingHost(HostRecorder& recorder, const std::string& cachePath, bool withCachePath = true) {
    // The functions registered here keep a reference to the recorder, so it must outlive the
    // installed glue; the fixture's TearDown drops the glue while its members still exist.
    auto glue = std::make_unique<engine::InProcessHostGlue>();
    // With false the method stays unregistered, which is not the same as a host that answers with
    // an empty string.
    if (withCachePath)
        glue->registerString("getCashPath", "()Ljava/lang/String;", [cachePath](auto&) { return cachePath; });
    glue->registerVoid("unzipResources", "(Ljava/lang/String;)V",
                       [&recorder](const std::vector<std::string>& args) { recorder.passwords.push_back(args.at(0)); });
    glue->registerVoid("hideMoreButton", "()V", [&recorder](auto&) { ++recorder.hideMoreButton; });
    engine::HostGlue::setInstance(std::move(glue));
}

// Each test installs its host first and calls launch() second, because launch() already asks the
// host for the cache folder and runs the splash's first frame.
class ShellFlow : public ::testing::Test {
protected:
    Harness harness;
    HostRecorder host;

    void SetUp() override {
        harness.drawOneFrameIn(Harness::kScreenTestDrawing);
        // Both flags are globals that outlive a test; a 1 left over would be taken by the next
        // splash as its own host's answer.
        zipFlag = 0;
        zipFailedFlag = 0;
    }
    void TearDown() override {
        // The application goes while the host's glue is still installed, and only then the glue
        // itself.
        destroyApplication();
        engine::HostGlue::setInstance(nullptr);
        zipFlag = 0;
        zipFailedFlag = 0;
    }
    void launch() {
        AppDelegate* app = createApplication();
        app->initGLContextAttrs();
        ASSERT_TRUE(app->applicationDidFinishLaunching());
        // The harness keeps finding the generated files where the build wrote them.
        auto* files = engine::FileUtils::getInstance();
        // A copy is extended and set back whole. The build folder goes last, so the application's
        // own paths keep the places 0 to 2 that the tests read by index.
        auto paths = files->getSearchPaths();
        paths.push_back(VERDALO_BUILD_DIR "/Resources");
        files->setSearchPaths(paths);
        harness.step();
    }
};

TEST_F(ShellFlow, StartUpBuildsTheSearchPathsFromTheHostCacheFolder) {
    installRecordingHost(host, "/cache/dir");
    launch();
    const auto& paths = engine::FileUtils::getInstance()->getSearchPaths();
    // Stops the test here if the list is short, before the indexing below could read past its end.
    ASSERT_GE(paths.size(), 3u);
    EXPECT_EQ(paths[0], "/cache/dir");
    EXPECT_EQ(paths[1], "/cache/dir/Resources/");
    EXPECT_EQ(paths[2], harness.writablePath() + "Resources/");
    EXPECT_TRUE(harness.logs().contains("fullFileName1 = /cache/dir"));
    EXPECT_TRUE(harness.logs().contains("getCashPath = /cache/dir"));
    EXPECT_GE(host.hideMoreButton, 1);
    EXPECT_NE(screenIfRunning<testSplash>(), nullptr);
    EXPECT_FALSE(engine::Director::getInstance()->isDisplayStats());
    EXPECT_DOUBLE_EQ(engine::Director::getInstance()->getAnimationInterval(), 1.0 / 60);
}

// A test that reaches for a screen other than the one that runs fails right there, naming both,
// and never follows a null pointer.
TEST_F(ShellFlow, AskingForAScreenThatDoesNotRunFailsWithBothNames) {
    installRecordingHost(host, "/cache/dir");
    launch();
    try {
        // This call has to throw; the failure on the next line is reached only if it returns.
        runningScreen<MainScreen>();
        ADD_FAILURE() << "the splash runs, not the title";
    } catch (const testing_support::WrongScreen& wrong) {
        EXPECT_STREQ(wrong.what(), "expected the screen MainScreen, but the scene shows testSplash");
    }
    EXPECT_EQ(&runningScreen<testSplash>(), screenIfRunning<testSplash>());
}

TEST_F(ShellFlow, AHostWithoutTheCacheFolderGivesEmptyPathsAndGoesOn) {
    installRecordingHost(host, "", false);
    launch();
    const auto& paths = engine::FileUtils::getInstance()->getSearchPaths();
    EXPECT_EQ(paths[0], "");
    // An empty folder still gets "/Resources/" appended, just as "/cache/dir" becomes
    // "/cache/dir/Resources/".
    EXPECT_EQ(paths[1], "/Resources/");
    EXPECT_NE(screenIfRunning<testSplash>(), nullptr);
}

TEST_F(ShellFlow, SplashAsksForUnpackingAfterOneAndAHalfSecondsAndMovesOnAfterSuccess) {
    installRecordingHost(host, harness.home().file("cache/verdalo"));
    launch();
    // launch() has run one frame already, so this stops just short of 1.5 s; the 0.15 s that
    // follow carry the clock to about 1.55 s.
    harness.advance(1.4f);
    EXPECT_TRUE(host.passwords.empty());
    harness.advance(0.15f);
    ASSERT_EQ(host.passwords.size(), 1u);
    EXPECT_EQ(host.passwords[0], VERDALO_ARCHIVE_PASSWORD_FOR_TESTS);
    EXPECT_EQ(host.passwords[0].size(), 38u);
    // The password goes to the host but must not show up in the log.
    EXPECT_FALSE(harness.logs().contains(host.passwords[0]));

    // The answer only takes effect when the splash next runs a frame, and the splash then sets the
    // flag back to 0 so that one success counts once.
    nativeUnzipCallBack(true);
    harness.step();  // the splash sees the flag
    EXPECT_EQ(zipFlag.load(), 0);
    // The splash stays a moment after the success: still there at 0.15 s, gone by 0.25 s.
    harness.advance(0.15f);
    EXPECT_NE(screenIfRunning<testSplash>(), nullptr);
    harness.advance(0.1f);
    EXPECT_NE(screenIfRunning<MainScreen>(), nullptr);
}

TEST_F(ShellFlow, ASuccessReportedBeforeTheSplashIsHonouredAtItsFirstFrame) {
    installRecordingHost(host, "");
    // Set after SetUp, which clears the flag, and before launch(), which runs the frame that reads
    // it.
    zipFlag = 1;
    launch();  // one frame: the splash's first
    EXPECT_EQ(zipFlag.load(), 0);
    // Far below the 1.5 s at which unpacking is requested, so the title can only come from the
    // early success.
    harness.advance(0.2f);
    EXPECT_NE(screenIfRunning<MainScreen>(), nullptr);
}

TEST_F(ShellFlow, AFailedUnpackingIsOfferedAgainOnATap) {
    installRecordingHost(host, "");
    launch();
    harness.advance(1.6f);
    ASSERT_EQ(host.passwords.size(), 1u);
    nativeUnzipCallBack(false);
    harness.step();
    // The pointer is used only until the second answer below, while the splash is still the
    // running screen.
    auto* splash = &runningScreen<testSplash>();
    auto hasText = [&](const std::string& text) {
        for (engine::Node* child : splash->getChildren())
            if (auto* label = dynamic_cast<engine::Label*>(child); label && label->getString() == text) return true;
        return false;
    };
    EXPECT_TRUE(hasText(testSplash::kRetryText));
    // Twice the first 1.5 s wait, so a request repeated by the same timer would show up here.
    harness.advance(3);
    EXPECT_EQ(host.passwords.size(), 1u);  // no retry without a tap
    harness.tap(engine::Vec2(300, 300));
    EXPECT_EQ(host.passwords.size(), 2u);
    EXPECT_TRUE(hasText(testSplash::kLoadingText));
    nativeUnzipCallBack(true);
    harness.advance(0.3f);
    EXPECT_NE(screenIfRunning<MainScreen>(), nullptr);
}

TEST_F(ShellFlow, TouchesOnTheSplashAndTheLoadingScreenChangeNothing) {
    installRecordingHost(host, "");
    launch();
    // Five taps across the window, at x = 100, 250, 400, 550 and 700.
    for (int i = 0; i < 5; ++i) harness.tap(engine::Vec2(100.f + 150 * i, 300));
    EXPECT_NE(screenIfRunning<testSplash>(), nullptr);

    engine::Director::getInstance()->replaceScene(LoadingScreen::createScene());
    harness.step();
    ASSERT_NE(screenIfRunning<LoadingScreen>(), nullptr);
    // Shows that touches are being delivered, so the taps below are ignored by the screen and not
    // held back by the dispatcher.
    EXPECT_TRUE(engine::Director::getInstance()->getEventDispatcher()->isEnabled());
    for (int i = 0; i < 5; ++i) harness.tap(engine::Vec2(100.f + 150 * i, 300));
    // 1.5 s after it appeared (the taps took 10 frames) the park fades in through white (0.5 s).
    harness.advance(1.5f - 15 * Harness::kFrame);
    // 10 frames of taps plus 1.5 s less 15 frames is about five frames short of the change.
    EXPECT_NE(screenIfRunning<LoadingScreen>(), nullptr);
    // Brings the total to about 2.1 s and five frames, past the 1.5 s wait and the 0.5 s fade.
    harness.advance(0.6f + 10 * Harness::kFrame);
    EXPECT_NE(screenIfRunning<PlayArea>(), nullptr);
}

struct WindowCase {
    engine::Size window;
    float x, y;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// WindowCase.
void PrintTo(const WindowCase& c, std::ostream* out) { *out << testing_support::windowName(c.window); }

class DesignFactors : public ::testing::TestWithParam<WindowCase> {};

TEST_P(DesignFactors, FollowTheWindowShape) {
    Harness harness(GetParam().window);
    EXPECT_FLOAT_EQ(Xfactor(), GetParam().x);
    EXPECT_FLOAT_EQ(Yfactor(), GetParam().y);
    // For 1280 x 800 this is (1.25 + 1.0417) / 2, about 1.1458.
    EXPECT_FLOAT_EQ(meanFactor(), (GetParam().x + GetParam().y) / 2);
}

// Wide windows are measured against 1024 x 768 and tall ones against 768 x 1024, so 600 x 800
// gives 0.78125 both ways; the square window divides both sides by 1024.
INSTANTIATE_TEST_SUITE_P(Windows, DesignFactors,
                         ::testing::Values(WindowCase{{1024, 768}, 1, 1}, WindowCase{{1280, 800}, 1.25f, 800.f / 768},
                                           WindowCase{{768, 1024}, 1, 1},
                                           WindowCase{{600, 800}, 600.f / 768, 800.f / 1024},
                                           WindowCase{{800, 800}, 800.f / 1024, 800.f / 1024}),
                         [](const auto& info) { return testing_support::windowName(info.param.window); });

}  // namespace
