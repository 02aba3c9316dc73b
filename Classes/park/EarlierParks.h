#pragma once
// Earlier parks: before every reset, and whenever a grown-up asks, a child's park as it stands
// (every category's variant and tint) is kept with a small picture of it, the last kMostKept of
// them. Bringing one back makes it the child's park again and keeps the park it replaces as the
// newest earlier park, so nothing a child made is lost to a reset. A park in its base design, or
// one that is among the earlier parks already, is not kept again: a child pressing reset over and
// over keeps the decorated park, not ten empty ones.
//
// Everything of it lives in the one store, under the child's own keys (children::childKey):
//   EarlierParks                  integer: the number of the newest earlier park (absent: none);
//                                 numbers count up from 1 and are never given twice
//   EarlierPark<s>.ItemNo<c>      the variant and the tint of category c in the park numbered n,
//   EarlierPark<s>.ItemNoHUE<c>   kept in slot s = (n - 1) % kMostKept + 1, so the eleventh
//                                 park takes the oldest one's slot
//   EarlierPark<s>.KeptAt         integer: when it was kept, minutes since 1970 (UTC)
// Keeping and bringing back are one save each: a kill leaves the list (and the park) as they
// were before or after, never a mix. The pictures are files of the data folder,
// "earlier-park-<animal>-<n>.png", each written whole (atomic write) before the save that names
// it; a picture no earlier park names (its park dropped, or the save never made) is swept.
// Plain C++ on the store; drawing a picture is the caller's (PictureMaker).

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "children/Family.h"
#include "park/ItemCatalogue.h"

// A park's design as the store holds it.
struct ParkDesign {
    std::array<int, catalogue::kCategoryCount> variant{};  // by category - 1; 0: never chosen
    std::array<float, catalogue::kCategoryCount> tint{};   // percent of a full turn
    // Every category in its first variant without tint, as on a fresh install or after a reset.
    bool isBase() const;
    bool operator==(const ParkDesign& other) const { return variant == other.variant && tint == other.tint; }
};

namespace EarlierParks {

constexpr int kMostKept = children::kMostEarlierParks;

struct EarlierPark {
    int number = 0;
    long long keptAtMinute = 0;  // minutes since 1970 (UTC)
    ParkDesign design;
    std::string picture;  // the path of its small picture (which may be missing or damaged)
};

// Draws the picture of `design` into a file at `path`; false when none could be written.
using PictureMaker = std::function<bool(const ParkDesign& design, const std::string& path)>;

// The child's park as it is saved.
ParkDesign storedDesign(const children::Animal& child);
// The child's earlier parks, the newest first.
std::vector<EarlierPark> list(const children::Animal& child);

enum class Keeping { Kept, AlreadyKept, BaseDesign };
// Keeps the child's park as it stands as the newest earlier park (unless it is the base design
// or kept already); the picture comes first, then one save.
Keeping keep(const children::Animal& child, const PictureMaker& picture);
// The earlier park `number` becomes the child's park, and the park it replaces is kept as in
// keep(), in the same save. False (nothing changes) when no earlier park has that number.
bool bringBack(const children::Animal& child, int number, const PictureMaker& picture);

// Removes the pictures in the data folder that no child's earlier park names; how many went.
int sweepPictures();

}  // namespace EarlierParks
