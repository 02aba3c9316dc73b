// The desktop host unpacks the resource archive into its cache folder on a worker thread and
// reports the outcome through the game's callback.

#include <signal.h>
#include <sys/resource.h>

#include <functional>

#include "engine/hostglue/HostGlue.h"
#include "support/common/LogCapture.h"
#include "support/common/TempDir.h"
#include "tests/host/desktop/DesktopTestSupport.h"

namespace {

using desktop_testing::ArchiveEntry;
using desktop_testing::filesBelow;
using desktop_testing::readFile;
using desktop_testing::writeArchive;
namespace fs = std::filesystem;

const std::string kPassword = VERDALO_ARCHIVE_PASSWORD_FOR_TESTS;
const char* const kMarker = ".verdalo-archive";

// Larger than the unpacker's 64 KiB chunk, and not all alike.
std::string soundBytes() {
    std::string bytes(300000, '\0');
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>((i * 7919) % 251);
    return bytes;
}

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
        if (file == "resources.zip") continue;
        SCOPED_TRACE(file);
        ASSERT_EQ(file.rfind(cachePrefix, 0), 0u) << "written outside the cache folder";
        std::string name = file.substr(cachePrefix.size());
        auto entry = std::find_if(entries.begin(), entries.end(),
                                  [&](const ArchiveEntry& e) { return e.name == name; });
        ASSERT_NE(entry, entries.end()) << "not an entry of the archive";
        EXPECT_EQ(readFile(root + "/" + file), entry->contents);
    }
}

class UnpackTest : public ::testing::Test {
protected:
    void TearDown() override { desktop::shutdownDesktopHost(); }

    // One start of the game: the host is installed, asked to unpack, and waited for.
    void unpack(const std::string& archivePath) {
        desktop::installDesktopHost(recorder.settings(archivePath));
        ASSERT_TRUE(engine::HostGlue::getInstance()->callStaticVoid(
            "unzipResources", "(Ljava/lang/String;)V", {kPassword}));
        desktop::shutdownDesktopHost();
    }

    void expectPasswordNeverLogged() {
        for (const auto& line : log.lines()) EXPECT_EQ(line.find(kPassword), std::string::npos);
    }

    testing_support::TempDir root;
    std::string archive = root.file("resources.zip");
    std::string cache = root.file("cache") + "/verdalo";
    desktop_testing::ScopedEnvironment cacheHome{"XDG_CACHE_HOME", root.file("cache")};
    desktop_testing::CallbackRecorder recorder;
    testing_support::LogCapture log;
};

TEST_F(UnpackTest, GoodArchiveLandsInTheCacheFolderAndReportsSuccess) {
    auto entries = gameFiles();
    writeArchive(archive, entries, kPassword);

    unpack(archive);

    EXPECT_EQ(recorder.unzipReports(), std::vector<bool>{true});
    EXPECT_EQ(filesBelow(cache),
              (std::vector<std::string>{kMarker, "Resources/empty.plist",
                                        "Resources/sounds/btn.mp3", "Resources/title.png"}));
    for (const auto& entry : entries) {
        if (entry.kind == ArchiveEntry::File) {
            EXPECT_EQ(readFile(cache + "/" + entry.name), entry.contents) << entry.name;
        }
    }
    EXPECT_TRUE(log.contains("unzipResources: unpacked " + archive + " into " + cache));
    expectPasswordNeverLogged();
}

TEST_F(UnpackTest, SecondStartFindsTheMarkerAndSkipsTheWorkUntilTheArchiveChanges) {
    writeArchive(archive, gameFiles(), kPassword);
    unpack(archive);
    fs::remove(cache + "/Resources/title.png");

    unpack(archive);
    EXPECT_FALSE(fs::exists(cache + "/Resources/title.png")) << "the unpacking ran again";
    EXPECT_TRUE(log.contains("already unpacked in " + cache));

    writeArchive(archive, gameFiles("new title picture"), kPassword);
    unpack(archive);
    EXPECT_EQ(readFile(cache + "/Resources/title.png"), "new title picture");
    EXPECT_EQ(recorder.unzipReports(), (std::vector<bool>{true, true, true}));
}

struct RefusedArchive {
    const char* what;
    // Writes the archive at `archive`; `root` is the test's folder, outside the cache folder.
    std::function<std::vector<ArchiveEntry>(const std::string& archive, const std::string& root)>
        make;
    const char* reason;   // part of the logged failure
    bool nothingWritten;  // refused before any file was written
};

std::vector<ArchiveEntry> writeGameFiles(const std::string& archive, const std::string& password) {
    auto entries = gameFiles();
    writeArchive(archive, entries, password);
    return entries;
}

const RefusedArchive kRefusedArchives[] = {
    {"an entry climbing out",
     [](const std::string& archive, const std::string&) {
         std::vector<ArchiveEntry> entries{{"Resources/title.png", "title"},
                                           {"../../outside.txt", "escaped"}};
         writeArchive(archive, entries, kPassword);
         return entries;
     },
     "\"../../outside.txt\" climbs out of the folder", true},
    {"an absolute entry",
     [](const std::string& archive, const std::string& root) {
         std::vector<ArchiveEntry> entries{{"Resources/title.png", "title"},
                                           {root + "/outside.txt", "escaped"}};
         writeArchive(archive, entries, kPassword);
         return entries;
     },
     "has an absolute path", true},
    {"a symbolic link entry",
     [](const std::string& archive, const std::string& root) {
         std::vector<ArchiveEntry> entries{{"Resources/", "", ArchiveEntry::Folder},
                                           {"Resources/evil", root, ArchiveEntry::SymbolicLink},
                                           {"Resources/evil/outside.txt", "escaped"}};
         writeArchive(archive, entries, kPassword);
         return entries;
     },
     "\"Resources/evil\" is a symbolic link", true},
    {"a wrong password",
     [](const std::string& archive, const std::string&) {
         return writeGameFiles(archive, "not-the-game-password");
     },
     "Wrong password", false},
    {"a truncated archive",
     [](const std::string& archive, const std::string&) {
         auto entries = writeGameFiles(archive, kPassword);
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
    {"a missing archive",
     [](const std::string&, const std::string&) { return std::vector<ArchiveEntry>{}; },
     "cannot read", true},
};

TEST_F(UnpackTest, RefusedArchivesReportFailureAndLeaveNoHalfWrittenFile) {
    for (const auto& refused : kRefusedArchives) {
        SCOPED_TRACE(refused.what);
        testing_support::TempDir caseRoot;
        desktop_testing::ScopedEnvironment caseCache{"XDG_CACHE_HOME", caseRoot.file("cache")};
        std::string caseArchive = caseRoot.file("resources.zip");
        auto entries = refused.make(caseArchive, caseRoot.path());
        desktop_testing::CallbackRecorder caseRecorder;
        log.clear();

        desktop::installDesktopHost(caseRecorder.settings(caseArchive));
        engine::HostGlue::getInstance()->callStaticVoid("unzipResources", "(Ljava/lang/String;)V",
                                                        {kPassword});
        desktop::shutdownDesktopHost();

        EXPECT_EQ(caseRecorder.unzipReports(), std::vector<bool>{false});
        EXPECT_EQ(log.count("unzipResources failed: "), 1);
        EXPECT_EQ(log.count(refused.reason), 1) << "reason not logged";
        if (refused.nothingWritten) {
            EXPECT_EQ(filesBelow(caseRoot.path()).size(), fs::exists(caseArchive) ? 1u : 0u);
        }
        expectOnlyCompleteFiles(caseRoot.path(), entries);
        expectPasswordNeverLogged();
    }
}

// Keeps the process from writing files larger than `bytes` while it lives, as a full disk would.
class FileSizeLimit final {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &_old);
        _oldHandler = signal(SIGXFSZ, SIG_IGN);
        rlimit limit{bytes, _old.rlim_max};
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &_old);
        signal(SIGXFSZ, _oldHandler);
    }

private:
    rlimit _old{};
    sighandler_t _oldHandler;
};

TEST_F(UnpackTest, AFullDiskReportsFailureAndLeavesNoPartOfTheFile) {
    auto entries = gameFiles();
    writeArchive(archive, entries, kPassword);
    {
        FileSizeLimit fullDisk(100000);
        unpack(archive);
    }
    EXPECT_EQ(recorder.unzipReports(), std::vector<bool>{false});
    EXPECT_TRUE(log.contains("cannot write \"Resources/sounds/btn.mp3\": write: File too large"));
    EXPECT_FALSE(fs::exists(cache + "/Resources/sounds/btn.mp3"));
    expectOnlyCompleteFiles(root.path(), entries);
}

}  // namespace
