#include "engine/platform/UserDefault.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>

#include "engine/platform/FileUtils.h"
#include "support/common/ChildProcess.h"
#include "support/common/Files.h"
#include "support/common/LogCapture.h"
#include "support/common/TempDir.h"

namespace {

using testing_support::readFile;
using testing_support::writeFile;
namespace fs = std::filesystem;
using engine::UserDefault;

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
        if (name.rfind(prefix, 0) == 0) found.push_back(entry.path().string());
    }
    return found;
}

class UserDefaultTest : public ::testing::Test {
protected:
    void SetUp() override {
        UserDefault::destroyInstance();
        UserDefault::setStorePath(storePath);
    }
    void TearDown() override {
        UserDefault::destroyInstance();
        UserDefault::setStorePath("");
        engine::FileUtils::destroyInstance();
    }
    UserDefault& store() { return *UserDefault::getInstance(); }
    void restart() { UserDefault::destroyInstance(); }

    testing_support::TempDir temp;
    const std::string storePath = temp.file("UserDefault.sqlite");
};

TEST_F(UserDefaultTest, AbsentKeysReadTheDefault) {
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
    const float floats[] = {0.f,  -0.f, 50.f, 33.333332f, -123.456f, 1e-38f, std::numeric_limits<float>::denorm_min(),
                            std::numeric_limits<float>::max(), std::numeric_limits<float>::infinity(),
                            std::numeric_limits<float>::quiet_NaN()};
    for (int i = 0; i < static_cast<int>(std::size(integers)); ++i)
        store().setIntegerForKey(("int" + std::to_string(i)).c_str(), integers[i]);
    for (int i = 0; i < static_cast<int>(std::size(floats)); ++i)
        store().setFloatForKey(("float" + std::to_string(i)).c_str(), floats[i]);
    store().setBoolForKey("yes", true);
    store().setBoolForKey("no", false);
    store().flush();
    restart();

    for (int i = 0; i < static_cast<int>(std::size(integers)); ++i)
        EXPECT_EQ(store().getIntegerForKey(("int" + std::to_string(i)).c_str(), 42), integers[i]) << i;
    for (int i = 0; i < static_cast<int>(std::size(floats)); ++i)
        EXPECT_EQ(bitsOf(store().getFloatForKey(("float" + std::to_string(i)).c_str(), 42.f)), bitsOf(floats[i])) << i;
    EXPECT_TRUE(store().getBoolForKey("yes", false));
    EXPECT_FALSE(store().getBoolForKey("no", true));
}

TEST_F(UserDefaultTest, ALaterWriteReplacesTheValueAndItsType) {
    store().setIntegerForKey("ItemNo9", 4);
    store().setIntegerForKey("ItemNo9", 6);
    EXPECT_EQ(store().getIntegerForKey("ItemNo9"), 6);
    store().setFloatForKey("ItemNo9", 0.5f);
    EXPECT_EQ(store().getFloatForKey("ItemNo9"), 0.5f);
    EXPECT_EQ(store().getIntegerForKey("ItemNo9", -3), -3);
}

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
    const char* keys[] = {"it's", "\"quoted\"", "x'); DROP TABLE defaults; --", "ItemNoHUE%d", "", "Größe ?1 ;",
                          "ItemNo5"};
    int value = 100;
    for (const char* key : keys) store().setIntegerForKey(key, value++);
    restart();
    value = 100;
    for (const char* key : keys) EXPECT_EQ(store().getIntegerForKey(key), value++) << key;
}

// The child writes and is killed before it could close anything: what the setter acknowledged
// must be in the file.
TEST_F(UserDefaultTest, AWriteIsOnStorageWhenTheWriterIsKilled) {
    restart();
    auto outcome = testing_support::runInChild([] {
        UserDefault::getInstance()->setIntegerForKey("ItemNo5", 3);
        UserDefault::getInstance()->setFloatForKey("ItemNoHUE5", 40.f);
        ::kill(::getpid(), SIGKILL);
        return std::string("still alive");
    });
    EXPECT_EQ(outcome.signal, SIGKILL);
    EXPECT_EQ(store().getIntegerForKey("ItemNo5"), 3);
    EXPECT_EQ(store().getFloatForKey("ItemNoHUE5"), 40.f);
}

TEST_F(UserDefaultTest, TheDefaultStoreLivesInTheWritableFolder) {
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
    UserDefault::setStorePath(path);
    for (int i = 0; i < 400; ++i)
        UserDefault::getInstance()->setIntegerForKey(("key number " + std::to_string(i)).c_str(), i);
    UserDefault::destroyInstance();
    std::string bytes = readFile(path);
    return bytes.substr(0, bytes.size() / 2 + 100);
}

// A real SQLite file whose table has another shape.
std::string foreignDatabase(const std::string& path) {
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
        std::function<std::string(const std::string&)> makeBytes;
    } cases[] = {
        {"garbage bytes", [](const std::string&) { return garbageBytes(); }},
        {"a truncated database", truncatedStore},
        {"a database of another shape", foreignDatabase},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::TempDir folder;
        const std::string path = folder.file("UserDefault.sqlite");
        const std::string damaged = c.makeBytes(path);
        writeFile(path, damaged);
        UserDefault::setStorePath(path);

        testing_support::LogCapture logs;
        EXPECT_EQ(store().getIntegerForKey("key number 1", -1), -1);
        EXPECT_EQ(logs.count("damaged"), 1);
        EXPECT_EQ(logs.count(path), 1);
        auto aside = filesStartingWith(folder.path(), "UserDefault.sqlite.damaged-");
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(readFile(aside[0]), damaged);

        store().setIntegerForKey("ItemNo5", 3);
        restart();
        EXPECT_EQ(store().getIntegerForKey("ItemNo5"), 3);
        EXPECT_EQ(logs.count("damaged"), 1);
        restart();
    }
}

TEST_F(UserDefaultTest, AStoreInAReadOnlyFolderReadsDefaultsAndSavesNothing) {
    const std::string folder = temp.file("locked");
    testing_support::makeReadOnlyFolder(temp.path(), folder);
    auto outcome = testing_support::runInChild(
        [&] {
            testing_support::LogCapture logs;
            UserDefault::setStorePath(folder + "/UserDefault.sqlite");
            UserDefault& locked = *UserDefault::getInstance();
            if (locked.isOpen()) return std::string("the store opened");
            if (locked.getIntegerForKey("ItemNo5", 7) != 7) return std::string("a read gave no default");
            logs.clear();
            locked.setIntegerForKey("ItemNo5", 3);
            locked.flush();
            if (logs.count("ItemNo5") != 1) return std::string("a refused write logged no single line");
            if (locked.getIntegerForKey("ItemNo5", 7) != 7) return std::string("the refused write was read back");
            return std::string();
        },
        testing_support::ChildRights::WithoutWriteRights);
    EXPECT_TRUE(outcome.exited);
    EXPECT_EQ(outcome.report, "");
    EXPECT_TRUE(fs::is_empty(folder));
}

}  // namespace
