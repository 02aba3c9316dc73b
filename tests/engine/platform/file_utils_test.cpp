/*
 * Checks how a file name becomes a path, by search paths in order and then the bundle folder, how
 * content is read through that lookup, and where writable data goes. The paths live in one shared
 * FileUtils instance, which the fixture destroys after each test so that no setting reaches the
 * next. Files are created in a temporary folder, and the lookups are compared with full paths.
 */
#include "engine/platform/FileUtils.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "support/common/Files.h"
#include "support/common/LogCapture.h"
#include "support/common/TempDir.h"

namespace {

using testing_support::readFile;
using testing_support::writeFile;
using testing_support::folderEntries;
namespace fs = std::filesystem;
using engine::FileUtils;

class FileUtilsTest : public ::testing::Test {
protected:
    void TearDown() override { FileUtils::destroyInstance(); }
    // Fetched anew on each call, as the instance is created on demand and destroyed in TearDown.
    FileUtils& files() { return *FileUtils::getInstance(); }
    testing_support::TempDir temp;
};

// Search paths "first/" and "second" (no trailing slash), an empty entry, then the bundle.
TEST_F(FileUtilsTest, FindsTheFirstMatchInSearchOrderThenTheBundle) {
    // One path ends in a slash and the others do not; the expected results have exactly one slash
    // at the join either way.
    const std::string first = temp.file("first/"), second = temp.file("second"), bundle = temp.file("bundle");
    writeFile(first + "both.png", "first");
    writeFile(second + "/both.png", "second");
    writeFile(second + "/later.png", "second");
    writeFile(bundle + "/later.png", "bundle");
    writeFile(bundle + "/bundled.png", "bundle");
    writeFile(bundle + "/sub/deep.png", "bundle");
    // The empty entry must not match anything, yet getSearchPaths() has to return the list just as
    // it was set.
    files().setSearchPaths({first, "", second});
    files().setBundleDirectory(bundle);

    struct Case {
        const char* name;
        std::string expectedPath;
    } cases[] = {
        {"both.png", first + "both.png"},
        {"later.png", second + "/later.png"},
        {"bundled.png", bundle + "/bundled.png"},
        {"sub/deep.png", bundle + "/sub/deep.png"},
        {"nowhere.png", ""},
        {"sub", ""},  // a folder is not a file
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(files().fullPathForFilename(c.name), c.expectedPath);
        // Both calls must agree: a file exists exactly when its path is not empty.
        EXPECT_EQ(files().isFileExist(c.name), !c.expectedPath.empty());
    }
    EXPECT_EQ(files().getSearchPaths(), (std::vector<std::string>{first, "", second}));
    EXPECT_EQ(files().getBundleDirectory(), bundle);
}

TEST_F(FileUtilsTest, AbsoluteNamesAreUsedAsTheyAre) {
    writeFile(temp.file("here.txt"), "x");
    writeFile(temp.file("paths/only-in-paths.txt"), "x");
    files().setSearchPaths({temp.file("paths")});
    EXPECT_EQ(files().fullPathForFilename(temp.file("here.txt")), temp.file("here.txt"));
    // A missing absolute file gives an empty string and not the name passed in.
    EXPECT_EQ(files().fullPathForFilename(temp.file("gone.txt")), "");
    // An absolute name is not looked up below the search paths.
    EXPECT_EQ(files().fullPathForFilename("/only-in-paths.txt"), "");
}

// The game unpacks its archive while it runs: a lookup that failed before must find the file
// once it has appeared, and a changed list of paths is used at once.
TEST_F(FileUtilsTest, AFileThatAppearsLaterIsFound) {
    const std::string cache = temp.file("cache");
    files().setSearchPaths({cache});
    EXPECT_EQ(files().fullPathForFilename("title.png"), "");
    writeFile(cache + "/title.png", "unpacked");
    EXPECT_EQ(files().fullPathForFilename("title.png"), cache + "/title.png");

    writeFile(temp.file("other/title.png"), "other");
    // "title.png" still exists in the first folder, so a remembered result would give the old path
    // here.
    files().setSearchPaths({temp.file("other")});
    EXPECT_EQ(files().fullPathForFilename("title.png"), temp.file("other/title.png"));
}

TEST_F(FileUtilsTest, ReadsContentOrNothing) {
    // The length is given because the text holds a zero byte: without it the string would end
    // after "PNG", 3 bytes instead of 6. The last byte, 0xff, checks that the content is not
    // treated as text.
    const std::string bytes("PNG\0\x01\xff", 6);
    writeFile(temp.file("data.bin"), bytes);
    files().setSearchPaths({temp.path()});
    EXPECT_EQ(files().getDataFromFile("data.bin"), std::vector<uint8_t>(bytes.begin(), bytes.end()));
    EXPECT_EQ(files().getStringFromFile("data.bin"), bytes);
    // A missing file reads as empty, so from the content alone a caller cannot tell it from an
    // empty file.
    EXPECT_TRUE(files().getDataFromFile("missing.bin").empty());
    EXPECT_EQ(files().getStringFromFile("missing.bin"), "");
}

TEST_F(FileUtilsTest, WritablePathIsCreatedAndEndsInASlash) {
    const char* saved = std::getenv("XDG_DATA_HOME");
    // Copied because setenv may invalidate the pointer from getenv. After this `saved` serves just
    // to tell a variable that was set, perhaps to nothing, from one that was absent.
    std::string savedValue = saved ? saved : "";
    setenv("XDG_DATA_HOME", temp.file("xdg").c_str(), 1);
    EXPECT_EQ(files().getWritablePath(), temp.file("xdg/verdalo/"));
    EXPECT_TRUE(fs::is_directory(temp.file("xdg/verdalo")));
    if (saved)
        setenv("XDG_DATA_HOME", savedValue.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");

    // Neither "nested" nor "writable" has been created here, so both levels must be made, and the
    // missing slash is added.
    files().setWritablePath(temp.file("nested/writable"));
    EXPECT_EQ(files().getWritablePath(), temp.file("nested/writable/"));
    EXPECT_TRUE(fs::is_directory(temp.file("nested/writable")));
}

}  // namespace
