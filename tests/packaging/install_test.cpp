// `cmake --install` of this build tree into a temporary prefix: the files land where a
// distribution expects them, the menu entry, the metainfo and the manual page pass their
// validators as installed, and the installed game, started from the prefix alone, unpacks its
// archive, reaches the title screen on the offscreen display and plays the help video through
// its installed video module.

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/image/Image.h"
#include "host/desktop/CommandLine.h"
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

const std::string kId = VERDALO_APP_ID;
const fs::path kBinary = fs::path(VERDALO_INSTALL_BINDIR) / "verdalo";
const fs::path kData = VERDALO_INSTALL_DATADIR;
const fs::path kEntry = "share/applications/" + kId + ".desktop";
const fs::path kMetainfo = "share/metainfo/" + kId + ".metainfo.xml";
const fs::path kManual = fs::path(VERDALO_INSTALL_MANDIR) / "man6/verdalo.6.gz";
const fs::path kVideoModule = fs::path(VERDALO_INSTALL_MODULEDIR) / VERDALO_VIDEO_MODULE_NAME;

bool onPath(const std::string& program) {
    std::string ignored;
    return desktop::runProgramForOutput({"sh", "-c", "command -v \"$0\"", program}, ignored);
}

// Runs a program with its standard error joined to its output; false when it failed.
bool runJoined(const std::vector<std::string>& argv, std::string& output) {
    std::vector<std::string> shell = {"sh", "-c", "exec \"$0\" \"$@\" 2>&1"};
    shell.insert(shell.end(), argv.begin(), argv.end());
    return desktop::runProgramForOutput(shell, output);
}

TEST_F(Installed, PutsEveryFileWhereADistributionLooks) {
    for (const fs::path& file : {kBinary, kData / "resources.zip", kData / "Bundle/SplashAndroid-01.png",
                                 kData / "Bundle/SplashAndroid-02.png", kEntry, kMetainfo, kManual, kVideoModule})
        EXPECT_TRUE(fs::is_regular_file(prefix() / file)) << file;
    const fs::perms binary = fs::status(prefix() / kBinary).permissions();
    EXPECT_NE(binary & fs::perms::others_exec, fs::perms::none);

    const std::string entry = readFile((prefix() / kEntry).string());
    EXPECT_EQ(entry.rfind("[Desktop Entry]\n", 0), 0u);
    for (const std::string& line : std::vector<std::string>{
             "\nType=Application\n", "\nName=Verdalo\n", "\nExec=verdalo\n", "\nIcon=" + kId + "\n",
             "\nCategories=Game;KidsGame;\n", "\nComment=", "\nStartupWMClass=verdalo\n"})
        EXPECT_NE(entry.find(line), std::string::npos) << line;

    // Every language's catalogue where gettext programs keep theirs, and the menu entry in it.
    std::ifstream linguas(VERDALO_SOURCE_DIR "/po/LINGUAS");
    int languages = 0;
    for (std::string code; std::getline(linguas, code);) {
        if (code.empty() || code[0] == '#') continue;
        ++languages;
        EXPECT_TRUE(fs::is_regular_file(prefix() / "share/locale" / code / "LC_MESSAGES/verdalo.mo")) << code;
        EXPECT_NE(entry.find("\nGenericName[" + code + "]="), std::string::npos) << code;
        EXPECT_NE(entry.find("\nComment[" + code + "]="), std::string::npos) << code;
        EXPECT_NE(entry.find("\nKeywords[" + code + "]="), std::string::npos) << code;
    }
    EXPECT_GE(languages, 7);
    EXPECT_NE(entry.find("\nGenericName[fr]=Jeu de décoration de parc\n"), std::string::npos);

    for (int size : {48, 128, 256}) {
        const std::string side = std::to_string(size);
        const engine::Image icon = engine::loadImageFile(
            (prefix() / ("share/icons/hicolor/" + side + "x" + side + "/apps/" + kId + ".png")).string());
        EXPECT_EQ(icon.width, size);
        EXPECT_EQ(icon.height, size);
    }
}

TEST_F(Installed, MenuEntryAndMetainfoPassTheirValidators) {
    struct Case {
        const char* validator;
        std::vector<std::string> argv;
    } cases[] = {
        {"desktop-file-validate", {"desktop-file-validate", (prefix() / kEntry).string()}},
        {"appstreamcli", {"appstreamcli", "validate", "--no-net", (prefix() / kMetainfo).string()}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.validator);
        if (!onPath(c.validator))
            GTEST_SKIP() << c.validator << " is not installed (scripts/bootstrap test installs it)";
        std::string output;
        EXPECT_TRUE(runJoined(c.argv, output)) << output;
        // appstreamcli closes with a line of praise; any other line is an error, a warning or a hint.
        std::istringstream lines(output);
        for (std::string line; std::getline(lines, line);) {
            EXPECT_TRUE(line.empty() || line.find("Validation was successful") != std::string::npos) << line;
        }
    }
    const std::string metainfo = readFile((prefix() / kMetainfo).string());
    for (const std::string& part : std::vector<std::string>{
             "<id>" + kId + "</id>", "<launchable type=\"desktop-id\">" + kId + ".desktop</launchable>",
             std::string("<binary>verdalo</binary>"), std::string("<content_rating type=\"oars-1.1\">"),
             std::string("<release version=\"") + VERDALO_VERSION_FOR_TESTS + "\"",
             std::string("<summary xml:lang=\"de\">Schmücke einen Park"), std::string("<p xml:lang=\"ja\">")})
        EXPECT_NE(metainfo.find(part), std::string::npos) << part;
}

// The manual page renders without a warning and documents every option the game takes.
TEST_F(Installed, ManualPageRendersAndNamesEveryOption) {
    if (!onPath("man")) GTEST_SKIP() << "man is not installed (scripts/bootstrap test installs man-db)";
    const std::string page = (prefix() / kManual).string();
    std::string warnings;
    ASSERT_TRUE(desktop::runProgramForOutput(
        {"sh", "-c", "LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z \"$0\" 2>&1 >/dev/null", page},
        warnings));
    EXPECT_EQ(warnings, "");

    std::string text;
    ASSERT_TRUE(desktop::runProgramForOutput(
        {"sh", "-c", "LC_ALL=C.UTF-8 MANWIDTH=200 MAN_KEEP_FORMATTING= man -l \"$0\" | col -b", page}, text));
    for (const char* section : {"\nNAME\n", "\nSYNOPSIS\n", "\nOPTIONS\n", "\nKEYS\n", "\nCHILD LOCK\n", "\nSCRIPTS\n",
                                "\nFILES\n", "\nENVIRONMENT\n", "\nPRIVACY\n"})
        EXPECT_NE(text.find(section), std::string::npos) << section;
    // Every "--word" of the usage text.
    const std::string usage = desktop::usageText();
    std::set<std::string> options;
    for (size_t at = usage.find("--"); at != std::string::npos; at = usage.find("--", at + 2)) {
        size_t end = at + 2;
        while (end < usage.size() && std::islower(static_cast<unsigned char>(usage[end]))) ++end;
        if (end > at + 2) options.insert(usage.substr(at, end - at));
    }
    EXPECT_GE(options.size(), 8u) << usage;
    // An option is described where a paragraph of OPTIONS starts with it.
    for (const std::string& option : options) {
        const std::string paragraph = "\n       " + option;
        size_t at = text.find(paragraph);
        while (at != std::string::npos && std::islower(static_cast<unsigned char>(text[at + paragraph.size()])))
            at = text.find(paragraph, at + 1);
        EXPECT_NE(at, std::string::npos) << option << " is not described";
    }
}

// The installed copy has no icons/ folder beside it: its window takes the theme's icon.
TEST_F(Installed, WindowTakesTheIconOfTheTheme) {
    const fs::path home = fs::path(folder->path()) / "icon-home";
    fs::create_directories(home);
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CACHE_HOME", (home / ".cache").c_str(), 1);
    const char* sanitizer = std::getenv("ASAN_OPTIONS");
    setenv("ASAN_OPTIONS", (std::string(sanitizer ? sanitizer : "") + ":detect_leaks=0").c_str(), 1);
    std::string output;
    EXPECT_TRUE(runJoined({(prefix() / kBinary).string(), "--offscreen", "--frames", "2"}, output)) << output;
    const fs::path icon = prefix() / "share/icons/hicolor/128x128/apps" / (kId + ".png");
    EXPECT_NE(output.find("Window icon: " + icon.lexically_normal().string() + "\n"), std::string::npos) << output;
}

TEST_F(Installed, RunsFromThePrefixToTheTitleScreenAndPlaysTheHelpVideo) {
    // A home of its own, and a working folder away from the build tree: all the game can reach is
    // what the prefix holds.
    const fs::path home = fs::path(folder->path()) / "home", work = fs::path(folder->path()) / "work";
    fs::create_directories(home);
    fs::create_directories(work);
    const fs::path shot = work / "title.png", script = work / "title.txt", log = work / "game.log";
    // Real-time frames, as a player's start: the archive is unpacked on the host's thread while
    // the splash shows, then the title is built and its buttons drop in.
    writeFile(script.string(), "until 600 Analytics: screen \"VERDALO : MainScreen\"\nwait 2.5\nshot " + shot.string() +
                                   "\nwait 0.5\ntap 671 539\nuntil 60 videoEventCallback: PLAYING\nquit\n");
    // Under the address sanitizer the game's exit unloads Mesa's driver before the leak check, so
    // what the driver keeps can no longer be told from our own allocations; the in-process suites
    // check our leaks, this run checks the installed layout.
    const char* sanitizer = std::getenv("ASAN_OPTIONS");
    const fs::path previous = fs::current_path();
    fs::current_path(work);
    const int status = testing_support::runProgram(
        {(prefix() / kBinary).string(), "--offscreen", "--frames", std::to_string(60 * 700), "--script",
         script.string()},
        testing_support::environmentWith(
            {{"HOME", home.string()},
             {"XDG_CACHE_HOME", (home / ".cache").string()},
             {"ASAN_OPTIONS", std::string(sanitizer ? sanitizer : "") + ":detect_leaks=0"}}),
        log.string());
    fs::current_path(previous);
    const std::string output = readFile(log.string());
    ASSERT_EQ(status, 0) << output;
    EXPECT_EQ(output.find("no log line with"), std::string::npos) << output;

    EXPECT_TRUE(fs::is_directory(home / ".cache/verdalo/Resources")) << "the archive was not unpacked";
    // The play button leads through the loading screen to the first visit's help video, decoded
    // by the module the prefix holds.
    EXPECT_EQ(output.find("VideoPlayer: cannot play"), std::string::npos) << output;
    EXPECT_NE(output.find("videoEventCallback: PLAYING"), std::string::npos) << output;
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
