/*
 * Builds the park's constant tables and answers lookups in them. Each category is put together
 * from its placements, its row of names and effects, and a few rules on which categories share
 * stored values. The build order and the tap rows then refer to sprites by category and 1-based
 * piece, so the order of the placements is part of the contract between these tables. The tables
 * are built on first use and kept for the process. Lookups with unknown numbers give empty
 * results, and stored values out of range are replaced by ones that can be shown.
 */
#include "ItemCatalogue.h"

#include <cstdio>
#include <initializer_list>
#include <utility>

namespace catalogue {
namespace {

constexpr int kVariants = 10;
// The fence has one variant fewer than the rest; makeCategory() gives this count to the category
// whose picker is 24.
constexpr int kFenceVariants = 9;
// Lamp 1 stands where taps belong to the items around it; it is never a tap target.
constexpr int kFirstTappableLamp = 2;

struct Placement {
    float x, y;
    int z;
    bool mirrored = false;
};

// For patterns filled by the variant alone; the fixed number stays 0 because parkImageName() does
// not read it in this case.
ParkImage variantImage(const char* pattern) { return {pattern, ImageNumbers::Variant, 0}; }

// The position in the list becomes the piece number, counted from 1. Reordering placements
// therefore changes which sprites the piece ranges in makeBuildOrder() and makeTapRows() mean.
std::vector<Piece> piecesOf(std::initializer_list<Placement> placements, ParkImage image,
                            Anchor anchor = kCentreAnchor) {
    std::vector<Piece> pieces;
    for (const Placement& p : placements) pieces.push_back({{p.x, p.y}, p.z, p.mirrored, image, anchor});
    return pieces;
}

// Fences and hedges: every piece has its own picture, numbered after the variant.
std::vector<Piece> numberedPieces(std::initializer_list<Placement> placements, const char* pattern) {
    std::vector<Piece> pieces = piecesOf(placements, {pattern, ImageNumbers::VariantThenNumber, 0});
    // The list index supplies the picture number: the third fence placement has index 2 and number
    // 3, so variant 5 of it is "fence_5_3.png".
    for (size_t i = 0; i < pieces.size(); ++i) pieces[i].image.number = static_cast<int>(i) + 1;
    return pieces;
}

// The flower kind is not the category number: categories 7 to 17 hold kinds 1 to 11. The kind
// fills the pattern first, so category 10 (kind 4) in variant 2 is "flower_4_2.png".
std::vector<Piece> flowerBed(int kind, std::initializer_list<Placement> placements) {
    return piecesOf(placements, {"flower_%d_%d.png", ImageNumbers::NumberThenVariant, kind});
}

// The part fills the pattern second, after the variant: part 3 in variant 2 is
// "playground_2_3.png".
std::vector<Piece> playgroundPart(int part, Placement placement) {
    return piecesOf({placement}, {"playground_%d_%d.png", ImageNumbers::VariantThenNumber, part});
}

// The fronts and backs use different pictures but form one category. The four fronts must come
// first and the seven backs after them, because the tap rows and the build order address them as
// pieces 1 to 4 and 5 to 11.
std::vector<Piece> benches() {
    std::vector<Piece> pieces = piecesOf(
        {{2199.5f, 761, -41}, {1707, 1040.5f, -40}, {1452.5f, 1038.5f, -39, true},
         {966.5f, 764.5f, -38, true}},
        variantImage("chair_front_%d_1.png"));
    for (Piece& back : piecesOf({{2483.5f, 894.5f, -92}, {2349.5f, 965.5f, -91},
                                 {1707.5f, 1460.5f, -90, true}, {1455.5f, 1473, -89},
                                 {914, 597, -62}, {666.5f, 824, -61, true}, {934, 970, -60, true}},
                                variantImage("chair_back_%d_1.png")))
        pieces.push_back(back);
    return pieces;
}

std::vector<Piece> piecesOfCategory(int number) {
    switch (number) {
    case 1: return playgroundPart(1, {437.5f, 1074.5f, -5});
    case 2: return playgroundPart(2, {598, 953, -4});
    case 3: return playgroundPart(3, {667, 1212.5f, -3});
    case 4: return playgroundPart(4, {1172, 1215, -2});
    case 5: return playgroundPart(5, {866, 1093, -1});
    case 6:
        return piecesOf({{1894, 1231.5f, -78}, {3020.5f, 1015, -54}, {212.5f, 1012, -56},
                         {1604.5f, 1795, -50}, {2658.5f, 807, -77}, {1201.5f, 839, -49},
                         {1510, 821, -48}, {1231.5f, 600, -47}, {1646.5f, 632.5f, -11},
                         {2082.5f, 671.5f, -46}, {944.5f, 1206.5f, -8}, {799, 1298.5f, -7},
                         {994, 1325, -6}},
                        variantImage("lamp_%d_1_on.png"));
    case 7: return flowerBed(1, {{1601, 1593.5f, -85}});
    case 8: return flowerBed(2, {{2680.5f, 888, -80}});
    case 9: return flowerBed(3, {{1992, 1253, -79}});
    case 10:
        return flowerBed(4, {{1114.5f, 889.5f, -63}, {1293.5f, 979.5f, -64}, {1864.5f, 980.5f, -65},
                             {2028.5f, 889.5f, -66}});
    case 11: return flowerBed(5, {{2825, 1027.5f, -81}});
    case 12:
        return flowerBed(6, {{932.5f, 1468, -34}, {1271.5f, 1661, -35}, {1929.5f, 1659.5f, -36},
                             {2240.5f, 1468, -37}});
    case 13: return flowerBed(7, {{111984, 1289, -29}});  // off the map: never seen
    case 14: return flowerBed(8, {{1377.5f, 1654.5f, -26}, {1546.5f, 1748, -28}});
    case 15: return flowerBed(9, {{2574, 1205.5f, -23}, {2357, 1340.5f, -25}});
    case 16: return flowerBed(10, {{2346.5f, 1175, -10}});
    case 17: return flowerBed(11, {{1753.5f, 1700, -38}});
    case 18: return piecesOf({{1729, 804, -12}}, variantImage("fountain_%d.png"));
    case 19: return piecesOf({{2486, 1277.5f, -24}}, variantImage("swing_%d.png"));
    case 20: return piecesOf({{1455, 1702, -27}}, variantImage("chair_%d.png"));
    case 21:
        return piecesOf({{2167, 1461.5f, -33}, {1991, 1585.5f, -32}, {1212, 1584, -31, true},
                         {1021, 1472, -30, true}},
                        variantImage("gatekeeper_statue_%d_1.png"));
    case 22: return benches();
    case 23:
        return piecesOf({{1918, 1372, -83}, {2337.5f, 774, -75}, {2031, 945, -74},
                         {1872, 1033.5f, -73}, {1689, 1141.5f, -72}, {1467, 1134, -71},
                         {1287, 1024, -70}, {1115, 933, -69}, {817.5f, 759.5f, -68},
                         {2223, 1527.5f, -45}, {2048.5f, 1621.5f, -44}, {1094, 1462.5f, -43},
                         {1270, 1358, -42}},
                        variantImage("street_light_%d_1_on.png"));
    case 24:
        return numberedPieces({{824.5f, 1466.5f, -96}, {2377.5f, 1462.5f, -95}, {2377, 576, -52},
                               {823, 581.5f, -51}},
                              "fence_%d_%d.png");
    case 25: return piecesOf({{1600.5f, 1104.5f, -97}}, variantImage("walk_way_%d_1.png"));
    case 26: return piecesOf({{1677.5f, 511.5f, -86}}, variantImage("walk_way_%d_2.png"));
    case 27:
        return numberedPieces({{1594.5f, 1417.5f, -88}, {1926.5f, 1296, -82}, {2211, 986, -76},
                               {878.5f, 1417, -94}, {2361, 1400.5f, -93}, {2366.5f, 573.5f, -53},
                               {856.5f, 574, -55}},
                              "hedge_%d_%d.png");
    case 28: return piecesOf({{2398.5f, 606, -59}}, variantImage("tree_%d_1.png"), kTrunkAnchor);
    case 29: return piecesOf({{1602, 1057, -58}}, variantImage("tree_%d_1.png"), kTrunkAnchor);
    case 30: return piecesOf({{762.5f, 625, -57}}, variantImage("tree_%d_1.png"), kTrunkAnchor);
    case 31: return piecesOf({{1594, 904.5f, -67}}, variantImage("garden_fence_%d.png"));
    case 32: return piecesOf({{1590, 1355.5f, -84}}, variantImage("statue_%d.png"));
    case 33: return piecesOf({{1367, 820.5f, -87}}, variantImage("bridge_%d.png"));
    default: return {};
    }
}

// The part of a category that is plain data. makeCategory() adds what is worked out from the
// number: pieces, variant count and the lists of categories and sprites that a change reaches.
struct CategoryRow {
    const char* name;
    const char* thumbnailPattern;  // nullptr: shows the thumbnails of `picker`
    int picker;                    // 0: itself
    VariantEffect effect;
    bool soundStep;
};

constexpr VariantEffect kPop = VariantEffect::PopAndSparkle;
constexpr VariantEffect kSparkle = VariantEffect::Sparkle;

// Indexed by category number - 1.
const CategoryRow kRows[kCategoryCount] = {
    {"playground part 1", "thumb_playground_%d_1.png", 0, kPop, true},
    {"playground part 2", "thumb_playground_%d_2.png", 0, kPop, true},
    {"playground part 3", "thumb_playground_%d_3.png", 0, kPop, true},
    {"playground part 4", "thumb_playground_%d_4.png", 0, kPop, true},
    {"playground part 5", "thumb_playground_%d_5.png", 0, kPop, true},
    {"lamps", "thumb_lamp_%d_1_on.png", 0, kPop, true},
    {"flower bed 1", "thumb_flower_1_%d.png", 0, kSparkle, true},
    {"flower bed 2", "thumb_flower_2_%d.png", 0, kSparkle, true},
    {"flower bed 3", "thumb_flower_3_%d.png", 0, kSparkle, true},
    {"flower bed 4", "thumb_flower_4_%d.png", 0, kSparkle, true},
    {"flower bed 5", "thumb_flower_5_%d.png", 0, kSparkle, true},
    {"flower bed 6", "thumb_flower_6_%d.png", 0, kSparkle, true},
    {"flower bed 7", "thumb_flower_7_%d.png", 0, kSparkle, true},
    {"flower bed 8", "thumb_flower_8_%d.png", 0, kSparkle, true},
    {"flower bed 9", "thumb_flower_9_%d.png", 0, kSparkle, true},
    {"flower bed 10", "thumb_flower_10_%d.png", 0, kSparkle, true},
    {"flower bed 11", "thumb_flower_11_%d.png", 0, kSparkle, true},
    {"fountain", "thumb_fountain_%d.png", 0, kSparkle, true},
    {"swing", "thumb_swing_%d.png", 0, kPop, true},
    {"chair", "thumb_chair_%d.png", 0, kPop, true},
    {"gate statues", "thumb_gatekeeper_statue_%d_1.png", 0, kPop, false},
    {"front and back chairs", "thumb_chair_front_%d_1.png", 0, kPop, true},
    {"street lights", "thumb_street_light_%d_1_on.png", 0, kPop, true},
    {"fence", "thumb_fence_%d_1.png", 0, kSparkle, false},
    {"walkway 1", "thumb_walk_way_%d_2.png", 0, kSparkle, false},
    {"walkway 2", nullptr, 25, kSparkle, false},
    {"hedges", "thumb_hedge_%d_2.png", 0, kSparkle, false},
    {"tree 1", "thumb_tree_%d_1.png", 0, kPop, false},
    {"tree 2", nullptr, 28, kPop, false},
    {"tree 3", nullptr, 28, kPop, false},
    {"garden fence", "thumb_garden_fence_%d.png", 0, kSparkle, true},
    {"statue", "thumb_statue_%d.png", 0, kPop, true},
    {"bridge", "thumb_bridge_%d.png", 0, kSparkle, true},
};

// Categories whose sprites always show one variant: a choice in any member is stored for all.
const std::vector<std::vector<int>> kSharedChoices = {{9, 17}, {25, 26}, {28, 29, 30}};

// Gives the whole group for any of its members, so 29 gives {28, 29, 30}, while a number in no
// group, such as 5, gives just itself. The first match wins, so a category should be in one group
// at most.
std::vector<int> sharedChoiceOf(int number) {
    for (const std::vector<int>& group : kSharedChoices)
        for (int member : group)
            if (member == number) return group;
    return {number};
}

// The slider stores flower beds 3 and 11 together; every other category on its own.
std::vector<int> tintSavedFor(int number) {
    if (number == 9 || number == 17) return {9, 17};
    return {number};
}

// The second round of tint writes, which is wider than the first for walkways and trees: a tint on
// tree 29 is stored under 29 by tintSavedFor(), then under 28, 29 and 30 by this list. An empty
// list means no second round.
std::vector<int> tintSavedAgainFirst(int number) {
    switch (number) {
    case 6: case 21: case 22: case 23: case 24: case 27: return {number};
    case 25: case 26: return {25, 26};
    case 28: case 29: case 30: return {28, 29, 30};
    default: return {};
    }
}

// Lists each piece of a category as showing that category's own stored value: the lamps, with 13
// pieces, give {6, 1} to {6, 13}, all with value 6.
std::vector<SpriteUse> ownSprites(int number, size_t count) {
    std::vector<SpriteUse> uses;
    for (size_t i = 1; i <= count; ++i) uses.push_back({{number, static_cast<int>(i)}, number});
    return uses;
}

// Each member of a shared choice keeps its own stored values, except that flower beds 3 and 11
// show the values of the bed that was changed, the changed one first.
std::vector<SpriteUse> changedSprites(int number, size_t pieceCount) {
    // The categories named here have one piece each, so pieceCount is not used for them. A piece
    // added to one of them would not be re-skinned or re-tinted until it is listed here as well.
    switch (number) {
    case 9: return {{{9, 1}, 9}, {{17, 1}, 9}};
    case 17: return {{{17, 1}, 17}, {{9, 1}, 17}};
    case 25: case 26: return {{{25, 1}, 25}, {{26, 1}, 26}};
    case 28: case 29: case 30: return {{{28, 1}, 28}, {{29, 1}, 29}, {{30, 1}, 30}};
    default: return ownSprites(number, pieceCount);
    }
}

// The number must be 1 to kCategoryCount, since it indexes kRows without a check.
Category makeCategory(int number) {
    const CategoryRow& row = kRows[number - 1];
    Category c;
    c.number = number;
    c.name = row.name;
    // A picker of 0 in the row means the category itself; 26 borrows the thumbnails of 25, and 29
    // and 30 those of 28.
    c.pickerCategory = row.picker == 0 ? number : row.picker;
    c.variantCount = c.pickerCategory == 24 ? kFenceVariants : kVariants;
    c.pieces = piecesOfCategory(number);
    c.thumbnailPattern = row.thumbnailPattern;
    c.variantSavedFor = sharedChoiceOf(number);
    c.variantEffect = row.effect;
    c.endsWithSoundStep = row.soundStep;
    c.movesFountainWater = number == 18;
    c.tintSavedFor = tintSavedFor(number);
    c.tintSavedAgainFirst = tintSavedAgainFirst(number);
    // Needs c.pieces to be filled already, because the number of pieces decides how many sprites
    // are listed.
    c.changedSprites = changedSprites(number, c.pieces.size());
    c.tintRestoredOnlyWhenReskinned = number == 5;
    return c;
}

// Adding in number order puts category n at index n - 1, which category() relies on.
std::vector<Category> makeCategories() {
    std::vector<Category> all;
    for (int number = 1; number <= kCategoryCount; ++number) all.push_back(makeCategory(number));
    return all;
}

// Stands in for any unknown number. The values are positional and must follow the field order of
// Category. With no pieces, piece() finds nothing in it either.
const Category& noCategory() {
    static const Category empty{0, "", 0, 0, {}, nullptr, {}, kSparkle, false, false, {}, {}, {}, false};
    return empty;
}

// Both ends are included, so a range of 2 to 2 adds one sprite.
void appendPieces(std::vector<SpriteRef>& order, int number, int first, int last) {
    for (int p = first; p <= last; ++p) order.push_back({number, p});
}

// Adds piece 1 only, so it is enough on its own just for categories with a single piece.
void appendAll(std::vector<SpriteRef>& order, std::initializer_list<int> numbers) {
    for (int number : numbers) order.push_back({number, 1});
}

// Lists the 87 pieces of the catalogue once each. The ranges are written out by hand, so a piece
// added to a category must be added here too, or scene assembly will not create its sprite.
std::vector<SpriteRef> makeBuildOrder() {
    std::vector<SpriteRef> order;
    appendAll(order, {5, 4, 3, 2, 1});
    appendPieces(order, 6, 1, 13);
    // Only the first sprite of each flower bed; the beds with more pieces get the rest from the
    // ranges that follow.
    for (int bed = 7; bed <= 17; ++bed) order.push_back({bed, 1});
    appendPieces(order, 15, 2, 2);   // the extra sprites of flower beds 9, 8, 6, 4
    appendPieces(order, 14, 2, 2);
    appendPieces(order, 12, 2, 4);
    appendPieces(order, 10, 2, 4);
    appendAll(order, {18, 19, 20});
    appendPieces(order, 21, 1, 4);
    appendPieces(order, 22, 1, 4);   // bench fronts
    appendPieces(order, 23, 1, 13);
    appendPieces(order, 24, 1, 4);
    appendAll(order, {25, 26});
    appendPieces(order, 27, 1, 7);
    appendAll(order, {28, 29, 30, 31, 32, 33});
    appendPieces(order, 22, 5, 11);  // bench backs, last
    return order;
}

// A tap selects the category that was touched but opens the picker that holds its thumbnails: tree
// 29 selects 29 and opens 28. Reading the picker from category() builds the category table first
// if needed, so building that table must never depend on the tap rows.
TapSprites tapOwn(int number, int first, int last) {
    return {number, first, last, number, category(number).pickerCategory};
}
TapSprites tapOwn(int number) { return tapOwn(number, 1, 1); }

constexpr const char* kTapParticle = "TapParticle.plist";
constexpr const char* kLeafs = "Leafs.plist";

// Fills in the usual behaviour: pixel test, and no reaction while the item's own picker is open.
// The rows that differ are changed after this call.
TapRow row(std::vector<TapSprites> sprites, bool bounces, const char* particle,
           ParticleSpot spot = ParticleSpot::Centre) {
    return {std::move(sprites), HitTest::Pixels, true, bounces, particle, spot};
}

// The order decides which item wins where sprites overlap, because the first row with a passing
// sprite reacts. Bench backs, for example, are tested well before bench fronts, and the fence and
// hedges come last.
std::vector<TapRow> makeTapRows() {
    std::vector<TapRow> rows;
    for (int part = 1; part <= 5; ++part) rows.push_back(row({tapOwn(part)}, true, kTapParticle));
    // Index 2 is playground part 3, as the loop above has just added parts 1 to 5 in order. A row
    // inserted before them would move the bounding box test to another item.
    rows[2].hitTest = HitTest::BoundingBox;
    rows.push_back(row({tapOwn(15, 2, 2)}, true, nullptr));
    rows.push_back(row({tapOwn(14, 2, 2)}, true, nullptr));
    for (int number : {18, 19, 20}) rows.push_back(row({tapOwn(number)}, true, kTapParticle));
    rows.push_back(row({tapOwn(31)}, false, nullptr));
    for (int number : {32, 33}) rows.push_back(row({tapOwn(number)}, true, kTapParticle));
    rows.push_back(row({tapOwn(22, 5, 11)}, true, kTapParticle));  // bench backs

    TapRow lamps = row({tapOwn(6, kFirstTappableLamp, 13)}, true, nullptr);
    // Changed before the push, because push_back stores a copy and a later change to this variable
    // would not reach the table.
    lamps.skippedWhileOwnPickerOpen = false;
    rows.push_back(lamps);

    rows.push_back(row({tapOwn(23, 1, 13)}, true, nullptr));
    rows.push_back(row({tapOwn(12, 2, 4)}, true, nullptr));
    rows.push_back(row({tapOwn(10, 2, 4)}, true, nullptr));
    std::vector<TapSprites> firstFlowers;
    // The first sprites of all eleven beds share one row, yet each entry keeps its own category,
    // so a tap still selects the bed that was touched.
    for (int bed = 7; bed <= 17; ++bed) firstFlowers.push_back(tapOwn(bed));
    rows.push_back(row(firstFlowers, true, nullptr));
    rows.push_back(row({tapOwn(21, 1, 4)}, true, kTapParticle));
    // The three trees select their own numbers but open one picker, 28, and their leaves start at
    // the top of the sprite.
    rows.push_back(row({tapOwn(28), tapOwn(29), tapOwn(30)}, true, kLeafs, ParticleSpot::TopMiddle));
    rows.push_back(row({tapOwn(25), tapOwn(26)}, false, nullptr));
    rows.push_back(row({tapOwn(22, 1, 4)}, true, kTapParticle));  // bench fronts
    rows.push_back(row({tapOwn(24, 1, 4)}, false, kTapParticle));
    rows.push_back(row({tapOwn(27, 1, 7)}, false, kLeafs));
    return rows;
}

// The pattern must not be null. A pattern with a single %d ignores the second number, so one call
// serves both kinds. Text longer than 95 characters is cut to fit the buffer.
std::string format(const char* pattern, int first, int second = 0) {
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, pattern, first, second);
    return buffer;
}

}  // namespace

// Built at the first call and never changed afterwards, so references to its categories stay valid
// while the program runs.
const std::vector<Category>& categories() {
    static const std::vector<Category> all = makeCategories();
    return all;
}

bool isCategoryNumber(int number) { return number >= 1 && number <= kCategoryCount; }

// The range check comes before the index, so 0, 34 or a negative number gives the empty category
// instead of reading outside the vector.
const Category& category(int number) {
    return isCategoryNumber(number) ? categories()[number - 1] : noCategory();
}

bool hasOwnThumbnails(int number) {
    return isCategoryNumber(number) && category(number).thumbnailPattern != nullptr;
}

const Piece& piece(SpriteRef sprite) {
    static const Piece none{{0, 0}, 0, false, {}, kCentreAnchor};
    const std::vector<Piece>& pieces = category(sprite.category).pieces;
    // Covers both kinds of unknown sprite: a bad piece number, and a bad category, whose list of
    // pieces is empty.
    if (sprite.piece < 1 || sprite.piece > static_cast<int>(pieces.size())) return none;
    return pieces[sprite.piece - 1];
}

// The variant is put into the name as given, without a check against the variant count;
// variantToShow() is what brings a stored value into range.
std::string parkImageName(SpriteRef sprite, int variant) {
    const ParkImage& image = piece(sprite).image;
    if (image.pattern == nullptr) return {};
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
    // Looks up twice, first for the picker and then for the picker's pattern: category 29 leads to
    // 28, so variant 4 gives "thumb_tree_4_1.png". A category named as a picker must have a
    // pattern of its own, since format() cannot take a null one.
    return format(category(category(number).pickerCategory).thumbnailPattern, variant);
}

bool restoresTintAtLoad(int number, int storedVariant) {
    // Only category 5 has the flag set: with stored variant 1 its tint is left alone, with 2 it is
    // restored. For the others the variant makes no difference.
    return !category(number).tintRestoredOnlyWhenReskinned || storedVariant >= 2;
}

const std::vector<SpriteRef>& buildOrder() {
    static const std::vector<SpriteRef> order = makeBuildOrder();
    return order;
}

Anchor contentFraction(ParticleSpot spot) {
    return spot == ParticleSpot::TopMiddle ? Anchor{0.5f, 1.0f} : Anchor{0.5f, 0.5f};
}

const std::vector<TapRow>& tapRows() {
    static const std::vector<TapRow> rows = makeTapRows();
    return rows;
}

// With 10 variants, a stored 10 shows 10, while 11 or -1 shows 1 and reports a fall-back. A stored
// 0 or 1 shows 1 without one. For the fence, 10 is already out of range. The flag, when given, is
// written in both cases, so the caller need not clear it first.
int variantToShow(int number, int stored, bool* fellBack) {
    const bool shown = stored >= 0 && stored <= category(number).variantCount;
    if (fellBack != nullptr) *fellBack = !shown;
    return shown && stored >= 2 ? stored : 1;
}

float hueToApply(float stored, bool* fellBack) {
    // Both ends count as usable, so 0 and 100 pass unchanged; -5 or 120 gives 0 and reports a
    // fall-back.
    const bool usable = stored >= 0.0f && stored <= 100.0f;  // false for NaN and infinities too
    if (fellBack != nullptr) *fellBack = !usable;
    return usable ? stored : 0.0f;
}

// Expects a percentage that has been through hueToApply(); 25 gives 90 degrees and 100 a full
// turn.
float hueAngleDegrees(float percent) { return percent / 100.0f * 360.0f; }

namespace scenery {

MapPoint fountainSpout(int variant) {
    // Variant 1 needs no case of its own, since index 0 is also the fall-back. Variant 3 reads
    // index 2, and 0 or 11 gives the first spout.
    const bool known = variant >= 2 && variant <= static_cast<int>(kFountainSpouts.size());
    return kFountainSpouts[known ? variant - 1 : 0];
}

}  // namespace scenery
}  // namespace catalogue
