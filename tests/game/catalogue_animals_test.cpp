#include "children/Animals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <string_view>

namespace {

// The names are kept in the store's keys, given to --child and written into the names of saved
// pictures: an animal renamed or dropped would lose a child's park. New animals join them.
TEST(CatalogueAnimals, EveryNameOnceGivenIsStillThere) {
    const std::set<std::string> given = {"fox",  "bear", "rabbit",   "owl",      "cat",    "frog",
                                         "duck", "pig",  "elephant", "ladybird", "penguin"};
    std::set<std::string> names;
    for (const children::Animal& animal : children::animals()) names.insert(animal.name);
    EXPECT_TRUE(std::includes(names.begin(), names.end(), given.begin(), given.end()));
    EXPECT_EQ(names.size(), children::animals().size());
}

TEST(CatalogueAnimals, FoundByTheirExactNameOnly) {
    for (const children::Animal& animal : children::animals()) EXPECT_EQ(children::findAnimal(animal.name), &animal);
    for (const char* other : {"", "Fox", "FOX", "fox ", " fox", "fo", "foxes", "fox\n", "../fox", "help"})
        EXPECT_EQ(children::findAnimal(other), nullptr) << '"' << other << '"';
    EXPECT_EQ(children::findAnimal(std::string_view("fox\0bear", 8)), nullptr);
}

}  // namespace
