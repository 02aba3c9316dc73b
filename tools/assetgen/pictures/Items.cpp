#include "Items.h"

namespace assetgen {

namespace {
constexpr Color kMains[] = {palette::kRed,    palette::kBlue,   palette::kYellow, palette::kGreen,
                            palette::kPurple, palette::kOrange, palette::kTeal,   palette::kPink,
                            {0.45, 0.78, 0.96}, {0.72, 0.86, 0.30}};
// Variants 1-5 show the five shapes; 6-10 repeat them with other decorations and colours.
constexpr int kPatterns[] = {0, 2, 1, 0, 3, 4, 5, 2, 6, 7};
constexpr Color kTrims[] = {palette::kCream, palette::kWhite, palette::kWood, palette::kCream, palette::kWhite,
                            palette::kCream, palette::kWood,  palette::kCream, palette::kWhite, palette::kWood};
}  // namespace

Look lookFor(int category, int variant) {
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

Art parkArt(int category, int piece) {
    if (category <= 5) return playgroundArt(category);
    if (category == 6) return lampArt();
    if (category <= 17) return flowerBedArt(category - 6);
    switch (category) {
    case 18: return fountainArt();
    case 19: return swingArt();
    case 20: return chairArt();
    case 21: return gateStatueArt();
    case 22: return benchArt(piece <= 4);
    case 23: return streetLightArt();
    case 24: return fenceArt(piece);
    case 25: return walkwayArt(1);
    case 26: return walkwayArt(2);
    case 27: return hedgeArt(piece);
    case 28:
    case 29:
    case 30: return treeArt();
    case 31: return gardenFenceArt();
    case 32: return statueArt();
    default: return bridgeArt();
    }
}

ThumbSource thumbnailSource(int category) {
    switch (category) {
    case 25: return {26, 1};  // the walkway thumbnails show the second walkway
    case 27: return {27, 2};
    default: return {category, 1};
    }
}

}  // namespace assetgen
