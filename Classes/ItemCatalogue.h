#pragma once
// The park's 33 item categories and the scenery around them, as constant data. Scene assembly,
// the picker, applying a variant, the hue slider, the taps and the asset generator read these
// tables instead of switching on category numbers. Plain C++17; no engine types.
//
// Numbers are 1-based everywhere, as in the saved keys: category 1..33, piece 1..pieces.size(),
// variant 1..variantCount.

#include <array>
#include <string>
#include <vector>

namespace catalogue {

constexpr int kCategoryCount = 33;

struct MapPoint { float x, y; };  // park map units, 3200 x 2000, origin bottom-left
inline constexpr MapPoint kMapSize{3200, 2000};

// Anchor point of a sprite as fractions of its content size.
struct Anchor { float x, y; };
constexpr Anchor kCentreAnchor{0.5f, 0.5f};
constexpr Anchor kTrunkAnchor{0.5f, 0.0f};  // trees stand on the middle of their bottom edge

// Which numbers fill a park image pattern, in the order the pattern takes them.
enum class ImageNumbers {
    Variant,            // "swing_%d.png" (variant)
    VariantThenNumber,  // "fence_%d_%d.png" (variant, piece); "playground_%d_%d.png" (variant, part)
    NumberThenVariant,  // "flower_%d_%d.png" (flower kind, variant)
};

struct ParkImage {
    const char* pattern = nullptr;  // printf pattern
    ImageNumbers numbers = ImageNumbers::Variant;
    int number = 0;                 // the fixed number of the pattern (piece, part or flower kind)
};

struct Piece {  // one park sprite
    MapPoint position;
    int z;                          // local z in the map layer
    bool mirrored;                  // flipped horizontally
    ParkImage image;
    Anchor anchor = kCentreAnchor;
};

// One park sprite named by its category and 1-based piece.
struct SpriteRef {
    int category;
    int piece;
};
inline bool operator==(SpriteRef a, SpriteRef b) { return a.category == b.category && a.piece == b.piece; }

// A sprite reached by a change of a category, and the category whose stored value it shows: the
// stored variant when a thumbnail is chosen, the stored tint and that category's `HueManger` when
// the hue slider moves. Flower bed 3's change reaches flower bed 11's sprite with flower bed 3's
// values, and the reverse; each tree and walkway keeps its own.
struct SpriteUse {
    SpriteRef sprite;
    int valueOf;
};

enum class VariantEffect {
    PopAndSparkle,  // shrink to nothing, bounce back, sparkles
    Sparkle,        // sparkles only
};

struct Category {
    int number;                 // 1..33; persistent (part of the saved keys "ItemNo%d")
    const char* name;           // "playground part 1", "lamps", ...
    int variantCount;           // thumbnails of its picker: 10, the fence (24) 9
    int pickerCategory;         // whose thumbnails its picker shows: itself, 25 for 26, 28 for 29 and 30
    std::vector<Piece> pieces;  // its park sprites in piece order (category 22: 4 fronts then 7 backs;
                                // flower beds: the first sprite then the extra sprites)
    const char* thumbnailPattern;  // printf pattern of the variant; nullptr without own thumbnails

    // Choosing a variant: stored under these categories in this order, then `changedSprites` are
    // re-skinned with `variantEffect`; the sound step (praise voice and "particle.mp3") follows
    // only when `endsWithSoundStep`.
    std::vector<int> variantSavedFor;
    VariantEffect variantEffect;
    bool endsWithSoundStep;
    bool movesFountainWater;    // the fountain: its water bounces and moves to the new spout

    // Moving the hue slider: stored under `tintSavedFor`, then once more under
    // `tintSavedAgainFirst`, then `changedSprites` are re-tinted.
    std::vector<int> tintSavedFor;
    std::vector<int> tintSavedAgainFirst;

    // Sprites a variant or a tint of this category reaches, in order.
    std::vector<SpriteUse> changedSprites;

    // At load a stored tint is restored only when the stored variant is 2 or more (playground
    // part 5); otherwise always.
    bool tintRestoredOnlyWhenReskinned;
};

const std::vector<Category>& categories();  // all 33, in number order
// Category 1..33; any other number gives an empty category with number 0 and no pieces.
const Category& category(int number);
bool isCategoryNumber(int number);
bool hasOwnThumbnails(int number);          // false for 26, 29, 30
const Piece& piece(SpriteRef sprite);       // an unknown sprite gives a piece without image

// Park image of one sprite of a category for a variant (1-based piece and variant), e.g.
// parkImageName(24, 3, 5) == "fence_5_3.png", parkImageName(10, 2, 4) == "flower_4_4.png",
// parkImageName(22, 6, 2) == "chair_back_2_1.png", parkImageName(6, 1, 3) == "lamp_3_1_on.png".
// Empty for an unknown category or piece.
std::string parkImageName(int number, int piece, int variant);
std::string parkImageName(SpriteRef sprite, int variant);
// Thumbnail for a variant; for 26, 29, 30 that of their picker category.
std::string thumbnailName(int number, int variant);

// Whether load restores the stored tint of a category, given its stored variant.
bool restoresTintAtLoad(int number, int storedVariant);

// The order in which scene assembly creates the park sprites: every piece exactly once.
const std::vector<SpriteRef>& buildOrder();

// Taps on park items: rows tested in order after the scenery; the first row with a passing sprite
// reacts. A tap selects the tapped sprite's category and opens its picker.
enum class HitTest {
    Pixels,       // an opaque pixel under the touch
    BoundingBox,  // playground part 3: its bounding box, in map layer coordinates
};
enum class ParticleSpot {
    Centre,     // (width 0.5, height 0.5) of the sprite's content
    TopMiddle,  // (width 0.5, height 1.0): leaves fall from a tree's crown
};
Anchor contentFraction(ParticleSpot spot);

struct TapSprites {
    int category;
    int firstPiece;
    int lastPiece;       // inclusive
    int selects;         // becomes `selectedCategory`
    int opensPicker;     // whose thumbnails `ShowScroll` shows
};

struct TapRow {
    std::vector<TapSprites> sprites;
    HitTest hitTest;
    bool skippedWhileOwnPickerOpen;  // false for lamps: they react even with their picker open
    bool bounces;
    const char* particle;            // nullptr: none
    ParticleSpot particleSpot;
};
const std::vector<TapRow>& tapRows();

// Stored values the catalogue cannot show. The stored value itself stays as it is; `fellBack`
// (when given) tells the caller to write its one log line.
// A stored variant of 0 or 1 shows variant 1; below 0 or above the variant count also shows 1,
// as a fall-back.
int variantToShow(int number, int stored, bool* fellBack = nullptr);
// A stored tint percentage outside 0..100 (or not a number, or infinite) applies 0.
float hueToApply(float stored, bool* fellBack = nullptr);
// The hue shader's angle for a tint percentage: percent / 100 * 360.
float hueAngleDegrees(float percent);

namespace scenery {

// Design units (1024 x 768 frame); the caller multiplies them by `Xfactor`.
struct DesignOffset { float x, y; };

// The fountain's water spout for fountain variants 1..10.
inline constexpr std::array<MapPoint, 10> kFountainSpouts{{
    {1727.7f, 847.14f}, {1727.7f, 921.2f}, {1717.39f, 896.67f}, {1724.73f, 900.61f},
    {1723.27f, 912.39f}, {1720.83f, 901.11f}, {1718.86f, 952.61f}, {1719.86f, 947.2f},
    {1723.3f, 938.86f}, {1722.8f, 889.33f},
}};
// Spout of a stored fountain variant; anything but 2..10 gives spout 1.
MapPoint fountainSpout(int variant);

// Car routes: cars stand at point 0 and drive to points 1..4 in turn.
inline constexpr std::array<MapPoint, 5> kCarRouteA{{
    {2125.49f, 2523.07f}, {1513.78f, 2148.99f}, {880.78f, 1780.78f}, {256.94f, 1411.69f},
    {-361.89f, 1052.48f},
}};
inline constexpr std::array<MapPoint, 5> kCarRouteB{{
    {809.05f, 2458.03f}, {1496.05f, 2040.03f}, {2182.05f, 1618.03f}, {2868.93f, 1221.66f},
    {3554.93f, 803.66f},
}};

constexpr int kCarCount = 4;
// Horn of cars 1..4 (1 and 3 are buses).
inline constexpr std::array<const char*, kCarCount> kCarHorns{
    "bus_horn.mp3", "car_horn.mp3", "bus_horn.mp3", "car_horn.mp3"};

struct Boat {
    MapPoint position;
    DesignOffset trip;  // out by this offset in 5 s, back in 5 s; (0, 0): horn only
    bool takesTrip;
};
constexpr int kBoatCount = 4;
inline constexpr std::array<Boat, kBoatCount> kBoats{{
    {{2886.67f, 333.02f}, {200.0f, 100.0f}, true},
    {{426.16f, -155.42f}, {100.0f, -100.0f}, true},
    {{177.65f, 484.06f}, {-150.0f, 100.0f}, true},
    {{2822.39f, -251.95f}, {0.0f, 0.0f}, false},
}};
inline constexpr const char* kBoatHorn = "boat_horn.mp3";

}  // namespace scenery
}  // namespace catalogue
