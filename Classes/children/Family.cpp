#include "children/Family.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "park/ItemCatalogue.h"

namespace children {

namespace {

constexpr int kFirstChild = 1;
const char* const kPictureName = "my_image";

// The values every child has of its own: removing a child removes all of them, and a new child
// starts without any.
const char* const kChildValues[] = {kNewestEarlierParkKey, kPlayLimitKey, kPlayedKey,
                                    kPlayDayKey,           kPlayExtraKey, kPlaySeenKey};
const char* const kChildCategoryValues[] = {kVariantKey, kTintKey};                    // with a category
const char* const kChildSlotValues[] = {kEarlierKeptAtKey};                            // with an earlier park's slot
const char* const kChildSlotCategoryValues[] = {kEarlierVariantKey, kEarlierTintKey};  // with both

struct Member {
    const Animal* animal;
    int number;
};

const Animal& firstAnimal() { return animals().front(); }

std::string numberKey(const Animal& animal) { return std::string("Child.") + animal.name; }

engine::UserDefault& store() { return *engine::UserDefault::getInstance(); }

int storedNumber(const Animal& animal) { return store().getIntegerForKey(numberKey(animal).c_str(), 0); }

// The children the store holds, by number; empty while the family has not been saved.
std::vector<Member> savedMembers() {
    std::vector<Member> members;
    for (const Animal& animal : animals())
        if (const int number = storedNumber(animal); number > 0) members.push_back({&animal, number});
    // Two copies of the game adding children at once may give one number twice; the table's order
    // settles it.
    std::stable_sort(members.begin(), members.end(),
                     [](const Member& a, const Member& b) { return a.number < b.number; });
    return members;
}

std::vector<Member> members() {
    std::vector<Member> saved = savedMembers();
    if (saved.empty()) saved.push_back({&firstAnimal(), kFirstChild});
    return saved;
}

const Member* find(const std::vector<Member>& members, const Animal& animal) {
    for (const Member& member : members)
        if (member.animal == &animal) return &member;
    return nullptr;
}

int numberOf(const Animal& animal) {
    if (const int number = storedNumber(animal); number > 0) return number;
    const std::vector<Member> now = members();
    const Member* member = find(now, animal);
    return member ? member->number : 0;
}

// Every key of the child's own values.
std::vector<std::string> keysOf(const Animal& child) {
    std::vector<std::string> keys;
    for (const char* key : kChildValues) keys.push_back(childKey(child, key));
    for (const catalogue::Category& category : catalogue::categories())
        for (const char* pattern : kChildCategoryValues)
            keys.push_back(childKey(child, engine::stringFormat(pattern, category.number)));
    for (int slot = 1; slot <= kMostEarlierParks; ++slot) {
        for (const char* pattern : kChildSlotValues)
            keys.push_back(childKey(child, engine::stringFormat(pattern, slot)));
        for (const catalogue::Category& category : catalogue::categories())
            for (const char* pattern : kChildSlotCategoryValues)
                keys.push_back(childKey(child, engine::stringFormat(pattern, slot, category.number)));
    }
    return keys;
}

// The picture a child saved last goes with the child, and is no one's when the same animal comes
// again as a new child. `picture` is the child's pictureFile while it was a child.
void removeLastPicture(const Animal& child, const std::string& picture) {
    const std::string path = engine::FileUtils::getInstance()->getWritablePath() + picture;
    std::error_code error;
    if (std::filesystem::remove(path, error))
        engine::log("Children: removed the %s's last picture %s", child.name, path.c_str());
    else if (error)
        engine::log("Children: cannot remove the %s's last picture %s: %s", child.name, path.c_str(),
                    error.message().c_str());
}

const Animal* chosen = nullptr;
const Animal* parkAtStart = nullptr;

// The current child with its number: one read of the store while the chosen child is one.
Member current() {
    if (chosen) {
        if (const int number = storedNumber(*chosen); number > 0) return {chosen, number};
    }
    const std::vector<Member> now = members();
    const Member* kept = chosen ? find(now, *chosen) : nullptr;
    const Member member = kept ? *kept : now.front();
    chosen = member.animal;
    return member;
}

std::string keyOf(const Member& child, const std::string& key) {
    return child.number == kFirstChild ? key : std::string(child.animal->name) + "." + key;
}

}  // namespace

std::vector<const Animal*> family() {
    std::vector<const Animal*> children;
    for (const Member& member : members()) children.push_back(member.animal);
    return children;
}

bool isChild(const Animal& animal) {
    const std::vector<Member> now = members();
    return find(now, animal) != nullptr;
}

bool addChild(const Animal& animal) {
    const std::vector<Member> before = members();
    if (find(before, animal) || before.size() >= kMostChildren) return false;
    int highest = kFirstChild;
    for (const Member& member : before) highest = std::max(highest, member.number);
    engine::UserDefault::Changes changes;
    if (savedMembers().empty()) changes.setInteger(numberKey(firstAnimal()).c_str(), kFirstChild);
    changes.setInteger(numberKey(animal).c_str(), highest + 1);
    // What a copy of the game may have saved for an earlier child of this animal after it was
    // removed: the new child starts from the base design.
    for (const std::string& key : keysOf(animal)) changes.remove(key.c_str());
    store().save(changes);
    engine::log("Children: added the %s, child %d of %zu", animal.name, highest + 1, before.size() + 1);
    removeLastPicture(animal, pictureFile(animal));
    return true;
}

bool removeChild(const Animal& animal) {
    const std::vector<Member> before = members();
    if (!find(before, animal) || before.size() <= 1) return false;
    const std::vector<std::string> keys = keysOf(animal);
    const std::string picture = pictureFile(animal);
    engine::UserDefault::Changes changes;
    changes.remove(numberKey(animal).c_str());
    for (const std::string& key : keys) changes.remove(key.c_str());
    store().save(changes);
    engine::log("Children: removed the %s and its park", animal.name);
    removeLastPicture(animal, picture);
    if (chosen == &animal) chosen = nullptr;
    return true;
}

void saveFamilyOnFirstStart() {
    if (!savedMembers().empty()) return;
    store().save(engine::UserDefault::Changes().setInteger(numberKey(firstAnimal()).c_str(), kFirstChild));
    engine::log("Children: the park saved so far is the %s's, the first child's", firstAnimal().name);
}

const Animal& currentChild() { return *current().animal; }

void chooseChild(const Animal& animal) {
    if (isChild(animal)) chosen = &animal;
}

std::string childKey(const Animal& child, const std::string& key) { return keyOf({&child, numberOf(child)}, key); }

std::string currentChildKey(const char* pattern, int number) {
    return keyOf(current(), engine::stringFormat(pattern, number));
}

const char* albumName(const Animal& child) { return child.name; }

std::string pictureFile(const Animal& child) {
    return numberOf(child) == kFirstChild ? std::string(kPictureName) + ".jpg"
                                          : std::string(kPictureName) + "-" + child.name + ".jpg";
}

void openParkAtStart(const Animal& child) { parkAtStart = &child; }

bool takeParkAtStart() {
    const Animal* child = parkAtStart;
    parkAtStart = nullptr;
    if (!child || !isChild(*child)) return false;
    chosen = child;
    return true;
}

}  // namespace children
