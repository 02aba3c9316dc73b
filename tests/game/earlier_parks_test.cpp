// Earlier parks in the real store and real picture files: the reset button keeps the park before
// it resets it, and the grown-ups' page brings it back with every category's variant and tint
// (keeping the park it replaces); the eleventh park kept drops the oldest with its picture; a
// park in its base design or kept already is not kept again; a missing or damaged picture shows
// a plain card; pictures that no earlier park names are swept.
// ctest-labels: threads

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "children/Family.h"
#include "engine/image/Image.h"
#include "engine/platform/FileUtils.h"
#include "park/EarlierParks.h"
#include "park/ParkPicture.h"
#include "park_touching.h"
#include "platform/NativeInterface.h"
#include "screens/EarlierParksPanel.h"
#include "screens/MainScreen.h"
#include "support/common/Files.h"

namespace {

namespace fs = std::filesystem;
using park_touching::enterPark;
using testing_support::Harness;
using testing_support::onScreen;

// Looked up afresh at each call, so the helpers and the checks follow whichever child is current
// at that moment.
const children::Animal& child() { return children::currentChild(); }

// Park k: every category in its own variant and tint.
ParkDesign designNumber(int k) {
    // Category numbers count from 1 and the arrays from 0, hence c - 1 on both writes below.
    ParkDesign design;
    for (const catalogue::Category& category : catalogue::categories()) {
        const int c = category.number;
        // The remainder plus 1 stays within 1 to variantCount, so no category gets 0, the variant
        // a park in its base design has. With k = 3, c = 1 and ten variants it is 1 + 4 % 10 = 5.
        design.variant[c - 1] = 1 + (k + c) % category.variantCount;
        // Park 3 gives category 1 the tint 22 and category 2 the tint 23. For the parks 1 to 11
        // used here, k * 7 runs from 7 to 77, so two different parks differ in the tint of every
        // category, even where their variants happen to agree.
        design.tint[c - 1] = float((k * 7 + c) % 100);
    }
    return design;
}

// Gathers all categories into one DesignChanges and saves once, so the park is replaced as a
// whole. A default ParkDesign passes through here too and puts the park back to its base design.
void saveAsThePark(const ParkDesign& design) {
    DesignChanges changes;
    for (const catalogue::Category& category : catalogue::categories())
        changes.itemNumber(category.number, design.variant[category.number - 1])
            .huePercentage(category.number, design.tint[category.number - 1]);
    changes.save();
}

// Keeps the list's order, so comparing the result with {2, 1} checks that the newest park comes
// first as well as which parks are there.
std::vector<int> numbersOf(const std::vector<EarlierParks::EarlierPark>& parks) {
    std::vector<int> numbers;
    for (const EarlierParks::EarlierPark& park : parks) numbers.push_back(park.number);
    return numbers;
}

class EarlierParksTest : public ::testing::Test {
protected:
    Harness harness;

    // Builds the path from the number instead of asking the list, because the tests also look for
    // pictures of parks that are no longer listed or never were. No separator is added, so
    // writablePath() has to end in one.
    std::string picture(int number) const {
        return harness.writablePath() + "earlier-park-" + child().name + "-" + std::to_string(number) + ".png";
    }
    // The main screen has to be running before the page can be added to it, so a step comes
    // between the two; the last step lets the page run once before a test reads or taps its cards.
    EarlierParksPanel* openPage() {
        harness.drawOneFrameIn(Harness::kScreenTestDrawing);
        harness.run(MainScreen::createScene());
        harness.step();
        EarlierParksPanel* page = EarlierParksPanel::create();
        testing_support::runningScreen<MainScreen>().addChild(page, 1000);
        harness.step();
        return page;
    }
};

TEST_F(EarlierParksTest, AResetKeepsTheParkAndTheGrownUpsBringItBackWithEveryVariantAndTint) {
    const ParkDesign decorated = designNumber(3);
    saveAsThePark(decorated);
    PlayArea* park = enterPark(harness);
    harness.touchDown(onScreen(park->getResetButton()));
    harness.step();
    harness.touchUp(onScreen(park->getResetButton()));
    // Checked straight after the release, with no step between: keeping the old park and saving
    // the base design both have to happen within the touch itself.
    EXPECT_TRUE(EarlierParks::storedDesign(child()).isBase()) << "the reset does what it always did";
    const std::vector<EarlierParks::EarlierPark> kept = EarlierParks::list(child());
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_TRUE(kept[0].design == decorated);
    // Decoding the file shows that a real picture of the full size was written, not just that a
    // path was noted.
    const engine::Image drawn = engine::loadImageFile(kept[0].picture);
    EXPECT_EQ(drawn.width, ParkPicture::kWidth);
    EXPECT_EQ(drawn.height, ParkPicture::kHeight);
    harness.advance(3);  // the park loads again

    // The child changes the new park; the grown-ups bring the earlier one back.
    NativeInterface::SetItemNumber(32, 4);
    // Must be read before the tap, which overwrites the stored park. The one changed variant also
    // matters: a park still in its base design would not be kept, and the list would stay at {1}.
    const ParkDesign changed = EarlierParks::storedDesign(child());
    EarlierParksPanel* page = openPage();
    ASSERT_EQ(page->cards().size(), 1u);
    EXPECT_FALSE(page->cards()[0].placeholder);
    harness.tap(onScreen(page->cards()[0].bringBack));
    EXPECT_TRUE(EarlierParks::storedDesign(child()) == decorated);
    const std::vector<EarlierParks::EarlierPark> after = EarlierParks::list(child());
    // Bringing park 1 back leaves it in the list under its own number; the park it replaced takes
    // the next one, 2.
    EXPECT_EQ(numbersOf(after), (std::vector<int>{2, 1}));
    EXPECT_TRUE(after[0].design == changed) << "the park it replaced is the newest earlier park";
    EXPECT_EQ(page->cards().size(), 2u) << "the page shows it at once";
    harness.saveForInspection(harness.screenshot(), "earlier_parks_page");

    // From here on the values come from the reopened store, so the park brought back must have
    // been saved and not merely shown.
    harness.reopenStore();
    park = enterPark(harness);
    for (const catalogue::Category& category : catalogue::categories()) {
        const int c = category.number;
        EXPECT_EQ(NativeInterface::GetItemNumber(c), decorated.variant[c - 1]) << category.name;
        EXPECT_EQ(NativeInterface::GetHUEPercentage(c), decorated.tint[c - 1]) << category.name;
        // The stored variant is not compared with the sprites directly: variantToShow gives the
        // one to draw. Image names count pieces from 1, the sprite list from 0.
        const int shown = catalogue::variantToShow(c, decorated.variant[c - 1]);
        for (size_t piece = 0; piece < park->spritesOf(c).size(); ++piece)
            EXPECT_TRUE(testing_support::showsImage(park->spritesOf(c)[piece],
                                                    catalogue::parkImageName(c, int(piece) + 1, shown)))
                << category.name << " piece " << piece + 1;
    }
}

TEST_F(EarlierParksTest, TheEleventhParkKeptDropsTheOldestWithItsPicture) {
    // One keeping more than the limit. Each must succeed, so park k gets number k, and the checks
    // below can rebuild a park's design from its number alone.
    for (int k = 1; k <= EarlierParks::kMostKept + 1; ++k) {
        saveAsThePark(designNumber(k));
        ASSERT_EQ(EarlierParks::keep(child(), ParkPicture::write), EarlierParks::Keeping::Kept) << k;
    }
    const std::vector<EarlierParks::EarlierPark> parks = EarlierParks::list(child());
    // Written out for a limit of ten; a change to kMostKept needs a new list here.
    ASSERT_EQ(numbersOf(parks), (std::vector<int>{11, 10, 9, 8, 7, 6, 5, 4, 3, 2}));
    for (const EarlierParks::EarlierPark& park : parks) {
        EXPECT_TRUE(park.design == designNumber(park.number)) << park.number;
        EXPECT_TRUE(fs::exists(picture(park.number))) << park.number;
    }
    EXPECT_FALSE(fs::exists(picture(1))) << "the oldest went with its park";
    // Nothing is left to sweep, so dropping park 1 removed its picture there and then.
    EXPECT_EQ(EarlierParks::sweepPictures(), 0);
    EXPECT_FALSE(EarlierParks::bringBack(child(), 1, ParkPicture::write)) << "park 1 is gone";
}

TEST_F(EarlierParksTest, AParkInItsBaseDesignOrKeptAlreadyIsNotKeptAgain) {
    using Keeping = EarlierParks::Keeping;
    struct Step {
        const char* what;
        int design;  // 0: the base design
        Keeping expected;
    };
    // The steps share one store and build on each other, so their order counts. The last finds
    // design 1 behind the newer design 2, which shows that a park is compared with the whole list
    // and not only with the newest.
    const Step steps[] = {
        {"a fresh park", 0, Keeping::BaseDesign},         {"a decorated one", 1, Keeping::Kept},
        {"the same again", 1, Keeping::AlreadyKept},      {"another one", 2, Keeping::Kept},
        {"the first one again", 1, Keeping::AlreadyKept},
    };
    for (const Step& step : steps) {
        saveAsThePark(step.design ? designNumber(step.design) : ParkDesign());
        EXPECT_EQ(EarlierParks::keep(child(), ParkPicture::write), step.expected) << step.what;
    }
    EXPECT_EQ(EarlierParks::list(child()).size(), 2u);
    // Bringing a park back over one that is kept already keeps nothing new.
    ASSERT_TRUE(EarlierParks::bringBack(child(), 1, ParkPicture::write));
    // The stored park was design 1, already kept as number 1, so bringBack succeeds without adding
    // a number 3.
    EXPECT_EQ(numbersOf(EarlierParks::list(child())), (std::vector<int>{2, 1}));
}

TEST_F(EarlierParksTest, AMissingOrDamagedPictureShowsAPlainCardAndStrayPicturesAreSwept) {
    for (int k = 1; k <= 4; ++k) {
        saveAsThePark(designNumber(k));
        ASSERT_EQ(EarlierParks::keep(child(), ParkPicture::write), EarlierParks::Keeping::Kept);
    }
    // Read before any damage is done; its first 120 bytes become park 3's broken picture, and the
    // whole of it fills the stray files later.
    const std::string whole = testing_support::readFile(picture(4));
    fs::remove(picture(1));
    std::ofstream(picture(2), std::ios::binary) << "no picture at all";
    std::ofstream(picture(3), std::ios::binary) << whole.substr(0, 120);  // cut short
    // Opened only after the files are spoiled, so the cards are made from the missing, unreadable
    // and cut-short pictures.
    EarlierParksPanel* page = openPage();
    ASSERT_EQ(page->cards().size(), 4u);
    const bool plain[] = {false, true, true, true};  // parks 4, 3, 2, 1
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(page->cards()[i].placeholder, plain[i]) << "park " << 4 - i;
    harness.screenshot();

    // Both hold a complete picture, so only their names can mark them as stray: a number that was
    // never kept, and another child with no earlier parks.
    const std::vector<std::string> stray = {picture(99), harness.writablePath() + "earlier-park-owl-1.png"};
    for (const std::string& file : stray) std::ofstream(file) << whole;
    // The name begins like a picture's but does not fit the pattern, so the sweep has to leave it
    // alone.
    std::ofstream(harness.writablePath() + "earlier-parks.txt") << "not a picture of ours";
    EXPECT_EQ(EarlierParks::sweepPictures(), 2);
    for (const std::string& file : stray) EXPECT_FALSE(fs::exists(file)) << file;
    // Pictures 2 and 3 stay although they are damaged: what counts is that a kept park names them.
    // Picture 1 is left out because the test removed it itself.
    for (int number : {2, 3, 4}) EXPECT_TRUE(fs::exists(picture(number))) << "park " << number << " names it";
    EXPECT_TRUE(fs::exists(harness.writablePath() + "earlier-parks.txt"));
}

}  // namespace
