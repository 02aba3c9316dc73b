// The park and the grown-ups' panel while the store meets a real fault: another process holding
// its write lock (while playing, and still when the game closes), a full disk, a nearly full one,
// a read-only data folder, a read-only store file, a damaged file of waiting changes. The saved
// park shows, a slider drag never makes a frame wait on the store, the panel says that the park
// could not be saved and why (or nothing, when every change could be saved), and once the fault
// clears the whole design is on storage, every category's items with one tint. And what the
// panel says as the park opens, before any change: a store that cannot be written, a data folder
// deeper than SQLite's own path limit, changes the last game could keep nowhere.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "GameConstants.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserFolders.h"
#include "engine/platform/WaitingChanges.h"
#include "engine/scene/Label.h"
#include "park_touching.h"
#include "platform/NativeInterface.h"
#include "screens/MainScreen.h"
#include "screens/SettingScreen.h"
#include "support/common/Files.h"
#include "support/common/PrivateMounts.h"
#include "support/common/StoreHolder.h"

using namespace park_touching;

namespace {

constexpr double kGenerousFrameSeconds = 0.25;  // a held store used to stop a frame for 5 s
constexpr int kTrees[] = {28, 29, 30};

class StoreInPlay {
public:
    ~StoreInPlay() { engine::UserDefault::setSecondNoteFolder(""); }

    Harness harness;
    testing_support::PrivateMounts mounts;
    std::unique_ptr<testing_support::StoreHolder> holder;
    const std::string dataFolder = harness.writablePath();
    const std::string storeFile = dataFolder + "UserDefault.sqlite";
    std::string damagedBytes;

    // Trees in variant 4 at 30 %, the fountain (category 5) in variant 2 at 40 %.
    void saveDesign() {
        for (int tree : kTrees) {
            NativeInterface::SetItemNumber(tree, 4);
            NativeInterface::SetHUEPercentage(tree, 30);
        }
        NativeInterface::SetItemNumber(5, 2);
        NativeInterface::SetHUEPercentage(5, 40);
        engine::UserDefault::getInstance()->setBoolForKey("ShowHInt", true);
        harness.reopenStore();
    }

    SettingScreen* openPanel() {
        engine::Director::getInstance()->replaceScene(MainScreen::createScene());
        harness.step();
        MainScreen* title = &testing_support::runningScreen<MainScreen>();
        SettingScreen* panel = SettingScreen::create();
        title->addChild(panel, kPopupZOrder, kPopupTag);
        harness.step();
        return panel;
    }
};

struct Fault {
    const char* name;
    const char* panelLine;  // "": every change is saved at once
    bool needsMounts;
    // Before the design is saved; once it is, the fault begins; then it ends. False: not made.
    bool (*prepare)(StoreInPlay&);
    bool (*begin)(StoreInPlay&);
    bool (*end)(StoreInPlay&);
    int drags = 1;  // slider drags, back and forth, the last one up to 80 %
};

void PrintTo(const Fault& fault, std::ostream* out) { *out << fault.name; }

class StoreFaultsInPlay : public StoreInPlay, public ::testing::TestWithParam<Fault> {};

// Drawn within the panel's board, off its frame.
void expectDrawnInsideThePanel(const SettingScreen& panel) {
    const engine::Label* line = panel.saveProblemLine();
    EXPECT_NE(line->getTexture(), nullptr);
    const engine::Rect drawn = windowBox(line);
    const engine::Rect picture = windowBox(panel.board());
    const float frame = picture.size.width * 0.05f;
    const engine::Rect inside(picture.origin.x + frame, picture.origin.y + frame, picture.size.width - 2 * frame,
                              picture.size.height - 2 * frame);
    EXPECT_TRUE(inside.containsPoint(drawn.origin) &&
                inside.containsPoint(drawn.origin + engine::Vec2(drawn.size.width, drawn.size.height)));
}

TEST_P(StoreFaultsInPlay, TheSavedParkShowsNoFrameWaitsThePanelSaysWhyAndTheDesignLandsLater) {
    const Fault& fault = GetParam();
    if (fault.needsMounts && !mounts.available()) GTEST_SKIP() << "SKIPPED: " << mounts.why();
    ASSERT_TRUE(fault.prepare(*this));
    saveDesign();
    ASSERT_TRUE(fault.begin(*this));

    PlayArea* park = enterPark(harness);
    ASSERT_NE(park, nullptr);
    for (int tree : kTrees) {
        EXPECT_TRUE(showsImage(park->parkSprite({tree, 1}), "tree_4_1.png")) << tree;
        EXPECT_TRUE(isTinted(park->parkSprite({tree, 1}))) << tree;
    }
    EXPECT_TRUE(isTinted(park->parkSprite({5, 1})));

    park->openPicker(29);
    harness.advance(0.6f);
    for (int drag = fault.drags; drag > 0; --drag)
        dragSlider(harness, park->getHueSlider(), park->getHueSlider()->getPercent(), drag % 2 == 1 ? 80 : 20);
    const int dragged = park->getHueSlider()->getPercent();
    ASSERT_GT(dragged, 60);
    engine::UserDefault* store = engine::UserDefault::getInstance();
    const engine::UserDefault::FrameCost worst = store->worstFrameCost();
    EXPECT_LE(worst.busyWaits, engine::UserDefault::kBusyWaitsPerFrame);
    EXPECT_LT(worst.seconds, kGenerousFrameSeconds);
    if (*fault.panelLine)
        EXPECT_GE(store->pendingWrites(), 3u);
    else
        EXPECT_EQ(store->pendingWrites(), 0u);
    for (int tree : kTrees) EXPECT_EQ(NativeInterface::GetHUEPercentage(tree), float(dragged)) << tree;

    SettingScreen* panel = openPanel();
    engine::Label* line = panel->saveProblemLine();
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->getString(), fault.panelLine);
    if (*fault.panelLine) expectDrawnInsideThePanel(*panel);
    harness.saveForInspection(harness.screenshot(), std::string("store_fault_panel_") + fault.name);

    ASSERT_TRUE(fault.end(*this));
    harness.reopenStore();  // the game closes: what is still waiting is written now
    panel = openPanel();
    EXPECT_EQ(panel->saveProblemLine()->getString(), "");
    for (int tree : kTrees) {
        EXPECT_EQ(NativeInterface::GetItemNumber(tree), 4) << tree;
        EXPECT_EQ(NativeInterface::GetHUEPercentage(tree), float(dragged)) << tree;
    }
    EXPECT_EQ(NativeInterface::GetItemNumber(5), 2);
    EXPECT_EQ(NativeInterface::GetHUEPercentage(5), 40.f);
    EXPECT_TRUE(engine::UserDefault::getInstance()->getBoolForKey("ShowHInt"));
    EXPECT_FALSE(harness.logs().contains(storeFile + " is damaged"));
    EXPECT_FALSE(harness.logs().contains("lost"));
}

// While the other process holds on, the panel is open and the line stands; the frame after it
// lets go, the waiting changes are saved and the line goes.
TEST(StoreHeldWhilePanelOpen, TheLineGoesTheFrameTheStoreIsFree) {
    Harness harness;
    testing_support::StoreHolder holder(harness.writablePath() + "UserDefault.sqlite");
    NativeInterface::SetItemNumber(31, 3);
    ASSERT_TRUE(holder.hold());
    NativeInterface::SetItemNumber(31, 6);
    harness.run(MainScreen::createScene());
    SettingScreen* panel = SettingScreen::create();
    testing_support::runningScreen<MainScreen>().addChild(panel, kPopupZOrder, kPopupTag);
    harness.step(30);
    EXPECT_NE(panel->saveProblemLine()->getString(), "");
    EXPECT_EQ(engine::UserDefault::getInstance()->pendingWrites(), 1u);

    ASSERT_TRUE(holder.release());
    harness.step();
    EXPECT_EQ(engine::UserDefault::getInstance()->pendingWrites(), 0u);
    harness.step();
    EXPECT_EQ(panel->saveProblemLine()->getString(), "");
    harness.reopenStore();
    EXPECT_EQ(NativeInterface::GetItemNumber(31), 6);
}

bool nothing(StoreInPlay&) { return true; }

// The files of changes that waited for the store when a game closed.
std::vector<std::string> pendingFiles(const std::string& folder) {
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().filename().string().rfind("UserDefault.sqlite.pending", 0) == 0)
            found.push_back(entry.path().string());
    return found;
}

constexpr size_t kSmallDisk = 4 << 20;

bool journalStaysSmall(StoreInPlay& t) {
    std::error_code error;
    const uintmax_t journal = std::filesystem::file_size(t.storeFile + "-wal", error);
    EXPECT_LE(error ? 0 : journal, 64u << 10) << "the write-ahead log";
    return true;
}

// A file of waiting changes as a game that closed on a held store leaves it (the fountain from
// variant 2 to 9), with one byte of it changed since.
bool leaveDamagedWaitingChanges(StoreInPlay& t) {
    std::string text = engine::formatWaitingChanges({{"ItemNo5", engine::kInteger, 9, engine::kInteger, 2}});
    const size_t value = text.find("i 9 i 2");
    if (value == std::string::npos) return false;
    text[value + 2] = '8';
    t.damagedBytes = text;
    testing_support::writeFile(t.dataFolder + "UserDefault.sqlite.pending-1", text);
    return true;
}

bool movedAsideAsItWas(StoreInPlay& t) {
    const std::vector<std::string> files = pendingFiles(t.dataFolder);
    EXPECT_EQ(files.size(), 1u);
    EXPECT_TRUE(t.harness.logs().contains("are damaged (its checksum does not match); moved them aside"));
    return files.size() == 1 && files[0].find(".damaged-") != std::string::npos &&
           testing_support::readFile(files[0]) == t.damagedBytes;
}

const Fault kFaults[] = {
    {"HeldByAnotherProcess", "Not saved yet: another program is using the park's file.", false,
     [](StoreInPlay& t) {
         t.holder = std::make_unique<testing_support::StoreHolder>(t.storeFile);
         return true;
     },
     [](StoreInPlay& t) { return t.holder->hold(); }, [](StoreInPlay& t) { return t.holder->release(); }},
    // The game closes while the other process still holds on: the changes wait in a file beside
    // the store, and the next start saves them.
    {"HeldWhenTheGameCloses", "Not saved yet: another program is using the park's file.", false,
     [](StoreInPlay& t) {
         t.holder = std::make_unique<testing_support::StoreHolder>(t.storeFile);
         return true;
     },
     [](StoreInPlay& t) { return t.holder->hold(); },
     [](StoreInPlay& t) {
         t.harness.reopenStore();
         const bool kept = pendingFiles(t.dataFolder).size() == 1;
         return t.holder->release() && kept;
     }},
    {"FullDisk", "The park could not be saved: the device is full.", true,
     [](StoreInPlay& t) { return t.mounts.mountTinyDisk(t.dataFolder, 1 << 20); },
     [](StoreInPlay& t) { return t.mounts.fillDisk(t.dataFolder); },
     [](StoreInPlay& t) {
         t.mounts.makeRoom(t.dataFolder);
         return true;
     }},
    // Nearly full disks: the store's journal stays small enough for every change to be saved.
    {"SmallDisk200KiBFree", "", true, [](StoreInPlay& t) { return t.mounts.mountTinyDisk(t.dataFolder, kSmallDisk); },
     [](StoreInPlay& t) { return t.mounts.fillDisk(t.dataFolder, 200 << 10); }, journalStaysSmall, 12},
    {"SmallDisk1MiBFree", "", true, [](StoreInPlay& t) { return t.mounts.mountTinyDisk(t.dataFolder, kSmallDisk); },
     [](StoreInPlay& t) { return t.mounts.fillDisk(t.dataFolder, 1 << 20); }, journalStaysSmall, 80},
    // Nothing of a damaged file of waiting changes is saved; it is moved aside as it is.
    {"DamagedWaitingChanges", "", false, nothing, leaveDamagedWaitingChanges, movedAsideAsItWas},
    {"ReadOnlyDataFolder", "The park could not be saved: its file may not be written.", true, nothing,
     [](StoreInPlay& t) { return t.mounts.makeReadOnly(t.dataFolder); },
     [](StoreInPlay& t) { return t.mounts.unmount(t.dataFolder); }},
    {"ReadOnlyStoreFile", "The park could not be saved: its file may not be written.", true, nothing,
     [](StoreInPlay& t) { return t.mounts.makeReadOnly(t.storeFile); },
     [](StoreInPlay& t) { return t.mounts.unmount(t.storeFile); }},
};

INSTANTIATE_TEST_SUITE_P(Faults, StoreFaultsInPlay, ::testing::ValuesIn(kFaults),
                         [](const ::testing::TestParamInfo<Fault>& info) { return info.param.name; });

// Before any change is made, as the park opens: the panel names a store that cannot be written,
// says nothing for a store deep below a long data path (which saves), and tells once that the
// last game lost changes it could keep nowhere.
struct AtOpen {
    const char* name;
    const char* panelLine;
    bool needsMounts;
    bool (*prepare)(StoreInPlay&);  // before the store opens; false: not made
    void (*check)(StoreInPlay&);    // once the panel has been looked at
};

void PrintTo(const AtOpen& row, std::ostream* out) { *out << row.name; }

class PanelAtOpen : public StoreInPlay, public ::testing::TestWithParam<AtOpen> {};

TEST_P(PanelAtOpen, ThePanelSaysAtOnceWhatTheStoreCanKeep) {
    const AtOpen& row = GetParam();
    if (row.needsMounts && !mounts.available()) GTEST_SKIP() << "SKIPPED: " << mounts.why();
    ASSERT_TRUE(row.prepare(*this));
    SettingScreen* panel = openPanel();
    EXPECT_EQ(panel->saveProblemLine()->getString(), row.panelLine);
    if (*row.panelLine) expectDrawnInsideThePanel(*panel);
    harness.saveForInspection(harness.screenshot(), std::string("store_panel_at_open_") + row.name);
    row.check(*this);
}

bool saveAndMakeReadOnly(StoreInPlay& t, const std::string& path) {
    t.saveDesign();
    return t.mounts.makeReadOnly(path);
}

void showsTheSavedDesign(StoreInPlay&) {
    for (int tree : kTrees) EXPECT_EQ(NativeInterface::GetItemNumber(tree), 4) << tree;
}

// A data folder of about 2,900 characters.
bool useLongDataPath(StoreInPlay& t) {
    std::string folder = t.harness.home().file("data");
    for (int level = 0; level < 14; ++level) folder += "/" + std::string(200, 'd');
    std::filesystem::create_directories(folder);
    engine::FileUtils::getInstance()->setWritablePath(folder + "/");
    t.harness.reopenStore();
    return folder.size() > 2800;
}

void savesBelowTheLongPath(StoreInPlay& t) {
    DesignChanges().itemNumber(28, 5).itemNumber(29, 5).itemNumber(30, 5).save();
    EXPECT_EQ(engine::UserDefault::getInstance()->saveProblem(), engine::SaveProblem::None);
    t.harness.reopenStore();
    for (int tree : kTrees) EXPECT_EQ(NativeInterface::GetItemNumber(tree), 5) << tree;
    EXPECT_TRUE(std::filesystem::exists(engine::FileUtils::getInstance()->getWritablePath() + "UserDefault.sqlite"));
    EXPECT_FALSE(t.harness.logs().contains("cannot open store"));
}

// A data path longer than the system takes any path (4,096 bytes), made of "/." steps.
bool useDataPathTooLongForTheSystem(StoreInPlay& t) {
    std::string folder = t.dataFolder;
    while (folder.size() < 4200) folder += "/.";
    engine::FileUtils::getInstance()->setWritablePath(folder + "/");
    t.harness.reopenStore();
    return true;
}

void keepsChangesInMemoryAndNamesThePath(StoreInPlay& t) {
    NativeInterface::SetItemNumber(5, 3);
    EXPECT_EQ(NativeInterface::GetItemNumber(5), 3);
    EXPECT_FALSE(engine::UserDefault::getInstance()->isOpen());
    EXPECT_TRUE(t.harness.logs().contains("characters is too long for the store"));
}

// The last game changed the fountain on a disk that was full to the last byte, so that not even
// the file of waiting changes could be written; the disk has room again.
bool loseAChangeAtClose(StoreInPlay& t) {
    const std::string notes = engine::cacheFolder();
    std::filesystem::create_directories(notes);
    engine::UserDefault::setSecondNoteFolder(notes);
    if (!t.mounts.mountTinyDisk(t.dataFolder, 1 << 20)) return false;
    t.saveDesign();
    if (!t.mounts.fillDisk(t.dataFolder)) return false;
    NativeInterface::SetItemNumber(5, 7);
    t.harness.reopenStore();
    t.mounts.makeRoom(t.dataFolder);
    return t.harness.logs().contains("1 change could not be saved in " + t.storeFile + " and is lost: ItemNo5");
}

void toldOnce(StoreInPlay& t) {
    EXPECT_EQ(NativeInterface::GetItemNumber(5), 2);
    EXPECT_FALSE(std::filesystem::exists(engine::cacheFolder() + "/UserDefault.sqlite.lost"));
    t.harness.reopenStore();
    EXPECT_EQ(t.openPanel()->saveProblemLine()->getString(), "");
}

const AtOpen kAtOpen[] = {
    {"ReadOnlyStoreFile", "The park could not be saved: its file may not be written.", true,
     [](StoreInPlay& t) { return saveAndMakeReadOnly(t, t.storeFile); }, showsTheSavedDesign},
    {"ReadOnlyDataFolder", "The park could not be saved: its file may not be written.", true,
     [](StoreInPlay& t) { return saveAndMakeReadOnly(t, t.dataFolder); }, showsTheSavedDesign},
    {"LongDataPath", "", false, useLongDataPath, savesBelowTheLongPath},
    {"DataPathTooLongForTheSystem", "The park could not be saved: its folder's path is too long.", false,
     useDataPathTooLongForTheSystem, keepsChangesInMemoryAndNamesThePath},
    {"ChangesLostAtTheLastClose", "Some changes of the last game could not be saved.", true, loseAChangeAtClose,
     toldOnce},
};

INSTANTIATE_TEST_SUITE_P(Rows, PanelAtOpen, ::testing::ValuesIn(kAtOpen),
                         [](const ::testing::TestParamInfo<AtOpen>& info) { return info.param.name; });

}  // namespace
