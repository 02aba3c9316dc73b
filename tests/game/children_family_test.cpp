// The children of a home in the real store in a temporary folder: each child's park kept apart
// from the others through a restart, the move of a store that an earlier version wrote (the
// fixture) to the first child's park with nothing else changed, and removing a child, which takes
// its park and its last picture and nothing else.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "PlayTime.h"
#include "children/Family.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "park/EarlierParks.h"
#include "park/ItemCatalogue.h"
#include "platform/NativeInterface.h"
#include "support/common/Files.h"
#include "support/common/StoreFile.h"
#include "support/common/TempDir.h"

namespace {

namespace fs = std::filesystem;
using children::Animal;
using testing_support::readFile;
using testing_support::writeFile;

using Rows = testing_support::StoreRows;
using testing_support::storeRows;

const Animal& animal(const char* name) { return *children::findAnimal(name); }

// A park that differs for every child and every category: the child's place in the table picks
// the values.
int variantOf(const Animal& child, int category) {
    return 1 + (category + int(&child - children::animals().data())) % catalogue::category(category).variantCount;
}
float tintOf(const Animal& child, int category) {
    return float(category) + 0.25f + 3.0f * float(&child - children::animals().data());
}

// An earlier park's small picture: the test is of the store, not of drawing.
bool smallPicture(const ParkDesign&, const std::string& path) {
    writeFile(path, "a small picture");
    return true;
}

bool isBearsValue(const std::string& key) { return key.rfind("bear.", 0) == 0; }
// The first child's values are under keys with no animal before them.
bool isFirstChildsValue(const std::string& key) {
    if (key.find('.') != std::string::npos && key.rfind("EarlierPark", 0) != 0) return false;
    for (const char* start : {"ItemNo", "EarlierPark", "Play"})
        if (key.rfind(start, 0) == 0) return true;
    return false;
}

void saveParkOf(const Animal& child) {
    children::chooseChild(child);
    ASSERT_EQ(&children::currentChild(), &child);
    DesignChanges park;
    for (const catalogue::Category& category : catalogue::categories())
        park.itemNumber(category.number, variantOf(child, category.number))
            .huePercentage(category.number, tintOf(child, category.number));
    park.save();
}

// The fixture's values for a category: a store as a version with one park for everybody wrote
// it (tests/game/fixtures/README.md).
struct FixtureDesign {
    std::map<int, int> variant;
    std::map<int, float> tint;
};

class Family : public ::testing::Test {
protected:
    void SetUp() override {
        engine::UserDefault::destroyInstance();
        engine::UserDefault::setStorePath("");
        engine::FileUtils::getInstance()->setWritablePath(folder.path());
    }
    void TearDown() override {
        engine::UserDefault::destroyInstance();
        engine::FileUtils::destroyInstance();
    }
    static void restart() { engine::UserDefault::destroyInstance(); }
    std::string storeFile() const { return folder.file("UserDefault.sqlite"); }
    void useFixture() const { fs::copy_file(VERDALO_SOURCE_DIR "/tests/game/fixtures/one_park.sqlite", storeFile()); }

    testing_support::TempDir folder;
};

std::vector<std::string> namesOf(const std::vector<const Animal*>& family) {
    std::vector<std::string> names;
    for (const Animal* child : family) names.push_back(child->name);
    return names;
}

// Two and six children: each child's park under its own keys, none touching another's, all of
// them as they were after a restart.
TEST_F(Family, EveryChildsParkIsKeptApartThroughARestart) {
    const std::vector<std::vector<const char*>> families = {{"fox", "bear"},
                                                            {"fox", "penguin", "owl", "duck", "cat", "frog"}};
    for (const auto& names : families) {
        SCOPED_TRACE(std::to_string(names.size()) + " children");
        const testing_support::TempDir home;
        restart();
        engine::FileUtils::getInstance()->setWritablePath(home.path());
        children::saveFamilyOnFirstStart();
        for (size_t i = 1; i < names.size(); ++i) EXPECT_TRUE(children::addChild(animal(names[i]))) << names[i];
        for (const char* name : names) saveParkOf(animal(name));
        restart();

        EXPECT_EQ(namesOf(children::family()), std::vector<std::string>(names.begin(), names.end()));
        for (const char* name : names) {
            SCOPED_TRACE(name);
            const Animal& child = animal(name);
            children::chooseChild(child);
            const std::string prefix = std::string(name) == names.front() ? "" : std::string(name) + ".";
            for (const catalogue::Category& category : catalogue::categories()) {
                const int c = category.number;
                EXPECT_EQ(NativeInterface::GetItemNumber(c), variantOf(child, c)) << "category " << c;
                EXPECT_EQ(NativeInterface::GetHUEPercentage(c), tintOf(child, c)) << "category " << c;
                EXPECT_EQ(engine::UserDefault::getInstance()->getIntegerForKey(
                              (prefix + engine::stringFormat("ItemNo%d", c)).c_str()),
                          variantOf(child, c));
            }
        }
        EXPECT_EQ(storeRows(home.file("UserDefault.sqlite")).size(), names.size() * (1 + 2 * catalogue::kCategoryCount))
            << "a number and a park a child";
    }
}

FixtureDesign fixtureDesign() {
    FixtureDesign design;
    for (const catalogue::Category& category : catalogue::categories()) {
        if (!catalogue::hasOwnThumbnails(category.number)) continue;
        for (int saved : category.variantSavedFor) design.variant[saved] = 2 + (category.number * 7) % 8;
        const float tint = float(category.number) * 2.75f + 0.03125f;
        for (int saved : category.tintSavedFor) design.tint[saved] = tint;
        for (int saved : category.tintSavedAgainFirst) design.tint[saved] = tint;
    }
    return design;
}

// The store of a home with one park for everybody becomes the first child's park: every
// category's variant and tint are the fox's, every row the fixture had is there with the very same
// kind and value, and the one row the first start adds is the fox's number. A second start adds
// nothing, and a second child's park leaves the first one as it was.
TEST_F(Family, TheParkOfAnEarlierVersionBecomesTheFirstChildsWithNothingElseChanged) {
    useFixture();
    const Rows before = storeRows(storeFile());
    ASSERT_EQ(before.size(), 2u * catalogue::kCategoryCount + 3)
        << "the fixture: a park, the help, the window, the lock";
    EXPECT_EQ(namesOf(children::family()), std::vector<std::string>{"fox"}) << "before the first start";

    children::saveFamilyOnFirstStart();
    restart();
    Rows expected = before;
    expected["Child.fox"] = {2, 1};
    EXPECT_EQ(storeRows(storeFile()), expected);
    children::saveFamilyOnFirstStart();
    restart();
    EXPECT_EQ(storeRows(storeFile()), expected) << "the second start";

    const FixtureDesign design = fixtureDesign();
    ASSERT_EQ(design.variant.size(), size_t(catalogue::kCategoryCount));
    ASSERT_EQ(design.tint.size(), size_t(catalogue::kCategoryCount));
    EXPECT_EQ(&children::currentChild(), &animal("fox"));
    for (const catalogue::Category& category : catalogue::categories()) {
        EXPECT_EQ(NativeInterface::GetItemNumber(category.number), design.variant.at(category.number))
            << "category " << category.number;
        EXPECT_EQ(NativeInterface::GetHUEPercentage(category.number), design.tint.at(category.number))
            << "category " << category.number;
    }
    EXPECT_EQ(children::pictureFile(animal("fox")), "my_image.jpg");

    ASSERT_TRUE(children::addChild(animal("duck")));
    saveParkOf(animal("duck"));
    restart();
    Rows afterDuck = storeRows(storeFile());
    for (const auto& [key, value] : expected) EXPECT_EQ(afterDuck[key], value) << key;
    EXPECT_EQ(afterDuck.size(), expected.size() + 1 + 2 * catalogue::kCategoryCount);
    EXPECT_EQ(children::pictureFile(animal("duck")), "my_image-duck.jpg");
}

// Removing a child removes its number, its park, its earlier parks, its play time and its last
// picture, and nothing else: the other children's values and the home's own stay row for row.
// Removing the first child takes the values under the earlier version's keys. What cannot be done
// changes nothing.
TEST_F(Family, RemovingAChildTakesItsParkAndLastPictureAndNothingElse) {
    useFixture();
    children::saveFamilyOnFirstStart();
    for (const char* name : {"bear", "owl"}) {
        ASSERT_TRUE(children::addChild(animal(name)));
        saveParkOf(animal(name));
    }
    for (const char* name : {"fox", "bear", "owl"}) {
        writeFile(folder.file(children::pictureFile(animal(name))), std::string("the park of the ") + name);
        ASSERT_EQ(EarlierParks::keep(animal(name), smallPicture), EarlierParks::Keeping::Kept);
        ASSERT_TRUE(PlayTime::setLimitMinutes(animal(name), 20));
        PlayTime::count(animal(name), 90);
    }
    PlayTime::save();
    PlayTime::forget();
    restart();

    struct Removal {
        const char* child;
        bool (*itsValue)(const std::string& key);
        const char* picture;
    } removals[] = {{"bear", isBearsValue, "my_image-bear.jpg"}, {"fox", isFirstChildsValue, "my_image.jpg"}};
    for (const Removal& removal : removals) {
        SCOPED_TRACE(removal.child);
        const Rows before = storeRows(storeFile());
        children::chooseChild(animal(removal.child));
        EXPECT_TRUE(children::removeChild(animal(removal.child)));
        restart();
        Rows expected = before;
        expected.erase(std::string("Child.") + removal.child);
        size_t itsValues = 0;
        for (auto row = expected.begin(); row != expected.end();)
            row = removal.itsValue(row->first) ? (++itsValues, expected.erase(row)) : std::next(row);
        EXPECT_GE(itsValues, 2u * catalogue::kCategoryCount * 2 + 2) << "a park, an earlier one and a limit";
        EXPECT_EQ(storeRows(storeFile()), expected);
        EXPECT_FALSE(fs::exists(folder.file(removal.picture)));
        EXPECT_NE(&children::currentChild(), &animal(removal.child)) << "the park shown next is another's";
    }
    EXPECT_EQ(namesOf(children::family()), std::vector<std::string>{"owl"});
    EXPECT_EQ(readFile(folder.file("my_image-owl.jpg")), "the park of the owl");
    children::chooseChild(animal("owl"));
    EXPECT_EQ(NativeInterface::GetItemNumber(28), variantOf(animal("owl"), 28));
    EXPECT_TRUE(engine::UserDefault::getInstance()->getBoolForKey("ShowHInt")) << "the help stays seen";

    const Rows settled = storeRows(storeFile());
    EXPECT_FALSE(children::removeChild(animal("owl"))) << "the only child";
    EXPECT_FALSE(children::removeChild(animal("bear"))) << "no child";
    EXPECT_FALSE(children::addChild(animal("owl"))) << "a child already";
    restart();
    EXPECT_EQ(storeRows(storeFile()), settled);

    // The bear again is a new child: the next number, a park in its base design.
    ASSERT_TRUE(children::addChild(animal("bear")));
    children::chooseChild(animal("bear"));
    EXPECT_EQ(engine::UserDefault::getInstance()->getIntegerForKey("Child.bear"), 4);
    EXPECT_EQ(NativeInterface::GetItemNumber(28), 0);
    EXPECT_EQ(children::pictureFile(animal("bear")), "my_image-bear.jpg");
}

// At most six children; a new child's park starts in the base design even where a copy of the
// game left values of an earlier child of that animal behind.
TEST_F(Family, SixChildrenAtMostEachStartingFromTheBaseDesign) {
    children::saveFamilyOnFirstStart();
    engine::UserDefault::getInstance()->setIntegerForKey("rabbit.ItemNo28", 7);
    for (const char* name : {"rabbit", "owl", "cat", "frog", "duck"}) EXPECT_TRUE(children::addChild(animal(name)));
    EXPECT_FALSE(children::addChild(animal("pig")));
    EXPECT_EQ(children::family().size(), children::kMostChildren);
    EXPECT_FALSE(children::isChild(animal("pig")));
    children::chooseChild(animal("rabbit"));
    children::chooseChild(animal("pig"));
    EXPECT_EQ(&children::currentChild(), &animal("rabbit")) << "the last chosen child stays";
    EXPECT_EQ(NativeInterface::GetItemNumber(28), 0);
    EXPECT_EQ(children::childKey(animal("rabbit"), "ItemNo28"), "rabbit.ItemNo28");
    EXPECT_EQ(children::childKey(animal("fox"), "ItemNo28"), "ItemNo28");
}

}  // namespace
