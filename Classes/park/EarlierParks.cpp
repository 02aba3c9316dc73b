/*
 * Keeps a ring of a child's recent park designs in the key-value store, with one picture file for
 * each, and can make one of them the current park again. keep() and bringBack() read the current
 * design and the list, gather every write in one Changes object and hand it to saveKeeping(),
 * which saves before it deletes the picture that dropped out. The number of the newest park drives
 * everything: the slot, the picture's name and the range that list() walks are all worked out from
 * it. sweepPictures() compares the files on storage with the names the lists give.
 */
#include "park/EarlierParks.h"

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <set>
#include <system_error>

#include "children/Family.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"

namespace {

using children::kTintKey;
using children::kVariantKey;
constexpr const char* kNewestKey = children::kNewestEarlierParkKey;
constexpr const char* kSlotVariantKey = children::kEarlierVariantKey;
constexpr const char* kSlotTintKey = children::kEarlierTintKey;
constexpr const char* kSlotKeptAtKey = children::kEarlierKeptAtKey;
constexpr const char* kPicturePrefix = "earlier-park-";
constexpr const char* kPictureSuffix = ".png";

engine::UserDefault& store() { return *engine::UserDefault::getInstance(); }

// Numbers start at 1, and so do slots. With ten slots, park 10 goes to slot 10, park 11 to slot 1
// and park 12 to slot 2.
int slotOf(int number) { return (number - 1) % EarlierParks::kMostKept + 1; }

std::string keyOf(const children::Animal& child, const char* pattern, int a) {
    return children::childKey(child, engine::stringFormat(pattern, a));
}

std::string keyOf(const children::Animal& child, const char* pattern, int a, int b) {
    return children::childKey(child, engine::stringFormat(pattern, a, b));
}

int newestNumber(const children::Animal& child) {
    const std::string key = children::childKey(child, kNewestKey);
    const int newest = store().getIntegerForKey(key.c_str(), 0);
    // A negative number must not get through: the remainder in slotOf() keeps its sign, so it
    // would lead to slots below 1. Read as 0, it makes the next kept park number 1.
    if (newest >= 0) return newest;
    engine::log("%s holds %d, which numbers no earlier park: none is shown", key.c_str(), newest);
    return 0;
}

std::string pictureName(const children::Animal& child, int number) {
    return engine::stringFormat("%s%s-%d%s", kPicturePrefix, child.name, number, kPictureSuffix);
}

std::string picturePath(const children::Animal& child, int number) {
    return engine::FileUtils::getInstance()->getWritablePath() + pictureName(child, number);
}

bool isPictureName(const std::string& name) {
    const std::string prefix = kPicturePrefix, suffix = kPictureSuffix;
    // The size must be greater than both parts together, so at least one character stands between
    // them: "earlier-park-.png" is not taken for a picture.
    return name.size() > prefix.size() + suffix.size() && name.compare(0, prefix.size(), prefix) == 0 &&
           name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
}

void removePicture(const std::string& path) {
    std::error_code error;
    // remove() returns false without an error when there is no such file, so a picture that is
    // already gone counts as removed and only a real failure is logged.
    if (std::filesystem::remove(path, error) || !error) return;
    engine::log("Earlier parks: cannot remove %s: %s", path.c_str(), error.message().c_str());
}

// Slot 0 stands for the child's current park, whose key patterns take the category alone; for
// slots from 1 up the pattern takes the slot and then the category. A key that was never written
// reads as 0, which means no variant chosen or no tint.
ParkDesign readDesign(const children::Animal& child, const char* variantPattern, const char* tintPattern, int slot) {
    ParkDesign design;
    for (const catalogue::Category& category : catalogue::categories()) {
        const int c = category.number;
        const std::string variant = slot ? keyOf(child, variantPattern, slot, c) : keyOf(child, variantPattern, c);
        const std::string tint = slot ? keyOf(child, tintPattern, slot, c) : keyOf(child, tintPattern, c);
        design.variant[c - 1] = store().getIntegerForKey(variant.c_str(), 0);
        design.tint[c - 1] = store().getFloatForKey(tint.c_str(), 0.0f);
    }
    return design;
}

bool isKept(const ParkDesign& design, const std::vector<EarlierParks::EarlierPark>& parks) {
    return std::any_of(parks.begin(), parks.end(),
                       [&](const EarlierParks::EarlierPark& park) { return park.design == design; });
}

// Why a park is not kept; Kept when it is to be.
EarlierParks::Keeping keepingOf(const ParkDesign& design, const std::vector<EarlierParks::EarlierPark>& parks) {
    if (design.isBase()) return EarlierParks::Keeping::BaseDesign;
    return isKept(design, parks) ? EarlierParks::Keeping::AlreadyKept : EarlierParks::Keeping::Kept;
}

// The park as the newest earlier park, in `changes`: its picture first, on storage before the
// save that names it. A picture that cannot be drawn leaves no older one of that name behind,
// so the list shows a plain card. Returns the new park's number.
int addKeeping(const children::Animal& child, const ParkDesign& design, const EarlierParks::PictureMaker& picture,
               engine::UserDefault::Changes& changes) {
    // The number is only claimed by the save. If that save never happens, the next park gets the
    // same number and the same picture path, which is how an older file can already be lying
    // there.
    const int number = newestNumber(child) + 1;
    const std::string path = picturePath(child, number);
    if (!picture || !picture(design, path)) {
        engine::log("Earlier parks: no picture of park %d at %s", number, path.c_str());
        removePicture(path);
    }
    const int slot = slotOf(number);
    // Every category is written, zeros too, because the slot may still hold the values of the park
    // that had it ten numbers before.
    for (const catalogue::Category& category : catalogue::categories()) {
        const int c = category.number;
        changes.setInteger(keyOf(child, kSlotVariantKey, slot, c).c_str(), design.variant[c - 1]);
        changes.setFloat(keyOf(child, kSlotTintKey, slot, c).c_str(), design.tint[c - 1]);
    }
    // Whole minutes fit the store's int with much room to spare, while seconds would outgrow 32
    // bits in 2038.
    const long long minute = static_cast<long long>(std::time(nullptr)) / 60;
    changes.setInteger(keyOf(child, kSlotKeptAtKey, slot).c_str(), static_cast<int>(minute));
    changes.setInteger(children::childKey(child, kNewestKey).c_str(), number);
    return number;
}

void saveKeeping(engine::UserDefault::Changes& changes, const children::Animal& child, int number) {
    // The save is flushed before the old picture is deleted, so a kill in between leaves a spare
    // file for the sweep and not a listed park without its picture. With ten kept, saving park 11
    // removes picture 1. A number of 0, meaning that no park was added, removes nothing.
    store().save(changes);
    store().flush();
    // The park that gave its slot to this one goes with its picture.
    if (number > EarlierParks::kMostKept) removePicture(picturePath(child, number - EarlierParks::kMostKept));
}

}  // namespace

bool ParkDesign::isBase() const {
    // Variant 0 (never chosen) and variant 1 both count as the first variant, so a park where the
    // child picked the first one again is still a base design.
    return std::all_of(variant.begin(), variant.end(), [](int v) { return v == 0 || v == 1; }) &&
           std::all_of(tint.begin(), tint.end(), [](float t) { return t == 0.0f; });
}

namespace EarlierParks {

ParkDesign storedDesign(const children::Animal& child) { return readDesign(child, kVariantKey, kTintKey, 0); }

std::vector<EarlierPark> list(const children::Animal& child) {
    std::vector<EarlierPark> parks;
    const int newest = newestNumber(child);
    // Stops at park 1 or after kMostKept parks, whichever comes first: with ten kept, newest 13
    // gives 13 down to 4, and newest 3 gives 3, 2, 1.
    for (int number = newest; number >= 1 && number > newest - kMostKept; --number) {
        EarlierPark park;
        park.number = number;
        const int slot = slotOf(number);
        park.design = readDesign(child, kSlotVariantKey, kSlotTintKey, slot);
        park.keptAtMinute = store().getIntegerForKey(keyOf(child, kSlotKeptAtKey, slot).c_str(), 0);
        park.picture = picturePath(child, number);
        parks.push_back(park);
    }
    return parks;
}

Keeping keep(const children::Animal& child, const PictureMaker& picture) {
    const ParkDesign design = storedDesign(child);
    const Keeping keeping = keepingOf(design, list(child));
    if (keeping != Keeping::Kept) return keeping;
    engine::UserDefault::Changes changes;
    const int number = addKeeping(child, design, picture, changes);
    saveKeeping(changes, child, number);
    engine::log("Earlier parks: the %s's park kept as park %d", child.name, number);
    return Keeping::Kept;
}

bool bringBack(const children::Animal& child, int number, const PictureMaker& picture) {
    const std::vector<EarlierPark> parks = list(child);
    auto chosen =
        std::find_if(parks.begin(), parks.end(), [number](const EarlierPark& p) { return p.number == number; });
    if (chosen == parks.end()) return false;
    // Bringing back the oldest park can cost it its own slot: with ten kept and newest 10,
    // choosing park 1 keeps the current park as 11, in slot 1. Park 1 then leaves the list and its
    // picture is deleted, but its design, copied here, becomes the current park.
    const ParkDesign comingBack = chosen->design;
    const ParkDesign current = storedDesign(child);

    engine::UserDefault::Changes changes;
    int kept = 0;
    // `kept` stays 0 when the current park is a base design or is listed already; the save then
    // changes only the current park.
    if (keepingOf(current, parks) == Keeping::Kept) kept = addKeeping(child, current, picture, changes);
    for (const catalogue::Category& category : catalogue::categories()) {
        const int c = category.number;
        changes.setInteger(keyOf(child, kVariantKey, c).c_str(), comingBack.variant[c - 1]);
        changes.setFloat(keyOf(child, kTintKey, c).c_str(), comingBack.tint[c - 1]);
    }
    saveKeeping(changes, child, kept);
    if (kept)
        engine::log("Earlier parks: park %d brought back for the %s, the park before it kept as park %d", number,
                    child.name, kept);
    else
        engine::log("Earlier parks: park %d brought back for the %s", number, child.name);
    return true;
}

int sweepPictures() {
    std::set<std::string> named;
    // The names of all children are gathered first, since their pictures share one folder and any
    // name missing from the set is deleted.
    for (const children::Animal* child : children::family())
        for (const EarlierPark& park : list(*child)) named.insert(pictureName(*child, park.number));
    const std::string folder = engine::FileUtils::getInstance()->getWritablePath();
    std::error_code error;
    // Files are collected here and removed after the walk, because deleting entries while a
    // directory is being iterated leaves it open what the iterator still sees.
    std::vector<std::filesystem::path> unnamed;
    // The error code keeps an unreadable folder from throwing: the walk ends there, and only what
    // was found so far is swept.
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (isPictureName(name) && !named.count(name)) unnamed.push_back(it->path());
    }
    for (const std::filesystem::path& path : unnamed) {
        removePicture(path.string());
        engine::log("Earlier parks: swept %s, which no earlier park names", path.c_str());
    }
    return static_cast<int>(unnamed.size());
}

}  // namespace EarlierParks
