#pragma once
// The animals a child can be, as constant data, one row an animal. A child is known by an animal
// and nothing else, so an animal's name is what the store's keys, the `--child` option and the
// names of the pictures saved for that child ("verdalo-fox-20270103-151419.jpg") carry: a name
// is never changed, and a new animal is a new row. The asset generator draws each row's pictures
// in its main colour. The table is checked when it is compiled (Animals.cpp).
// Plain C++17; no engine types.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace children {

struct Rgb {
    uint8_t r, g, b;
};

struct Animal {
    const char* name;          // lower-case ASCII letters, unique, never renamed
    const char* picture;       // "animal_<name>.png": the title's choice, 520 x 520 (260 design units at 2x)
    const char* smallPicture;  // "animal_<name>_small.png": the park's corner, 192 x 192 (96 design units at 2x)
    Rgb colour;                // the fur (feathers, shell) a child knows it by; no two animals are alike
};

constexpr size_t kAnimalCount = 11;
const std::array<Animal, kAnimalCount>& animals();
// The animal of that name; nullptr for any other name (names are compared exactly).
const Animal* findAnimal(std::string_view name);

// The grown-ups' area: a child is added with an empty badge with a plus, removed with a badge
// with a cross; both 192 x 192 (96 design units at 2x), like the small badges.
inline constexpr const char* kAddChildPicture = "animal_add.png";
inline constexpr const char* kRemoveChildPicture = "animal_remove.png";

}  // namespace children
