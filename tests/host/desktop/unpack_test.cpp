// The desktop host unpacks the resource archive into its cache folder on a worker thread and
// reports the outcome through the game's callback.
// ctest-labels: threads

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <iterator>

#include "engine/base/Log.h"
#include "engine/hostglue/HostGlue.h"
#include "engine/platform/FileUtils.h"
#include "host/desktop/ArchiveUnpacker.h"
#include "support/common/ChildProcess.h"
#include "support/common/FileSizeLimit.h"
#include "support/common/LogCapture.h"
#include "support/common/TempDir.h"
#include "tests/host/desktop/DesktopTestSupport.h"

namespace {

using desktop_testing::ArchiveEntry;
using desktop_testing::filesBelow;
using desktop_testing::readFile;
using desktop_testing::writeArchive;
namespace fs = std::filesystem;
using testing_support::FileSizeLimit;
using testing_support::Standing;

const std::string kPassword = VERDALO_ARCHIVE_PASSWORD_FOR_TESTS;
// The marker is what tells a finished unpacking from a broken one. Its leading dot sorts before
// the R of Resources, which is why it comes first in the expected lists.
const char* const kMarker = ".verdalo-archive";

// Larger than the unpacker's 64 KiB chunk, and not all alike.
std::string soundBytes() {
    // 300000 bytes are four full chunks of 65536 and a rest of 37856, so both the loop over chunks
    // and the short last one are exercised.
    std::string bytes(300000, '\0');
    // The pattern repeats every 251 bytes, and 65536 leaves a remainder of 25 when divided by 251.
    // Neighbouring chunks therefore begin at different points of the pattern, and a chunk that was
    // lost, repeated or swapped changes the contents.
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>((i * 7919) % 251);
    return bytes;
}

// One folder and three files: a short one of 17 bytes by default, one of several chunks and an
// empty one. The counts of 3 files in the expected log lines come from here, so adding an entry
// means changing them.
std::vector<ArchiveEntry> gameFiles(const std::string& titleBytes = "PNG title picture") {
    return {{"Resources/", "", ArchiveEntry::Folder},
            {"Resources/title.png", titleBytes},
            {"Resources/sounds/btn.mp3", soundBytes()},
            {"Resources/empty.plist", ""}};
}

// Every file the unpacking left below root is a complete entry under the cache folder: nothing
// half-written under its final name, no temporary file, nothing outside, no marker.
void expectOnlyCompleteFiles(const std::string& root, const std::vector<ArchiveEntry>& entries) {
    const std::string cachePrefix = "cache/verdalo/";
    for (const auto& file : filesBelow(root)) {
        // The archive itself lies in the same root and is the only file allowed outside the cache
        // folder.
        if (file == "resources.zip") continue;
        SCOPED_TRACE(file);
        // The check must end the helper on failure, because the substr below cuts off the prefix
        // by its length alone.
        ASSERT_EQ(file.rfind(cachePrefix, 0), 0u) << "written outside the cache folder";
        std::string name = file.substr(cachePrefix.size());
        auto entry =
            std::find_if(entries.begin(), entries.end(), [&](const ArchiveEntry& e) { return e.name == name; });
        // The marker and temporary files are not entries, so they fail here as well. The check
        // also has to come before entry is dereferenced.
        ASSERT_NE(entry, entries.end()) << "not an entry of the archive";
        EXPECT_EQ(readFile(root + "/" + file), entry->contents);
    }
}

// The cache holds the files of the entries and the marker, and nothing else (no temporary file).
void expectJustTheEntries(const std::string& cache, const std::vector<ArchiveEntry>& entries) {
    std::vector<std::string> expected{kMarker};
    for (const auto& entry : entries)
        if (entry.kind == ArchiveEntry::File) expected.push_back(entry.name);
    // The comparison is by position, so the expected names are put into the sorted order in which
    // filesBelow lists them; the marker was added first only for convenience of the list.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(filesBelow(cache), expected);
}

// The members send the cache, data and home folders into one temporary root, and one recorder and
// one log serve all the starts of a test. Reports therefore add up from start to start, while the
// log does so only until a test clears it.
class UnpackTest : public ::testing::Test {
protected:
    // A test can stop at an ASSERT while the host is installed; this shutdown keeps its worker
    // from running on into the next test.
    void TearDown() override { desktop::shutdownDesktopHost(); }

    // One start of the game: the host is installed, asked to unpack, and waited for.
    void unpack(const std::string& archivePath) {
        desktop::installDesktopHost(recorder.settings(archivePath));
        ASSERT_TRUE(
            engine::HostGlue::getInstance()->callStaticVoid("unzipResources", "(Ljava/lang/String;)V", {kPassword}));
        // The shutdown is what makes the checks after unpack sound: the worker has finished by
        // then, with its log lines and its report. It also ends the run, so the next call starts
        // with a fresh host.
        desktop::shutdownDesktopHost();
    }

    // Only lines logged since the last clear are looked at, so call this before clearing the log.
    void expectPasswordNeverLogged() {
        for (const auto& line : log.lines()) EXPECT_EQ(line.find(kPassword), std::string::npos);
    }

    // root comes first because the paths and environment values below are computed from it during
    // construction.
    testing_support::TempDir root;
    std::string archive = root.file("resources.zip");
    // This has to agree with XDG_CACHE_HOME below: the host puts its verdalo folder under that
    // directory.
    std::string cache = root.file("cache") + "/verdalo";
    desktop_testing::ScopedEnvironment cacheHome{"XDG_CACHE_HOME", root.file("cache")};
    // The start also sweeps the data and pictures folders: the test's own, not the user's.
    desktop_testing::ScopedEnvironment home{"HOME", root.file("home")};
    desktop_testing::ScopedEnvironment dataHome{"XDG_DATA_HOME", root.file("home/.local/share")};
    desktop_testing::CallbackRecorder recorder;
    testing_support::LogCapture log;
};

TEST_F(UnpackTest, GoodArchiveLandsInTheCacheFolderAndReportsSuccess) {
    auto entries = gameFiles();
    writeArchive(archive, entries, kPassword);

    unpack(archive);

    EXPECT_EQ(recorder.unzipReports(), std::vector<bool>{true});
    // The Resources/ entry is a folder and gives no line of its own, and the empty plist must
    // still exist as a file.
    EXPECT_EQ(filesBelow(cache), (std::vector<std::string>{kMarker, "Resources/empty.plist", "Resources/sounds/btn.mp3",
                                                           "Resources/title.png"}));
    for (const auto& entry : entries) {
        if (entry.kind == ArchiveEntry::File) {
            EXPECT_EQ(readFile(cache + "/" + entry.name), entry.contents) << entry.name;
        }
    }
    EXPECT_TRUE(log.contains("unzipResources: unpacked " + archive + " into " + cache));
    expectPasswordNeverLogged();
}

// Every write goes through a rename, so a file written again has a new inode.
ino_t inodeOf(const std::string& path) {
    // The struct starts zeroed, so a path that stat cannot read gives inode 0 and not a leftover
    // value.
    struct stat info {};
    stat(path.c_str(), &info);
    return info.st_ino;
}

void flipFirstByte(const std::string& path) {
    std::string bytes = readFile(path);
    // Flipping one bit always changes the byte and never the size: the P of the title, 0x50,
    // becomes 0x70, a p. Only a look at the contents can find that. The file must not be empty.
    bytes[0] = static_cast<char>(bytes[0] ^ 0x20);
    desktop_testing::writeFile(path, bytes);
}

TEST_F(UnpackTest, ALaterStartUnpacksAgainOnlyTheDamagedFileAndLogsWhich) {
    const std::string title = "PNG title picture";  // under 20 bytes: the directory has no CRC-32 for it
    const std::string outside = root.file("outside"), outsidePicture = outside + "/keep.png";
    desktop_testing::writeFile(outsidePicture, "the user's own picture");
    // The returned function runs long after this one has ended, so it captures the kind and the
    // target by value.
    const auto standing = [](Standing what, std::string target) {
        return [what, target](const std::string& f) { ASSERT_TRUE(testing_support::standAt(f, what, target)); };
    };
    struct Damage {
        const char* what;
        std::string file;
        std::function<void(const std::string&)> apply;
        // The text that follows the file's name in the log line, for instance "has 8 bytes, not
        // 17".
        std::string logged;
    } damages[] = {
        {"missing", "Resources/title.png", [](const std::string& f) { fs::remove(f); }, "is missing"},
        {"truncated", "Resources/title.png", [](const std::string& f) { fs::resize_file(f, 8); },
         "has 8 bytes, not 17"},
        {"emptied", "Resources/sounds/btn.mp3", [](const std::string& f) { fs::resize_file(f, 0); },
         "has 0 bytes, not 300000"},
        {"altered, same size", "Resources/title.png", flipFirstByte, "differs from the archive"},
        {"altered, same size, CRC-32 in the directory", "Resources/sounds/btn.mp3", flipFirstByte,
         "differs from the archive"},
        {"a folder", "Resources/title.png", standing(Standing::Folder, {}), "is a folder, not a plain file"},
        {"a link to a picture outside", "Resources/title.png", standing(Standing::LinkOut, outsidePicture),
         "is a symbolic link to " + outsidePicture + ", not a plain file"},
        {"a link to a folder outside", "Resources/sounds/btn.mp3", standing(Standing::LinkOut, outside),
         "is a symbolic link to " + outside + ", not a plain file"},
        {"a fifo", "Resources/sounds/btn.mp3", standing(Standing::Fifo, {}), "is a fifo, not a plain file"},
    };
    writeArchive(archive, gameFiles(title), kPassword);
    unpack(archive);
    // The rows share one cache. Each start has to mend its damage completely, or the next row
    // would begin with two damaged files and fail its counts.
    for (const auto& damage : damages) {
        SCOPED_TRACE(damage.what);
        const std::string other =
            damage.file == "Resources/title.png" ? "Resources/sounds/btn.mp3" : "Resources/title.png";
        // The inode is taken before the start. Should the whole file be written again, even with
        // equal bytes, the rename would give it another inode and the comparison below would fail.
        const ino_t untouched = inodeOf(cache + "/" + other);
        damage.apply(cache + "/" + damage.file);
        log.clear();

        unpack(archive);

        EXPECT_EQ(readFile(cache + "/Resources/title.png"), title);
        EXPECT_EQ(readFile(cache + "/Resources/sounds/btn.mp3"), soundBytes());
        EXPECT_EQ(log.count("unzipResources: " + damage.file + " " + damage.logged), 1);
        // The count covers the whole log, so a second file unpacked without need fails here even
        // though its contents would be right.
        EXPECT_EQ(log.count("unpacked it again"), 1) << "a whole file was unpacked again";
        EXPECT_EQ(inodeOf(cache + "/" + other), untouched);
        EXPECT_TRUE(log.contains("already unpacked in " + cache + " (3 files checked, 1 unpacked again)"));
        EXPECT_EQ(filesBelow(outside), std::vector<std::string>{"keep.png"}) << "written outside the cache";
        // In the row with the link to a picture, the link must be replaced and not written
        // through: the target keeps its own bytes.
        EXPECT_EQ(readFile(outsidePicture), "the user's own picture");
    }
    log.clear();
    unpack(archive);
    EXPECT_TRUE(log.contains("already unpacked in " + cache + " (3 files checked, 0 unpacked again)"));
    // One report for the first unpacking, one for each of the nine rows and one for the last
    // start, which found nothing to mend.
    EXPECT_EQ(recorder.unzipReports(), std::vector<bool>(std::size(damages) + 2, true));
}

// Whatever stands where the cache folder, one of its folders or its marker belongs and is not one
// (a link to a folder outside above all: the files would land there) is removed and named, and the
// files land in real folders again; nothing is written outside the cache, nothing blocks on a fifo.
TEST_F(UnpackTest, WhatStandsWhereAFolderOfTheCacheBelongsIsRemovedAndTheFilesUnpackedAgain) {
    const std::string outside = root.file("outside");
    const auto entries = gameFiles();
    writeArchive(archive, entries, kPassword);
    struct Case {
        std::string place;  // below the cache folder; "" for the cache folder itself
        Standing what;
        // With true there is no marker yet, so the start unpacks everything and does not check an
        // existing cache.
        bool beforeFirstStart;  // else after a good unpack
    } cases[] = {
        {"", Standing::File, false},
        {"", Standing::LinkOut, false},
        {"", Standing::Fifo, false},
        {"Resources", Standing::File, false},
        {"Resources", Standing::LinkOut, true},
        {"Resources", Standing::LinkOut, false},
        {"Resources", Standing::Fifo, false},
        {"Resources/sounds", Standing::LinkOut, false},
        {"Resources/sounds", Standing::Device, false},
        {kMarker, Standing::Folder, false},
        {kMarker, Standing::LinkOut, false},
        {kMarker, Standing::Fifo, false},
    };
    // Some kinds cannot be made everywhere, such as a device node without the needed privileges.
    // Those rows are collected here while the others still run.
    std::string notMade;
    for (const Case& c : cases) {
        // The cache folder's own path is kept without a trailing slash, since a path ending in a
        // slash would resolve a link standing there and not name the link itself.
        const std::string at = c.place.empty() ? cache : cache + "/" + c.place;
        const std::string what = testing_support::describe(c.what, outside);
        SCOPED_TRACE(at + " is " + what + (c.beforeFirstStart ? " before the first start" : ""));
        // Both folders are rebuilt for each row, so an obstacle or a stray file from one row
        // cannot decide the next.
        fs::remove_all(cache);
        fs::remove_all(outside);
        desktop_testing::writeFile(outside + "/keep.txt", "the user's own file");
        if (!c.beforeFirstStart) unpack(archive);
        // When the obstacle cannot be made the row ends here; the good unpacking before it has
        // already added its report.
        if (!testing_support::standAt(at, c.what, outside)) {
            notMade += " " + what;
            continue;
        }
        // The checking path needs a marker that still stands. Replacing the cache folder takes the
        // marker with it, replacing the marker destroys it, and before the first start there is
        // none, so these rows expect a full unpacking. An obstacle at Resources or
        // Resources/sounds leaves the marker, and only the files below it are mended.
        const bool marker = c.place == kMarker, checked = !c.place.empty() && !marker && !c.beforeFirstStart;
        log.clear();

        unpack(archive);

        // The removal is logged once, with the kind found and the kind expected: "where a file
        // belongs" for the marker and "where a folder belongs" for the other places.
        EXPECT_EQ(log.count("unzipResources: removed " + at + " (" + what + ", where a " +
                            (marker ? "file" : "folder") + " belongs)"),
                  1);
        if (checked) {
            EXPECT_EQ(log.count("unzipResources: " + c.place + " is " + what + ", not a folder; unpacked it again"), 1);
            // Replacing Resources loses three files at once, yet the log names the folder in a
            // single line.
            EXPECT_EQ(log.count("unpacked it again"), 1) << "one line for the folder, none for each of its files";
        } else {
            EXPECT_EQ(log.count("unzipResources: unpacked " + archive + " into " + cache), 1);
        }
        EXPECT_FALSE(fs::is_symlink(at));
        for (const auto& entry : entries)
            if (entry.kind == ArchiveEntry::File) {
                EXPECT_EQ(readFile(cache + "/" + entry.name), entry.contents);
            }
        expectJustTheEntries(cache, entries);
        EXPECT_EQ(filesBelow(outside), std::vector<std::string>{"keep.txt"}) << "written outside the cache";
        // The recorder also holds the reports of the preparing starts and of earlier rows, so only
        // the last one is this start's.
        EXPECT_EQ(recorder.unzipReports().back(), true);
    }
    // The skip comes after the loop, so the rows that could be made have been checked in full by
    // then.
    if (!notMade.empty()) GTEST_SKIP() << "SKIPPED the rows that need" << notMade << ": cannot be made here";
}

TEST_F(UnpackTest, AChangedArchiveOrAnEarlierVersionsMarkerUnpacksAfresh) {
    writeArchive(archive, gameFiles("PNG title picture"), kPassword);
    unpack(archive);

    // Same names and sizes; only the bytes of a file without a CRC-32 in the directory differ.
    writeArchive(archive, gameFiles("new title picture"), kPassword);
    log.clear();
    unpack(archive);
    EXPECT_EQ(readFile(cache + "/Resources/title.png"), "new title picture");
    // This wording stands for a full unpacking; a start that only checks the cache logs "already
    // unpacked in" instead.
    EXPECT_TRUE(log.contains("unzipResources: unpacked " + archive + " into " + cache));

    // The archive is unchanged now, so the marker's foreign contents are the only reason for the
    // start to unpack afresh.
    desktop_testing::writeFile(cache + "/" + kMarker, "crc32 1234abcd size 5678\n");
    desktop_testing::writeFile(cache + "/Resources/title.png", "left by an earlier version");
    log.clear();
    unpack(archive);
    EXPECT_EQ(readFile(cache + "/Resources/title.png"), "new title picture");
    EXPECT_TRUE(log.contains("unzipResources: unpacked " + archive + " into " + cache));
    EXPECT_EQ(recorder.unzipReports(), (std::vector<bool>{true, true, true}));
}

TEST_F(UnpackTest, ManyEntriesAllLandWholeFromWorkersSharingTheArchive) {
    std::vector<ArchiveEntry> entries{{"Resources/", "", ArchiveEntry::Folder}};
    // The sizes run from 0 to 119 * 37 = 4403 bytes, spread over seven folders, part0 to part6.
    // The archive has no entries for those folders, so the unpacker must create them from the file
    // names, with several workers possibly wanting the same one. Size and letter vary with i, so
    // contents that ended up in the wrong file show.
    for (int i = 0; i < 120; ++i)
        entries.push_back({engine::stringFormat("Resources/part%d/item_%d.png", i % 7, i),
                           std::string(static_cast<size_t>(i * 37), static_cast<char>('a' + i % 26))});
    // One long entry after many short ones keeps one worker busy while the others finish.
    entries.push_back({"Resources/sounds/btn.mp3", soundBytes()});
    writeArchive(archive, entries, kPassword);

    unpack(archive);

    EXPECT_EQ(recorder.unzipReports(), std::vector<bool>{true});
    for (const auto& entry : entries) {
        if (entry.kind == ArchiveEntry::File) {
            EXPECT_EQ(readFile(cache + "/" + entry.name), entry.contents) << entry.name;
        }
    }
    // The count is the 120 small files and the sound; the folder entry is not counted.
    EXPECT_TRUE(log.contains("(121 files, "));
    expectJustTheEntries(cache, entries);
}

TEST_F(UnpackTest, AnUnreadableArchivePlaysFromACacheThatMatchesItsLastUnpack) {
    writeArchive(archive, gameFiles(), kPassword);
    unpack(archive);
    // The bytes are kept so that the very same archive can be put back at the end.
    const std::string intact = readFile(archive);

    // A zip file keeps its directory at the end, so half a file cannot be opened at all.
    fs::resize_file(archive, fs::file_size(archive) / 2);
    log.clear();
    unpack(archive);
    EXPECT_EQ(log.count("unzipResources: cannot open " + archive), 1);
    EXPECT_EQ(log.count("playing from " + cache + ", whose 3 files match the last good unpack"), 1);

    fs::remove(archive);
    unpack(archive);
    // The log was not cleared after the truncated archive, so the two lines are one for that start
    // and one for the missing archive.
    EXPECT_EQ(log.count("playing from " + cache), 2);

    // Without the archive a damaged cache cannot be mended: the start fails, and says why.
    fs::resize_file(cache + "/Resources/sounds/btn.mp3", 100);
    log.clear();
    unpack(archive);
    // The word "failed" separates this from the line above for a cache that could still be used:
    // there the same cause was logged and the start succeeded.
    EXPECT_EQ(log.count("unzipResources failed: cannot open " + archive), 1);
    EXPECT_EQ(log.count("1 of the 3 files in " + cache + " are damaged"), 1);

    desktop_testing::writeFile(archive, intact);
    unpack(archive);
    EXPECT_EQ(readFile(cache + "/Resources/sounds/btn.mp3"), soundBytes());
    // In order: the first unpacking, the truncated archive, the missing archive, the damaged cache
    // without an archive, and the archive put back.
    EXPECT_EQ(recorder.unzipReports(), (std::vector<bool>{true, true, true, false, true}));
}

TEST_F(UnpackTest, AStartKilledInTheMiddleLeavesNoMarkerAndTheNextUnpacksAfresh) {
    writeArchive(archive, gameFiles("earlier title"), kPassword);
    unpack(archive);
    // The earlier marker has to be there first. Its absence after the kill then shows that the
    // unpacker removes it before it writes files, and not merely that none was ever written.
    ASSERT_TRUE(fs::exists(cache + "/" + kMarker));

    std::vector<ArchiveEntry> entries = gameFiles();
    for (int i = 0; i < 30; ++i) entries.push_back({engine::stringFormat("Resources/small_%d.plist", i), "plist"});
    // 3 << 20 is 3 MiB, three times the limit set in the child, so writing this file is certain to
    // reach it.
    entries.push_back({"Resources/help_video.mp4", std::string(3 << 20, 'v')});
    writeArchive(archive, entries, kPassword);
    // The file-size limit stops the process with SIGXFSZ as the video passes 1 MB: a kill at a
    // known point in the middle of the unpacking.
    auto killed = testing_support::runInChild([&] {
        rlimit limit{1 << 20, RLIM_INFINITY};
        setrlimit(RLIMIT_FSIZE, &limit);
        // An ignored signal stays ignored in a child process, and the write would then fail with
        // an error instead of ending the process. The default action is restored for that reason.
        signal(SIGXFSZ, SIG_DFL);
        desktop::unpackArchive(archive, kPassword, cache);
        return std::string("the unpacking was not stopped");
    });
    // The child's text is a report only if the unpacking came back, so it is shown when the signal
    // is not the expected one.
    ASSERT_EQ(killed.signal, SIGXFSZ) << killed.report;
    EXPECT_FALSE(fs::exists(cache + "/" + kMarker)) << "a half-unpacked cache is marked complete";
    // Each worker had a file open when the process was stopped.
    auto leftovers = filesBelow(cache);
    // The temporary files are counted before the next start, which removes them and has to log the
    // same number.
    auto partial = std::count_if(leftovers.begin(), leftovers.end(),
                                 [](const std::string& f) { return f.find(".partial-") != std::string::npos; });
    // How many workers were writing at that moment varies, so only the lower bound is fixed.
    ASSERT_GE(partial, 1);

    log.clear();
    unpack(archive);
    EXPECT_TRUE(log.contains("unzipResources: unpacked " + archive + " into " + cache));
    EXPECT_TRUE(log.contains(engine::stringFormat("Cleanup: removed %d stale temporary file%s from ", int(partial),
                                                  partial == 1 ? "" : "s") +
                             cache));
    for (const auto& entry : entries) {
        if (entry.kind == ArchiveEntry::File) {
            EXPECT_EQ(readFile(cache + "/" + entry.name), entry.contents) << entry.name;
        }
    }
    expectJustTheEntries(cache, entries);
}

// A loader that cannot read a file of the cache asks the host, through the engine's file lookup,
// to unpack it again: once a run, and only when it differs from the archive.
TEST_F(UnpackTest, ALoaderThatCannotReadACacheFileHasItUnpackedAgainOnce) {
    writeArchive(archive, gameFiles(), kPassword);
    desktop::installDesktopHost(recorder.settings(archive));
    auto* files = engine::FileUtils::getInstance();
    const std::string title = cache + "/Resources/title.png";
    EXPECT_FALSE(files->repairFile(title)) << "repaired before the game asked for the unpacking";
    ASSERT_TRUE(
        engine::HostGlue::getInstance()->callStaticVoid("unzipResources", "(Ljava/lang/String;)V", {kPassword}));
    // unpack() would shut the host down, and the repairs below need it installed; waiting for the
    // report lets the unpacking finish while the host stays.
    ASSERT_TRUE(recorder.waitForUnzipReports(1));

    fs::resize_file(title, 3);
    log.clear();
    EXPECT_TRUE(files->repairFile(title));
    EXPECT_EQ(readFile(title), "PNG title picture");
    EXPECT_EQ(log.count("Cache: " + title + " could not be loaded: it has 3 bytes, not 17; unpacked it again"), 1);

    // The file is damaged just as before and could be mended, so the refusal comes from the limit
    // of one repair per run.
    fs::resize_file(title, 3);
    EXPECT_FALSE(files->repairFile(title)) << "a second repair of the same file in one run";

    // Same size, other bytes: only the CRC-32 tells; and the path as a search path spells it.
    const std::string sound = cache + "/Resources/sounds/btn.mp3";
    flipFirstByte(sound);
    // The path holds "/./" and a doubled slash; it must be reduced to the entry's name before it
    // is looked up in the archive.
    EXPECT_TRUE(files->repairFile(cache + "/./Resources//sounds/btn.mp3"));
    EXPECT_EQ(readFile(sound), soundBytes());

    log.clear();
    // An intact file gives false too: unpacking it again would give the loader the same bytes it
    // already failed on.
    EXPECT_FALSE(files->repairFile(cache + "/Resources/empty.plist"));
    EXPECT_EQ(log.count("is not unpacked again: it matches the archive"), 1);
    EXPECT_FALSE(files->repairFile(root.file("elsewhere/title.png")));
    // This path begins with the cache folder's text but leads out of it, so comparing prefixes
    // alone would not be enough.
    EXPECT_FALSE(files->repairFile(cache + "/../outside.png"));
    // The one line is the empty plist's from above; the two paths outside were turned down without
    // logging.
    EXPECT_EQ(log.lines().size(), 1u) << "a file outside the cache is none of the host's business";

    desktop::shutdownDesktopHost();
    fs::resize_file(sound, 3);
    EXPECT_FALSE(files->repairFile(sound)) << "the host's repairer outlived the host";
    engine::FileUtils::destroyInstance();
}

TEST_F(UnpackTest, TemporaryFilesOfEarlierProcessesGoFromTheCacheDataAndPictureFoldersAtStart) {
    const std::string data = root.file("data"), album = root.file("home/Pictures/Verdalo");
    // The child ends at once and is waited for, which yields the id of a process that is known to
    // be gone.
    pid_t ended = fork();
    if (ended == 0) _exit(0);
    waitpid(ended, nullptr, 0);
    const std::string stale = engine::stringFormat(".partial-%d-Ab12Cd", int(ended));
    // The same form of name with the id of this living process: such a file may still be in use
    // and has to stay.
    const std::string ours = engine::stringFormat(".partial-%d-Ab12Cd", int(getpid()));
    // Two files lie in the cache, two in the data folder and one in the album, matching the three
    // counts below. The second data file has the other form of temporary name, ".tmp-" with the
    // process id and a number. The marker's own name begins with a dot, so its temporary file
    // begins with two.
    const std::vector<std::string> removed = {
        cache + "/Resources/.tree_1_1.png" + stale, cache + "/." + std::string(kMarker) + stale,
        data + "/.my_image.jpg" + stale, data + "/" + engine::stringFormat("my_image.jpg.tmp-%d-0", int(ended)),
        album + "/.verdalo-20240305-141516.jpg" + stale};
    // Beside this process's file stay the database with its companion, a finished picture, and a
    // stale name in a subfolder of the data folder. The cache is swept below its top folder, as
    // Resources shows, but the data folder is not.
    const std::vector<std::string> kept = {cache + "/Resources/.tree_1_1.png" + ours, data + "/UserDefault.sqlite",
                                           data + "/UserDefault.sqlite-wal", album + "/verdalo-20240305-141516.jpg",
                                           data + "/sub/.deeper.jpg" + stale};
    for (const auto& file : removed) desktop_testing::writeFile(file, "left behind");
    for (const auto& file : kept) desktop_testing::writeFile(file, "kept");
    writeArchive(archive, gameFiles(), kPassword);

    // The data folder is handed over as the writable folder, which is how the host learns that it
    // should sweep it.
    desktop::installDesktopHost(recorder.settings(archive, data));
    ASSERT_TRUE(
        engine::HostGlue::getInstance()->callStaticVoid("unzipResources", "(Ljava/lang/String;)V", {kPassword}));
    desktop::shutdownDesktopHost();

    for (const auto& file : removed) EXPECT_FALSE(fs::exists(file)) << file;
    for (const auto& file : kept) EXPECT_TRUE(fs::exists(file)) << file;
    EXPECT_EQ(log.count("Cleanup: removed 2 stale temporary files from " + cache), 1);
    EXPECT_EQ(log.count("Cleanup: removed 2 stale temporary files from " + data + "/"), 1);
    EXPECT_EQ(log.count("Cleanup: removed 1 stale temporary file from " + album), 1);
    EXPECT_EQ(recorder.unzipReports(), std::vector<bool>{true});
}

// One way to spoil an archive. make returns the entries it meant to pack, so the test can tell
// complete files from anything else that was left behind.
struct RefusedArchive {
    const char* what;
    // Writes the archive at `archive`; `root` is the test's folder, outside the cache folder.
    std::function<std::vector<ArchiveEntry>(const std::string& archive, const std::string& root)> make;
    const char* reason;   // part of the logged failure
    // When false, complete files may remain and only half-written or foreign ones are failures.
    bool nothingWritten;  // refused before any file was written
};

// The password is a parameter so that one row can encrypt the files with another than the game
// will give.
std::vector<ArchiveEntry> writeGameFiles(const std::string& archive, const std::string& password) {
    auto entries = gameFiles();
    writeArchive(archive, entries, password);
    return entries;
}

const RefusedArchive kRefusedArchives[] = {
    {"an entry climbing out",
     [](const std::string& archive, const std::string&) {
         // The bad entry comes second. As nothing may be written, the names must all be examined
         // before the first good entry is unpacked.
         std::vector<ArchiveEntry> entries{{"Resources/title.png", "title"}, {"../../outside.txt", "escaped"}};
         writeArchive(archive, entries, kPassword);
         return entries;
     },
     "\"../../outside.txt\" climbs out of the folder", true},
    {"an absolute entry",
     [](const std::string& archive, const std::string& root) {
         // The absolute path points into the case's own temporary folder, where an escaped file
         // would be found by the checks.
         std::vector<ArchiveEntry> entries{{"Resources/title.png", "title"}, {root + "/outside.txt", "escaped"}};
         writeArchive(archive, entries, kPassword);
         return entries;
     },
     "has an absolute path", true},
    {"a symbolic link entry",
     [](const std::string& archive, const std::string& root) {
         // For a link entry the contents are its target. The third entry would pass through that
         // link and land in the root, outside the cache.
         std::vector<ArchiveEntry> entries{{"Resources/", "", ArchiveEntry::Folder},
                                           {"Resources/evil", root, ArchiveEntry::SymbolicLink},
                                           {"Resources/evil/outside.txt", "escaped"}};
         writeArchive(archive, entries, kPassword);
         return entries;
     },
     "\"Resources/evil\" is a symbolic link", true},
    {"a wrong password",
     [](const std::string& archive, const std::string&) { return writeGameFiles(archive, "not-the-game-password"); },
     "Wrong password", false},
    {"a truncated archive",
     [](const std::string& archive, const std::string&) {
         auto entries = writeGameFiles(archive, kPassword);
         // Cutting off the second half takes the directory at the end of the zip file with it, so
         // no entry can be found.
         fs::resize_file(archive, fs::file_size(archive) / 2);
         return entries;
     },
     "cannot open", false},
    {"a damaged archive",
     [](const std::string& archive, const std::string&) {
         auto entries = writeGameFiles(archive, kPassword);
         std::string bytes = readFile(archive);
         // Inside the sound's compressed data: the entries are stored in order, the title first.
         bytes[bytes.size() / 2] = static_cast<char>(bytes[bytes.size() / 2] ^ 0x5a);
         desktop_testing::writeFile(archive, bytes);
         return entries;
     },
     "\"Resources/sounds/btn.mp3\"", false},
    {"no zip at all",
     [](const std::string& archive, const std::string&) {
         desktop_testing::writeFile(archive, "these bytes are no archive");
         return std::vector<ArchiveEntry>{};
     },
     "cannot open", true},
    {"a missing archive", [](const std::string&, const std::string&) { return std::vector<ArchiveEntry>{}; },
     "cannot open", true},
};

TEST_F(UnpackTest, RefusedArchivesReportFailureAndLeaveNoHalfWrittenFile) {
    for (const auto& refused : kRefusedArchives) {
        SCOPED_TRACE(refused.what);
        testing_support::TempDir caseRoot;
        // This overrides the fixture's cache folder for one round. It is declared after caseRoot
        // and so destroyed first, which puts the variable back before the folder goes.
        desktop_testing::ScopedEnvironment caseCache{"XDG_CACHE_HOME", caseRoot.file("cache")};
        std::string caseArchive = caseRoot.file("resources.zip");
        auto entries = refused.make(caseArchive, caseRoot.path());
        // A recorder of its own for each case makes the expected list exactly one false.
        desktop_testing::CallbackRecorder caseRecorder;
        log.clear();

        desktop::installDesktopHost(caseRecorder.settings(caseArchive));
        engine::HostGlue::getInstance()->callStaticVoid("unzipResources", "(Ljava/lang/String;)V", {kPassword});
        desktop::shutdownDesktopHost();

        EXPECT_EQ(caseRecorder.unzipReports(), std::vector<bool>{false});
        EXPECT_EQ(log.count("unzipResources failed: "), 1);
        EXPECT_EQ(log.count(refused.reason), 1) << "reason not logged";
        if (refused.nothingWritten) {
            // The archive is the only file allowed; the row with a missing archive leaves none at
            // all.
            EXPECT_EQ(filesBelow(caseRoot.path()).size(), fs::exists(caseArchive) ? 1u : 0u);
        }
        expectOnlyCompleteFiles(caseRoot.path(), entries);
        expectPasswordNeverLogged();
    }
}

TEST_F(UnpackTest, AFullDiskReportsFailureAndLeavesNoPartOfTheFile) {
    auto entries = gameFiles();
    writeArchive(archive, entries, kPassword);
    {
        // The limit lies between the 17 bytes of the title and the 300000 of the sound, so only
        // the sound fails, after at least one whole chunk was written. The block ends the limit
        // before the checks run.
        FileSizeLimit fullDisk(100000);
        unpack(archive);
    }
    EXPECT_EQ(recorder.unzipReports(), std::vector<bool>{false});
    // The system's text for passing a file-size limit ends the line, which shows that the cause of
    // the failed write is handed on to the log.
    EXPECT_TRUE(log.contains("cannot write \"Resources/sounds/btn.mp3\": write: File too large"));
    // The final name must not appear, since a later look at the cache would take a cut-off file
    // there for a real one.
    EXPECT_FALSE(fs::exists(cache + "/Resources/sounds/btn.mp3"));
    expectOnlyCompleteFiles(root.path(), entries);
}

}  // namespace
