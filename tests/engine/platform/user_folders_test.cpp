// The user's home, cache, data and pictures folders, resolved in one place for the engine and the
// desktop host from HOME, the XDG variables and user-dirs.dirs.

#include "engine/platform/UserFolders.h"

#include <pwd.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "engine/platform/FileUtils.h"
#include "support/common/LogCapture.h"
#include "support/common/ScopedEnvironment.h"
#include "support/common/TempDir.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ScopedEnvironment;

// Checks the folder functions by setting environment variables, writing small user-dirs.dirs files
// and comparing the returned paths with literal expectations. Two of the three tests run a table
// of cases, each row setting its variables through scoped objects that end with the row. The home
// and the XDG folders they use lie below a temporary folder owned by the fixture, while the
// running user's passwd entry gives the expected home when HOME is unset or unusable. The
// fixture's log capture shows whether a rejected HOME was reported.
std::string passwdHome() { return getpwuid(getuid())->pw_dir; }

class UserFoldersTest : public ::testing::Test {
protected:
    // An instance made under one test's HOME would otherwise live on into the next test, whose
    // temporary folder is a different one.
    void TearDown() override { engine::FileUtils::destroyInstance(); }

    testing_support::TempDir temp;
    // Must stay declared after temp: members are initialised in order of declaration, and this one
    // calls temp.
    const std::string home = temp.file("home");
    testing_support::LogCapture log;
};

TEST_F(UserFoldersTest, FollowHomeAndTheXdgBaseDirectories) {
    struct Case {
        const char* what;
        // nullopt leaves a variable unset and an empty string sets it to nothing. For HOME the two
        // differ: both lead to the passwd home, but only the empty one is logged.
        std::optional<std::string> home, cache, data, config;
        std::string expectedHome;
        const char *expectedCache, *expectedData;  // "~/…" below the expected home, "@/…" below the temporary folder
        const char* logged;                        // the one line about HOME, or nullptr for none
    } cases[] = {
        {"an absolute HOME and no XDG variables", home, std::nullopt, std::nullopt, std::nullopt, home,
         "~/.cache/verdalo", "~/.local/share/verdalo", nullptr},
        {"a HOME with a trailing slash", home + "/", std::nullopt, std::nullopt, std::nullopt, home, "~/.cache/verdalo",
         "~/.local/share/verdalo", nullptr},
        {"absolute XDG folders", home, temp.file("cache"), temp.file("data"), temp.file("config"), home,
         "@/cache/verdalo", "@/data/verdalo", nullptr},
        {"empty XDG variables", home, std::string(), std::string(), std::string(), home, "~/.cache/verdalo",
         "~/.local/share/verdalo", nullptr},
        {"relative XDG variables", home, std::string("cache"), std::string("./data"), std::string("config"), home,
         "~/.cache/verdalo", "~/.local/share/verdalo", nullptr},
        {"no HOME", std::nullopt, std::nullopt, std::nullopt, std::nullopt, passwdHome(), "~/.cache/verdalo",
         "~/.local/share/verdalo", nullptr},
        {"an empty HOME", std::string(), std::nullopt, std::nullopt, std::nullopt, passwdHome(), "~/.cache/verdalo",
         "~/.local/share/verdalo", "HOME \"\" is not an absolute path; using "},
        {"a relative HOME", std::string("relative/home"), std::nullopt, std::nullopt, std::nullopt, passwdHome(),
         "~/.cache/verdalo", "~/.local/share/verdalo", "HOME \"relative/home\" is not an absolute path; using "},
        {"a relative HOME and absolute XDG folders", std::string("."), temp.file("cache"), temp.file("data"),
         std::nullopt, passwdHome(), "@/cache/verdalo", "@/data/verdalo", "HOME \".\" is not an absolute path; using "},
    };
    // Cuts off just the mark and keeps the slash: "~/.cache/verdalo" under the home /h becomes
    // /h/.cache/verdalo, and "@/data/verdalo" becomes the temporary folder's path plus
    // /data/verdalo.
    auto expand = [&](const std::string& pattern, const std::string& expectedHome) {
        if (pattern[0] == '~') return expectedHome + pattern.substr(1);
        return temp.path() + pattern.substr(1);
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The captured lines are compared as a whole below, so a line from an earlier row would
        // fail this one.
        log.clear();
        // All four variables are set or unset in each row, so settings of the account running the
        // tests cannot shift the results.
        ScopedEnvironment homeVariable{"HOME", c.home}, cacheVariable{"XDG_CACHE_HOME", c.cache},
            dataVariable{"XDG_DATA_HOME", c.data}, configVariable{"XDG_CONFIG_HOME", c.config};

        EXPECT_EQ(engine::homeFolder(), c.expectedHome);
        EXPECT_EQ(engine::cacheFolder(), expand(c.expectedCache, c.expectedHome));
        EXPECT_EQ(engine::dataFolder(), expand(c.expectedData, c.expectedHome));
        EXPECT_EQ(engine::picturesFolder(), c.expectedHome + "/Pictures");
        if (c.logged) {
            // Four folders are asked for above and each expectation lies below the same home, yet
            // the whole log must be this single line, ending in the home used instead.
            EXPECT_EQ(log.lines(), std::vector<std::string>{c.logged + passwdHome()})
                << "one line, however often asked";
        } else {
            // The streamed message is evaluated only when the check fails, so front() is not
            // called on an empty list.
            EXPECT_TRUE(log.lines().empty()) << log.lines().front();
        }
    }
}

// The store and the unpacked files, once under a relative HOME's working folder and the passwd
// home respectively, now land under the same home.
TEST_F(UserFoldersTest, TheWritableFolderIsTheDataFolder) {
    // XDG_DATA_HOME is unset so that the data folder has to come from HOME.
    ScopedEnvironment homeVariable{"HOME", home}, dataVariable{"XDG_DATA_HOME", std::nullopt};
    // The writable path ends in a slash, unlike the result of dataFolder(), so file names can be
    // appended directly.
    EXPECT_EQ(engine::FileUtils::getInstance()->getWritablePath(), home + "/.local/share/verdalo/");
    EXPECT_TRUE(fs::is_directory(home + "/.local/share/verdalo"));
}

// A row either names a usable folder, absolute or starting with $HOME/, or must fall back to
// Pictures below the home.
TEST_F(UserFoldersTest, PicturesFolderIsTheOneUserDirsNames) {
    struct Case {
        const char* what;
        std::optional<std::string> userDirs;  // the file's text; nullopt: no file
        std::string expected;
    } cases[] = {
        {"no user-dirs.dirs", std::nullopt, home + "/Pictures"},
        {"a folder below the home", "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", home + "/Bilder"},
        {"an absolute folder", "XDG_PICTURES_DIR=\"" + temp.file("shared pictures") + "/\"\n",
         temp.file("shared pictures")},
        {"as xdg-user-dirs-update writes it",
         "# This file is written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
         "XDG_PICTURES_DIR=\"$HOME/Images\"\nXDG_VIDEOS_DIR=\"$HOME/Videos\"\n",
         home + "/Images"},
        {"the last of two lines", "XDG_PICTURES_DIR=\"$HOME/Old\"\nXDG_PICTURES_DIR=\"$HOME/New\"\n", home + "/New"},
        {"a folder turned off (the home itself)", "XDG_PICTURES_DIR=\"$HOME/\"\n", home + "/Pictures"},
        {"a relative folder", "XDG_PICTURES_DIR=\"Pictures/mine\"\n", home + "/Pictures"},
        {"no quotes", "XDG_PICTURES_DIR=$HOME/Bilder\n", home + "/Pictures"},
        {"another variable than HOME", "XDG_PICTURES_DIR=\"$HOMEWORK/Bilder\"\n", home + "/Pictures"},
        {"only other folders", "XDG_MUSIC_DIR=\"$HOME/Music\"\n", home + "/Pictures"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Takes the previous row's user-dirs.dirs away with the folder, so each row sees its own
        // text or no file.
        fs::remove_all(home);
        fs::create_directories(home + "/.config");
        // The stream is a temporary that is destroyed at the end of this statement, which flushes
        // and closes the file before picturesFolder() reads it.
        if (c.userDirs) std::ofstream(home + "/.config/user-dirs.dirs") << *c.userDirs;
        ScopedEnvironment homeVariable{"HOME", home}, configVariable{"XDG_CONFIG_HOME", std::nullopt};
        EXPECT_EQ(engine::picturesFolder(), c.expected);
    }

    // XDG_CONFIG_HOME says where user-dirs.dirs is, when absolute.
    fs::create_directories(temp.file("config"));
    // The two files name different folders, so the result tells which of them was read: Fotos for
    // the one in XDG_CONFIG_HOME, Bilder for the one below the home.
    std::ofstream(temp.file("config/user-dirs.dirs")) << "XDG_PICTURES_DIR=\"$HOME/Fotos\"\n";
    std::ofstream(home + "/.config/user-dirs.dirs") << "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n";
    ScopedEnvironment homeVariable{"HOME", home};
    for (auto [config, expected] :
         {std::pair{temp.file("config"), "/Fotos"}, std::pair{std::string("config"), "/Bilder"}}) {
        SCOPED_TRACE(config);
        // The second value, "config", is relative and so is passed over in favour of .config below
        // the home.
        ScopedEnvironment configVariable{"XDG_CONFIG_HOME", config};
        EXPECT_EQ(engine::picturesFolder(), home + expected);
    }
}

}  // namespace
