// The splash over the real desktop host: a broken archive is offered again on a tap, and once the
// archive is good the tap leads on to the title screen.
// ctest-labels: threads

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "AppDelegate.h"
#include "DesktopHost.h"
#include "Globals.h"
#include "engine/hostglue/HostGlue.h"
#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "platform/NativeInterface.h"
#include "screens/MainScreen.h"
#include "screens/testSplash.h"
#include "support/Harness.h"
#include "support/Screens.h"

namespace fs = std::filesystem;
using testing_support::Harness;

namespace {

using testing_support::screenIfRunning;

const fs::path kGoodArchive = VERDALO_BUILD_DIR "/resources.zip";

bool splashSays(const std::string& text) {
    auto* splash = screenIfRunning<testSplash>();
    if (!splash) return false;
    for (engine::Node* child : splash->getChildren())
        if (auto* label = dynamic_cast<engine::Label*>(child); label && label->getString() == text) return true;
    return false;
}

// Steps frames until the condition holds. The archive is unpacked on a real worker thread, so the
// bound is wall-clock time (generous: a sanitized build on a busy machine is slow), not frames.
template <typename Condition>
bool stepUntil(Harness& harness, Condition condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(3);
    while (std::chrono::steady_clock::now() < deadline) {
        if (condition()) return true;
        harness.step();
    }
    return condition();
}

struct BrokenArchive {
    const char* name;
    void (*make)(const fs::path& archive);
};

void PrintTo(const BrokenArchive& archive, std::ostream* out) { *out << archive.name; }

void truncated(const fs::path& archive) {
    fs::copy_file(kGoodArchive, archive);
    fs::resize_file(archive, fs::file_size(archive) / 2);
}

void notAnArchive(const fs::path& archive) { std::ofstream(archive) << "this is not a zip archive"; }

void missing(const fs::path&) {}

class SplashOverDesktopHost : public ::testing::TestWithParam<BrokenArchive> {
protected:
    Harness harness;

    void SetUp() override {
        harness.drawOneFrameIn(Harness::kScreenTestDrawing);
        zipFlag = 0;
        zipFailedFlag = 0;
    }
    void TearDown() override {
        desktop::shutdownDesktopHost();
        destroyApplication();
        engine::HostGlue::setInstance(nullptr);
        zipFlag = 0;
        zipFailedFlag = 0;
    }
};

TEST_P(SplashOverDesktopHost, ABrokenArchiveIsOfferedAgainAndAGoodOneLeadsToTheTitle) {
    const fs::path archive = harness.home().file("resources.zip");
    GetParam().make(archive);
    desktop::DesktopHostSettings host;
    host.unzipFinished = nativeUnzipCallBack;
    host.imageDownloaded = nativeImageDownloaded;
    host.archivePath = archive.string();
    desktop::installDesktopHost(host);

    AppDelegate* app = createApplication();
    ASSERT_TRUE(app->applicationDidFinishLaunching());
    ASSERT_TRUE(stepUntil(harness, [] { return splashSays(testSplash::kRetryText); })) << GetParam().name;
    EXPECT_NE(screenIfRunning<testSplash>(), nullptr);
    EXPECT_FALSE(fs::exists(harness.home().file("cache/verdalo/.verdalo-archive")));

    // The grown-up fixes the files; a tap tries again.
    fs::remove(archive);
    fs::copy_file(kGoodArchive, archive);
    harness.tap(engine::Vec2(400, 300));
    EXPECT_TRUE(splashSays(testSplash::kLoadingText));
    ASSERT_TRUE(stepUntil(harness, [] { return screenIfRunning<MainScreen>() != nullptr; }));
    EXPECT_TRUE(fs::exists(harness.home().file("cache/verdalo/Resources/title.png")));
}

INSTANTIATE_TEST_SUITE_P(Archives, SplashOverDesktopHost,
                         ::testing::Values(BrokenArchive{"truncated", truncated},
                                           BrokenArchive{"not_an_archive", notAnArchive},
                                           BrokenArchive{"missing", missing}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
