// The one atomic write: a file is replaced whole or not at all, a failure (a full disk, a folder
// without write rights) keeps the earlier file and leaves no temporary file, and the temporary
// files a killed process left are swept away at the next start.

#include "engine/platform/AtomicFile.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "support/common/ChildProcess.h"
#include "support/common/FileSizeLimit.h"
#include "support/common/Files.h"
#include "support/common/LogCapture.h"
#include "support/common/TempDir.h"

namespace {

namespace fs = std::filesystem;
using engine::AtomicFile;
using testing_support::FileSizeLimit;

// Makes the parent folders first, so a test can name "outside/keep.txt" in an empty folder. The
// stream is a temporary object: the text is flushed and the file closed when the statement ends.
void writeText(const std::string& path, const std::string& text) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// A missing file reads as an empty string, so comparing with a non-empty text also proves that the
// file exists.
std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Lists what is below the folder as sorted relative paths, because directory order is unspecified.
// Hidden names are included, which is how a leftover temporary file shows up. Folders, and links
// to folders, are left out, and such links are not entered.
std::vector<std::string> folderEntries(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(dir))
        if (!entry.is_directory()) names.push_back(fs::relative(entry.path(), dir).string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(AtomicFile, ReplacesTheFileWholeAndLeavesNoTemporary) {
    testing_support::TempDir temp;
    const std::string path = temp.file("my_image.jpg");
    // The old text is longer than the new, so writing over it in place without cutting it would
    // leave a tail and fail the comparison.
    writeText(path, "old picture, longer than the new one");
    const std::string fresh = "new";
    ASSERT_TRUE(engine::FileUtils::writeFileAtomically(path, fresh.data(), fresh.size()));
    EXPECT_EQ(readText(path), fresh);
    EXPECT_EQ(folderEntries(temp.path()), std::vector<std::string>{"my_image.jpg"});
    // The mode must be exactly 0644: a temporary file's narrower rights must not carry over to the
    // published file.
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
}

TEST(AtomicFile, DroppedUnpublishedItLeavesNothing) {
    testing_support::TempDir temp;
    {
        // The inner scope ends this object's life without a publish, so its destructor has to
        // remove the temporary file before the folder is checked.
        AtomicFile file(temp.path(), "half.png");
        ASSERT_TRUE(file.isOpen());
        ASSERT_TRUE(file.write("half", 4));
        EXPECT_EQ(folderEntries(temp.path()).size(), 1u) << "the temporary file is beside the final name";
    }
    EXPECT_TRUE(fs::is_empty(temp.path()));
}

// Both ways in, the file lookup's one-call write (which logs the reason) and the streaming writer;
// each gives "written" or the reason the caller sees.
struct Writer {
    const char* name;
    // Returns a string instead of a bool so that the failure tests can compare the reason, and so
    // that a child process can report it.
    std::function<std::string(const std::string& path, const std::string& bytes)> write;
};

const Writer kWriters[] = {
    {"FileUtils::writeFileAtomically",
     [](const std::string& path, const std::string& bytes) {
         // The one-call write returns just true or false, so the reason is taken from its log
         // line. The capture has to be in place before the call. With the prefix cut off,
         // "FileUtils: cannot write <path>: write: File too large" becomes "write: File too
         // large", the same text the streaming writer gives.
         testing_support::LogCapture logs;
         if (engine::FileUtils::writeFileAtomically(path, bytes.data(), bytes.size())) return std::string("written");
         const std::string prefix = "FileUtils: cannot write " + path + ": ";
         for (const std::string& line : logs.lines())
             if (line.rfind(prefix, 0) == 0) return line.substr(prefix.size());
         return std::string("no log line names the file");
     }},
    {"AtomicFile",
     [](const std::string& path, const std::string& bytes) {
         AtomicFile file(path);
         // A failed write skips the publish, so error() still holds the reason of the step that
         // failed first.
         if (file.write(bytes.data(), bytes.size()) && file.publish()) return std::string("written");
         return file.error();
     }},
};

TEST(AtomicFile, AFullDiskFailsAndKeepsTheEarlierFile) {
    for (const Writer& writer : kWriters) {
        SCOPED_TRACE(writer.name);
        testing_support::TempDir temp;
        const std::string path = temp.file("saved.txt");
        writeText(path, "earlier");
        std::string outcome;
        {
            // A size limit plays the full disk: 5000 bytes against 1000 make the write fail. The
            // scope lifts the limit before the checks and before the next writer's turn.
            FileSizeLimit fullDisk(1000);
            outcome = writer.write(path, std::string(5000, 'x'));
        }
        EXPECT_EQ(outcome, "write: File too large");
        EXPECT_EQ(readText(path), "earlier");
        EXPECT_EQ(folderEntries(temp.path()), std::vector<std::string>{"saved.txt"});
    }
}

TEST(AtomicFile, AFolderWithoutWriteRightsFailsAndKeepsTheEarlierFile) {
    for (const Writer& writer : kWriters) {
        SCOPED_TRACE(writer.name);
        testing_support::TempDir temp;
        const std::string folder = temp.file("locked"), path = temp.file("locked/saved.txt");
        // The earlier file has to be written before the folder loses its write rights.
        writeText(path, "earlier");
        testing_support::makeReadOnlyFolder(temp.path(), folder);
        // Mode bits do not stop a process running as root, so the write is tried in a child
        // without those rights. The parent keeps its own and can inspect the folder afterwards.
        auto outcome = testing_support::runInChild([&] { return writer.write(path, "later"); },
                                                   testing_support::ChildRights::WithoutWriteRights);
        EXPECT_TRUE(outcome.exited);
        // The failure comes at "create", before any byte is written: a new temporary file needs
        // write rights on the folder, whatever the rights on saved.txt.
        EXPECT_EQ(outcome.report, "create: Permission denied");
        EXPECT_EQ(readText(path), "earlier");
        EXPECT_EQ(folderEntries(folder), std::vector<std::string>{"saved.txt"});
    }
}

// Only a regular file is replaced: a link (to a file or a folder elsewhere), a folder, a fifo or a
// device node at the name stays as it is, nothing is written through it, and the error names it.
TEST(AtomicFile, WhatIsNotARegularFileAtTheNameStaysAndIsNamed) {
    using testing_support::Standing;
    // Collects the kinds that this machine cannot make; a device node, for one, usually needs
    // root. The other rows still run.
    std::string notMade;
    for (const Writer& writer : kWriters) {
        for (Standing what : {Standing::LinkOut, Standing::Folder, Standing::Fifo, Standing::Device}) {
            for (const char* linkTo : {"outside/keep.txt", "outside"}) {
                // The link's target matters for LinkOut alone, so the other three kinds run once:
                // 2 + 3 = 5 rows for each writer.
                if (what != Standing::LinkOut && std::string(linkTo) == "outside") continue;
                testing_support::TempDir temp;
                writeText(temp.file("outside/keep.txt"), "the user's own file");
                const std::string path = temp.file("folder/saved.txt"), outside = temp.file(linkTo);
                const std::string described = testing_support::describe(what, outside);
                SCOPED_TRACE(std::string(writer.name) + ": " + described);
                if (!testing_support::standAt(path, what, outside)) {
                    notMade += " " + described;
                    continue;
                }
                // Taken after the object is put in place, so that it belongs to the expected
                // listing and only a leftover would change it.
                const std::vector<std::string> before = folderEntries(temp.path());
                struct stat standing {};
                // lstat looks at a link itself; stat would follow it and describe the file or
                // folder outside.
                lstat(path.c_str(), &standing);

                EXPECT_EQ(writer.write(path, "later"),
                          "replace: " + path + " is " + described + ", not a regular file");

                struct stat after {};
                ASSERT_EQ(lstat(path.c_str(), &after), 0);
                EXPECT_EQ(after.st_mode & S_IFMT, standing.st_mode & S_IFMT);
                // The same inode as well as the same type: an object removed and made anew would
                // normally differ here.
                EXPECT_EQ(after.st_ino, standing.st_ino);
                EXPECT_EQ(folderEntries(temp.path()), before) << "a temporary file was left";
                EXPECT_EQ(readText(temp.file("outside/keep.txt")), "the user's own file");
            }
        }
    }
    // Skipping comes last, after the rows that could be made have been checked; a failure among
    // them still fails the test.
    if (!notMade.empty()) GTEST_SKIP() << "SKIPPED the rows that need" << notMade << ": cannot be made here";
}

// The folder is the one opened when the file was made: a link put in its place before the file is
// published leads nowhere.
TEST(AtomicFile, ALinkPutInPlaceOfTheFolderIsNotFollowed) {
    testing_support::TempDir temp;
    writeText(temp.file("outside/keep.txt"), "the user's own file");
    fs::create_directories(temp.file("folder"));
    AtomicFile file(temp.file("folder"), "saved.txt");
    ASSERT_TRUE(file.write("later", 5));
    // From here the path "folder" leads to "outside". A writer that looked the path up again would
    // publish there, while one that holds the opened folder follows it to "moved".
    fs::rename(temp.file("folder"), temp.file("moved"));
    fs::create_directory_symlink(temp.file("outside"), temp.file("folder"));

    EXPECT_TRUE(file.publish()) << file.error();

    EXPECT_EQ(readText(temp.file("moved/saved.txt")), "later");
    EXPECT_EQ(folderEntries(temp.file("outside")), std::vector<std::string>{"keep.txt"});
}

TEST(AtomicFile, PublishingWithoutReplacingKeepsTheOtherFileAndMayTryAnotherName) {
    testing_support::TempDir temp;
    writeText(temp.file("picture.jpg"), "earlier");
    AtomicFile file(temp.path(), "picture.jpg");
    ASSERT_TRUE(file.write("later", 5));
    // A refused publish must keep the temporary file, because the next name is tried without
    // writing the bytes again. targetExisted() tells a taken name from other failures.
    EXPECT_FALSE(file.publishWithoutReplacing("picture.jpg"));
    EXPECT_TRUE(file.targetExisted());
    EXPECT_TRUE(file.publishWithoutReplacing("picture-2.jpg"));
    EXPECT_EQ(readText(temp.file("picture.jpg")), "earlier");
    EXPECT_EQ(readText(temp.file("picture-2.jpg")), "later");
    // Two names and nothing else, so the temporary file is gone. "picture-2.jpg" sorts first
    // because '-' comes before '.'.
    EXPECT_EQ(folderEntries(temp.path()), (std::vector<std::string>{"picture-2.jpg", "picture.jpg"}));
}

// Gives the number of a process that has just ended. The wait matters: until it is reaped, an
// ended child keeps its entry in the process table and would still seem to exist. _exit leaves the
// test program's exit handlers and buffered output alone in the child.
pid_t endedProcess() {
    pid_t pid = fork();
    if (pid == 0) _exit(0);
    waitpid(pid, nullptr, 0);
    return pid;
}

// Moves both the access and the modification time into the past; 3600 means an hour ago.
void setAge(const std::string& path, std::time_t secondsAgo) {
    timespec times[2];
    times[0].tv_sec = times[1].tv_sec = std::time(nullptr) - secondsAgo;
    times[0].tv_nsec = times[1].tv_nsec = 0;
    utimensat(AT_FDCWD, path.c_str(), times, 0);
}

TEST(StaleTemporaryFiles, OnlyThoseOfEarlierProcessesAreRemoved) {
    const int ended = endedProcess(), self = getpid();
    constexpr std::time_t kHourAgo = 3600, kNow = 0;
    // Names with a process number are judged by that process: ended means removed even when new,
    // running means kept even when an hour old. Process 1 runs as long as the system does. Names
    // without a number are judged by age against this process's start. A name that does not fit
    // either pattern stays, however old.
    struct File {
        std::string name;
        std::time_t age;
        bool removed;
        const char* why;
    } files[] = {
        {engine::stringFormat(".title.png.partial-%d-Ab12Cd", ended), kNow, true, "its process has ended"},
        {engine::stringFormat(".title.png.partial-%d-Ab12Cd", self), kHourAgo, false, "this process writes it"},
        {".title.png.partial-1-Ab12Cd", kHourAgo, false, "its process still runs"},
        {".my_image.jpg.partial-Xy12Zw", kHourAgo, true, "an earlier version's, older than this process"},
        {".saved.jpg.partial-Xy12Zw", kNow, false, "an earlier version's name, made since this process started"},
        {engine::stringFormat("my_image.jpg.tmp-%d-3", ended), kNow, true, "an earlier version's, process ended"},
        {engine::stringFormat("my_image.jpg.tmp-%d-3", self), kHourAgo, false, "this process writes it"},
        {engine::stringFormat("sub/.tree_1_1.png.partial-%d-q9W8e7", ended), kNow, true, "in a subfolder"},
        {"holiday.jpg", kHourAgo, false, "the user's own picture"},
        {"notes.tmp-draft", kHourAgo, false, "not a name the game writes"},
        {"report.partial-Ab12Cd", kHourAgo, false, "not hidden, not the game's"},
        {".partial-Ab12Cd", kHourAgo, false, "no final name"},
        {".title.png.partial-abc-Ab12Cd", kHourAgo, false, "no process id where one belongs"},
    };
    for (bool recursive : {false, true}) {
        SCOPED_TRACE(recursive ? "recursive" : "this folder only");
        testing_support::TempDir temp;
        for (const File& file : files) {
            writeText(temp.file(file.name), "x");
            // Fresh files keep the time they were just written, which is after this process
            // started.
            if (file.age != kNow) setAge(temp.file(file.name), file.age);
        }
        int expected = 0;
        // Four rows are marked for removal, one of them below "sub/", so the count is 4 with
        // subfolders and 3 without.
        for (const File& file : files) expected += file.removed && (recursive || file.name.rfind("sub/", 0) != 0);

        EXPECT_EQ(engine::removeStaleTemporaryFiles(temp.path(), recursive), expected);

        for (const File& file : files) {
            const bool reached = recursive || file.name.rfind("sub/", 0) != 0;
            // Checks kept files as well as removed ones, since a right count could hide a wrong
            // choice.
            EXPECT_EQ(fs::exists(temp.file(file.name)), !(file.removed && reached)) << file.name << ": " << file.why;
        }
    }
}

TEST(StaleTemporaryFiles, AMissingFolderRemovesNothing) {
    testing_support::TempDir temp;
    // Nothing to sweep is an ordinary answer of 0, even with subfolders asked for.
    EXPECT_EQ(engine::removeStaleTemporaryFiles(temp.file("absent"), true), 0);
}

// A link standing as the folder leads elsewhere, where nothing is the game's to remove.
TEST(StaleTemporaryFiles, AFolderThatIsALinkIsNotEntered) {
    testing_support::TempDir temp;
    // The process number is an ended one, so the sweep would remove this file if it went through
    // the link.
    const std::string stale = temp.file(engine::stringFormat("elsewhere/.title.png.partial-%d-Ab12Cd", endedProcess()));
    writeText(stale, "x");
    fs::create_directory_symlink(temp.file("elsewhere"), temp.file("folder"));
    for (bool recursive : {false, true}) {
        EXPECT_EQ(engine::removeStaleTemporaryFiles(temp.file("folder"), recursive), 0);
        // A trailing slash makes the system resolve the link before opening, even when asked not
        // to follow links, so this spelling needs its own check.
        EXPECT_EQ(engine::removeStaleTemporaryFiles(temp.file("folder") + "/", recursive), 0);
    }
    EXPECT_TRUE(fs::exists(stale));
}

}  // namespace
