#pragma once
// The children of one home, up to six, each known by an animal and nothing else, and whose park is
// open. Everything of it lives in the one store, each change of the family in one save:
//
//   Child.<animal>       integer: the child's number, 1, 2, 3 ... in the order the children came;
//                        a number is never given twice (a new child takes one more than the
//                        highest), and 1 only to the first child, when the family is first saved
//   <key>                the first child's values: its park under the keys every earlier version
//                        kept the one park under ("ItemNo%d", "ItemNoHUE%d"), so going back to
//                        an earlier version finds it
//   <animal>.<key>       every other child's values under keys of its own ("bear.ItemNo28")
//
// A home whose store has no family yet (an earlier version's store, or a fresh one) has one child,
// the first animal of the table, whose park is the one under the first child's keys: the store
// reads the same before and after its first start writes that child down. Removing a child removes
// its number and every value of its own from the store in one save, and nothing else; so a kill at
// any moment of adding, removing or that first start leaves the old family or the new one.

#include <string>
#include <vector>

#include "children/Animals.h"

namespace children {

constexpr size_t kMostChildren = 6;

// The keys of a child's own values, each under childKey. Its park, each with the category's
// number: its variant and its tint.
inline constexpr const char* kVariantKey = "ItemNo%d";
inline constexpr const char* kTintKey = "ItemNoHUE%d";
// Its earlier parks: the number of the newest, and in each of kMostEarlierParks slots a park's
// variants and tints (slot, category) and the minute it was kept (slot).
inline constexpr int kMostEarlierParks = 10;
inline constexpr const char* kNewestEarlierParkKey = "EarlierParks";
inline constexpr const char* kEarlierVariantKey = "EarlierPark%d.ItemNo%d";
inline constexpr const char* kEarlierTintKey = "EarlierPark%d.ItemNoHUE%d";
inline constexpr const char* kEarlierKeptAtKey = "EarlierPark%d.KeptAt";
// Its play time: the daily limit, what it played on its day, the minutes given on top, and the
// latest wall time seen.
inline constexpr const char* kPlayLimitKey = "PlayLimit";
inline constexpr const char* kPlayedKey = "PlayedSeconds";
inline constexpr const char* kPlayDayKey = "PlayDay";
inline constexpr const char* kPlayExtraKey = "PlayExtraMinutes";
inline constexpr const char* kPlaySeenKey = "PlaySeenAt";

// The children in the order they came; never empty.
std::vector<const Animal*> family();
bool isChild(const Animal& animal);
// Adds a child with a park of its own in its base design; false, changing nothing, when the animal
// is a child already or the family has kMostChildren.
bool addChild(const Animal& animal);
// Removes the child and every value of its own (its park, its last picture); false, changing
// nothing, when the animal is not a child or is the only one.
bool removeChild(const Animal& animal);
// On a start that finds no family in the store: writes its one child down, the first animal, with
// the park the store already holds. Nothing else changes.
void saveFamilyOnFirstStart();

// The child whose park is open or opens next: the one chosen last while it is a child, else the
// first. chooseChild of an animal that is no child changes nothing.
const Animal& currentChild();
void chooseChild(const Animal& animal);

// The store key of one of `child`'s values: `key` for the first child, "<animal>.<key>" for every
// other.
std::string childKey(const Animal& child, const std::string& key);
// The key of one of the current child's numbered values: kVariantKey or kTintKey with a category.
std::string currentChildKey(const char* pattern, int number);

// What the album's picture names carry for the child ("verdalo-fox-20270103-151419.jpg").
const char* albumName(const Animal& child);
// The child's last picture in the writable folder: "my_image.jpg" for the first child,
// "my_image-<animal>.jpg" for every other.
std::string pictureFile(const Animal& child);

// A launcher's child (`--child`): the game opens its park once started, instead of the title.
void openParkAtStart(const Animal& child);
// True, once, when a launcher named a child that is still one; the child is then the current one.
bool takeParkAtStart();

}  // namespace children
