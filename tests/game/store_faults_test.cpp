// The park and the grown-ups' panel while the store meets a real fault: another process holding
// its write lock (while playing, and still when the game closes), a full disk, a nearly full one,
// a read-only data folder, a read-only store file. The saved park shows, a slider drag never
// makes a frame wait on the store, the panel says that the park could not be saved and why (or
// nothing, when every change could be saved), and once the fault clears the whole design is on
// storage, every category's items with one tint.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "GameConstants.h"
#include "engine/scene/Label.h"
#include "park_touching.h"
#include "platform/NativeInterface.h"
#include "screens/MainScreen.h"
#include "screens/SettingScreen.h"
#include "support/common/PrivateMounts.h"
#include "support/common/StoreHolder.h"

using namespace park_touching;

namespace {

constexpr double kGenerousFrameSeconds = 0.25;  // a held store used to stop a frame for 5 s
constexpr int kTrees[] = {28, 29, 30};

class StoreFaultsInPlay;

struct Fault {
    const char* name;
    const char* panelLine;  // "": every change is saved at once
    bool needsMounts;
    // Before the design is saved; once it is, the fault begins; then it ends. False: not made.
    bool (*prepare)(StoreFaultsInPlay&);
    bool (*begin)(StoreFaultsInPlay&);
    bool (*end)(StoreFaultsInPlay&);
    int drags = 1;  // slider drags, back and forth, the last one up to 80 %
};

void PrintTo(const Fault& fault, std::ostream* out) { *out << fault.name; }

class StoreFaultsInPlay : public ::testing::TestWithParam<Fault> {
public:
    Harness harness;
    testing_support::PrivateMounts mounts;
    std::unique_ptr<testing_support::StoreHolder> holder;
    const std::string dataFolder = harness.writablePath();
    const std::string storeFile = dataFolder + "UserDefault.sqlite";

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

// Drawn within the panel's picture, off its frame.
void expectDrawnInsideThePanel(engine::Label* line) {
    EXPECT_NE(line->getTexture(), nullptr);
    const engine::Rect drawn = windowBox(line);
    const engine::Rect picture = windowBox(line->getParent());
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
    if (*fault.panelLine) expectDrawnInsideThePanel(line);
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
    EXPECT_FALSE(harness.logs().contains("damaged"));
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

bool nothing(StoreFaultsInPlay&) { return true; }

// The files of changes that waited for the store when a game closed.
std::vector<std::string> pendingFiles(const std::string& folder) {
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().filename().string().rfind("UserDefault.sqlite.pending", 0) == 0)
            found.push_back(entry.path().string());
    return found;
}

constexpr size_t kSmallDisk = 4 << 20;

bool journalStaysSmall(StoreFaultsInPlay& t) {
    std::error_code error;
    const uintmax_t journal = std::filesystem::file_size(t.storeFile + "-wal", error);
    EXPECT_LE(error ? 0 : journal, 64u << 10) << "the write-ahead log";
    return true;
}

const Fault kFaults[] = {
    {"HeldByAnotherProcess", "Not saved yet: another program is using the park's file.", false,
     [](StoreFaultsInPlay& t) {
         t.holder = std::make_unique<testing_support::StoreHolder>(t.storeFile);
         return true;
     },
     [](StoreFaultsInPlay& t) { return t.holder->hold(); }, [](StoreFaultsInPlay& t) { return t.holder->release(); }},
    // The game closes while the other process still holds on: the changes wait in a file beside
    // the store, and the next start saves them.
    {"HeldWhenTheGameCloses", "Not saved yet: another program is using the park's file.", false,
     [](StoreFaultsInPlay& t) {
         t.holder = std::make_unique<testing_support::StoreHolder>(t.storeFile);
         return true;
     },
     [](StoreFaultsInPlay& t) { return t.holder->hold(); },
     [](StoreFaultsInPlay& t) {
         t.harness.reopenStore();
         const bool kept = pendingFiles(t.dataFolder).size() == 1;
         return t.holder->release() && kept;
     }},
    {"FullDisk", "The park could not be saved: the device is full.", true,
     [](StoreFaultsInPlay& t) { return t.mounts.mountTinyDisk(t.dataFolder, 1 << 20); },
     [](StoreFaultsInPlay& t) { return t.mounts.fillDisk(t.dataFolder); },
     [](StoreFaultsInPlay& t) {
         t.mounts.makeRoom(t.dataFolder);
         return true;
     }},
    // Nearly full disks: the store's journal stays small enough for every change to be saved.
    {"SmallDisk200KiBFree", "", true,
     [](StoreFaultsInPlay& t) { return t.mounts.mountTinyDisk(t.dataFolder, kSmallDisk); },
     [](StoreFaultsInPlay& t) { return t.mounts.fillDisk(t.dataFolder, 200 << 10); }, journalStaysSmall, 12},
    {"SmallDisk1MiBFree", "", true,
     [](StoreFaultsInPlay& t) { return t.mounts.mountTinyDisk(t.dataFolder, kSmallDisk); },
     [](StoreFaultsInPlay& t) { return t.mounts.fillDisk(t.dataFolder, 1 << 20); }, journalStaysSmall, 80},
    {"ReadOnlyDataFolder", "The park could not be saved: its file may not be written.", true, nothing,
     [](StoreFaultsInPlay& t) { return t.mounts.makeReadOnly(t.dataFolder); },
     [](StoreFaultsInPlay& t) { return t.mounts.unmount(t.dataFolder); }},
    {"ReadOnlyStoreFile", "The park could not be saved: its file may not be written.", true, nothing,
     [](StoreFaultsInPlay& t) { return t.mounts.makeReadOnly(t.storeFile); },
     [](StoreFaultsInPlay& t) { return t.mounts.unmount(t.storeFile); }},
};

INSTANTIATE_TEST_SUITE_P(Faults, StoreFaultsInPlay, ::testing::ValuesIn(kFaults),
                         [](const ::testing::TestParamInfo<Fault>& info) { return info.param.name; });

}  // namespace
