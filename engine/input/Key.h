#pragma once
#include <string>

namespace engine {

// The keys the game answers. Digits come from the top row and the keypad alike (by their place
// on the keyboard, so every layout types them); every other key is Other.
enum class Key {
    Other,
    Digit0,
    Digit1,
    Digit2,
    Digit3,
    Digit4,
    Digit5,
    Digit6,
    Digit7,
    Digit8,
    Digit9,
    Backspace,
    Enter,
    Escape,
    F11
};
// 0 to 9 for a digit key, -1 for any other.
int digitOf(Key key);
// The key's name in scripts ("0" to "9", "Backspace", "Enter", "Escape", "F11"); Other for none.
Key keyNamed(const std::string& name);

}  // namespace engine
