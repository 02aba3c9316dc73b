/*
 * Holds the table of animals and proves its rules while compiling, so a row that breaks one stops
 * the build instead of reaching a child's park. Lookups hand out references and pointers into this
 * one constant table, which stay valid for the whole run. Family.cpp tells animals apart by these
 * addresses, and the first row is the animal of a home with no saved family, so the order of rows
 * matters.
 */
#include "children/Animals.h"

namespace children {
namespace {

// clang-format off
constexpr std::array<Animal, kAnimalCount> kAnimals{{
    {"fox",      "animal_fox.png",      "animal_fox_small.png",      {245, 128, 52}},
    {"bear",     "animal_bear.png",     "animal_bear_small.png",     {170, 112, 72}},
    {"rabbit",   "animal_rabbit.png",   "animal_rabbit_small.png",   {246, 243, 247}},
    {"owl",      "animal_owl.png",      "animal_owl_small.png",      {150, 120, 222}},
    {"cat",      "animal_cat.png",      "animal_cat_small.png",      {158, 162, 176}},
    {"frog",     "animal_frog.png",     "animal_frog_small.png",     {120, 200, 84}},
    {"duck",     "animal_duck.png",     "animal_duck_small.png",     {255, 214, 72}},
    {"pig",      "animal_pig.png",      "animal_pig_small.png",      {248, 164, 192}},
    {"elephant", "animal_elephant.png", "animal_elephant_small.png", {104, 168, 232}},
    {"ladybird", "animal_ladybird.png", "animal_ladybird_small.png", {232, 64, 64}},
    {"penguin",  "animal_penguin.png",  "animal_penguin_small.png",  {50, 74, 136}},
}};
// clang-format on

// The checks of the table, run by the compiler.

// `text` is `first` + `middle` + `last`.
constexpr bool joins(std::string_view text, std::string_view first, std::string_view middle, std::string_view last) {
    // The length is compared first, which keeps each substr start within the text:
    // "animal_fox.png" has 14 characters, 7 + 3 + 4.
    return text.size() == first.size() + middle.size() + last.size() && text.substr(0, first.size()) == first &&
           text.substr(first.size(), middle.size()) == middle && text.substr(first.size() + middle.size()) == last;
}

constexpr bool namesAreLowerCaseLetters() {
    for (const Animal& a : kAnimals) {
        // If the table had fewer rows than kAnimalCount, the rest would hold null names, and
        // making a string_view of null is no constant expression, so the build fails here.
        const std::string_view name = a.name;
        if (name.empty()) return false;
        for (char c : name)
            if (c < 'a' || c > 'z') return false;
    }
    return true;
}

constexpr bool namesAreUnique() {
    for (size_t i = 0; i < kAnimals.size(); ++i)
        for (size_t j = i + 1; j < kAnimals.size(); ++j)
            if (std::string_view(kAnimals[i].name) == kAnimals[j].name) return false;
    return true;
}

constexpr bool picturesCarryTheName() {
    for (const Animal& a : kAnimals)
        if (!joins(a.picture, "animal_", a.name, ".png") || !joins(a.smallPicture, "animal_", a.name, "_small.png"))
            return false;
    return true;
}

// Squared distance of two colours, channels 0..255.
constexpr int colourDistance2(Rgb a, Rgb b) {
    // The uint8_t channels widen to int before the subtraction, so a negative difference is kept
    // and squares correctly.
    const int r = a.r - b.r, g = a.g - b.g, bl = a.b - b.b;
    return r * r + g * g + bl * bl;
}

// A child tells the animals apart by colour as much as by shape.
constexpr int kLeastColourDistance = 56;

// Compares squares, which needs no root: the limit is 56 * 56 = 3136, and the owl and the cat, at
// 64 + 1764 + 2116 = 3944, pass.
constexpr bool coloursAreApart() {
    for (size_t i = 0; i < kAnimals.size(); ++i)
        for (size_t j = i + 1; j < kAnimals.size(); ++j)
            if (colourDistance2(kAnimals[i].colour, kAnimals[j].colour) < kLeastColourDistance * kLeastColourDistance)
                return false;
    return true;
}

static_assert(namesAreLowerCaseLetters(), "an animal's name is lower-case ASCII letters");
static_assert(namesAreUnique(), "no two animals share a name");
static_assert(picturesCarryTheName(), "an animal's pictures are animal_<name>.png and animal_<name>_small.png");
static_assert(coloursAreApart(), "no two animals have nearly the same main colour");

}  // namespace

const std::array<Animal, kAnimalCount>& animals() { return kAnimals; }

const Animal* findAnimal(std::string_view name) {
    for (const Animal& a : kAnimals)
        if (name == a.name) return &a;
    return nullptr;
}

}  // namespace children
