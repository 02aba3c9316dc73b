// The game's bridge on the desktop host: NativeInterface reaches the desktop's host methods
// through the in-process glue, and the host's answers arrive in the game's callbacks.
// ctest-labels: threads

#include "Globals.h"
#include "engine/platform/Device.h"
#include "platform/NativeInterface.h"
#include "support/common/TempDir.h"
#include "tests/host/desktop/DesktopTestSupport.h"

namespace {

using desktop_testing::ArchiveEntry;
using desktop_testing::ScopedEnvironment;
using desktop_testing::writeArchive;

// The picture test compares this text exactly with the recorded box, so the wording here and in
// the game must change together.
const char* const kImageProblem = "There is some problem in downloading the Image. Please try after some time.";

// Runs the real desktop host against folders inside one temporary directory and records each
// message box instead of showing it. The zip flags are globals that outlive a test, so they are
// cleared on both sides of it.
class GameOnDesktopHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        zipFlag = 0;
        zipFailedFlag = 0;
        engine::Device::Observer observer;
        // The lambda holds this fixture's address, which is why TearDown puts an empty observer
        // back before the fixture is destroyed.
        observer.messageBox = [this](const std::string& message, const std::string& title) {
            boxes.emplace_back(message, title);
        };
        engine::Device::setObserver(observer);
    }
    void TearDown() override {
        // The host stops first, so that a late answer can't reach the observer or set a flag after
        // they have been reset.
        desktop::shutdownDesktopHost();
        engine::Device::setObserver({});
        zipFlag = 0;
        zipFailedFlag = 0;
    }

    void startHost(const std::string& archive = {}) {
        desktop::installDesktopHost({nativeUnzipCallBack, nativeImageDownloaded, archive, root.file("writable")});
    }

    // Declared before the three variables below because their initialisers call root.file();
    // members are built in order of declaration.
    testing_support::TempDir root;
    ScopedEnvironment cacheHome{"XDG_CACHE_HOME", root.file("cache")};
    ScopedEnvironment home{"HOME", root.file("home")};
    ScopedEnvironment config{"XDG_CONFIG_HOME", root.file("home/.config")};
    std::vector<std::pair<std::string, std::string>> boxes;
};

TEST_F(GameOnDesktopHostTest, TheUnpackingReportSetsTheFlagTheSplashWatches) {
    struct Case {
        const char* what;
        const char* archivePassword;
        int zipFlag;
        int zipFailedFlag;
    } cases[] = {
        {"the game's archive", VERDALO_ARCHIVE_PASSWORD, 1, 0},
        {"an archive under another password", "another-password", 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        zipFlag = 0;
        zipFailedFlag = 0;
        std::string archive = root.file(std::string(c.what) + ".zip");
        writeArchive(archive, {{"Resources/title.png", "title picture"}}, c.archivePassword);
        startHost(archive);

        NativeInterface::unzipResources(VERDALO_ARCHIVE_PASSWORD);
        // The flags are read straight after this call with no other wait, so the test relies on
        // the shutdown letting the unpacking report arrive.
        desktop::shutdownDesktopHost();

        EXPECT_EQ(zipFlag.load(), c.zipFlag);
        EXPECT_EQ(zipFailedFlag.load(), c.zipFailedFlag);
    }
    // The loop left no host running. Both cases share one cache folder, so finding the picture
    // also shows that the failed second unpacking left the first one's files in place.
    startHost();
    EXPECT_EQ(NativeInterface::getCashPath(), root.file("cache") + "/verdalo");
    EXPECT_EQ(desktop_testing::readFile(NativeInterface::getCashPath() + "/Resources/title.png"), "title picture");
}

TEST_F(GameOnDesktopHostTest, OnlyAFailedPictureCopyShowsTheMessageBox) {
    startHost();
    // True even with no picture to copy: the outcome comes separately, through
    // takeGalleryAnswer().
    EXPECT_TRUE(NativeInterface::SaveImageToGallery("my_image.jpg", "fox"));
    using Box = std::pair<std::string, std::string>;
    EXPECT_EQ(boxes, (std::vector<Box>{{kImageProblem, ""}})) << "no picture to copy";
    EXPECT_EQ(takeGalleryAnswer(), GalleryAnswer::Failed);
    EXPECT_EQ(takeGalleryAnswer(), GalleryAnswer::Awaited) << "an answer is taken once";

    desktop_testing::writeFile(root.file("writable/my_image.jpg"), "the park");
    EXPECT_TRUE(NativeInterface::SaveImageToGallery("my_image.jpg", "fox"));
    EXPECT_EQ(takeGalleryAnswer(), GalleryAnswer::Copied);
    // Still the one box from the failed copy; the successful one adds none.
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_EQ(desktop_testing::filesBelow(root.file("home/Pictures/Verdalo")).size(), 1u);
}

}  // namespace
