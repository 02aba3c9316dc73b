// The saved design survives the game being killed in the middle of a stream of slider changes:
// a child process writes hue changes through the game's own saved-design calls and reports each
// one it got back, the parent kills it without warning, and a restart finds every acknowledged
// choice, with a store that opens as it is. Killed in the middle of resets of the whole park (every
// category in one save), the store checks out and holds one whole reset; in the middle of adding a
// child, giving it a park and removing it again, or of the first start on a store of an earlier
// version, it holds the family before or after the step, never a mix; killed while it keeps parks
// among the earlier parks or brings them back, it holds whole parks, numbered in turn. A store
// file that is damaged before the game starts is moved aside and the park starts from its base
// design.
//
// The child only touches the store (no GL, no harness), and leaves with _exit().

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "children/Family.h"
#include "engine/base/Log.h"
#include "engine/image/Image.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "park/EarlierParks.h"
#include "platform/NativeInterface.h"
#include "support/common/Files.h"
#include "support/common/LogCapture.h"
#include "support/common/StoreFile.h"
#include "support/common/TempDir.h"

using testing_support::integrityOf;
using testing_support::LogCapture;
using testing_support::StoreRows;
using testing_support::storeRows;
using testing_support::TempDir;

namespace {

using testing_support::readFile;

constexpr int kCategories = 33;
constexpr int kWrites = 1000;
const char* const kStoreFile = "UserDefault.sqlite";

int categoryOf(int write) { return 1 + write % kCategories; }
float valueOf(int write) { return float(write % 101); }

// Points the game's writable folder (and with it the store) at `folder`, with no store open.
void useFolder(const TempDir& folder) {
    engine::UserDefault::destroyInstance();
    engine::UserDefault::setStorePath("");
    engine::FileUtils::getInstance()->setWritablePath(folder.path());
}

// Files of the folder that a repair would have left: the store moved aside.
std::vector<std::string> movedAside(const TempDir& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
        const std::string name = entry.path().filename().string();
        if (name.find(".damaged") != std::string::npos) names.push_back(name);
    }
    return names;
}

bool repairLogged(const LogCapture& logs) { return logs.contains("damaged") || logs.contains("moved"); }

std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

class CrashSafety : public ::testing::Test {
protected:
    void TearDown() override {
        engine::UserDefault::destroyInstance();
        engine::FileUtils::destroyInstance();
    }
};

// The children: each writes every change, then tells the parent which write it got back from,
// saved.
[[noreturn]] void acknowledgeEach(int acknowledgements, void (*change)(int write)) {
    for (int i = 0; i < kWrites; ++i) {
        change(i);
        if (!engine::UserDefault::getInstance()->flush()) _exit(3);
        if (write(acknowledgements, &i, sizeof i) != ssize_t(sizeof i)) _exit(2);
    }
    _exit(0);
}

void sliderChange(int write) { NativeInterface::SetHUEPercentage(categoryOf(write), valueOf(write)); }

// Every category's variant and tint as the reset button saves them, with the write's values.
int resetVariantOf(int write) { return 1 + write % 10; }
void resetChange(int write) {
    DesignChanges reset;
    for (int category = 1; category <= kCategories; ++category)
        reset.huePercentage(category, valueOf(write)).itemNumber(category, resetVariantOf(write));
    reset.save();
}

struct KilledRun {
    int lastAcknowledged = -1;  // -1: none
    bool killedBeforeTheEnd = false;
    double secondsToKill = 0;
};

// Runs the child until it has acknowledged write `killAfter`, kills it, and collects every
// acknowledgement it had sent by then.
std::optional<KilledRun> killMidStream(int killAfter, void (*change)(int write) = sliderChange) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return std::nullopt;
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child < 0) return std::nullopt;
    if (child == 0) {
        close(pipeEnds[0]);
        acknowledgeEach(pipeEnds[1], change);
    }
    close(pipeEnds[1]);

    KilledRun run;
    bool killed = false;
    int acknowledged;
    while (read(pipeEnds[0], &acknowledged, sizeof acknowledged) == ssize_t(sizeof acknowledged)) {
        run.lastAcknowledged = acknowledged;
        if (!killed && acknowledged >= killAfter) {
            kill(child, SIGKILL);
            killed = true;
            run.secondsToKill = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        }
    }
    close(pipeEnds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    run.killedBeforeTheEnd = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL && run.lastAcknowledged < kWrites - 1;
    return run;
}

TEST_F(CrashSafety, EveryAcknowledgedSliderChangeSurvivesAKill) {
    const uint32_t seeds[] = {1, 7, 42, 2024, 31337, 900001};
    for (uint32_t seed : seeds) {
        std::mt19937 random(seed);
        const int killAfter = std::uniform_int_distribution<int>(0, kWrites - 20)(random);
        SCOPED_TRACE(engine::stringFormat("seed %u, kill after acknowledgement %d", seed, killAfter));
        TempDir folder;
        useFolder(folder);

        const std::optional<KilledRun> run = killMidStream(killAfter);
        ASSERT_TRUE(run.has_value()) << "no pipe or no fork";
        ASSERT_GE(run->lastAcknowledged, killAfter);
        if (run->killedBeforeTheEnd)
            RecordProperty(engine::stringFormat("writes_per_second_seed_%u", seed),
                           int(double(killAfter + 1) / run->secondsToKill));

        LogCapture logs;
        engine::UserDefault::destroyInstance();
        engine::UserDefault* store = engine::UserDefault::getInstance();
        EXPECT_TRUE(store->isOpen());
        EXPECT_FALSE(repairLogged(logs)) << joined(logs.lines());
        EXPECT_EQ(store->storePath(), folder.file(kStoreFile));
        EXPECT_TRUE(std::filesystem::exists(folder.file(kStoreFile)));
        EXPECT_TRUE(movedAside(folder).empty());

        // The last acknowledged value of every category, and the one write that may have
        // reached storage before its acknowledgement did.
        std::array<float, kCategories + 1> acknowledged{};
        for (int i = 0; i <= run->lastAcknowledged; ++i) acknowledged[categoryOf(i)] = valueOf(i);
        const int inFlight = run->lastAcknowledged + 1;
        for (int category = 1; category <= kCategories; ++category) {
            const float stored = NativeInterface::GetHUEPercentage(category);
            const bool landedUnacknowledged =
                inFlight < kWrites && category == categoryOf(inFlight) && stored == valueOf(inFlight);
            if (!landedUnacknowledged) {
                EXPECT_EQ(stored, acknowledged[category])
                    << "category " << category << ", last acknowledged write " << run->lastAcknowledged;
            }
        }
        engine::UserDefault::destroyInstance();
    }
}

TEST_F(CrashSafety, AResetKilledAtAnyMomentLeavesOneWholePark) {
    for (int killAfter : {0, 37, 211, 650}) {
        SCOPED_TRACE(engine::stringFormat("kill after acknowledgement %d", killAfter));
        TempDir folder;
        useFolder(folder);
        const std::optional<KilledRun> run = killMidStream(killAfter, resetChange);
        ASSERT_TRUE(run.has_value()) << "no pipe or no fork";
        ASSERT_GE(run->lastAcknowledged, killAfter);

        EXPECT_EQ(integrityOf(folder.file(kStoreFile)), "ok");
        // The last acknowledged reset, or the one under way when the kill came.
        const int saved = NativeInterface::GetHUEPercentage(1) == valueOf(run->lastAcknowledged + 1)
                              ? run->lastAcknowledged + 1
                              : run->lastAcknowledged;
        for (int category = 1; category <= kCategories; ++category) {
            EXPECT_EQ(NativeInterface::GetHUEPercentage(category), valueOf(saved)) << "category " << category;
            EXPECT_EQ(NativeInterface::GetItemNumber(category), resetVariantOf(saved)) << "category " << category;
        }
        engine::UserDefault::destroyInstance();
    }
}

const children::Animal& bear() { return *children::findAnimal("bear"); }
int bearVariantOf(int write) { return 1 + write % 9; }

// A child comes, gets a whole park, and goes again, step after step; the fox keeps the park of an
// earlier version.
void familyChange(int write) {
    switch (write % 3) {
    case 0: children::addChild(bear()); break;
    case 1: {
        children::chooseChild(bear());
        DesignChanges park;
        for (int category = 1; category <= kCategories; ++category)
            park.itemNumber(category, bearVariantOf(write)).huePercentage(category, valueOf(write));
        park.save();
        break;
    }
    default: children::removeChild(bear());
    }
}

// The bear's part of the store: its number and every key of its park that is there.
struct BearState {
    bool child = false;
    std::vector<std::pair<std::string, std::pair<int, long long>>> park;
    bool operator==(const BearState& other) const { return child == other.child && park == other.park; }
};

BearState bearStateIn(const StoreRows& rows) {
    BearState state;
    state.child = rows.count("Child.bear") > 0;
    for (const auto& row : rows)
        if (row.first.rfind("bear.", 0) == 0) state.park.push_back(row);
    return state;
}

// What familyChange leaves after write `write` (-1: before the first).
BearState bearStateAfter(int write) {
    BearState state;
    if (write < 0 || write % 3 == 2) return state;
    state.child = true;
    if (write % 3 == 0) return state;
    StoreRows park;
    for (int category = 1; category <= kCategories; ++category) {
        float tint = valueOf(write);
        uint32_t bits;
        std::memcpy(&bits, &tint, sizeof bits);
        park[engine::stringFormat("bear.ItemNo%d", category)] = {2, bearVariantOf(write)};
        park[engine::stringFormat("bear.ItemNoHUE%d", category)] = {3, bits};
    }
    state.park.assign(park.begin(), park.end());
    return state;
}

const char* const kOnePark = VERDALO_SOURCE_DIR "/tests/game/fixtures/one_park.sqlite";

TEST_F(CrashSafety, AddingAndRemovingAChildKilledAtAnyMomentLeavesTheFamilyBeforeOrAfter) {
    for (int killAfter : {0, 1, 2, 100, 301, 650}) {
        SCOPED_TRACE(engine::stringFormat("kill after acknowledgement %d", killAfter));
        TempDir folder;
        useFolder(folder);
        std::filesystem::copy_file(kOnePark, folder.file(kStoreFile));
        children::saveFamilyOnFirstStart();
        engine::UserDefault::destroyInstance();
        const StoreRows before = storeRows(folder.file(kStoreFile));

        const std::optional<KilledRun> run = killMidStream(killAfter, familyChange);
        ASSERT_TRUE(run.has_value()) << "no pipe or no fork";
        ASSERT_GE(run->lastAcknowledged, killAfter);

        EXPECT_EQ(integrityOf(folder.file(kStoreFile)), "ok");
        const StoreRows after = storeRows(folder.file(kStoreFile));
        const BearState bearNow = bearStateIn(after);
        EXPECT_TRUE(bearNow == bearStateAfter(run->lastAcknowledged) ||
                    bearNow == bearStateAfter(run->lastAcknowledged + 1))
            << "the bear is " << (bearNow.child ? "" : "no ") << "child with " << bearNow.park.size()
            << " keys of a park, after acknowledgement " << run->lastAcknowledged;
        StoreRows others = after;
        for (const auto& row : bearNow.park) others.erase(row.first);
        others.erase("Child.bear");
        EXPECT_EQ(others, before) << "the fox's park and the home's values";
        engine::UserDefault::destroyInstance();
    }
}

// The first start on an earlier version's store, killed after a growing time: the store is the
// earlier one or the earlier one with the first child written down.
TEST_F(CrashSafety, TheFirstStartKilledAtAnyMomentLeavesTheEarlierStoreOrItsFamily) {
    int killedBefore = 0, killedAfter = 0;
    for (int microseconds : {0, 200, 500, 1000, 2000, 4000, 8000, 16000, 32000, 64000}) {
        SCOPED_TRACE(engine::stringFormat("killed %d us after the start", microseconds));
        TempDir folder;
        useFolder(folder);
        std::filesystem::copy_file(kOnePark, folder.file(kStoreFile));
        const StoreRows before = storeRows(folder.file(kStoreFile));
        int pipeEnds[2];
        ASSERT_EQ(pipe(pipeEnds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(pipeEnds[0]);
            const char started = 's', done = 'd';
            if (write(pipeEnds[1], &started, 1) != 1) _exit(2);
            children::saveFamilyOnFirstStart();
            engine::UserDefault::destroyInstance();
            if (write(pipeEnds[1], &done, 1) != 1) _exit(2);
            _exit(0);
        }
        close(pipeEnds[1]);
        char signal = 0;
        ASSERT_EQ(read(pipeEnds[0], &signal, 1), 1);
        std::this_thread::sleep_for(std::chrono::microseconds(microseconds));
        kill(child, SIGKILL);
        const bool finished = read(pipeEnds[0], &signal, 1) == 1;
        close(pipeEnds[0]);
        waitpid(child, nullptr, 0);
        (finished ? killedAfter : killedBefore) += 1;

        EXPECT_EQ(integrityOf(folder.file(kStoreFile)), "ok");
        StoreRows withFamily = before;
        withFamily["Child.fox"] = {2, 1};
        const StoreRows after = storeRows(folder.file(kStoreFile));
        EXPECT_TRUE(after == before || after == withFamily) << after.size() << " rows";
        EXPECT_EQ(children::family().size(), 1u);
        EXPECT_EQ(NativeInterface::GetItemNumber(28), 6) << "the fox's park, the earlier version's";
        engine::UserDefault::destroyInstance();
    }
    RecordProperty("killed_before_the_family_was_written", killedBefore);
    RecordProperty("killed_after_it_was_written", killedAfter);
}

// Earlier parks: each write saves park `write` as the park, then keeps it among the earlier
// parks; every third brings back the park kept three keepings before instead. A park's every
// category tells the write it came from, so a park mixed of two writes shows.
int designVariantOf(int write, int category) { return 1 + (write + category) % 9; }
float designTintOf(int write) { return float(write); }

// A small real picture: the test is of the store, not of drawing (no GL in the child).
bool smallPicture(const ParkDesign&, const std::string& path) {
    engine::Image image;
    image.width = 4;
    image.height = 3;
    image.rgba.assign(4 * 3 * 4, 200);
    return engine::savePng(image, path);
}

void keepOrBringBack(int write) {
    const children::Animal& child = children::currentChild();
    if (write % 3 == 2) {
        const std::vector<EarlierParks::EarlierPark> parks = EarlierParks::list(child);
        if (parks.size() >= 3) {
            EarlierParks::bringBack(child, parks[2].number, smallPicture);
            return;
        }
    }
    DesignChanges park;
    for (int category = 1; category <= kCategories; ++category)
        park.itemNumber(category, designVariantOf(write, category)).huePercentage(category, designTintOf(write));
    park.save();
    EarlierParks::keep(child, smallPicture);
}

// The write a park came from when all its categories agree on one; -1 for a mix.
int writeOfPark(const ParkDesign& design) {
    const int write = int(design.tint[0]);
    for (int category = 1; category <= kCategories; ++category)
        if (design.tint[category - 1] != designTintOf(write) ||
            design.variant[category - 1] != designVariantOf(write, category))
            return -1;
    return write;
}

TEST_F(CrashSafety, KeepingOrBringingBackAParkKilledAtAnyMomentLeavesAWholeList) {
    for (int killAfter : {0, 5, 17, 40}) {
        SCOPED_TRACE(engine::stringFormat("kill after acknowledgement %d", killAfter));
        TempDir folder;
        useFolder(folder);
        const std::optional<KilledRun> run = killMidStream(killAfter, keepOrBringBack);
        ASSERT_TRUE(run.has_value()) << "no pipe or no fork";
        ASSERT_GE(run->lastAcknowledged, killAfter);

        EXPECT_EQ(integrityOf(folder.file(kStoreFile)), "ok");
        const children::Animal& child = children::currentChild();
        EXPECT_GE(writeOfPark(EarlierParks::storedDesign(child)), 0) << "the park is one whole park";
        const std::vector<EarlierParks::EarlierPark> parks = EarlierParks::list(child);
        ASSERT_FALSE(parks.empty());
        for (size_t i = 0; i < parks.size(); ++i) {
            EXPECT_GE(writeOfPark(parks[i].design), 0) << "earlier park " << parks[i].number;
            EXPECT_EQ(parks[i].number, parks.front().number - int(i)) << "numbered one after the other";
        }
        // Every keeping acknowledged is there, and at most the one under way besides; from the
        // sixth write on, every third brought a park back instead of keeping one.
        int keepings = 0;
        for (int write = 0; write <= run->lastAcknowledged; ++write) keepings += write % 3 == 2 && write >= 5 ? 0 : 1;
        EXPECT_GE(parks.front().number, keepings);
        EXPECT_LE(parks.front().number, keepings + 1);
        EarlierParks::sweepPictures();
        for (const EarlierParks::EarlierPark& park : parks)
            EXPECT_TRUE(std::filesystem::exists(park.picture)) << "the picture of a kept park stays";
        engine::UserDefault::destroyInstance();
    }
}

// Bytes that are no store at all.
std::string garbage(size_t size) {
    std::mt19937 random(77);
    std::string bytes(size, '\0');
    for (char& byte : bytes) byte = char(random());
    return bytes;
}

void overwrite(const std::string& path, long offset, const std::string& bytes) {
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(offset);
    file.write(bytes.data(), std::streamsize(bytes.size()));
}

// A store the game wrote and closed, before its file gets damaged.
void saveADesign() {
    for (int category = 1; category <= kCategories; ++category) {
        NativeInterface::SetItemNumber(category, 1 + category % 10);
        NativeInterface::SetHUEPercentage(category, float(category));
    }
    engine::UserDefault::destroyInstance();
}

TEST_F(CrashSafety, ADamagedStoreIsMovedAsideAndTheParkStartsFromItsBaseDesign) {
    struct Damage {
        const char* name;
        bool savedFirst;
        long offset;  // where the garbage goes
        size_t size;
    };
    const Damage damages[] = {
        {"garbage instead of a store", false, 0, 8192},
        {"garbage over the header of a saved store", true, 0, 100},
        {"garbage over the table of a saved store", true, 4096, 4096},
    };
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.name);
        TempDir folder;
        useFolder(folder);
        const std::string storeFile = folder.file(kStoreFile);
        if (damage.savedFirst) {
            saveADesign();
            ASSERT_TRUE(std::filesystem::exists(storeFile));
        } else {
            std::ofstream(storeFile, std::ios::binary).flush();
        }
        overwrite(storeFile, damage.offset, garbage(damage.size));
        const std::string damagedBytes = readFile(storeFile);

        LogCapture logs;
        for (int category = 1; category <= kCategories; ++category) {
            EXPECT_EQ(NativeInterface::GetItemNumber(category), 0) << "category " << category;
            EXPECT_EQ(NativeInterface::GetHUEPercentage(category), 0.0f) << "category " << category;
        }
        EXPECT_EQ(logs.count("moved it aside"), 1);
        EXPECT_EQ(logs.count(storeFile + " is damaged"), 1);

        const std::vector<std::string> aside = movedAside(folder);
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(readFile(folder.file(aside.front())), damagedBytes);

        // The fresh store keeps what the player chooses next.
        NativeInterface::SetItemNumber(5, 3);
        engine::UserDefault::destroyInstance();
        EXPECT_EQ(NativeInterface::GetItemNumber(5), 3);
        EXPECT_EQ(logs.count("moved it aside"), 1);
        engine::UserDefault::destroyInstance();
    }
}

}  // namespace
