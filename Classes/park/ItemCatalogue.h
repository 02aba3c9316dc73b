#pragma once
// The park's 33 item categories and the scenery around them, as constant data. One row a category
// holds everything that differs from category to category: its sprites with their places and
// pictures, its thumbnails and variant count, what choosing a variant and moving the hue slider
// store and change, and how its sprites answer a tap. The table is checked when it is compiled
// (ItemCatalogue.cpp): a row that names a missing sprite, a pattern without its numbers, or a
// sprite built twice does not build. Scene assembly, the picker, applying a variant, the hue
// slider, the taps and the asset generator read the rows and never compare a category number.
// Plain C++17; no engine types.
//
// Numbers are 1-based everywhere, as in the saved keys: category 1..33, piece 1..pieces.size(),
// variant 1..variantCount.

#include <array>
#include <cstddef>
#include <initializer_list>
#include <string>

namespace catalogue {

constexpr int kCategoryCount = 33;
constexpr size_t kParkSpriteCount = 87;  // the pieces of all categories together
constexpr size_t kMostPieces = 13;       // lamps and street lights
constexpr size_t kMostLinked = 3;        // the three trees, which always share one choice

// A list of at most `Capacity` items, filled when the table is compiled; filling it beyond its
// capacity does not compile.
template <typename T, size_t Capacity>
class FixedList {
public:
    constexpr FixedList() = default;
    constexpr FixedList(std::initializer_list<T> items) {
        for (const T& item : items) push_back(item);
    }
    constexpr void push_back(const T& item) { items_[size_++] = item; }

    constexpr const T* begin() const { return items_; }
    constexpr const T* end() const { return items_ + size_; }
    constexpr size_t size() const { return size_; }
    constexpr bool empty() const { return size_ == 0; }
    constexpr const T& operator[](size_t i) const { return items_[i]; }
    constexpr const T& front() const { return items_[0]; }
    constexpr const T& back() const { return items_[size_ - 1]; }

private:
    T items_[Capacity]{};
    size_t size_ = 0;
};

struct MapPoint {
    float x, y;
};  // park map units, 3200 x 2000, origin bottom-left
inline constexpr MapPoint kMapSize{3200, 2000};

// Anchor point of a sprite as fractions of its content size.
struct Anchor {
    float x, y;
};
constexpr Anchor kCentreAnchor{0.5f, 0.5f};
constexpr Anchor kTrunkAnchor{0.5f, 0.0f};  // trees stand on the middle of their bottom edge

// Which numbers fill a park image pattern, in the order the pattern takes them.
enum class ImageNumbers {
    Variant,            // "swing_%d.png" (variant)
    VariantThenNumber,  // "fence_%d_%d.png" (variant, piece); "playground_%d_%d.png" (variant, part)
    NumberThenVariant,  // "flower_%d_%d.png" (flower kind, variant)
};

// What a park picture shows: the asset generator draws it by this, with the picture's number
// (the playground part, the flower kind, the fence, walkway or hedge piece).
enum class Drawing {
    PlaygroundPart,
    Lamp,
    FlowerBed,
    Fountain,
    Swing,
    Chair,
    GateStatue,
    BenchFront,
    BenchBack,
    StreetLight,
    FencePiece,
    WalkwayPiece,
    HedgePiece,
    Tree,
    GardenFence,
    Statue,
    Bridge,
};

struct ParkImage {
    const char* pattern = nullptr;  // printf pattern
    ImageNumbers numbers = ImageNumbers::Variant;
    int number = 0;  // the fixed number of the pattern (piece, part or flower kind)
    Drawing drawing = Drawing::PlaygroundPart;
};

struct Piece {  // one park sprite
    MapPoint position{};
    int z = 0;              // local z in the map layer
    bool mirrored = false;  // flipped horizontally
    ParkImage image;
    Anchor anchor = kCentreAnchor;
};

// One park sprite named by its category and 1-based piece.
struct SpriteRef {
    int category = 0;
    int piece = 0;
};
constexpr bool operator==(SpriteRef a, SpriteRef b) { return a.category == b.category && a.piece == b.piece; }

// Pieces first..last (inclusive) of one category.
struct PieceRange {
    int category = 0;
    int firstPiece = 1;
    int lastPiece = 1;
};

// A sprite reached by a change of a category, and the category whose stored value it shows: the
// stored variant when a thumbnail is chosen, the stored tint and that category's `HueManger` when
// the hue slider moves. Flower bed 3's change reaches flower bed 11's sprite with flower bed 3's
// values, and the reverse; each tree and walkway keeps its own.
struct SpriteUse {
    SpriteRef sprite;
    int valueOf = 0;
};

enum class VariantEffect {
    PopAndSparkle,  // shrink to nothing, bounce back, sparkles
    Sparkle,        // sparkles only
};

enum class HitTest {
    Pixels,       // an opaque pixel under the touch
    BoundingBox,  // playground part 3: its bounding box, in map layer coordinates
};
enum class ParticleSpot {
    Centre,     // (width 0.5, height 0.5) of the sprite's content
    TopMiddle,  // (width 0.5, height 1.0): leaves fall from a tree's crown
};
Anchor contentFraction(ParticleSpot spot);

// How a category's sprites answer a tap. A sprite that passes selects its category and opens the
// category's picker; "btn_game.mp3" plays.
struct TapReaction {
    HitTest hitTest = HitTest::Pixels;
    bool skippedWhileOwnPickerOpen = true;  // false for lamps: they react even with their picker open
    bool bounces = false;                   // squash and settle at the item scale
    const char* particle = nullptr;         // nullptr: none
    ParticleSpot particleSpot = ParticleSpot::Centre;
};

// A sway a category's sprites run forever: lean to `degrees` (counter-clockwise: negative) in
// `leanSeconds`, then stand straight again in 3 s. The trees sway; nothing else does.
struct Sway {
    float degrees = 0;  // 0: stands still
    float leanSeconds = 0;
};

struct Category {
    int number = 0;                        // 1..33; persistent (part of the saved keys "ItemNo%d")
    const char* name = "";                 // "playground part 1", "lamps", ...
    FixedList<Piece, kMostPieces> pieces;  // its park sprites in piece order (category 22: 4 fronts then
                                           // 7 backs; flower beds: the first sprite then the extra sprites)

    // The picker.
    const char* thumbnailPattern = nullptr;  // printf pattern of the variant; nullptr without own thumbnails
    int pickerCategory = 0;                  // whose thumbnails its picker shows: itself, 25 for 26, 28 for 29 and 30
    int variantCount = 0;                    // thumbnails of its picker: 10, the fence 9
    SpriteRef thumbnailPicture;              // the sprite whose picture, in each variant, its thumbnails show

    // Choosing a variant: stored under these categories in this order, then `changedSprites` are
    // re-skinned with `variantEffect`; the sound step (praise voice and "particle.mp3") follows
    // only when `endsWithSoundStep`.
    FixedList<int, kMostLinked> variantSavedFor;
    VariantEffect variantEffect = VariantEffect::Sparkle;
    bool endsWithSoundStep = false;
    // The fountain: its water springs from its sprite; on a change of variant the water bounces
    // and moves to the new variant's spout.
    bool hasFountainWater = false;

    // Moving the hue slider: stored under `tintSavedFor`, then once more under
    // `tintSavedAgainFirst`, then `changedSprites` are re-tinted.
    FixedList<int, kMostLinked> tintSavedFor;
    FixedList<int, kMostLinked> tintSavedAgainFirst;

    // Sprites a variant or a tint of this category reaches, in order.
    FixedList<SpriteUse, kMostPieces> changedSprites;

    // At load a stored tint is restored only when the stored variant is 2 or more (playground
    // part 5); otherwise always.
    bool tintRestoredOnlyWhenReskinned = false;

    TapReaction tap;
    Sway sway;
};

const std::array<Category, kCategoryCount>& categories();  // all 33, in number order
// Category 1..33; any other number gives an empty category with number 0 and no pieces.
const Category& category(int number);
bool isCategoryNumber(int number);
bool hasOwnThumbnails(int number);     // false for 26, 29, 30
const Piece& piece(SpriteRef sprite);  // an unknown sprite gives a piece without image
// The category whose sprite the fountain's water springs from.
const Category& fountain();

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
const std::array<SpriteRef, kParkSpriteCount>& buildOrder();

// The park sprites a tap is tested against after the scenery, in order; the first sprite that
// passes its category's test reacts. Each piece appears at most once; lamp 1 never.
const FixedList<PieceRange, kParkSpriteCount>& tapOrder();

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
struct DesignOffset {
    float x, y;
};

// The fountain's water spout for fountain variants 1..10.
inline constexpr std::array<MapPoint, 10> kFountainSpouts{{
    {1727.7f, 847.14f},
    {1727.7f, 921.2f},
    {1717.39f, 896.67f},
    {1724.73f, 900.61f},
    {1723.27f, 912.39f},
    {1720.83f, 901.11f},
    {1718.86f, 952.61f},
    {1719.86f, 947.2f},
    {1723.3f, 938.86f},
    {1722.8f, 889.33f},
}};
// Spout of a stored fountain variant; anything but 2..10 gives spout 1.
MapPoint fountainSpout(int variant);

// Car routes: cars stand at point 0 and drive to points 1..4 in turn.
inline constexpr std::array<MapPoint, 5> kCarRouteA{{
    {2125.49f, 2523.07f},
    {1513.78f, 2148.99f},
    {880.78f, 1780.78f},
    {256.94f, 1411.69f},
    {-361.89f, 1052.48f},
}};
inline constexpr std::array<MapPoint, 5> kCarRouteB{{
    {809.05f, 2458.03f},
    {1496.05f, 2040.03f},
    {2182.05f, 1618.03f},
    {2868.93f, 1221.66f},
    {3554.93f, 803.66f},
}};

constexpr int kCarCount = 4;
// Horn of cars 1..4 (1 and 3 are buses).
inline constexpr std::array<const char*, kCarCount> kCarHorns{"bus_horn.mp3", "car_horn.mp3", "bus_horn.mp3",
                                                              "car_horn.mp3"};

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
