/*
 * Pins the park's item catalogue to literal tables: image names, linked categories, placement,
 * build and tap order, and the fallbacks for stored values. Most tests walk all categories or
 * pieces and compare them with a short list of exceptions, so a changed entry fails under its
 * category number. Categories, pieces and variants count from 1, and a SpriteRef is a category
 * with a piece. The helpers flatten the catalogue's lists into vectors and maps that can be
 * compared; the catalogue is only read, so the tests can run in any order.
 */
#include "park/ItemCatalogue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace catalogue {
// GoogleTest finds this by argument-dependent lookup, so it has to stand in the namespace of
// SpriteRef. A failure then shows {22, 5} instead of raw bytes.
void PrintTo(SpriteRef sprite, std::ostream* os) { *os << "{" << sprite.category << ", " << sprite.piece << "}"; }
}  // namespace catalogue

namespace {

using catalogue::SpriteRef;

// Copies any list with begin and end into a vector, so that it compares with a literal one. The
// decay strips the reference and const from the element type, which a vector cannot hold.
template <typename List>
auto toVector(const List& list) {
    return std::vector<std::decay_t<decltype(*list.begin())>>(list.begin(), list.end());
}

// Ordered by category, then by piece. The range comes from the catalogue itself, so the total of
// 87 is pinned separately in the first test.
std::vector<SpriteRef> allPieces() {
    std::vector<SpriteRef> sprites;
    for (const catalogue::Category& c : catalogue::categories())
        for (int p = 1; p <= static_cast<int>(c.pieces.size()); ++p) sprites.push_back({c.number, p});
    return sprites;
}

// Keeps the order of the uses, since the callers check the order as well as the members.
template <typename Uses>
std::vector<int> numbersOf(const Uses& uses) {
    std::vector<int> numbers;
    for (const catalogue::SpriteUse& use : uses) numbers.push_back(use.sprite.category);
    return numbers;
}

// The key is a plain pair because std::map needs an ordering, which std::pair brings with it.
std::map<std::pair<int, int>, int> countByPiece(const std::vector<SpriteRef>& sprites) {
    std::map<std::pair<int, int>, int> counts;
    for (SpriteRef s : sprites) ++counts[{s.category, s.piece}];
    return counts;
}

// The sprite's place among the sprites a tap tries, from 0; -1 when a tap never tries it.
int tapPositionOf(SpriteRef sprite) {
    // The count runs on from one range to the next, with both ends of a range included. After a
    // first range of one piece, piece 2 of a range starting at 1 is at position 2.
    int position = 0;
    for (const catalogue::PieceRange& range : catalogue::tapOrder())
        for (int piece = range.firstPiece; piece <= range.lastPiece; ++piece, ++position)
            if (SpriteRef{range.category, piece} == sprite) return position;
    return -1;
}

TEST(CatalogueCategories, NumberedInOrderWithTheirSpriteCounts) {
    // Indexed by category number less one: the sixth entry is the 13 lamps and the twenty-second
    // the 11 chairs. The entries add up to the 87 checked below.
    const int sprites[catalogue::kCategoryCount] = {1, 1, 1, 1, 1,  13, 1, 1, 1, 4, 1, 4, 1, 2, 2, 1, 1,
                                                    1, 1, 1, 4, 11, 13, 4, 1, 1, 7, 1, 1, 1, 1, 1, 1};
    ASSERT_EQ(catalogue::categories().size(), size_t(catalogue::kCategoryCount));
    for (int n = 1; n <= catalogue::kCategoryCount; ++n) {
        EXPECT_EQ(catalogue::category(n).number, n);
        EXPECT_EQ(catalogue::category(n).pieces.size(), size_t(sprites[n - 1])) << "category " << n;
    }
    EXPECT_EQ(allPieces().size(), 87u);
    EXPECT_STREQ(catalogue::category(6).name, "lamps");
    EXPECT_STREQ(catalogue::category(22).name, "front and back chairs");
}

TEST(CatalogueCategories, UnknownNumbersAreEmptyAndNameNothing) {
    // 0 and 34 lie just outside the valid 1 to 33. An unknown number gives an empty category
    // numbered 0, not an error, so callers can look one up without checking first.
    for (int n : {0, -1, 34, 1000}) {
        EXPECT_FALSE(catalogue::isCategoryNumber(n));
        EXPECT_EQ(catalogue::category(n).number, 0);
        EXPECT_TRUE(catalogue::category(n).pieces.empty());
        EXPECT_TRUE(catalogue::category(n).changedSprites.empty());
        EXPECT_EQ(catalogue::parkImageName(n, 1, 1), "");
        EXPECT_EQ(catalogue::thumbnailName(n, 1), "");
        EXPECT_FALSE(catalogue::hasOwnThumbnails(n));
    }
    // The category exists here but the piece does not: lamps run from 1 to 13.
    EXPECT_EQ(catalogue::parkImageName(6, 14, 1), "");
    EXPECT_EQ(catalogue::parkImageName(6, 0, 1), "");
}

TEST(CatalogueImages, ParkImageNamesFillEachPatternWithItsNumbers) {
    struct Case {
        int number, piece, variant;
        const char* expected;
    };
    // Most patterns take the variant first: piece 3 of category 24 in variant 5 is fence_5_3. In
    // others the second number is fixed or comes from the category, as in playground_2_5 for
    // category 5. Categories 25 and 26 share the walk_way pattern with endings 1 and 2, and the
    // pieces of category 22 switch from front to back at piece 5.
    const Case cases[] = {
        {24, 3, 5, "fence_5_3.png"},
        {24, 1, 9, "fence_9_1.png"},
        {27, 7, 2, "hedge_2_7.png"},
        {27, 1, 10, "hedge_10_1.png"},
        {25, 1, 3, "walk_way_3_1.png"},
        {26, 1, 3, "walk_way_3_2.png"},
        {22, 4, 2, "chair_front_2_1.png"},
        {22, 5, 2, "chair_back_2_1.png"},
        {22, 6, 2, "chair_back_2_1.png"},
        {22, 11, 7, "chair_back_7_1.png"},
        {10, 2, 4, "flower_4_4.png"},
        {16, 1, 1, "flower_10_1.png"},
        {17, 1, 6, "flower_11_6.png"},
        {14, 2, 3, "flower_8_3.png"},
        {28, 1, 4, "tree_4_1.png"},
        {30, 1, 4, "tree_4_1.png"},
        {6, 1, 3, "lamp_3_1_on.png"},
        {6, 13, 10, "lamp_10_1_on.png"},
        {23, 9, 2, "street_light_2_1_on.png"},
        {1, 1, 7, "playground_7_1.png"},
        {5, 1, 2, "playground_2_5.png"},
        {18, 1, 10, "fountain_10.png"},
        {21, 3, 5, "gatekeeper_statue_5_1.png"},
        {31, 1, 2, "garden_fence_2.png"},
        {33, 1, 8, "bridge_8.png"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(catalogue::parkImageName(c.number, c.piece, c.variant), c.expected)
            << c.number << "/" << c.piece << "/" << c.variant;
}

TEST(CatalogueImages, EveryPieceAndThumbnailHasAFullyFilledNameForEveryVariant) {
    for (SpriteRef s : allPieces()) {
        for (int v = 1; v <= catalogue::category(s.category).variantCount; ++v) {
            const std::string name = catalogue::parkImageName(s, v);
            // A percent sign left in the name would mean a placeholder that was never filled.
            EXPECT_EQ(name.find('%'), std::string::npos) << name;
            EXPECT_NE(name.find(std::to_string(v)), std::string::npos) << name;
            EXPECT_EQ(name.substr(name.size() - 4), ".png") << name;
            const std::string thumb = catalogue::thumbnailName(s.category, v);
            EXPECT_EQ(thumb.rfind("thumb_", 0), 0u) << thumb;
            EXPECT_EQ(thumb.find('%'), std::string::npos) << thumb;
        }
    }
}

TEST(CatalogueImages, ThumbnailsOfLinkedCategoriesAreTheirPickers) {
    struct Case {
        int number, variant;
        const char* expected;
    };
    // A linked category gets its picker's thumbnail: 28, 29 and 30 all give thumb_tree_3_1 for
    // variant 3. Categories 25 and 27 show ending 2 instead of 1.
    const Case cases[] = {
        {26, 4, "thumb_walk_way_4_2.png"}, {25, 4, "thumb_walk_way_4_2.png"}, {29, 3, "thumb_tree_3_1.png"},
        {30, 3, "thumb_tree_3_1.png"},     {28, 3, "thumb_tree_3_1.png"},     {27, 5, "thumb_hedge_5_2.png"},
        {24, 9, "thumb_fence_9_1.png"},    {7, 2, "thumb_flower_1_2.png"},    {22, 6, "thumb_chair_front_6_1.png"},
        {6, 1, "thumb_lamp_1_1_on.png"},
    };
    for (const Case& c : cases) EXPECT_EQ(catalogue::thumbnailName(c.number, c.variant), c.expected);
}

TEST(CatalogueImages, ThumbnailsShowTheFirstSpriteButForTheWalkwaysAndTheHedges) {
    for (const catalogue::Category& c : catalogue::categories()) {
        // Categories that borrow a picker are left out; their thumbnails are covered by the table
        // above.
        if (!catalogue::hasOwnThumbnails(c.number)) continue;
        // Category 25 owns the walkway picker but shows the sprite of category 26, and the hedges
        // show their second piece.
        const SpriteRef expected = c.number == 25   ? SpriteRef{26, 1}
                                   : c.number == 27 ? SpriteRef{27, 2}
                                                    : SpriteRef{c.number, 1};
        EXPECT_EQ(c.thumbnailPicture, expected) << c.number;
    }
}

TEST(CataloguePickers, LinkedCategoriesShowAnotherPickerWithItsVariantCount) {
    for (const catalogue::Category& c : catalogue::categories()) {
        // 26 borrows the picker of 25, and 29 and 30 borrow that of 28. The picker they are sent
        // to must have thumbnails of its own, so a borrowed picker never leads on to another
        // borrowed one.
        const bool borrowed = c.number == 26 || c.number == 29 || c.number == 30;
        EXPECT_EQ(catalogue::hasOwnThumbnails(c.number), !borrowed) << c.number;
        EXPECT_EQ(c.pickerCategory, c.number == 26 ? 25 : borrowed ? 28 : c.number);
        EXPECT_TRUE(catalogue::hasOwnThumbnails(c.pickerCategory));
        // Category 24 has nine variants and the others ten. A borrower must agree with its picker,
        // or the picker would offer a variant that the borrower cannot show.
        EXPECT_EQ(c.variantCount, c.number == 24 ? 9 : 10) << c.number;
    }
}

TEST(CatalogueChoices, SharedChoicesAreStoredForEveryMemberInOrder) {
    // A variant picked for any member is stored for the whole group: one chosen for 29 is saved
    // for 28, 29 and 30, in that order whichever member was picked.
    const std::vector<std::vector<int>> groups = {{9, 17}, {25, 26}, {28, 29, 30}};
    std::set<int> grouped;
    for (const auto& group : groups)
        for (int member : group) {
            EXPECT_EQ(toVector(catalogue::category(member).variantSavedFor), group) << member;
            grouped.insert(member);
        }
    // Outside the groups a choice is stored for its own category alone.
    for (const catalogue::Category& c : catalogue::categories())
        if (!grouped.count(c.number)) {
            EXPECT_EQ(toVector(c.variantSavedFor), std::vector<int>{c.number});
        }
}

TEST(CatalogueChoices, FlowerBeds3And11ChangeBothWithTheChangedBedFirstAndItsValues) {
    const auto& bed3 = catalogue::category(9).changedSprites;
    ASSERT_EQ(bed3.size(), 2u);
    EXPECT_EQ(bed3[0].sprite, (SpriteRef{9, 1}));
    EXPECT_EQ(bed3[1].sprite, (SpriteRef{17, 1}));
    // Both entries take their value from bed 9, so the other bed copies the changed one. The trees
    // and walkways below differ: there each sprite uses its own category's value.
    EXPECT_EQ(bed3[0].valueOf, 9);
    EXPECT_EQ(bed3[1].valueOf, 9);
    const auto& bed11 = catalogue::category(17).changedSprites;
    ASSERT_EQ(bed11.size(), 2u);
    EXPECT_EQ(bed11[0].sprite, (SpriteRef{17, 1}));
    EXPECT_EQ(bed11[1].sprite, (SpriteRef{9, 1}));
    EXPECT_EQ(bed11[1].valueOf, 17);
    // The second sprite changed from category 17 is that of category 9, so variant 5 gives
    // flower_3_5 and not flower_11_5.
    EXPECT_EQ(catalogue::parkImageName(bed11[1].sprite, 5), "flower_3_5.png");
}

TEST(CatalogueChoices, TreesAndWalkwaysChangeTogetherEachWithItsOwnValue) {
    for (int tree : {28, 29, 30}) {
        // The list is the same for all three trees; unlike the flower beds, the changed one does
        // not move to the front.
        EXPECT_EQ(numbersOf(catalogue::category(tree).changedSprites), (std::vector<int>{28, 29, 30}));
        for (const auto& use : catalogue::category(tree).changedSprites) EXPECT_EQ(use.valueOf, use.sprite.category);
    }
    for (int walkway : {25, 26}) {
        EXPECT_EQ(numbersOf(catalogue::category(walkway).changedSprites), (std::vector<int>{25, 26}));
        for (const auto& use : catalogue::category(walkway).changedSprites) EXPECT_EQ(use.valueOf, use.sprite.category);
    }
}

TEST(CatalogueChoices, OtherCategoriesChangeTheirOwnPiecesInPieceOrder) {
    const std::set<int> linked = {9, 17, 25, 26, 28, 29, 30};
    for (const catalogue::Category& c : catalogue::categories()) {
        if (linked.count(c.number)) continue;
        // Stops at a size mismatch, because the loop below indexes the list and expects entry i to
        // be piece i + 1.
        ASSERT_EQ(c.changedSprites.size(), c.pieces.size()) << c.number;
        for (size_t i = 0; i < c.changedSprites.size(); ++i) {
            EXPECT_EQ(c.changedSprites[i].sprite, (SpriteRef{c.number, int(i) + 1}));
            EXPECT_EQ(c.changedSprites[i].valueOf, c.number);
        }
    }
    // Entry 3 is piece 4, the last front, and entry 4 is piece 5, the first back.
    const auto& benches = catalogue::category(22).changedSprites;
    EXPECT_EQ(catalogue::parkImageName(benches[3].sprite, 1), "chair_front_1_1.png");
    EXPECT_EQ(catalogue::parkImageName(benches[4].sprite, 1), "chair_back_1_1.png");
}

TEST(CatalogueChoices, EffectsAndSoundStep) {
    // Only the exceptions are listed: categories in silent have no closing sound step, and those
    // outside popping sparkle without the pop. A new category has to be weighed against both sets.
    const std::set<int> silent = {21, 24, 25, 26, 27, 28, 29, 30};
    const std::set<int> popping = {1, 2, 3, 4, 5, 6, 19, 20, 21, 22, 23, 28, 29, 30, 32};
    for (const catalogue::Category& c : catalogue::categories()) {
        EXPECT_EQ(c.endsWithSoundStep, !silent.count(c.number)) << c.number;
        EXPECT_EQ(c.variantEffect,
                  popping.count(c.number) ? catalogue::VariantEffect::PopAndSparkle : catalogue::VariantEffect::Sparkle)
            << c.number;
        EXPECT_EQ(c.hasFountainWater, c.number == 18);
    }
    EXPECT_EQ(catalogue::fountain().number, 18);
}

TEST(CatalogueTints, SliderSavesAndSavesAgainForTheLinkedCategories) {
    struct Case {
        int number;
        std::vector<int> savedFor, savedAgain;
    };
    // Two separate lists. Category 29 has {29} in the first and all three trees in the second,
    // while beds 9 and 17 have both beds in the first and nothing in the second. For 10 and 18 the
    // second list is empty too.
    const Case cases[] = {
        {9, {9, 17}, {}}, {17, {9, 17}, {}},    {10, {10}, {}},           {6, {6}, {6}},  {22, {22}, {22}},
        {24, {24}, {24}}, {26, {26}, {25, 26}}, {29, {29}, {28, 29, 30}}, {18, {18}, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(toVector(catalogue::category(c.number).tintSavedFor), c.savedFor) << c.number;
        EXPECT_EQ(toVector(catalogue::category(c.number).tintSavedAgainFirst), c.savedAgain) << c.number;
    }
}

TEST(CatalogueTints, OnlyPlaygroundPart5NeedsAVariantToRestoreItsTint) {
    // For category 5 the stored variants 0 and 1 bring no tint back, and 2 does. The other
    // categories restore theirs even at 0, the value a category never saved reads.
    EXPECT_FALSE(catalogue::restoresTintAtLoad(5, 0));
    EXPECT_FALSE(catalogue::restoresTintAtLoad(5, 1));
    EXPECT_TRUE(catalogue::restoresTintAtLoad(5, 2));
    for (int n = 1; n <= catalogue::kCategoryCount; ++n)
        if (n != 5) {
            EXPECT_TRUE(catalogue::restoresTintAtLoad(n, 0)) << n;
        }
}

TEST(CataloguePlacement, EveryPieceLiesOnTheMapExceptFlowerBed7) {
    for (SpriteRef s : allPieces()) {
        const catalogue::Piece& p = catalogue::piece(s);
        // The map is 3200 wide and 2000 high, edges included. Category 13 is expected to lie
        // outside it, so the check is an exact match and not a plain bound.
        const bool onMap = p.position.x >= 0 && p.position.x <= 3200 && p.position.y >= 0 && p.position.y <= 2000;
        EXPECT_EQ(onMap, s.category != 13) << s.category << "/" << s.piece;
        EXPECT_GE(p.z, -97);
        EXPECT_LE(p.z, -1);
    }
    // Pins the far-off x, so that moving this bed onto the map is noticed as a change.
    EXPECT_FLOAT_EQ(catalogue::piece({13, 1}).position.x, 111984.0f);
}

TEST(CataloguePlacement, TreesStandOnTheirTrunksAndTheRestOnTheirCentres) {
    for (SpriteRef s : allPieces()) {
        const catalogue::Anchor a = catalogue::piece(s).anchor;
        // A tree's position is the foot of its trunk, so its anchor sits at the bottom middle.
        // With a centred anchor the picture would drop by half its height.
        const bool tree = s.category >= 28 && s.category <= 30;
        EXPECT_FLOAT_EQ(a.x, 0.5f);
        EXPECT_FLOAT_EQ(a.y, tree ? 0.0f : 0.5f) << s.category;
    }
}

TEST(CataloguePlacement, MirroredPieces) {
    std::set<std::pair<int, int>> mirrored;
    for (SpriteRef s : allPieces())
        if (catalogue::piece(s).mirrored) mirrored.insert({s.category, s.piece});
    // Compared as whole sets, so a mirrored piece too many fails just as a missing one does.
    const std::set<std::pair<int, int>> expected = {{21, 3}, {21, 4}, {22, 3}, {22, 4}, {22, 7}, {22, 10}, {22, 11}};
    EXPECT_EQ(mirrored, expected);
}

// Where pictures of the fresh park are drawn in a 1024 x 768 window, measured by hand on a
// screenshot of the headless harness: each sprite was shown alone over the background, and the box
// of the pixels that changed written down (screenshot pixels, origin top left, both ends
// inclusive). At that size the map is scaled by the mean of 1024 / 3200 and 768 / 2000 about the
// window's centre, so a map point (x, y) is drawn at (512 + (x - 1600) k, 384 - (y - 1000) k) with
// k = 0.352. The pictures are drawn round their sprite's place, the trees upright on it.
TEST(CataloguePlacement, SpritesStandWhereTheirPicturesAreSeenOnTheScreen) {
    struct Seen {
        SpriteRef sprite;
        const char* what;
        int left, top, right, bottom;
        bool standsOnItsBottom;
    };
    const Seen seen[] = {
        {{19, 1}, "swing", 782, 251, 864, 321, false},
        {{21, 1}, "gate statue 1", 696, 189, 726, 253, false},
        {{21, 3}, "gate statue 3, mirrored", 360, 146, 390, 209, false},
        {{22, 1}, "bench front 1", 696, 450, 749, 486, false},
        {{6, 2}, "lamp 2", 1001, 350, 1022, 407, false},
        {{31, 1}, "garden fence", 439, 400, 580, 432, false},
        {{28, 1}, "tree 1", 755, 418, 830, 522, true},
        {{29, 1}, "tree 2", 474, 259, 549, 363, true},
    };
    // (0.32 + 0.384) / 2 = 0.352.
    const float k = (1024.0f / 3200 + 768.0f / 2000) / 2;
    const float slack = 2;  // pixels: shadows and outlines are not quite even all round
    for (const Seen& s : seen) {
        SCOPED_TRACE(s.what);
        const catalogue::MapPoint at = catalogue::piece(s.sprite).position;
        // Map y grows upwards and screenshot y downwards, hence the minus sign in front of the y
        // term.
        const float x = 512 + (at.x - 1600) * k, y = 384 - (at.y - 1000) * k;
        // Both box ends are inclusive, so the right edge lies one pixel further: the swing's 782
        // to 864 has its middle at 1647 / 2 = 823.5.
        EXPECT_NEAR(x, (s.left + s.right + 1) / 2.0f, slack);
        // A tree is measured at the lower edge of its last row: a bottom of 522 means a foot at
        // 523. The rest are compared at mid-height.
        EXPECT_NEAR(y, s.standsOnItsBottom ? s.bottom + 1.0f : (s.top + s.bottom + 1) / 2.0f, slack);
    }
}

TEST(CatalogueBuildOrder, PlaygroundBackwardsFirstFlowerExtrasAfterFirstSpritesBenchBacksLast) {
    const auto& order = catalogue::buildOrder();
    auto indexOf = [&](SpriteRef s) {
        for (size_t i = 0; i < order.size(); ++i)
            if (order[i] == s) return int(i);
        return -1;
    };
    EXPECT_EQ(order.front(), (SpriteRef{5, 1}));
    // Part 5 comes first at index 0 and part 1 fifth at index 4, the five playground parts running
    // backwards.
    EXPECT_EQ(indexOf({1, 1}), 4);
    // First sprites of the flower beds come before the extra ones, and the extras go from the
    // higher categories down: 15, 14, 12, then 10, all before the fountain of category 18.
    EXPECT_LT(indexOf({17, 1}), indexOf({15, 2}));
    EXPECT_LT(indexOf({15, 2}), indexOf({14, 2}));
    EXPECT_LT(indexOf({12, 4}), indexOf({10, 2}));
    EXPECT_LT(indexOf({10, 4}), indexOf({18, 1}));
    EXPECT_LT(indexOf({22, 4}), indexOf({23, 1}));
    // The bench backs, pieces 5 to 11, are seven sprites and fill the last seven places.
    EXPECT_EQ(indexOf({22, 5}), int(order.size()) - 7);
    EXPECT_EQ(order.back(), (SpriteRef{22, 11}));
}

TEST(CatalogueTaps, EveryPieceButLamp1IsTried) {
    std::vector<SpriteRef> tried;
    for (const catalogue::PieceRange& range : catalogue::tapOrder())
        for (int p = range.firstPiece; p <= range.lastPiece; ++p) tried.push_back({range.category, p});
    const auto counts = countByPiece(tried);
    for (SpriteRef s : allPieces()) {
        const bool lamp1 = s == SpriteRef{6, 1};
        EXPECT_EQ(counts.count({s.category, s.piece}), lamp1 ? 0u : 1u) << s.category << "/" << s.piece;
    }
    // The loop above only asks whether a piece occurs, since a map's count is 0 or 1. The total
    // catches repeats: 87 less lamp 1 is 86, and a piece tried twice would make it 87.
    EXPECT_EQ(tried.size(), allPieces().size() - 1);
}

TEST(CatalogueTaps, OrderSettlesOverlaps) {
    // One sprite of each row of the item table, and more from the rows of several categories, in
    // the order a tap tries them.
    const SpriteRef inOrder[] = {
        {1, 1},   {3, 1},  {5, 1},  {15, 2}, {14, 2},  {18, 1}, {19, 1}, {20, 1}, {31, 1}, {32, 1}, {33, 1}, {22, 5},
        {22, 11}, {6, 2},  {6, 13}, {23, 1}, {23, 13}, {12, 2}, {10, 4}, {7, 1},  {9, 1},  {15, 1}, {17, 1}, {21, 1},
        {21, 4},  {28, 1}, {29, 1}, {30, 1}, {25, 1},  {26, 1}, {22, 1}, {22, 4}, {24, 1}, {24, 4}, {27, 1}, {27, 7},
    };
    // Starting at -1 lets the first sprite stand at position 0. A sprite that no tap tries also
    // gives -1, which is never greater than the position before it, so it fails here too.
    int before = -1;
    for (SpriteRef sprite : inOrder) {
        const int position = tapPositionOf(sprite);
        EXPECT_GT(position, before) << sprite.category << "/" << sprite.piece;
        before = position;
    }
}

TEST(CatalogueTaps, EachCategoryAnswersWithItsBounceAndParticle) {
    // The sets overlap on purpose of the data: 25, 26 and 31 neither bounce nor send out a
    // particle, 27 stays still but drops leaves, and 24 stays still with the common particle.
    const std::set<int> still = {24, 25, 26, 27, 31};
    const std::set<int> plain = {6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 23, 25, 26, 31};
    const std::set<int> leaves = {27, 28, 29, 30};
    for (const catalogue::Category& c : catalogue::categories()) {
        const catalogue::TapReaction& tap = c.tap;
        EXPECT_EQ(tap.bounces, !still.count(c.number)) << c.number;
        // The particle may be null, and a std::string must not be built from a null pointer.
        const std::string particle = tap.particle ? tap.particle : "";
        const std::string expected = plain.count(c.number)    ? ""
                                     : leaves.count(c.number) ? "Leafs.plist"
                                                              : "TapParticle.plist";
        EXPECT_EQ(particle, expected) << c.number;
        const bool crown = c.number >= 28 && c.number <= 30;
        EXPECT_EQ(tap.particleSpot, crown ? catalogue::ParticleSpot::TopMiddle : catalogue::ParticleSpot::Centre)
            << c.number;
        // Playground part 3 answers within its rectangle; lamps answer with their picker open.
        EXPECT_EQ(tap.hitTest, c.number == 3 ? catalogue::HitTest::BoundingBox : catalogue::HitTest::Pixels);
        EXPECT_EQ(tap.skippedWhileOwnPickerOpen, c.number != 6) << c.number;
    }
    // The fraction is measured from the bottom of the picture, so 1 is its top edge and 0.5 the
    // middle.
    EXPECT_FLOAT_EQ(catalogue::contentFraction(catalogue::ParticleSpot::TopMiddle).y, 1.0f);
    EXPECT_FLOAT_EQ(catalogue::contentFraction(catalogue::ParticleSpot::Centre).y, 0.5f);
}

TEST(CatalogueScenery, OnlyTheTreesSway) {
    // Degrees and seconds for one lean, by category. Those not listed must have zero for both.
    const std::map<int, std::pair<float, float>> sways = {{28, {-5, 3}}, {29, {-8, 4}}, {30, {-10, 5}}};
    for (const catalogue::Category& c : catalogue::categories()) {
        const auto found = sways.find(c.number);
        const std::pair<float, float> expected = found == sways.end() ? std::pair{0.0f, 0.0f} : found->second;
        EXPECT_FLOAT_EQ(c.sway.degrees, expected.first) << c.number;
        EXPECT_FLOAT_EQ(c.sway.leanSeconds, expected.second) << c.number;
    }
}

TEST(CatalogueStoredValues, VariantsTheCatalogueCannotShowFallBackToVariant1) {
    struct Case {
        int number, stored, shown;
        bool fellBack;
    };
    // A stored 0 shows variant 1 without counting as a fallback, since it is what an unsaved
    // category reads. Above the range the limit is the category's own: 10 is fine for 29 but falls
    // back for 24, which has nine.
    const Case cases[] = {
        {1, 0, 1, false},
        {1, 1, 1, false},
        {1, 2, 2, false},
        {1, 10, 10, false},
        {1, 11, 1, true},
        {1, -1, 1, true},
        {24, 9, 9, false},
        {24, 10, 1, true},
        {29, 10, 10, false},
        {33, std::numeric_limits<int>::max(), 1, true},
        {33, std::numeric_limits<int>::min(), 1, true},
    };
    for (const Case& c : cases) {
        // Starts as the opposite of the expected answer, so the test fails if the function leaves
        // the flag unwritten in either case.
        bool fellBack = !c.fellBack;
        EXPECT_EQ(catalogue::variantToShow(c.number, c.stored, &fellBack), c.shown) << c.number << "/" << c.stored;
        EXPECT_EQ(fellBack, c.fellBack) << c.number << "/" << c.stored;
        EXPECT_EQ(catalogue::variantToShow(c.number, c.stored), c.shown);
    }
}

TEST(CatalogueStoredValues, TintsOutside0To100ApplyNoTint) {
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float stored, applied;
        bool fellBack;
    };
    // Both ends, 0 and 100, are valid. NaN needs its own case because every ordered comparison
    // with it is false: a check for "below 0 or above 100" would let it through.
    const Case cases[] = {
        {0, 0, false},  {50, 50, false},   {100, 100, false}, {37.5f, 37.5f, false}, {-1, 0, true},
        {101, 0, true}, {-0.01f, 0, true}, {inf, 0, true},    {-inf, 0, true},       {std::nanf(""), 0, true},
    };
    for (const Case& c : cases) {
        bool fellBack = !c.fellBack;
        EXPECT_EQ(catalogue::hueToApply(c.stored, &fellBack), c.applied) << c.stored;
        EXPECT_EQ(fellBack, c.fellBack) << c.stored;
    }
    // The percentage covers the full colour circle, 3.6 degrees to the point.
    EXPECT_FLOAT_EQ(catalogue::hueAngleDegrees(50), 180.0f);
    EXPECT_FLOAT_EQ(catalogue::hueAngleDegrees(100), 360.0f);
}

TEST(CatalogueScenery, FountainSpoutOfEachStoredVariant) {
    using catalogue::scenery::fountainSpout;
    EXPECT_FLOAT_EQ(fountainSpout(7).x, 1718.86f);
    EXPECT_FLOAT_EQ(fountainSpout(7).y, 952.61f);
    EXPECT_FLOAT_EQ(fountainSpout(10).y, 889.33f);
    // Values outside 1 to 10 get the same height as variant 1, in step with the variant shown for
    // them.
    for (int variant : {0, 1, -3, 11}) EXPECT_FLOAT_EQ(fountainSpout(variant).y, 847.14f) << variant;
}

TEST(CatalogueScenery, BoatsCarsAndRoutes) {
    namespace scenery = catalogue::scenery;
    // The boat at index 3 stays where it is; the three before it travel and need a sideways
    // distance other than zero.
    EXPECT_FALSE(scenery::kBoats[3].takesTrip);
    for (int boat = 0; boat < 3; ++boat) {
        EXPECT_TRUE(scenery::kBoats[boat].takesTrip);
        EXPECT_NE(scenery::kBoats[boat].trip.x, 0.0f);
    }
    EXPECT_FLOAT_EQ(scenery::kBoats[2].trip.x, -150.0f);
    EXPECT_FLOAT_EQ(scenery::kBoats[1].position.y, -155.42f);
    // Horns are looked up by index, so their order is pinned at two places.
    EXPECT_STREQ(scenery::kCarHorns[0], "bus_horn.mp3");
    EXPECT_STREQ(scenery::kCarHorns[3], "car_horn.mp3");
    // Route A ends left of the map, route B right of it: cars drive out of sight.
    EXPECT_LT(scenery::kCarRouteA.back().x, 0.0f);
    EXPECT_GT(scenery::kCarRouteB.back().x, 3200.0f);
    // Both routes begin above the map's upper edge at y = 2000, so cars also come into view from
    // outside it.
    EXPECT_GT(scenery::kCarRouteA.front().y, 2000.0f);
    EXPECT_GT(scenery::kCarRouteB.front().y, 2000.0f);
}

}  // namespace
