/*
 * Turns key names from scripts into Key values by a case-sensitive search through a small table,
 * and digit keys into numbers by their distance from Digit0.
 */
#include "engine/input/Key.h"

namespace engine {

namespace {

struct KeyName {
    const char* name;
    Key key;
};
constexpr KeyName kKeyNames[] = {
    {"0", Key::Digit0},
    {"1", Key::Digit1},
    {"2", Key::Digit2},
    {"3", Key::Digit3},
    {"4", Key::Digit4},
    {"5", Key::Digit5},
    {"6", Key::Digit6},
    {"7", Key::Digit7},
    {"8", Key::Digit8},
    {"9", Key::Digit9},
    {"Backspace", Key::Backspace},
    {"Enter", Key::Enter},
    {"Escape", Key::Escape},
    {"F11", Key::F11},
};

}  // namespace

int digitOf(Key key) {
    if (key < Key::Digit0 || key > Key::Digit9) return -1;
    // Needs Digit0 to Digit9 to stay consecutive in the enum: Digit7 gives 7.
    return int(key) - int(Key::Digit0);
}

Key keyNamed(const std::string& name) {
    for (const KeyName& entry : kKeyNames)
        if (name == entry.name) return entry.key;
    return Key::Other;
}

}  // namespace engine
