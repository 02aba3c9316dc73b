/*
 * Decides how catalogue items look and which drawer paints them. lookFor turns a category and a
 * variant into colours, shape and pattern through ten-entry tables, while parkArt maps a piece's
 * drawing kind to an Art whose draw function later receives such a Look. firstCategoryDrawn goes
 * from a drawing kind to a category number that lookFor accepts, or 0 when no piece shows it.
 */
#include "Items.h"

namespace assetgen {

namespace {
constexpr Color kMains[] = {palette::kRed,    palette::kBlue, palette::kYellow, palette::kGreen,    palette::kPurple,
                            palette::kOrange, palette::kTeal, palette::kPink,   {0.45, 0.78, 0.96}, {0.72, 0.86, 0.30}};
// Variants 1-5 show the five shapes; 6-10 repeat them with other decorations and colours.
constexpr int kPatterns[] = {0, 2, 1, 0, 3, 4, 5, 2, 6, 7};
constexpr Color kTrims[] = {palette::kCream, palette::kWhite, palette::kWood,  palette::kCream, palette::kWhite,
                            palette::kCream, palette::kWood,  palette::kCream, palette::kWhite, palette::kWood};
}  // namespace

Look lookFor(int category, int variant) {
    // Variants count from 1; 0 would give index -1. For category 2, variant 4, i is 3: main is
    // entry 5 (orange), accent entry 8, trim cream, shape 3, pattern 0.
    const int i = (variant - 1) % 10;
    Look look;
    look.variant = variant;
    look.main = kMains[(i + category) % 10];
    look.accent = kMains[(i + category + 3) % 10];
    look.trim = kTrims[i];
    look.shape = i % 5;
    look.pattern = kPatterns[i];
    return look;
}

Look sceneryLook() { return {1, palette::kBlue, palette::kPurple, palette::kCream, 0, 0}; }

Art parkArt(const catalogue::Piece& piece) {
    using catalogue::Drawing;
    const catalogue::ParkImage& image = piece.image;
    switch (image.drawing) {
    case Drawing::PlaygroundPart: return playgroundArt(image.number);
    case Drawing::Lamp: return lampArt();
    case Drawing::FlowerBed: return flowerBedArt(image.number);
    case Drawing::Fountain: return fountainArt();
    case Drawing::Swing: return swingArt();
    case Drawing::Chair: return chairArt();
    case Drawing::GateStatue: return gateStatueArt();
    case Drawing::BenchFront: return benchArt(true);
    case Drawing::BenchBack: return benchArt(false);
    case Drawing::StreetLight: return streetLightArt();
    case Drawing::FencePiece: return fenceArt(image.number, piece.position);
    case Drawing::WalkwayPiece: return walkwayArt(image.number, piece.position);
    case Drawing::HedgePiece: return hedgeArt(image.number, piece.position);
    case Drawing::Tree: return treeArt();
    case Drawing::GardenFence: return gardenFenceArt();
    case Drawing::Statue: return statueArt();
    case Drawing::Bridge: return bridgeArt();
    }
    // Reached for a drawing without a case: size 0 x 0 and an empty draw, which throws
    // std::bad_function_call if called.
    return {};
}

int firstCategoryDrawn(catalogue::Drawing drawing) {
    for (const catalogue::Category& c : catalogue::categories())
        for (const catalogue::Piece& piece : c.pieces)
            if (piece.image.drawing == drawing) return c.number;
    return 0;
}

}  // namespace assetgen
