/*
 * Holds the park's 33 categories of sprites as compile-time tables and answers questions about
 * them: picture and thumbnail names, build and tap order, and which stored variant or hue can be
 * used. Row fills an entry through chained calls and converts itself to a Category; checks run by
 * the compiler then compare the finished tables with one another, so a row that breaks a rule
 * stops the build. The lookups rely on those checks and leave out tests the compiler has already
 * made. Categories, pieces and variants count from 1 while the arrays count from 0, and a lookup
 * with an unknown category or piece gets an empty entry instead of an error.
 */
#include "park/ItemCatalogue.h"

#include <cstdio>

namespace catalogue {
namespace {

// Both the default count of a row and the upper limit that pickersAreComplete accepts, so a
// category with more variants needs this raised first.
constexpr int kVariants = 10;
constexpr int kFenceVariants = 9;

// An aggregate, so that a row can write {x, y, z} and add true just for the mirrored sprites.
struct Placement {
    float x, y;
    int z;
    bool mirrored = false;
};

// Pictures. The variant fills the pattern, with the picture's own number where it has one.
constexpr ParkImage picture(const char* pattern, Drawing drawing) {
    // The 0 is a filler: the name of such a picture is made from the variant alone, and
    // picturesFillTheirPatterns asks for a number of 1 or more just from the two-number kinds.
    return {pattern, ImageNumbers::Variant, 0, drawing};
}
constexpr ParkImage picture(const char* pattern, int number, Drawing drawing) {
    return {pattern, ImageNumbers::VariantThenNumber, number, drawing};
}
// The part comes second in the name: part 3 in variant 2 is playground_2_3.png.
constexpr ParkImage playgroundPicture(int part) {
    return picture("playground_%d_%d.png", part, Drawing::PlaygroundPart);
}
// The reverse of the other two-number pictures: the kind comes first, so kind 3 in variant 2 is
// flower_3_2.png. Swapping the order would still pass the checks, since both patterns have two
// slots.
constexpr ParkImage flowerPicture(int kind) {
    return {"flower_%d_%d.png", ImageNumbers::NumberThenVariant, kind, Drawing::FlowerBed};
}

// One row of the table, filled by name: whatever a row does not name keeps the value most
// categories have (ten variants and thumbnails of its own, its choice and tint stored for itself
// alone, its own sprites changed with its own values, sparkles and the sound step, a still tap).
class Row {
public:
    // Starts with the number in each place where a category refers to itself. A chained call that
    // sets one of these lists replaces it whole, so the new list has to name the category again.
    constexpr Row(int number, const char* name) {
        row.number = number;
        row.name = name;
        row.pickerCategory = number;
        row.variantCount = kVariants;
        row.thumbnailPicture = {number, 1};
        row.variantSavedFor = {number};
        row.tintSavedFor = {number};
        row.endsWithSoundStep = true;
    }

    // Sprites that show one picture.
    constexpr Row& pieces(ParkImage image, std::initializer_list<Placement> places, Anchor anchor = kCentreAnchor) {
        // Appends, so a second call goes on with the piece numbers: the benches' first call makes
        // pieces 1 to 4 and their second makes 5 to 11, the numbers the build and tap ranges use.
        for (const Placement& p : places) row.pieces.push_back({{p.x, p.y}, p.z, p.mirrored, image, anchor});
        return *this;
    }
    // Sprites that each have a picture of their own, numbered by piece after the variant.
    constexpr Row& numberedPieces(const char* pattern, Drawing drawing, std::initializer_list<Placement> places) {
        for (const Placement& p : places) {
            // Taken before the push, so the first sprite gets 1. The third fence placement in
            // variant 2 is therefore fence_2_3.png, and reordering the placements changes which
            // picture stands where.
            const int piece = static_cast<int>(row.pieces.size()) + 1;
            row.pieces.push_back({{p.x, p.y}, p.z, p.mirrored, picture(pattern, piece, drawing), kCentreAnchor});
        }
        return *this;
    }
    // Sets the variant count along with the pattern, so a row that leaves the count out goes back
    // to ten. The fence passes nine.
    constexpr Row& thumbnails(const char* pattern, int variants = kVariants) {
        row.thumbnailPattern = pattern;
        row.variantCount = variants;
        return *this;
    }
    // Does not copy the picker's variant count. The borrower keeps its own, and pickersAreComplete
    // stops the build when the two differ.
    constexpr Row& thumbnailsOf(int picker) {
        row.thumbnailPattern = nullptr;
        row.pickerCategory = picker;
        return *this;
    }
    // Goes with the fixed number in the thumbnail pattern: thumb_hedge_%d_2.png shows hedge 2, so
    // its row names {27, 2}. The checks prove that the sprite exists, not that it matches the
    // pattern.
    constexpr Row& thumbnailsShow(SpriteRef sprite) {
        row.thumbnailPicture = sprite;
        return *this;
    }
    constexpr Row& pops() {
        row.variantEffect = VariantEffect::PopAndSparkle;
        return *this;
    }
    constexpr Row& silent() {
        row.endsWithSoundStep = false;
        return *this;
    }
    // Sets the stored choice and nothing else; tint and changed sprites have calls of their own.
    // Each member's row must pass the same list in the same order, or sharedChoicesAgree fails.
    constexpr Row& sharesChoice(FixedList<int, kMostLinked> group) {
        row.variantSavedFor = group;
        return *this;
    }
    constexpr Row& tintSavedFor(FixedList<int, kMostLinked> numbers) {
        row.tintSavedFor = numbers;
        return *this;
    }
    // Adds a second list beside tintSavedFor instead of replacing it. It may stay empty, and
    // unlike tintSavedFor it need not hold the category's own number.
    constexpr Row& tintSavedAgainFirst(FixedList<int, kMostLinked> numbers) {
        row.tintSavedAgainFirst = numbers;
        return *this;
    }
    // A list given here turns off the default that the conversion to Category fills in, so it must
    // name the row's own sprites as well if they are to change. The order is kept as written.
    constexpr Row& changes(FixedList<SpriteUse, kMostPieces> sprites) {
        row.changedSprites = sprites;
        return *this;
    }
    // Exactly one row may call this: fountainNumber turns a second call into -1, and the build
    // stops.
    constexpr Row& fountainWater() {
        row.hasFountainWater = true;
        return *this;
    }
    // Read by restoresTintAtLoad, where it makes the tint depend on the stored variant.
    constexpr Row& tintOnlyWhenReskinned() {
        row.tintRestoredOnlyWhenReskinned = true;
        return *this;
    }
    constexpr Row& onTap(TapReaction reaction) {
        row.tap = reaction;
        return *this;
    }
    // The angle may be negative, as it is for the three trees, but the time must be above 0
    // whenever the angle is not 0; swaysLean checks the pair.
    constexpr Row& sways(float degrees, float leanSeconds) {
        row.sway = {degrees, leanSeconds};
        return *this;
    }

    // Implicit on purpose: the table is an array of Category, and the chained calls end in a Row&.
    // It works on a copy, so the Row itself stays as it was filled.
    constexpr operator Category() const {
        Category done = row;
        // Has to wait until the chain is over, when the number of pieces is final. The fence,
        // which names no changed sprites, gets {24, 1} to {24, 4}, all with the values of category
        // 24.
        if (done.changedSprites.empty())
            for (size_t i = 1; i <= done.pieces.size(); ++i)
                done.changedSprites.push_back({{done.number, static_cast<int>(i)}, done.number});
        return done;
    }

private:
    Category row{};
};

constexpr const char* kTapParticle = "TapParticle.plist";
constexpr const char* kLeafs = "Leafs.plist";

// Taps.                                  hit test, skipped while open, bounces, particle, spot
constexpr TapReaction kBounceAndStars{HitTest::Pixels, true, true, kTapParticle};
// Differs from kStill in the third value alone, the bounce.
constexpr TapReaction kBounce{HitTest::Pixels, true, true, nullptr};
constexpr TapReaction kStars{HitTest::Pixels, true, false, kTapParticle};
constexpr TapReaction kStill{HitTest::Pixels, true, false, nullptr};
constexpr TapReaction kRustle{HitTest::Pixels, true, false, kLeafs};
// Names its spot, which contentFraction turns into {0.5, 1.0}: the leaves start at the top of the
// tree and not at its centre.
constexpr TapReaction kBounceAndFallingLeaves{HitTest::Pixels, true, true, kLeafs, ParticleSpot::TopMiddle};

// Choices made together.
constexpr FixedList<int, kMostLinked> kFlowerBeds3And11{9, 17};
// One constant for the rows of both walkways keeps their lists equal, order included, as
// sharedChoicesAgree demands.
constexpr FixedList<int, kMostLinked> kWalkways{25, 26};
constexpr FixedList<int, kMostLinked> kTrees{28, 29, 30};
// Each sprite is paired with its own category, so walkway 2 keeps its own values when walkway 1 is
// changed. The rows of flower beds 3 and 11 do the opposite and pair both sprites with the changed
// bed.
constexpr FixedList<SpriteUse, kMostPieces> kEachWalkwayWithItsOwnValues{{{25, 1}, 25}, {{26, 1}, 26}};
constexpr FixedList<SpriteUse, kMostPieces> kEachTreeWithItsOwnValues{{{28, 1}, 28}, {{29, 1}, 29}, {{30, 1}, 30}};

// clang-format off
constexpr std::array<Category, kCategoryCount> kCategories{{
    Row(1, "playground part 1")
        .pieces(playgroundPicture(1), {{437.5f, 1074.5f, -5}})
        .thumbnails("thumb_playground_%d_1.png").pops().onTap(kBounceAndStars),
    Row(2, "playground part 2")
        .pieces(playgroundPicture(2), {{598, 953, -4}})
        .thumbnails("thumb_playground_%d_2.png").pops().onTap(kBounceAndStars),
    // Tapped within its whole rectangle.
    Row(3, "playground part 3")
        .pieces(playgroundPicture(3), {{667, 1212.5f, -3}})
        .thumbnails("thumb_playground_%d_3.png").pops().onTap({HitTest::BoundingBox, true, true, kTapParticle}),
    Row(4, "playground part 4")
        .pieces(playgroundPicture(4), {{1172, 1215, -2}})
        .thumbnails("thumb_playground_%d_4.png").pops().onTap(kBounceAndStars),
    Row(5, "playground part 5")
        .pieces(playgroundPicture(5), {{866, 1093, -1}})
        .thumbnails("thumb_playground_%d_5.png").pops().onTap(kBounceAndStars).tintOnlyWhenReskinned(),
    // Lamps react to a tap even while their picker is open; lamp 1 is never a tap target.
    Row(6, "lamps")
        .pieces(picture("lamp_%d_1_on.png", Drawing::Lamp),
                {{1894, 1231.5f, -78}, {3020.5f, 1015, -54}, {212.5f, 1012, -56}, {1604.5f, 1795, -50},
                 {2658.5f, 807, -77}, {1201.5f, 839, -49}, {1510, 821, -48}, {1231.5f, 600, -47},
                 {1646.5f, 632.5f, -11}, {2082.5f, 671.5f, -46}, {944.5f, 1206.5f, -8}, {799, 1298.5f, -7},
                 {994, 1325, -6}})
        .thumbnails("thumb_lamp_%d_1_on.png").pops().tintSavedAgainFirst({6})
        .onTap({HitTest::Pixels, false, true, nullptr}),
    Row(7, "flower bed 1")
        .pieces(flowerPicture(1), {{1601, 1593.5f, -85}})
        .thumbnails("thumb_flower_1_%d.png").onTap(kBounce),
    Row(8, "flower bed 2")
        .pieces(flowerPicture(2), {{2680.5f, 888, -80}})
        .thumbnails("thumb_flower_2_%d.png").onTap(kBounce),
    // Flower beds 3 and 11 share one choice and one tint; a change shows the changed bed's
    // values on both, the changed one first.
    Row(9, "flower bed 3")
        .pieces(flowerPicture(3), {{1992, 1253, -79}})
        .thumbnails("thumb_flower_3_%d.png").onTap(kBounce)
        .sharesChoice(kFlowerBeds3And11).tintSavedFor(kFlowerBeds3And11).changes({{{9, 1}, 9}, {{17, 1}, 9}}),
    Row(10, "flower bed 4")
        .pieces(flowerPicture(4), {{1114.5f, 889.5f, -63}, {1293.5f, 979.5f, -64}, {1864.5f, 980.5f, -65},
                                   {2028.5f, 889.5f, -66}})
        .thumbnails("thumb_flower_4_%d.png").onTap(kBounce),
    Row(11, "flower bed 5")
        .pieces(flowerPicture(5), {{2825, 1027.5f, -81}})
        .thumbnails("thumb_flower_5_%d.png").onTap(kBounce),
    Row(12, "flower bed 6")
        .pieces(flowerPicture(6), {{932.5f, 1468, -34}, {1271.5f, 1661, -35}, {1929.5f, 1659.5f, -36},
                                   {2240.5f, 1468, -37}})
        .thumbnails("thumb_flower_6_%d.png").onTap(kBounce),
    // Far off the map: never seen.
    Row(13, "flower bed 7")
        .pieces(flowerPicture(7), {{111984, 1289, -29}})
        .thumbnails("thumb_flower_7_%d.png").onTap(kBounce),
    Row(14, "flower bed 8")
        .pieces(flowerPicture(8), {{1377.5f, 1654.5f, -26}, {1546.5f, 1748, -28}})
        .thumbnails("thumb_flower_8_%d.png").onTap(kBounce),
    Row(15, "flower bed 9")
        .pieces(flowerPicture(9), {{2574, 1205.5f, -23}, {2357, 1340.5f, -25}})
        .thumbnails("thumb_flower_9_%d.png").onTap(kBounce),
    Row(16, "flower bed 10")
        .pieces(flowerPicture(10), {{2346.5f, 1175, -10}})
        .thumbnails("thumb_flower_10_%d.png").onTap(kBounce),
    Row(17, "flower bed 11")
        .pieces(flowerPicture(11), {{1753.5f, 1700, -38}})
        .thumbnails("thumb_flower_11_%d.png").onTap(kBounce)
        .sharesChoice(kFlowerBeds3And11).tintSavedFor(kFlowerBeds3And11).changes({{{17, 1}, 17}, {{9, 1}, 17}}),
    Row(18, "fountain")
        .pieces(picture("fountain_%d.png", Drawing::Fountain), {{1729, 804, -12}})
        .thumbnails("thumb_fountain_%d.png").onTap(kBounceAndStars).fountainWater(),
    Row(19, "swing")
        .pieces(picture("swing_%d.png", Drawing::Swing), {{2486, 1277.5f, -24}})
        .thumbnails("thumb_swing_%d.png").pops().onTap(kBounceAndStars),
    Row(20, "chair")
        .pieces(picture("chair_%d.png", Drawing::Chair), {{1455, 1702, -27}})
        .thumbnails("thumb_chair_%d.png").pops().onTap(kBounceAndStars),
    Row(21, "gate statues")
        .pieces(picture("gatekeeper_statue_%d_1.png", Drawing::GateStatue),
                {{2167, 1461.5f, -33}, {1991, 1585.5f, -32}, {1212, 1584, -31, true}, {1021, 1472, -30, true}})
        .thumbnails("thumb_gatekeeper_statue_%d_1.png").pops().silent().tintSavedAgainFirst({21})
        .onTap(kBounceAndStars),
    Row(22, "front and back chairs")
        .pieces(picture("chair_front_%d_1.png", Drawing::BenchFront),
                {{2199.5f, 761, -41}, {1707, 1040.5f, -40}, {1452.5f, 1038.5f, -39, true}, {966.5f, 764.5f, -38, true}})
        .pieces(picture("chair_back_%d_1.png", Drawing::BenchBack),
                {{2483.5f, 894.5f, -92}, {2349.5f, 965.5f, -91}, {1707.5f, 1460.5f, -90, true}, {1455.5f, 1473, -89},
                 {914, 597, -62}, {666.5f, 824, -61, true}, {934, 970, -60, true}})
        .thumbnails("thumb_chair_front_%d_1.png").pops().tintSavedAgainFirst({22}).onTap(kBounceAndStars),
    Row(23, "street lights")
        .pieces(picture("street_light_%d_1_on.png", Drawing::StreetLight),
                {{1918, 1372, -83}, {2337.5f, 774, -75}, {2031, 945, -74}, {1872, 1033.5f, -73},
                 {1689, 1141.5f, -72}, {1467, 1134, -71}, {1287, 1024, -70}, {1115, 933, -69},
                 {817.5f, 759.5f, -68}, {2223, 1527.5f, -45}, {2048.5f, 1621.5f, -44}, {1094, 1462.5f, -43},
                 {1270, 1358, -42}})
        .thumbnails("thumb_street_light_%d_1_on.png").pops().tintSavedAgainFirst({23}).onTap(kBounce),
    Row(24, "fence")
        .numberedPieces("fence_%d_%d.png", Drawing::FencePiece,
                        {{824.5f, 1466.5f, -96}, {2377.5f, 1462.5f, -95}, {2377, 576, -52}, {823, 581.5f, -51}})
        .thumbnails("thumb_fence_%d_1.png", kFenceVariants).silent().tintSavedAgainFirst({24}).onTap(kStars),
    // The walkways share one choice and, saved again under both, one tint; each shows its own
    // values. The thumbnails show walkway 2.
    Row(25, "walkway 1")
        .pieces(picture("walk_way_%d_%d.png", 1, Drawing::WalkwayPiece), {{1600.5f, 1104.5f, -97}})
        .thumbnails("thumb_walk_way_%d_2.png").thumbnailsShow({26, 1}).silent().onTap(kStill)
        .sharesChoice(kWalkways).tintSavedAgainFirst(kWalkways).changes(kEachWalkwayWithItsOwnValues),
    Row(26, "walkway 2")
        .pieces(picture("walk_way_%d_%d.png", 2, Drawing::WalkwayPiece), {{1677.5f, 511.5f, -86}})
        .thumbnailsOf(25).silent().onTap(kStill)
        .sharesChoice(kWalkways).tintSavedAgainFirst(kWalkways).changes(kEachWalkwayWithItsOwnValues),
    Row(27, "hedges")
        .numberedPieces("hedge_%d_%d.png", Drawing::HedgePiece,
                        {{1594.5f, 1417.5f, -88}, {1926.5f, 1296, -82}, {2211, 986, -76}, {878.5f, 1417, -94},
                         {2361, 1400.5f, -93}, {2366.5f, 573.5f, -53}, {856.5f, 574, -55}})
        .thumbnails("thumb_hedge_%d_2.png").thumbnailsShow({27, 2}).silent().tintSavedAgainFirst({27})
        .onTap(kRustle),
    // The trees share one choice and, saved again under all three, one tint; each shows its own
    // values.
    Row(28, "tree 1")
        .pieces(picture("tree_%d_1.png", Drawing::Tree), {{2398.5f, 606, -59}}, kTrunkAnchor)
        .thumbnails("thumb_tree_%d_1.png").pops().silent().onTap(kBounceAndFallingLeaves).sways(-5, 3)
        .sharesChoice(kTrees).tintSavedAgainFirst(kTrees).changes(kEachTreeWithItsOwnValues),
    Row(29, "tree 2")
        .pieces(picture("tree_%d_1.png", Drawing::Tree), {{1602, 1057, -58}}, kTrunkAnchor)
        .thumbnailsOf(28).pops().silent().onTap(kBounceAndFallingLeaves).sways(-8, 4)
        .sharesChoice(kTrees).tintSavedAgainFirst(kTrees).changes(kEachTreeWithItsOwnValues),
    Row(30, "tree 3")
        .pieces(picture("tree_%d_1.png", Drawing::Tree), {{762.5f, 625, -57}}, kTrunkAnchor)
        .thumbnailsOf(28).pops().silent().onTap(kBounceAndFallingLeaves).sways(-10, 5)
        .sharesChoice(kTrees).tintSavedAgainFirst(kTrees).changes(kEachTreeWithItsOwnValues),
    Row(31, "garden fence")
        .pieces(picture("garden_fence_%d.png", Drawing::GardenFence), {{1594, 904.5f, -67}})
        .thumbnails("thumb_garden_fence_%d.png").onTap(kStill),
    Row(32, "statue")
        .pieces(picture("statue_%d.png", Drawing::Statue), {{1590, 1355.5f, -84}})
        .thumbnails("thumb_statue_%d.png").pops().onTap(kBounceAndStars),
    Row(33, "bridge")
        .pieces(picture("bridge_%d.png", Drawing::Bridge), {{1367, 820.5f, -87}})
        .thumbnails("thumb_bridge_%d.png").onTap(kBounceAndStars),
}};

// Scene assembly creates the park sprites in this order.
constexpr PieceRange kBuildRanges[] = {
    {5}, {4}, {3}, {2}, {1},                                          // playground parts, backwards
    {6, 1, 13},                                                       // lamps
    {7}, {8}, {9}, {10}, {11}, {12}, {13}, {14}, {15}, {16}, {17},   // the first sprite of each flower bed
    {15, 2, 2}, {14, 2, 2}, {12, 2, 4}, {10, 2, 4},                   // the extra sprites of beds 9, 8, 6, 4
    {18}, {19}, {20}, {21, 1, 4},                                     // fountain, swing, chair, gate statues
    {22, 1, 4},                                                       // bench fronts
    {23, 1, 13}, {24, 1, 4}, {25}, {26}, {27, 1, 7},                  // street lights, fence, walkways, hedges
    {28}, {29}, {30}, {31}, {32}, {33},                               // trees, garden fence, statue, bridge
    {22, 5, 11},                                                      // bench backs, last
};

// Taps try the park sprites in this order; the earlier of two overlapping sprites takes the tap.
constexpr FixedList<PieceRange, kParkSpriteCount> kTapOrder{
    {1}, {2}, {3}, {4}, {5},                                          // playground parts
    {15, 2, 2}, {14, 2, 2},                                           // the extra sprites of beds 9 and 8
    {18}, {19}, {20}, {31}, {32}, {33},                               // fountain, swing, chair, garden fence,
                                                                      // statue, bridge
    {22, 5, 11},                                                      // bench backs
    {6, 2, 13},                                                       // lamps but lamp 1
    {23, 1, 13},                                                      // street lights
    {12, 2, 4}, {10, 2, 4},                                           // the extra sprites of beds 6 and 4
    {7}, {8}, {9}, {10}, {11}, {12}, {13}, {14}, {15}, {16}, {17},   // the first sprite of each flower bed
    {21, 1, 4},                                                       // gate statues
    {28}, {29}, {30}, {25}, {26},                                     // trees, walkways
    {22, 1, 4},                                                       // bench fronts
    {24, 1, 4}, {27, 1, 7},                                           // fence, hedges
};
// clang-format on

constexpr std::array<SpriteRef, kParkSpriteCount> expandBuildOrder() {
    // Turns the ranges into one entry per sprite: index 0 is {5, 1}, and the lamps fill indexes 5
    // to 17. Too many sprites would write past the end, which is an error in a constant
    // expression; a sprite left out is caught by everySpriteIsBuiltOnce.
    std::array<SpriteRef, kParkSpriteCount> order{};
    size_t next = 0;
    for (const PieceRange& range : kBuildRanges)
        for (int piece = range.firstPiece; piece <= range.lastPiece; ++piece) order[next++] = {range.category, piece};
    return order;
}
// Being constexpr forces the expansion into the compiler, which is what turns an overrun into a
// build error.
constexpr std::array<SpriteRef, kParkSpriteCount> kBuildOrder = expandBuildOrder();

// What category() hands out for an unknown number. It lives as long as the program, so the
// returned reference stays valid.
constexpr Category kNoCategory{};

// The checks of the table, run by the compiler.

constexpr bool isNumber(int number) { return number >= 1 && number <= kCategoryCount; }
// Does no range check: category 1 is index 0, and 0 would wrap round to a huge index. Call it
// after isNumber, or with a number that the checks have already proved.
constexpr const Category& rowOf(int number) { return kCategories[static_cast<size_t>(number - 1)]; }

// The order of the tests matters, since rowOf may be reached only with a valid category. With
// eleven benches, {22, 11} passes while {22, 12} and {22, 0} do not.
constexpr bool namesASprite(SpriteRef sprite) {
    return isNumber(sprite.category) && sprite.piece >= 1 &&
           sprite.piece <= static_cast<int>(rowOf(sprite.category).pieces.size());
}

// The number of "%d" in a pattern; -1 when it holds any other conversion.
constexpr int numberSlots(const char* pattern) {
    int slots = 0;
    for (const char* c = pattern; *c != '\0'; ++c) {
        if (*c != '%') continue;
        // A '%' at the very end meets the terminator here and returns -1, so the scan does not run
        // past the string. "%02d" and "%%" are refused too. The names are printed with int
        // arguments, and a conversion such as "%s" would read them wrongly.
        if (c[1] != 'd') return -1;
        ++slots;
        ++c;
    }
    return slots;
}

template <size_t N>
constexpr bool contains(const FixedList<int, N>& numbers, int number) {
    for (int n : numbers)
        if (n == number) return true;
    return false;
}

template <size_t N>
constexpr bool sameList(const FixedList<int, N>& a, const FixedList<int, N>& b) {
    // Comparing the sizes first keeps b[i] within its list. Order counts as well: {25, 26} and
    // {26, 25} are different lists.
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i]) return false;
    return true;
}

template <size_t N>
constexpr bool allNumbers(const FixedList<int, N>& numbers) {
    // An empty list passes, which is why tintSavedAgainFirst may be left out of a row.
    for (int n : numbers)
        if (!isNumber(n)) return false;
    return true;
}

constexpr bool rowsAreNumberedInOrder() {
    // rowOf finds a row by its position alone, so a row inserted or moved without renumbering
    // would answer for the wrong category.
    for (size_t i = 0; i < kCategories.size(); ++i)
        if (kCategories[i].number != static_cast<int>(i) + 1 || kCategories[i].name[0] == '\0') return false;
    return true;
}

constexpr bool piecesMakeTheWholePark() {
    size_t count = 0;
    for (const Category& c : kCategories) {
        if (c.pieces.empty()) return false;
        count += c.pieces.size();
    }
    // The pieces of the 33 rows add up to 87. Adding a sprite to a row therefore also means
    // raising kParkSpriteCount and adding the sprite to kBuildRanges.
    return count == kParkSpriteCount;
}

constexpr bool picturesFillTheirPatterns() {
    for (const Category& c : kCategories)
        for (const Piece& p : c.pieces) {
            // Tested first because numberSlots reads through the pointer.
            if (p.image.pattern == nullptr) return false;
            const bool variantOnly = p.image.numbers == ImageNumbers::Variant;
            // One slot for the variant alone, two when the picture has a number of its own. A
            // missing slot would drop a number from the name, and an extra one would print a value
            // that was not meant for it.
            if (numberSlots(p.image.pattern) != (variantOnly ? 1 : 2)) return false;
            if (!variantOnly && p.image.number < 1) return false;
        }
    return true;
}

constexpr bool pickersAreComplete() {
    for (const Category& c : kCategories) {
        if (!isNumber(c.pickerCategory) || c.variantCount < 1 || c.variantCount > kVariants) return false;
        const Category& picker = rowOf(c.pickerCategory);
        // A picker must own its thumbnails and point to itself, because thumbnailName follows
        // pickerCategory one step and no further. Tree 3 may borrow from category 28, but nothing
        // may borrow from tree 3.
        if (picker.thumbnailPattern == nullptr || picker.pickerCategory != picker.number) return false;
        // A row with a pattern of its own must be its own picker; otherwise that pattern would be
        // passed over.
        if (c.thumbnailPattern != nullptr && c.pickerCategory != c.number) return false;
        // Variants are limited by the category's own count, so a borrower with a larger one would
        // accept variants that its picker does not offer.
        if (c.variantCount != picker.variantCount) return false;
        if (numberSlots(picker.thumbnailPattern) != 1 || !namesASprite(picker.thumbnailPicture)) return false;
    }
    return true;
}

// Every member of a shared choice stores it for the same members, in the same order.
constexpr bool sharedChoicesAgree() {
    for (const Category& c : kCategories) {
        // Proves that the members are real categories before the loop below hands them to rowOf,
        // which does not check.
        if (!contains(c.variantSavedFor, c.number) || !allNumbers(c.variantSavedFor)) return false;
        // Makes the sharing mutual: if bed 9 stores its choice for {9, 17}, then 17 must store for
        // {9, 17} too, or a choice made on one bed would not reach the other.
        for (int member : c.variantSavedFor)
            if (!sameList(rowOf(member).variantSavedFor, c.variantSavedFor)) return false;
    }
    return true;
}

// Looks at each row by itself. Unlike shared choices, the tint lists of different rows are not
// compared, so keeping them in step is left to whoever edits the table.
constexpr bool tintsAreStoredForCategories() {
    for (const Category& c : kCategories)
        if (!contains(c.tintSavedFor, c.number) || !allNumbers(c.tintSavedFor) || !allNumbers(c.tintSavedAgainFirst))
            return false;
    return true;
}

constexpr bool changesReachRealSprites() {
    for (const Category& c : kCategories) {
        if (c.changedSprites.empty()) return false;
        // The sprite and the category whose values it shows are tested apart because they may
        // differ: row 9 shows sprite {17, 1} with the values of 9.
        for (const SpriteUse& use : c.changedSprites)
            if (!namesASprite(use.sprite) || !isNumber(use.valueOf)) return false;
    }
    return true;
}

constexpr int fountainNumber() {
    // 0 stands for none found and -1 for more than one; a third find leaves it at -1. Neither is a
    // category number, so the caller's isNumber refuses both.
    int found = 0;
    for (const Category& c : kCategories)
        if (c.hasFountainWater) found = found == 0 ? c.number : -1;
    return found;
}

constexpr bool oneFountainWithASpoutForEachVariant() {
    const int number = fountainNumber();
    // isNumber comes first to keep 0 and -1 away from rowOf. The last test makes sure
    // fountainSpout has an entry for each variant the fountain offers: ten variants need at least
    // ten spouts.
    return isNumber(number) && rowOf(number).pieces.size() == 1 &&
           rowOf(number).variantCount <= static_cast<int>(scenery::kFountainSpouts.size());
}

constexpr bool swaysLean() {
    // Compares two yes-or-no answers, so a row passes with both values set or with neither. An
    // angle without a time, or a time without an angle, fails.
    for (const Category& c : kCategories)
        if ((c.sway.degrees != 0) != (c.sway.leanSeconds > 0)) return false;
    return true;
}

// Walks the expanded list instead of the ranges, so it also counts a sprite covered by two
// overlapping ranges.
constexpr int timesBuilt(SpriteRef sprite) {
    int times = 0;
    for (SpriteRef built : kBuildOrder)
        if (built == sprite) ++times;
    return times;
}

constexpr int timesTapped(SpriteRef sprite) {
    int times = 0;
    // Both ends of a range belong to it: {6, 2, 13} covers lamps 2 to 13, and lamp 1 is counted 0
    // times.
    for (const PieceRange& range : kTapOrder)
        if (range.category == sprite.category && sprite.piece >= range.firstPiece && sprite.piece <= range.lastPiece)
            ++times;
    return times;
}

// The list has as many places as the table has sprites, 87, so finding each sprite once also
// proves that no place is left for a stray entry.
constexpr bool everySpriteIsBuiltOnce() {
    for (const Category& c : kCategories)
        for (size_t p = 1; p <= c.pieces.size(); ++p)
            if (timesBuilt({c.number, static_cast<int>(p)}) != 1) return false;
    return true;
}

constexpr bool tapsTrySpritesAtMostOnce() {
    // Testing the two ends is enough, because a category's pieces are numbered without gaps.
    for (const PieceRange& range : kTapOrder)
        if (range.firstPiece > range.lastPiece || !namesASprite({range.category, range.firstPiece}) ||
            !namesASprite({range.category, range.lastPiece}))
            return false;
    // Zero is allowed, which lets lamp 1 be left out. More than one is refused because a sprite's
    // second place would hide a mistake in the order.
    for (const Category& c : kCategories)
        for (size_t p = 1; p <= c.pieces.size(); ++p)
            if (timesTapped({c.number, static_cast<int>(p)}) > 1) return false;
    return true;
}

static_assert(rowsAreNumberedInOrder(), "the rows are categories 1 to 33 in order, each with a name");
static_assert(piecesMakeTheWholePark(), "every category has sprites, kParkSpriteCount in all");
static_assert(picturesFillTheirPatterns(), "every picture pattern takes exactly the numbers it is given");
static_assert(pickersAreComplete(),
              "every picker has thumbnails with one variant number, and borrowers show as many as their picker");
static_assert(sharedChoicesAgree(), "a shared choice is stored for the same categories by each of them");
static_assert(tintsAreStoredForCategories(), "a tint is stored for the category itself and other categories only");
static_assert(changesReachRealSprites(), "a change reaches sprites of the table, shown with a category's values");
static_assert(oneFountainWithASpoutForEachVariant(), "one category, of one sprite, has the fountain's water");
// Comes after the check above, so it holds a real category number, 18, and fountain() can use
// rowOf without a test.
constexpr int kFountain = fountainNumber();
static_assert(swaysLean(), "a sway leans to an angle in some time");
static_assert(everySpriteIsBuiltOnce(), "scene assembly builds every sprite exactly once");
static_assert(tapsTrySpritesAtMostOnce(), "a tap tries sprites of the table, each at most once");

// A pattern with one slot ignores the second number, as printf-style functions do with surplus
// arguments. A name longer than 95 characters would be cut short, not overrun the buffer.
std::string format(const char* pattern, int first, int second = 0) {
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, pattern, first, second);
    return buffer;
}

}  // namespace

const std::array<Category, kCategoryCount>& categories() { return kCategories; }

bool isCategoryNumber(int number) { return isNumber(number); }

// Answers 0, 34 or a negative number with the empty kNoCategory, so callers can read its fields
// without testing the number first.
const Category& category(int number) { return isCategoryNumber(number) ? rowOf(number) : kNoCategory; }

// False for the borrowers too: walkway 2 and trees 2 and 3, whose pattern thumbnailsOf sets to
// null.
bool hasOwnThumbnails(int number) { return isCategoryNumber(number) && category(number).thumbnailPattern != nullptr; }

const Piece& piece(SpriteRef sprite) {
    // Static, because the function returns a reference that must outlive the call.
    static constexpr Piece kNone{};
    if (!namesASprite(sprite)) return kNone;
    return rowOf(sprite.category).pieces[static_cast<size_t>(sprite.piece - 1)];
}

const Category& fountain() { return rowOf(kFountain); }

std::string parkImageName(SpriteRef sprite, int variant) {
    const ParkImage& image = piece(sprite).image;
    // Gives an empty name for a sprite without a picture and keeps a null pattern away from
    // snprintf. The variant is not checked here; variantToShow is what limits it.
    if (image.pattern == nullptr) return {};
    // Puts the arguments in the order of the pattern's slots. With variant 4, lamp 2 gives
    // lamp_4_1_on.png, hedge 3 gives hedge_4_3.png and flower bed 1 gives flower_1_4.png.
    switch (image.numbers) {
    case ImageNumbers::Variant: return format(image.pattern, variant);
    case ImageNumbers::VariantThenNumber: return format(image.pattern, variant, image.number);
    case ImageNumbers::NumberThenVariant: return format(image.pattern, image.number, variant);
    }
    return {};
}

std::string parkImageName(int number, int piece, int variant) {
    return parkImageName(SpriteRef{number, piece}, variant);
}

std::string thumbnailName(int number, int variant) {
    if (!isCategoryNumber(number)) return {};
    // Looks up the picker first, since a borrower has no pattern: tree 3 with variant 4 goes to
    // category 28 and gives thumb_tree_4_1.png. pickersAreComplete guarantees that the picker's
    // pattern is not null.
    return format(category(category(number).pickerCategory).thumbnailPattern, variant);
}

bool restoresTintAtLoad(int number, int storedVariant) {
    // Matters for playground part 5, whose row sets the flag: a stored variant of 0 or 1 gives
    // false, and 2 gives true.
    return !category(number).tintRestoredOnlyWhenReskinned || storedVariant >= 2;
}

const std::array<SpriteRef, kParkSpriteCount>& buildOrder() { return kBuildOrder; }

const FixedList<PieceRange, kParkSpriteCount>& tapOrder() { return kTapOrder; }

Anchor contentFraction(ParticleSpot spot) {
    // Fractions of the sprite's width and height. A spot other than TopMiddle gets the centre.
    return spot == ParticleSpot::TopMiddle ? Anchor{0.5f, 1.0f} : Anchor{0.5f, 0.5f};
}

int variantToShow(int number, int stored, bool* fellBack) {
    // The limit is the category's own: 10 is fine for a lamp but falls back for the fence, which
    // has nine variants.
    const bool shown = stored >= 0 && stored <= category(number).variantCount;
    if (fellBack != nullptr) *fellBack = !shown;
    // A stored 0 shows variant 1 just as a stored 1 does, and is not reported as a fallback. With
    // ten variants, -1 and 11 show variant 1 too, but set fellBack. The pointer may be null when
    // the caller does not need to know.
    return shown && stored >= 2 ? stored : 1;
}

float hueToApply(float stored, bool* fellBack) {
    const bool usable = stored >= 0.0f && stored <= 100.0f;  // false for NaN and infinities too
    if (fellBack != nullptr) *fellBack = !usable;
    // A value out of range is dropped, not moved to the nearest limit: 120 gives 0 and not 100, so
    // a damaged value leaves the colours unchanged.
    return usable ? stored : 0.0f;
}

// Turns the stored percentage into degrees: 25 gives 90, and 100 gives 360, a full turn that looks
// the same as 0.
float hueAngleDegrees(float percent) { return percent / 100.0f * 360.0f; }

namespace scenery {

MapPoint fountainSpout(int variant) {
    // Starts at 2 because variant 1 and unknown variants share entry 0. Variant 3 reads index 2,
    // and a variant past the end of the list gets the first spout.
    const bool known = variant >= 2 && variant <= static_cast<int>(kFountainSpouts.size());
    return kFountainSpouts[known ? variant - 1 : 0];
}

}  // namespace scenery
}  // namespace catalogue
