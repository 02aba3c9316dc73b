// The saved design: each category's variant under "ItemNo%d" and hue percentage under
// "ItemNoHUE%d" in the user-defaults store, on storage as soon as it is set.

#include <gtest/gtest.h>

#include "engine/platform/UserDefault.h"
#include "platform/NativeInterface.h"
#include "support/common/TempDir.h"

namespace {

// Points the single user-defaults store at a fresh folder for each test, so no test reads
// another's choices.
class SavedDesignTest : public ::testing::Test {
protected:
    void SetUp() override {
        // An instance left open would keep its old file, so it is dropped before the path changes;
        // the next getInstance opens the new one.
        engine::UserDefault::destroyInstance();
        engine::UserDefault::setStorePath(folder.file("UserDefault.sqlite"));
    }
    void TearDown() override {
        // Closes the store while its folder still exists: the folder member is destroyed only
        // after TearDown.
        engine::UserDefault::destroyInstance();
        engine::UserDefault::setStorePath("");
    }

    // The store closes and opens again, as when the game is started anew.
    static void restart() { engine::UserDefault::destroyInstance(); }

    testing_support::TempDir folder;
};

TEST_F(SavedDesignTest, ACategoryNeverSavedReadsZero) {
    for (int category : {1, 5, 33}) {
        EXPECT_EQ(NativeInterface::GetItemNumber(category), 0) << category;
        EXPECT_EQ(NativeInterface::GetHUEPercentage(category), 0.0f) << category;
    }
}

TEST_F(SavedDesignTest, ChoicesSurviveARestartUnderTheirKeys) {
    NativeInterface::SetItemNumber(5, 3);
    // 62.5 has an exact binary form, so the value read back can be compared for equality.
    NativeInterface::SetHUEPercentage(5, 62.5f);
    NativeInterface::SetItemNumber(28, 4);
    EXPECT_EQ(NativeInterface::GetItemNumber(5), 3);

    restart();

    EXPECT_EQ(NativeInterface::GetItemNumber(5), 3);
    EXPECT_EQ(NativeInterface::GetHUEPercentage(5), 62.5f);
    EXPECT_EQ(NativeInterface::GetItemNumber(28), 4);
    EXPECT_EQ(NativeInterface::GetItemNumber(6), 0) << "a neighbour changed";
    // Reads past NativeInterface to pin the key names themselves. If a key changed in both the
    // setter and the getter, the checks above would still pass, but designs saved earlier would no
    // longer be found.
    auto* store = engine::UserDefault::getInstance();
    EXPECT_EQ(store->getIntegerForKey("ItemNo5"), 3);
    EXPECT_EQ(store->getFloatForKey("ItemNoHUE5"), 62.5f);
    EXPECT_EQ(store->getIntegerForKey("ItemNo28"), 4);
}

TEST_F(SavedDesignTest, ALaterChoiceReplacesTheEarlierOne) {
    NativeInterface::SetItemNumber(9, 2);
    NativeInterface::SetItemNumber(9, 7);
    NativeInterface::SetHUEPercentage(9, 10.0f);
    // Zero is also what an unsaved category reads, so this shows that the earlier 10 does not
    // linger.
    NativeInterface::SetHUEPercentage(9, 0.0f);
    restart();
    EXPECT_EQ(NativeInterface::GetItemNumber(9), 7);
    EXPECT_EQ(NativeInterface::GetHUEPercentage(9), 0.0f);
}

}  // namespace
