// `cmake --install` of this build tree into a temporary prefix: the files land where Debian
// expects them, and the installed game, started from the prefix alone, unpacks its archive and
// reaches the title screen on the offscreen display.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/image/Image.h"
#include "host/desktop/Process.h"
#include "support/common/ChildProcess.h"
#include "support/common/Files.h"
#include "support/common/TempDir.h"

namespace {

using testing_support::readFile;
using testing_support::writeFile;
namespace fs = std::filesystem;

class Installed : public testing::Test {
protected:
    static void SetUpTestSuite() {
        folder = std::make_unique<testing_support::TempDir>();
        installed = desktop::runProgramForOutput(
            {VERDALO_CMAKE_COMMAND, "--install", VERDALO_BUILD_DIR, "--prefix", prefix().string()}, installOutput);
    }
    static void TearDownTestSuite() { folder.reset(); }

    void SetUp() override { ASSERT_TRUE(installed) << "cmake --install failed:\n" << installOutput; }

    static fs::path prefix() { return fs::path(folder->path()) / "prefix"; }

    static std::unique_ptr<testing_support::TempDir> folder;
    static bool installed;
    static std::string installOutput;
};

std::unique_ptr<testing_support::TempDir> Installed::folder;
bool Installed::installed = false;
std::string Installed::installOutput;

TEST_F(Installed, PutsEveryFileWhereDebianLooks) {
    for (const char* file : {"bin/verdalo", "share/verdalo/resources.zip", "share/verdalo/Bundle/SplashAndroid-01.png",
                             "share/verdalo/Bundle/SplashAndroid-02.png", "share/applications/verdalo.desktop"})
        EXPECT_TRUE(fs::is_regular_file(prefix() / file)) << file;
    const fs::perms binary = fs::status(prefix() / "bin/verdalo").permissions();
    EXPECT_NE(binary & fs::perms::others_exec, fs::perms::none);

    const std::string entry = readFile(prefix() / "share/applications/verdalo.desktop");
    EXPECT_EQ(entry.rfind("[Desktop Entry]\n", 0), 0u);
    for (const char* line : {"\nType=Application\n", "\nName=Verdalo\n", "\nExec=verdalo\n", "\nIcon=verdalo\n",
                             "\nCategories=Game;KidsGame;\n", "\nComment="})
        EXPECT_NE(entry.find(line), std::string::npos) << line;

    for (int size : {48, 128, 256}) {
        const std::string side = std::to_string(size);
        const engine::Image icon =
            engine::loadImageFile((prefix() / ("share/icons/hicolor/" + side + "x" + side + "/apps/verdalo.png")).string());
        EXPECT_EQ(icon.width, size);
        EXPECT_EQ(icon.height, size);
    }
}

TEST_F(Installed, RunsFromThePrefixToTheTitleScreen) {
    // A home of its own, and a working folder away from the build tree: all the game can reach is
    // what the prefix holds.
    const fs::path home = fs::path(folder->path()) / "home", work = fs::path(folder->path()) / "work";
    fs::create_directories(home);
    fs::create_directories(work);
    const fs::path shot = work / "title.png", script = work / "title.txt", log = work / "game.log";
    // Real-time frames, as a player's start: the archive is unpacked on the host's thread while
    // the splash shows, then the title is built and its buttons drop in.
    writeFile(script.string(), "until 600 Analytics: screen \"VERDALO : MainScreen\"\nwait 2.5\nshot " +
                                   shot.string() + "\nquit\n");
    // Under the address sanitizer the game's exit unloads Mesa's driver before the leak check, so
    // what the driver keeps can no longer be told from our own allocations; the in-process suites
    // check our leaks, this run checks the installed layout.
    const char* sanitizer = std::getenv("ASAN_OPTIONS");
    const fs::path previous = fs::current_path();
    fs::current_path(work);
    const int status = testing_support::runProgram(
        {(prefix() / "bin/verdalo").string(), "--offscreen", "--frames", std::to_string(60 * 700), "--script",
         script.string()},
        testing_support::environmentWith({{"HOME", home.string()},
                                          {"XDG_CACHE_HOME", (home / ".cache").string()},
                                          {"ASAN_OPTIONS", std::string(sanitizer ? sanitizer : "") + ":detect_leaks=0"}}),
        log.string());
    fs::current_path(previous);
    const std::string output = readFile(log.string());
    ASSERT_EQ(status, 0) << output;
    EXPECT_EQ(output.find("no log line with"), std::string::npos) << output;

    EXPECT_TRUE(fs::is_directory(home / ".cache/verdalo/Resources")) << "the archive was not unpacked";
    const engine::Image title = engine::loadImageFile(shot.string());
    ASSERT_EQ(title.width, 1024);
    ASSERT_EQ(title.height, 768);
    // The title's sky (the splash before it is a pale green): points above the word and the hills.
    for (auto [x, y] : {std::pair{512, 10}, std::pair{600, 360}}) {
        const uint8_t* pixel = &title.rgba[(size_t(y) * size_t(title.width) + size_t(x)) * 4];
        EXPECT_TRUE(pixel[2] > 220 && pixel[0] < 160) << "at " << x << ", " << y;
    }
}

}  // namespace
