// The desktop host copies the park picture into the user's pictures folder, never replacing an
// earlier picture, and reports a failed copy through the game's callback.

#include "host/desktop/Gallery.h"
#include "engine/hostglue/HostGlue.h"
#include "support/common/LogCapture.h"
#include "support/common/TempDir.h"
#include "tests/host/desktop/DesktopTestSupport.h"

namespace {

using desktop_testing::filesBelow;
using desktop_testing::readFile;
using desktop_testing::ScopedEnvironment;
using desktop_testing::writeFile;
namespace fs = std::filesystem;

// 2024-03-05 14:15:16 UTC.
constexpr std::time_t kSavedAt = 1709648116;

// The expected file names spell out 14:15:16, which is kSavedAt in UTC, so the tests hold only
// while the process's time zone is UTC.
class GalleryCopyTest : public ::testing::Test {
protected:
    // The utc member is built before SetUp runs, so TZ is already set here; tzset makes the C
    // library take it up, whatever zone an earlier test left in effect.
    void SetUp() override { tzset(); }
    void TearDown() override { tzset(); }

    testing_support::TempDir root;
    ScopedEnvironment utc{"TZ", std::string("UTC")};
};

TEST_F(GalleryCopyTest, CopiesInTheSameSecondAreAllKept) {
    writeFile(root.file("first.jpg"), "first picture");
    writeFile(root.file("second.jpg"), "second picture");
    writeFile(root.file("third.jpg"), "third picture");

    // All three calls pass the same kSavedAt, so they compete for one name. The first gets it
    // bare, and the later ones count on from -2. Neither Pictures nor the Verdalo album exists
    // yet, so the first copy also has to create both.
    auto first = desktop::copyPictureToFolder(root.file("first.jpg"), root.file("Pictures"), kSavedAt);
    auto second = desktop::copyPictureToFolder(root.file("second.jpg"), root.file("Pictures"), kSavedAt);
    auto third = desktop::copyPictureToFolder(root.file("third.jpg"), root.file("Pictures"), kSavedAt);

    const std::string album = root.file("Pictures") + "/Verdalo/";
    EXPECT_EQ(first.path, album + "verdalo-20240305-141516.jpg");
    EXPECT_EQ(second.path, album + "verdalo-20240305-141516-2.jpg");
    EXPECT_EQ(third.path, album + "verdalo-20240305-141516-3.jpg");
    // The contents are read only after the third copy, so a later copy that replaced an earlier
    // picture would show here.
    EXPECT_EQ(readFile(first.path), "first picture");
    EXPECT_EQ(readFile(second.path), "second picture");
    EXPECT_EQ(readFile(third.path), "third picture");
    EXPECT_EQ(filesBelow(album).size(), 3u) << "a temporary file was left";
}

// Each child's pictures carry its animal; a name that is not an animal's kind of name (anything but
// lower-case letters) is refused before anything is written.
TEST_F(GalleryCopyTest, APictureCarriesTheChildsAnimalAndNoOtherName) {
    writeFile(root.file("park.jpg"), "the park");
    const std::string album = root.file("Pictures") + "/Verdalo/";
    struct Case {
        const char* child;
        // The name is written without the album's path; whether it is set also decides if success
        // is expected.
        const char* name;  // nullptr: refused
    } cases[] = {
        {"bear", "verdalo-bear-20240305-141516.jpg"},
        {"bear", "verdalo-bear-20240305-141516-2.jpg"},
        {"fox", "verdalo-fox-20240305-141516.jpg"},
        {"", "verdalo-20240305-141516.jpg"},
        {"../up", nullptr},
        {"Fox", nullptr},
        {"fox/cub", nullptr},
        {"averyveryverylongnamethatnoanimalhas", nullptr},
    };
    // The order of the rows matters, as the album is not emptied between them: the second bear
    // finds the first one's name taken and becomes -2, while the fox starts without a number
    // because its name differs. An empty child leaves the animal part out.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.child);
        const auto copy = desktop::copyPictureToFolder(root.file("park.jpg"), root.file("Pictures"), kSavedAt, c.child);
        EXPECT_EQ(copy.success, c.name != nullptr) << copy.reason;
        if (c.name) {
            EXPECT_EQ(copy.path, album + c.name);
        }
    }
    // The four are two bears, one fox and the picture without an animal; the refused rows add
    // nothing.
    EXPECT_EQ(filesBelow(album).size(), 4u);
    // Counting from the root also catches a file that a name such as "../up" would have placed
    // beside the album.
    EXPECT_EQ(filesBelow(root.path()).size(), 5u) << "nothing but the picture and the album's four";
}

// Whatever has a picture's name in the album (a link to a folder elsewhere, a fifo) stays as it is
// and nothing is written through it: the picture takes the next name.
TEST_F(GalleryCopyTest, WhatHasThePicturesNameStaysAndThePictureTakesTheNext) {
    using testing_support::Standing;
    const std::string album = root.file("Pictures") + "/Verdalo/", outside = root.file("outside");
    writeFile(root.file("park.jpg"), "the park");
    // Writing keep.txt also creates the folder that the link points to.
    writeFile(outside + "/keep.txt", "the user's own file");
    // Both obstacles have to be in place, or the expected -3 would mean nothing, so the test stops
    // if either cannot be made.
    ASSERT_TRUE(testing_support::standAt(album + "verdalo-20240305-141516.jpg", Standing::LinkOut, outside));
    ASSERT_TRUE(testing_support::standAt(album + "verdalo-20240305-141516-2.jpg", Standing::Fifo));

    auto copy = desktop::copyPictureToFolder(root.file("park.jpg"), root.file("Pictures"), kSavedAt);

    EXPECT_EQ(copy.path, album + "verdalo-20240305-141516-3.jpg") << copy.reason;
    EXPECT_EQ(readFile(copy.path), "the park");
    // is_symlink looks at the entry itself and not at its target, so a link replaced by a real
    // picture would fail here.
    EXPECT_TRUE(fs::is_symlink(album + "verdalo-20240305-141516.jpg"));
    EXPECT_TRUE(fs::is_fifo(album + "verdalo-20240305-141516-2.jpg"));
    // A copy that followed the link would have left a second file in this folder.
    EXPECT_EQ(filesBelow(outside), std::vector<std::string>{"keep.txt"});
}

// The host method: the picture the game wrote into its writable folder goes to the pictures
// folder that xdg-user-dir names, else to ~/Pictures.
class SaveImageTest : public ::testing::Test {
protected:
    // An ASSERT that fails inside saveImage returns before its own shutdown, so the host is shut
    // down here too. On the normal path this is a second shutdown in a row, which the host has to
    // accept.
    void TearDown() override { desktop::shutdownDesktopHost(); }

    // Each call is a whole run of the host. The tests look at the album, the log and the reports
    // right afterwards, so they rely on the copy being over when shutdownDesktopHost returns.
    void saveImage(const std::string& picture = "my_image.jpg", const std::string& child = "fox") {
        desktop::installDesktopHost(recorder.settings({}, root.file("writable")));
        ASSERT_TRUE(engine::HostGlue::getInstance()->callStaticVoid(
            "saveImageToLibrary", "(Ljava/lang/String;Ljava/lang/String;)V", {picture, child}));
        desktop::shutdownDesktopHost();
    }

    // root has to stay the first member: the environment values below are built from its path, and
    // members are initialised in the order of declaration.
    testing_support::TempDir root;
    ScopedEnvironment home{"HOME", root.file("home")};
    // The user-dirs.dirs file is looked up here, so the configuration of whoever runs the tests
    // has no say in the result.
    ScopedEnvironment config{"XDG_CONFIG_HOME", root.file("home/.config")};
    desktop_testing::CallbackRecorder recorder;
    testing_support::LogCapture log;
};

TEST_F(SaveImageTest, ThePictureGoesToThePicturesFolderOfTheUser) {
    struct Case {
        const char* what;
        const char* userDirs;  // user-dirs.dirs, or nullptr for none
        const char* album;     // below the home folder
        const char* linked;    // the pictures folder is a link to this folder below the home, or nullptr
    } cases[] = {
        {"a configured pictures folder", "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", "Bilder/Verdalo", nullptr},
        {"no configured folder", nullptr, "Pictures/Verdalo", nullptr},
        // The user's choice of folder, a link or not, is followed; only the album below it is the game's.
        {"a configured folder that is a link", "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", "Fotos/Verdalo", "Fotos"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case starts from an empty home; otherwise the Bilder folder and the configuration
        // of the first case would still be there for the second.
        fs::remove_all(root.file("home"));
        if (c.userDirs) writeFile(root.file("home/.config/user-dirs.dirs"), c.userDirs);
        if (c.linked) {
            // The configuration names Bilder, but the files are looked for under Fotos, which
            // shows that the link was followed.
            fs::create_directories(root.file("home/") + c.linked);
            fs::create_directory_symlink(root.file("home/") + c.linked, root.file("home/Bilder"));
        }
        writeFile(root.file("writable/my_image.jpg"), "the park");

        saveImage();

        auto album = filesBelow(root.file("home/") + c.album);
        ASSERT_EQ(album.size(), 1u);
        // The host takes the time of saving itself here, so only the start of the name can be
        // foretold; rfind from position 0 is a test for a prefix.
        EXPECT_EQ(album[0].rfind("verdalo-fox-", 0), 0u);
        EXPECT_EQ(readFile(root.file("home/") + c.album + "/" + album[0]), "the park");
        EXPECT_EQ(fs::exists(root.file("writable/my_image.jpg")), true) << "moved, not copied";
    }
    // The recorder lives through all the cases, so it holds one report for each of the three runs.
    EXPECT_EQ(recorder.imageReports(), (std::vector<bool>{true, true, true}));
}

TEST_F(SaveImageTest, AFailedCopyCallsBackFalse) {
    struct Case {
        const char* what;
        std::function<void(const testing_support::TempDir&)> prepare;
        const char* reason;
        // The defaults let a row name a picture or a child only when that is what makes it fail.
        const char* picture = "my_image.jpg";
        const char* child = "fox";
    } cases[] = {
        {"no picture written by the game", [](const auto&) {}, "cannot read"},
        {"a picture out of the writable folder",
         [](const auto& dir) { writeFile(dir.file("elsewhere/park.jpg"), "not the game's"); },
         "'../elsewhere/park.jpg' is no picture of the game's", "../elsewhere/park.jpg"},
        {"a hidden file of the writable folder",
         [](const auto& dir) { writeFile(dir.file("writable/.store"), "not a picture"); },
         "'.store' is no picture of the game's", ".store"},
        {"a child's name that leads out of the album",
         [](const auto& dir) { writeFile(dir.file("writable/my_image.jpg"), "the park"); },
         "'../../outside' is no child's name", "my_image.jpg", "../../outside"},
        {"the pictures folder is a file",
         [](const auto& dir) {
             writeFile(dir.file("writable/my_image.jpg"), "the park");
             writeFile(dir.file("home/Pictures"), "not a folder");
         },
         "cannot create"},
        // The album is the game's own folder: a link there leads out of it, wherever it points.
        {"the album is a link to a folder outside",
         [](const auto& dir) {
             // A good picture is in place, so the album is the only thing left that can make the
             // copy fail.
             writeFile(dir.file("writable/my_image.jpg"), "the park");
             testing_support::standAt(dir.file("home/Pictures/Verdalo"), testing_support::Standing::LinkOut,
                                      dir.file("outside"));
         },
         "/home/Pictures/Verdalo is a symbolic link to "},
        {"the album is a file",
         [](const auto& dir) {
             writeFile(dir.file("writable/my_image.jpg"), "the park");
             writeFile(dir.file("home/Pictures/Verdalo"), "not a folder");
         },
         "/home/Pictures/Verdalo is a file, not a folder"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // remove_all deletes a symbolic link without following it, so the album link of an earlier
        // case goes while the folder it pointed to keeps its file.
        fs::remove_all(root.file("home"));
        fs::remove_all(root.file("writable"));
        writeFile(root.file("outside/keep.txt"), "the user's own file");
        c.prepare(root);
        // The log is emptied after the preparation, so the count of one below belongs to this case
        // alone.
        log.clear();

        saveImage(c.picture, c.child);

        EXPECT_EQ(log.count("saveImageToLibrary failed: "), 1);
        EXPECT_TRUE(log.contains(c.reason)) << c.reason;
        // This matters for the rows that lead out of the album, by a link or by the child's name:
        // neither may add a file here.
        EXPECT_EQ(filesBelow(root.file("outside")), std::vector<std::string>{"keep.txt"});
    }
    // One false for each row: a failed copy must still call back, and exactly once.
    EXPECT_EQ(recorder.imageReports(), (std::vector<bool>(std::size(cases), false)));
}

}  // namespace
