#include "engine/platform/UserDefault.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <optional>
#include <thread>

#include "engine/platform/FileUtils.h"
#include "engine/platform/WaitingChanges.h"
#include "support/common/ChildProcess.h"
#include "support/common/Files.h"
#include "support/common/LogCapture.h"
#include "support/common/PrivateMounts.h"
#include "support/common/StoreHolder.h"
#include "support/common/TempDir.h"

namespace engine {
void PrintTo(SaveProblem problem, std::ostream* out) {
    const char* const names[] = {"None", "StoreBusy", "NoSpace", "NoPermission", "WriteError", "PathTooLong"};
    *out << names[static_cast<int>(problem)];
}
}  // namespace engine

namespace {

using testing_support::readFile;
using testing_support::writeFile;
namespace fs = std::filesystem;
using engine::UserDefault;

// Floats are compared by bits because == is wrong at both ends: NaN differs from itself, while
// -0.f equals 0.f although their bits are 0x80000000 and 0. memcpy reads the bits without breaking
// the aliasing rules.
uint32_t bitsOf(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// Every file of the folder whose name starts with `prefix`.
std::vector<std::string> filesStartingWith(const std::string& dir, const std::string& prefix) {
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(dir)) {
        std::string name = entry.path().filename().string();
        // Starts-with test; the callers know the beginning of the name but not the suffix.
        if (name.rfind(prefix, 0) == 0) found.push_back(entry.path().string());
    }
    return found;
}

class UserDefaultTest : public ::testing::Test {
protected:
    // The old instance goes first, so that no store opened on another path is still in use when
    // the test begins.
    void SetUp() override {
        UserDefault::destroyInstance();
        UserDefault::setStorePath(storePath);
    }
    // Closes the store while its folder still exists, as `temp` is destroyed after TearDown.
    // FileUtils is reset as well because one test changes its writable path.
    void TearDown() override {
        UserDefault::destroyInstance();
        UserDefault::setStorePath("");
        engine::FileUtils::destroyInstance();
    }
    UserDefault& store() { return *UserDefault::getInstance(); }
    // The next store() opens the file again, so values read after this come from the file and not
    // from memory.
    void restart() { UserDefault::destroyInstance(); }

    testing_support::TempDir temp;
    // Must stay below `temp`, since members are initialised in the order of their declaration.
    const std::string storePath = temp.file("UserDefault.sqlite");
};

TEST_F(UserDefaultTest, AbsentKeysReadTheDefault) {
    // Nothing exists at the path yet, so opening has to create the store.
    EXPECT_TRUE(store().isOpen());
    EXPECT_EQ(store().getIntegerForKey("ItemNo5"), 0);
    EXPECT_EQ(store().getIntegerForKey("ItemNo5", 7), 7);
    EXPECT_EQ(store().getFloatForKey("ItemNoHUE5"), 0.f);
    EXPECT_EQ(store().getFloatForKey("ItemNoHUE5", 2.5f), 2.5f);
    EXPECT_FALSE(store().getBoolForKey("ShowHInt"));
    EXPECT_TRUE(store().getBoolForKey("ShowHInt", true));
}

TEST_F(UserDefaultTest, ValuesComeBackExactlyAfterARestart) {
    const int integers[] = {0, 1, 3, -1, -250, INT_MAX, INT_MIN};
    // Values that a detour through decimal text or a comparison with == could change unnoticed:
    // signed zero, the smallest denormal, the largest float, infinity and NaN.
    const float floats[] = {0.f,
                            -0.f,
                            50.f,
                            33.333332f,
                            -123.456f,
                            1e-38f,
                            std::numeric_limits<float>::denorm_min(),
                            std::numeric_limits<float>::max(),
                            std::numeric_limits<float>::infinity(),
                            std::numeric_limits<float>::quiet_NaN()};
    for (int i = 0; i < static_cast<int>(std::size(integers)); ++i)
        store().setIntegerForKey(("int" + std::to_string(i)).c_str(), integers[i]);
    for (int i = 0; i < static_cast<int>(std::size(floats)); ++i)
        store().setFloatForKey(("float" + std::to_string(i)).c_str(), floats[i]);
    store().setBoolForKey("yes", true);
    store().setBoolForKey("no", false);
    store().flush();
    restart();

    // The default 42 is not among the saved values, so a lost key cannot pass as a correct read.
    for (int i = 0; i < static_cast<int>(std::size(integers)); ++i)
        EXPECT_EQ(store().getIntegerForKey(("int" + std::to_string(i)).c_str(), 42), integers[i]) << i;
    for (int i = 0; i < static_cast<int>(std::size(floats)); ++i)
        EXPECT_EQ(bitsOf(store().getFloatForKey(("float" + std::to_string(i)).c_str(), 42.f)), bitsOf(floats[i])) << i;
    // The defaults are the opposite of what was saved, for the same reason.
    EXPECT_TRUE(store().getBoolForKey("yes", false));
    EXPECT_FALSE(store().getBoolForKey("no", true));
}

TEST_F(UserDefaultTest, ALaterWriteReplacesTheValueAndItsType) {
    store().setIntegerForKey("ItemNo9", 4);
    store().setIntegerForKey("ItemNo9", 6);
    EXPECT_EQ(store().getIntegerForKey("ItemNo9"), 6);
    store().setFloatForKey("ItemNo9", 0.5f);
    EXPECT_EQ(store().getFloatForKey("ItemNo9"), 0.5f);
    // The float replaced the integer, so the integer read falls back to its default -3 and gives
    // neither the old 6 nor a converted 0.
    EXPECT_EQ(store().getIntegerForKey("ItemNo9", -3), -3);
}

// Nothing is converted between types: the saved integer 1 reads neither as 1.f nor as true. Each
// default differs from what a conversion would give.
TEST_F(UserDefaultTest, AValueOfAnotherTypeReadsAsTheDefault) {
    store().setIntegerForKey("int", 1);
    store().setFloatForKey("float", 1.f);
    store().setBoolForKey("bool", true);
    EXPECT_EQ(store().getFloatForKey("int", 9.f), 9.f);
    EXPECT_EQ(store().getBoolForKey("int", false), false);
    EXPECT_EQ(store().getIntegerForKey("float", 9), 9);
    EXPECT_EQ(store().getBoolForKey("float", false), false);
    EXPECT_EQ(store().getIntegerForKey("bool", 9), 9);
    EXPECT_EQ(store().getFloatForKey("bool", 9.f), 9.f);
}

TEST_F(UserDefaultTest, KeysThatLookLikeSqlAreJustKeys) {
    // Quotes, a statement end, a format mark, an SQL placeholder, letters outside ASCII and the
    // empty key. The seven keys get the distinct values 100 to 106, so two keys that were mixed up
    // or merged would show.
    const char* keys[] = {"it's",       "\"quoted\"", "x'); DROP TABLE defaults; --", "ItemNoHUE%d", "",
                          "Größe ?1 ;", "ItemNo5"};
    int value = 100;
    for (const char* key : keys) store().setIntegerForKey(key, value++);
    restart();
    value = 100;
    for (const char* key : keys) EXPECT_EQ(store().getIntegerForKey(key), value++) << key;
}

// A removal is a change like any other: in one save with the keys set beside it, read as absent
// at once and after a restart, and its row gone from the file; the neighbours stay.
TEST_F(UserDefaultTest, ARemovedKeyIsGoneAndItsNeighboursStay) {
    store().setIntegerForKey("bear.ItemNo5", 3);
    store().setFloatForKey("bear.ItemNoHUE5", 40.f);
    store().setIntegerForKey("ItemNo5", 7);
    store().save(UserDefault::Changes()
                     .remove("bear.ItemNo5")
                     .remove("bear.ItemNoHUE5")
                     .remove("never saved")
                     .setInteger("Child.owl", 2));
    for (int started = 0; started < 2; ++started) {
        SCOPED_TRACE(started ? "after a restart" : "at once");
        EXPECT_EQ(store().getIntegerForKey("bear.ItemNo5", -1), -1);
        EXPECT_EQ(store().getFloatForKey("bear.ItemNoHUE5", -1.f), -1.f);
        EXPECT_EQ(store().getIntegerForKey("ItemNo5"), 7);
        EXPECT_EQ(store().getIntegerForKey("Child.owl"), 2);
        restart();
    }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(storePath.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* rows = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT group_concat(key, ' ') FROM (SELECT key FROM defaults ORDER BY key)", -1,
                                 &rows, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(rows), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(rows, 0)), "Child.owl ItemNo5");
    sqlite3_finalize(rows);
    sqlite3_close(db);
}

// The child writes and is killed before it could close anything: what the setter acknowledged
// must be in the file.
TEST_F(UserDefaultTest, AWriteIsOnStorageWhenTheWriterIsKilled) {
    // No store may be open across the fork: an SQLite connection must not be carried into a child
    // process.
    restart();
    auto outcome = testing_support::runInChild([] {
        UserDefault::getInstance()->setIntegerForKey("ItemNo5", 3);
        UserDefault::getInstance()->setFloatForKey("ItemNoHUE5", 40.f);
        ::kill(::getpid(), SIGKILL);
        return std::string("still alive");
    });
    // Confirms that the child really died by the signal and did not reach its return. The parent
    // then opens the file for the first time and sees what the child left.
    EXPECT_EQ(outcome.signal, SIGKILL);
    EXPECT_EQ(store().getIntegerForKey("ItemNo5"), 3);
    EXPECT_EQ(store().getFloatForKey("ItemNoHUE5"), 40.f);
}

TEST_F(UserDefaultTest, TheDefaultStoreLivesInTheWritableFolder) {
    // Undoes the path from SetUp, so the location comes from FileUtils. The writable path must be
    // set before store() is called, as that call opens the file.
    UserDefault::setStorePath("");
    engine::FileUtils::getInstance()->setWritablePath(temp.file("writable"));
    EXPECT_EQ(store().storePath(), temp.file("writable/UserDefault.sqlite"));
    store().setBoolForKey("ShowHInt", true);
    EXPECT_TRUE(fs::exists(temp.file("writable/UserDefault.sqlite")));
}

std::string garbageBytes() {
    std::string bytes;
    while (bytes.size() < 8192) bytes += "this is not a database, only a note left by someone; ";
    return bytes;
}

// A store full of keys, cut in the middle of its pages.
std::string truncatedStore(const std::string& path) {
    // Changes the shared store path, so a caller has to set its own path again afterwards. The
    // instance is destroyed before the file is read, so that the store is closed and complete.
    UserDefault::setStorePath(path);
    for (int i = 0; i < 400; ++i)
        UserDefault::getInstance()->setIntegerForKey(("key number " + std::to_string(i)).c_str(), i);
    UserDefault::destroyInstance();
    std::string bytes = readFile(path);
    // An SQLite file is a whole number of pages, so half its size lies on a page boundary or in
    // the middle of a page, and 100 more bytes land inside one. With 4096-byte pages a file of
    // 16384 bytes is cut at 8292, in its third page.
    return bytes.substr(0, bytes.size() / 2 + 100);
}

// A real SQLite file whose table has another shape.
std::string foreignDatabase(const std::string& path) {
    // The file is sound and even has a table called "defaults", so nothing but its columns shows
    // that it does not belong to the store.
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_exec(db, "CREATE TABLE defaults(name TEXT, data BLOB); INSERT INTO defaults VALUES('a', x'00');", nullptr,
                 nullptr, nullptr);
    sqlite3_close(db);
    return readFile(path);
}

TEST_F(UserDefaultTest, ADamagedStoreIsMovedAsideAndAFreshOneOpens) {
    struct Case {
        const char* name;
        // Gets the path so that it can build a real database there; the bytes it returns are then
        // written to that same path.
        std::function<std::string(const std::string&)> makeBytes;
    } cases[] = {
        {"garbage bytes", [](const std::string&) { return garbageBytes(); }},
        {"a truncated database", truncatedStore},
        {"a database of another shape", foreignDatabase},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A folder for each case, so that exactly one file moved aside can be expected.
        testing_support::TempDir folder;
        const std::string path = folder.file("UserDefault.sqlite");
        const std::string damaged = c.makeBytes(path);
        writeFile(path, damaged);
        // Comes after makeBytes, which may have changed the path. The store opens at the first
        // read below, with the log already being captured.
        UserDefault::setStorePath(path);

        testing_support::LogCapture logs;
        // The truncated store did hold this key with the value 1; the default shows that a fresh
        // store has opened.
        EXPECT_EQ(store().getIntegerForKey("key number 1", -1), -1);
        EXPECT_EQ(logs.count("damaged"), 1);
        EXPECT_EQ(logs.count(path), 1);
        auto aside = filesStartingWith(folder.path(), "UserDefault.sqlite.damaged-");
        ASSERT_EQ(aside.size(), 1u);
        // The damaged file is kept byte for byte, so its content is not lost to the player.
        EXPECT_EQ(readFile(aside[0]), damaged);

        store().setIntegerForKey("ItemNo5", 3);
        restart();
        EXPECT_EQ(store().getIntegerForKey("ItemNo5"), 3);
        // Still one line after the reopening: the fresh store is valid and is not moved aside in
        // its turn.
        EXPECT_EQ(logs.count("damaged"), 1);
        restart();
    }
}

// A store (or none) in a folder the game may not write, the file's rights as they come from a
// copy or a backup: what was saved reads back, a change is kept in memory and read back, and the
// files stay as they were.
TEST_F(UserDefaultTest, AStoreThatCannotBeWrittenShowsWhatWasSavedAndKeepsChangesInMemory) {
    // `opens` says whether a store can be opened at all, and `saved` what a read with the default
    // 7 must give: 3 where a store was saved, 7 where there is none.
    struct Case {
        const char* name;
        std::function<void(const std::string& folder)> prepare;  // as root, before the rights go
        bool folderWritable;
        bool opens;
        int saved;  // ItemNo5 as read back
    };
    // Closes the store in the normal way, unlike the killed child below, which leaves its side
    // files in the folder.
    const auto saveAndClose = [](const std::string& folder) {
        UserDefault::setStorePath(folder + "/UserDefault.sqlite");
        UserDefault::getInstance()->setIntegerForKey("ItemNo5", 3);
        UserDefault::destroyInstance();
    };
    const Case cases[] = {
        {"a folder without a store", [](const std::string&) {}, false, false, 7},
        {"a saved store", saveAndClose, false, true, 3},
        {"a saved store whose journal a killed game left",
         [](const std::string& folder) {
             // SIGKILL gives the store no chance to close, and it has to happen in a child so that
             // the test itself lives on.
             testing_support::runInChild([&] {
                 UserDefault::setStorePath(folder + "/UserDefault.sqlite");
                 UserDefault::getInstance()->setIntegerForKey("ItemNo5", 3);
                 ::kill(::getpid(), SIGKILL);
                 return std::string();
             });
         },
         false, true, 3},
        {"a read-only store file in a writable folder",
         [&](const std::string& folder) {
             saveAndClose(folder);
             ::chmod((folder + "/UserDefault.sqlite").c_str(), 0444);
         },
         true, true, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::TempDir root;
        const std::string folder = root.file("locked");
        // The folder is opened to 0755 again right after this, so that `prepare` can write into
        // it; its final rights are set once the files are there.
        testing_support::makeReadOnlyFolder(root.path(), folder);
        ::chmod(folder.c_str(), 0755);
        c.prepare(folder);
        ::chmod(folder.c_str(), c.folderWritable ? 0777 : 0555);
        // Taken after `prepare` and compared once the child has ended, so neither 4 nor 5 may have
        // reached the file.
        const std::string storeBytes = readFile(folder + "/UserDefault.sqlite");

        // The child reports the first check that fails as text, and an empty string means that all
        // passed. GoogleTest failures raised in a child would not reach the parent's result.
        auto outcome = testing_support::runInChild(
            [&] {
                testing_support::LogCapture logs;
                UserDefault::setStorePath(folder + "/UserDefault.sqlite");
                UserDefault& locked = *UserDefault::getInstance();
                if (locked.isOpen() != c.opens) return std::string("opened: ") + (locked.isOpen() ? "yes" : "no");
                if (c.opens && !locked.isReadOnly()) return std::string("the store claims it can write");
                if (locked.getIntegerForKey("ItemNo5", 7) != c.saved) return std::string("the saved value is not read");
                // Drops what opening the store logged, so that the count below belongs to the one
                // refused write.
                logs.clear();
                locked.setIntegerForKey("ItemNo5", 4);
                if (logs.count("ItemNo5") != 1) return std::string("a refused write logged no single line");
                if (locked.getIntegerForKey("ItemNo5", 7) != 4) return std::string("the change is not read back");
                // flush() must admit that the change exists in memory alone, even though reading
                // it back works.
                if (locked.flush()) return std::string("flush claims the change is saved");
                if (locked.saveProblem() != engine::SaveProblem::NoPermission) return std::string("not a permission");
                locked.setIntegerForKey("ItemNo5", 5);
                // Pending changes are kept by key: the 5 takes the place of the waiting 4.
                if (locked.pendingWrites() != 1) return std::string("changes of one key are not one");
                return std::string();
            },
            testing_support::ChildRights::WithoutWriteRights);
        EXPECT_TRUE(outcome.exited);
        EXPECT_EQ(outcome.report, "");
        EXPECT_EQ(readFile(folder + "/UserDefault.sqlite"), storeBytes);
        // In a locked folder a store file exists just where one was saved before; a failed opening
        // leaves no new file.
        if (!c.folderWritable) {
            EXPECT_EQ(fs::exists(folder + "/UserDefault.sqlite"), c.opens);
        }
    }
}

// Faults the store meets while the game runs, each a real one: another process holding the
// write lock, a disk without a byte left, a folder or a file that became read-only. The park is
// saved before; the store opens on the fault, a slider drags over sixty frames (three tint keys
// a frame, as for the trees), the fault clears, and everything lands.
struct StoreFault {
    const char* name;
    // What saveProblem() must report while the fault lasts. `needsMounts` marks the cases that are
    // skipped where private mounts cannot be made.
    engine::SaveProblem problem;
    bool needsMounts;
    // Before the design is saved, then once it is: the fault begins. False when it cannot be made.
    std::function<bool(class StoreFaultTest&)> prepare, begin, end;
};

// Prints the name of the case; without it GoogleTest would show the raw bytes of the struct.
void PrintTo(const StoreFault& fault, std::ostream* out) { *out << fault.name; }

class StoreFaultTest : public ::testing::TestWithParam<StoreFault> {
public:
    static constexpr double kGenerousFrameSeconds = 0.25;  // a held store used to stop a frame for 5 s
    static constexpr int kCategories = 33;

    void SetUp() override {
        UserDefault::destroyInstance();
        // The store gets a subfolder of its own, so that a mount can cover it without hiding the
        // rest of the temporary folder.
        std::filesystem::create_directories(folder);
        UserDefault::setStorePath(storeFile);
    }
    void TearDown() override {
        UserDefault::destroyInstance();
        UserDefault::setStorePath("");
    }

    UserDefault& store() { return *UserDefault::getInstance(); }

    static std::string itemKey(int category) { return "ItemNo" + std::to_string(category); }
    static std::string hueKey(int category) { return "ItemNoHUE" + std::to_string(category); }

    // Item values follow 1 + c % 10, so category 5 holds 6, category 10 holds 1 and category 33
    // holds 4; the hue is the category number. Destroying the instance makes the next access open
    // the store anew, on the fault.
    void saveDesign() {
        for (int c = 1; c <= kCategories; ++c) {
            store().setIntegerForKey(itemKey(c).c_str(), 1 + c % 10);
            store().setFloatForKey(hueKey(c).c_str(), float(c));
        }
        UserDefault::destroyInstance();
    }

    // The saved design, with the drag's last tint on the trees when there was one, and `item5`
    // for category 5.
    void expectDesign(std::optional<float> treeTint, int item5) {
        // Categories 28 to 30 are the trees. Without a drag tint they keep their own numbers as
        // hues. The default -1 matches no saved value, so a missing key fails.
        for (int c = 1; c <= kCategories; ++c) {
            const bool tree = c >= 28 && c <= 30;
            EXPECT_EQ(store().getIntegerForKey(itemKey(c).c_str(), -1), c == 5 ? item5 : 1 + c % 10) << c;
            EXPECT_EQ(store().getFloatForKey(hueKey(c).c_str(), -1.f), tree ? treeTint.value_or(float(c)) : float(c))
                << c;
        }
    }

    // One frame of the drag: the three tree tints in one save, read back, then the frame's tick.
    void dragFrame(float tint) {
        UserDefault::Changes trees;
        for (int c : {28, 29, 30}) trees.setFloat(hueKey(c).c_str(), tint);
        store().save(trees);
        for (int c : {28, 29, 30}) EXPECT_EQ(store().getFloatForKey(hueKey(c).c_str()), tint) << c;
        UserDefault::frameTick();
        const UserDefault::FrameCost cost = store().lastFrameCost();
        EXPECT_LE(cost.busyWaits, UserDefault::kBusyWaitsPerFrame);
        EXPECT_LT(cost.seconds, kGenerousFrameSeconds);
    }

    // Members are destroyed in reverse order, so the lock holder and the mounts go before the
    // temporary folder they work on.
    testing_support::TempDir temp;
    const std::string folder = temp.file("data");
    const std::string storeFile = folder + "/UserDefault.sqlite";
    testing_support::PrivateMounts mounts;
    std::unique_ptr<testing_support::StoreHolder> holder;
};

TEST_P(StoreFaultTest, FramesNeverWaitAndTheDesignLandsOnceTheFaultClears) {
    const StoreFault& fault = GetParam();
    if (fault.needsMounts && !mounts.available()) GTEST_SKIP() << "SKIPPED: " << mounts.why();
    ASSERT_TRUE(fault.prepare(*this));
    saveDesign();
    ASSERT_TRUE(fault.begin(*this));

    testing_support::LogCapture logs;
    expectDesign(std::nullopt, 6);
    for (int frame = 1; frame <= 60; ++frame) dragFrame(float(frame));
    EXPECT_EQ(store().saveProblem(), fault.problem);
    EXPECT_EQ(store().pendingWrites(), 3u);
    EXPECT_FALSE(store().flush());
    // A busy store is waited for briefly, as another copy of the game holds it for one write;
    // nothing else is waited for.
    const int waits = store().worstFrameCost().busyWaits;
    if (fault.problem == engine::SaveProblem::StoreBusy) {
        EXPECT_GE(waits, 1);
        EXPECT_LE(waits, UserDefault::kBusyWaitsPerFrame);
    } else {
        EXPECT_EQ(waits, 0);
    }
    EXPECT_EQ(logs.count("cannot save ItemNoHUE28, ItemNoHUE29, ItemNoHUE30 in"), 1)
        << "one line for the keys that became pending together";

    ASSERT_TRUE(fault.end(*this));
    if (fault.problem == engine::SaveProblem::StoreBusy) {
        UserDefault::frameTick();  // tried again every frame: no change is needed
        EXPECT_EQ(store().pendingWrites(), 0u);
    }
    store().setIntegerForKey("ItemNo5", 7);
    EXPECT_EQ(store().pendingWrites(), 0u);
    EXPECT_EQ(store().saveProblem(), engine::SaveProblem::None);
    EXPECT_TRUE(store().flush());
    EXPECT_EQ(logs.count("saved 4 waiting changes"), fault.problem == engine::SaveProblem::StoreBusy ? 0 : 1);

    UserDefault::destroyInstance();
    expectDesign(60, 7);
    EXPECT_FALSE(logs.contains("damaged"));
}

bool nothing(StoreFaultTest&) { return true; }
bool makeRoom(StoreFaultTest& t) {
    t.mounts.makeRoom(t.folder);
    return true;
}

// The disk cases mount in `prepare`, so that the design is saved on the small disk of 1 << 20
// bytes. The read-only cases save first and cover the folder or the file afterwards; unmounting
// ends the fault.
const StoreFault kStoreFaults[] = {
    {"HeldByAnotherProcess", engine::SaveProblem::StoreBusy, false,
     [](StoreFaultTest& t) {
         // Creates the holder without taking the lock, as the design is still to be saved; `begin`
         // takes it.
         t.holder = std::make_unique<testing_support::StoreHolder>(t.storeFile);
         return true;
     },
     [](StoreFaultTest& t) { return t.holder->hold(); }, [](StoreFaultTest& t) { return t.holder->release(); }},
    {"DiskFullAtStart", engine::SaveProblem::NoSpace, true,
     [](StoreFaultTest& t) { return t.mounts.mountTinyDisk(t.folder, 1 << 20); },
     [](StoreFaultTest& t) { return t.mounts.fillDisk(t.folder); }, makeRoom},
    {"DiskFillsWhilePlaying", engine::SaveProblem::NoSpace, true,
     [](StoreFaultTest& t) { return t.mounts.mountTinyDisk(t.folder, 1 << 20); },
     [](StoreFaultTest& t) {
         // This read opens the store while there is still room, which is the difference from
         // DiskFullAtStart, where it opens on the full disk.
         t.store().getIntegerForKey("ItemNo1");
         return t.mounts.fillDisk(t.folder);
     },
     makeRoom},
    {"ReadOnlyFolder", engine::SaveProblem::NoPermission, true, nothing,
     [](StoreFaultTest& t) { return t.mounts.makeReadOnly(t.folder); },
     [](StoreFaultTest& t) { return t.mounts.unmount(t.folder); }},
    {"ReadOnlyFile", engine::SaveProblem::NoPermission, true, nothing,
     [](StoreFaultTest& t) { return t.mounts.makeReadOnly(t.storeFile); },
     [](StoreFaultTest& t) { return t.mounts.unmount(t.storeFile); }},
};

// The case name becomes part of the test name, so it may hold letters, digits and underscores but
// no spaces.
INSTANTIATE_TEST_SUITE_P(Faults, StoreFaultTest, ::testing::ValuesIn(kStoreFaults),
                         [](const ::testing::TestParamInfo<StoreFault>& info) { return info.param.name; });

// Changes that could not land are written when the game closes, once the fault has cleared; if
// it has not and not even a file of waiting changes fits on the disk, the log names every change
// that is lost, and a note in the second folder tells the next start, once.
TEST_F(StoreFaultTest, PendingChangesAreWrittenAtExitOrNamedAsLost) {
    if (!mounts.available()) GTEST_SKIP() << "SKIPPED: " << mounts.why();
    ASSERT_TRUE(mounts.mountTinyDisk(folder, 1 << 20));
    const std::string notes = temp.file("notes");
    fs::create_directories(notes);
    UserDefault::setSecondNoteFolder(notes);
    saveDesign();
    ASSERT_TRUE(mounts.fillDisk(folder));
    store().setFloatForKey("ItemNoHUE28", 50.f);
    store().setIntegerForKey("ItemNo5", 9);
    ASSERT_EQ(store().pendingWrites(), 2u);

    testing_support::LogCapture logs;
    UserDefault::destroyInstance();
    EXPECT_EQ(logs.count("2 changes could not be saved in " + storeFile + " and are lost: ItemNo5 ItemNoHUE28"), 1);
    EXPECT_TRUE(fs::exists(notes + "/UserDefault.sqlite.lost"));
    EXPECT_EQ(store().getIntegerForKey("ItemNo5"), 6);
    EXPECT_TRUE(store().changesLostAtLastClose());
    EXPECT_FALSE(fs::exists(notes + "/UserDefault.sqlite.lost"));
    UserDefault::setSecondNoteFolder("");

    store().setIntegerForKey("ItemNo5", 9);
    ASSERT_EQ(store().pendingWrites(), 1u);
    mounts.makeRoom(folder);
    UserDefault::destroyInstance();
    EXPECT_EQ(store().getIntegerForKey("ItemNo5"), 9);
    EXPECT_FALSE(logs.contains("damaged"));
}

// The files of changes waiting beside the store.
std::vector<std::string> waitingFiles(const std::string& folder) {
    return filesStartingWith(folder, "UserDefault.sqlite.pending-");
}

// A store file that stays read-only for two starts: what the first could not save waits in a
// file, the second start reads it (and shows it) but cannot save it either and keeps it, and the
// first start that can write saves it and removes the file.
TEST_F(StoreFaultTest, WaitingChangesOutlastStartsThatCannotSaveThem) {
    if (!mounts.available()) GTEST_SKIP() << "SKIPPED: " << mounts.why();
    saveDesign();
    ASSERT_TRUE(mounts.makeReadOnly(storeFile));
    store().save(UserDefault::Changes().setInteger("ItemNo28", 3).setInteger("ItemNo29", 3).setInteger("ItemNo30", 3));
    testing_support::LogCapture logs;
    UserDefault::destroyInstance();
    ASSERT_EQ(waitingFiles(folder).size(), 1u);
    EXPECT_EQ(logs.count("3 changes could not be saved in " + storeFile + " yet; kept in"), 1);

    for (int tree : {28, 29, 30}) EXPECT_EQ(store().getIntegerForKey(itemKey(tree).c_str()), 3) << tree;
    EXPECT_EQ(store().saveProblem(), engine::SaveProblem::NoPermission);
    store().setIntegerForKey("ItemNo5", 2);
    UserDefault::destroyInstance();
    ASSERT_EQ(waitingFiles(folder).size(), 1u);

    ASSERT_TRUE(mounts.unmount(storeFile));
    EXPECT_EQ(store().saveProblem(), engine::SaveProblem::None);
    EXPECT_TRUE(waitingFiles(folder).empty());
    EXPECT_EQ(logs.count("saved 4 waiting changes in " + storeFile), 1);
    UserDefault::destroyInstance();
    for (int tree : {28, 29, 30}) EXPECT_EQ(store().getIntegerForKey(itemKey(tree).c_str()), 3) << tree;
    EXPECT_EQ(store().getIntegerForKey("ItemNo5"), 2);
}

// A copy of the game in a child process: starts, makes its changes, and closes when told to. Its
// exit status is 0 when every change of it was still waiting as it closed.
class RunningCopy {
public:
    explicit RunningCopy(const std::map<std::string, int>& changes) {
        if (::pipe(_toCopy) != 0 || ::pipe(_fromCopy) != 0) return;
        _pid = ::fork();
        if (_pid != 0) return;
        for (const auto& [key, value] : changes) UserDefault::getInstance()->setIntegerForKey(key.c_str(), value);
        const bool waiting = UserDefault::getInstance()->pendingWrites() == changes.size();
        char signal = 's';
        if (::write(_fromCopy[1], &signal, 1) != 1 || ::read(_toCopy[0], &signal, 1) != 1) ::_exit(2);
        UserDefault::destroyInstance();
        ::_exit(waiting ? 0 : 3);
    }
    ~RunningCopy() {
        for (int end : {_toCopy[0], _toCopy[1], _fromCopy[0], _fromCopy[1]})
            if (end >= 0) ::close(end);
    }
    bool started() {
        char signal = 0;
        return _pid > 0 && ::read(_fromCopy[0], &signal, 1) == 1;
    }
    int close() {
        const char signal = 'c';
        int status = -1;
        if (::write(_toCopy[1], &signal, 1) != 1 || ::waitpid(_pid, &status, 0) != _pid) return -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    int _toCopy[2] = {-1, -1}, _fromCopy[2] = {-1, -1};
    pid_t _pid = -1;
};

// Two copies of the game run on one home and close, one after the other, while a third program
// holds the store: each keeps its changes in a file of its own, and the next start saves both,
// the later file's change where both changed one key. A change that waited is not saved over what
// another program saved for its key meanwhile.
TEST_F(StoreFaultTest, TwoCopiesClosingOnAHeldStoreKeepEachOthersChanges) {
    saveDesign();
    holder = std::make_unique<testing_support::StoreHolder>(storeFile);
    ASSERT_TRUE(holder->hold());
    RunningCopy first({{"ItemNo5", 2}, {"ItemNo7", 1}, {"ItemNo8", 4}});
    ASSERT_TRUE(first.started());
    RunningCopy second({{"ItemNo6", 3}, {"ItemNo7", 2}});
    ASSERT_TRUE(second.started());
    EXPECT_EQ(first.close(), 0);
    EXPECT_EQ(second.close(), 0);
    ASSERT_EQ(waitingFiles(folder).size(), 2u);
    ASSERT_TRUE(holder->release());
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(storeFile.c_str(), &other), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(other, "UPDATE defaults SET value = 1 WHERE key = 'ItemNo8'", nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(other);

    testing_support::LogCapture logs;
    EXPECT_EQ(store().getIntegerForKey("ItemNo5"), 2);
    EXPECT_EQ(store().getIntegerForKey("ItemNo6"), 3);
    EXPECT_EQ(store().getIntegerForKey("ItemNo7"), 2);
    EXPECT_EQ(store().getIntegerForKey("ItemNo8"), 1);
    EXPECT_EQ(logs.count("another program saved ItemNo8 in " + storeFile), 1);
    EXPECT_TRUE(waitingFiles(folder).empty());
    EXPECT_EQ(logs.count("are saved; removed it"), 2);
}

// A removal that finds the store held waits as a setting does: it reads as absent, goes into the
// file of waiting changes at close, and the next start removes the key.
TEST_F(StoreFaultTest, ARemovalWaitsForAHeldStoreLikeAnyChange) {
    saveDesign();
    holder = std::make_unique<testing_support::StoreHolder>(storeFile);
    ASSERT_TRUE(holder->hold());
    store().save(UserDefault::Changes().remove("ItemNo5").remove("ItemNoHUE5").setInteger("ItemNo6", 9));
    EXPECT_EQ(store().getIntegerForKey("ItemNo5", -1), -1);
    EXPECT_EQ(store().getIntegerForKey("ItemNo6"), 9);
    UserDefault::destroyInstance();
    const std::vector<std::string> waiting = waitingFiles(folder);
    ASSERT_EQ(waiting.size(), 1u);
    EXPECT_NE(readFile(waiting[0]).find("none 0 i 6 ItemNo5\n"), std::string::npos) << readFile(waiting[0]);
    ASSERT_TRUE(holder->release());

    EXPECT_EQ(store().getIntegerForKey("ItemNo5", -1), -1);
    EXPECT_TRUE(waitingFiles(folder).empty());
    UserDefault::destroyInstance();
    EXPECT_EQ(store().getIntegerForKey("ItemNo5", -1), -1);
    EXPECT_EQ(store().getFloatForKey("ItemNoHUE5", -1.f), -1.f);
    EXPECT_EQ(store().getIntegerForKey("ItemNo6"), 9);
    EXPECT_EQ(store().getIntegerForKey("ItemNo7"), 8);
}

// A game that must end at once, on a store another program holds: from another thread, every
// wait for the store is cut (a close would otherwise wait up to kBusyWaitsAtExit) and what is
// pending is kept in the file of waiting changes, which the next start saves.
TEST_F(StoreFaultTest, EndingAtOnceKeepsWhatWaitsWithoutWaitingForTheStore) {
    saveDesign();
    holder = std::make_unique<testing_support::StoreHolder>(storeFile);
    ASSERT_TRUE(holder->hold());
    const testing_support::ChildOutcome outcome = testing_support::runInChild([this]() -> std::string {
        store().setIntegerForKey("ItemNo5", 2);
        if (store().pendingWrites() != 1) return "the change did not wait";
        bool kept = false;
        std::thread([&] { kept = UserDefault::closeAtOnce(std::chrono::milliseconds(100)); }).join();
        if (!kept) return "the store could not be had";
        UserDefault::frameTick();
        if (store().worstFrameCost().busyWaits > UserDefault::kBusyWaitsPerFrame) return "waited for the store";
        return waitingFiles(folder).size() == 1 ? "" : "no file of waiting changes";
    });
    EXPECT_TRUE(outcome.exited);
    EXPECT_EQ(outcome.report, "");
    ASSERT_TRUE(holder->release());
    EXPECT_EQ(store().getIntegerForKey("ItemNo5"), 2);
    EXPECT_TRUE(waitingFiles(folder).empty());
}

// A file of waiting changes that is not whole is moved aside as it is, with a line naming why,
// and nothing of it is saved.
TEST_F(StoreFaultTest, ADamagedFileOfWaitingChangesIsMovedAside) {
    const std::string whole = engine::formatWaitingChanges({{"ItemNo5", engine::kInteger, 9, engine::kUnknown, 0}});
    struct Damage {
        const char* name;
        std::string bytes;
        const char* why;
    };
    std::string otherValue = whole;
    otherValue[otherValue.find("i 9")] = 'f';
    const Damage damages[] = {
        {"garbage", garbageBytes() + "\n", "not a file of waiting changes of this version"},
        {"cut short", whole.substr(0, whole.size() - 5), "cut short"},
        {"a changed byte", otherValue, "its checksum does not match"},
        {"another version", "verdalo waiting changes 2" + whole.substr(whole.find('\n')),
         "not a file of waiting changes of this version"},
        {"too long", std::string(engine::kMostWaitingChangesBytes + 1, '\n'), "longer than any such file"},
    };
    saveDesign();
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.name);
        const std::string file = storeFile + ".pending-77";
        writeFile(file, damage.bytes);
        testing_support::LogCapture logs;
        EXPECT_EQ(store().getIntegerForKey("ItemNo5"), 6);
        EXPECT_EQ(
            logs.count(std::string("are damaged (") + damage.why + "); moved them aside to " + file + ".damaged-"), 1);
        const std::vector<std::string> aside = filesStartingWith(folder, "UserDefault.sqlite.pending-77.damaged-");
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(readFile(aside[0]), damage.bytes);
        EXPECT_FALSE(fs::exists(file));
        fs::remove(aside[0]);
        UserDefault::destroyInstance();
    }
}

}  // namespace
