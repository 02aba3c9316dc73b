#pragma once
// The file of changes that the store could not take when the game closed (held by another
// program, a full disk, a read-only file), kept beside the store until the next start saves them.
// Plain text, one change a line between a line naming the format with its version and a last
// line with the number of changes and the CRC-32 of every byte before that line:
//
//   verdalo waiting changes 1
//   i 4 i 1 ItemNo28
//   f 1109393408 none 0 ItemNoHUE28
//   none 0 i 3 bear.ItemNo5
//   end 3 5d3f9a01
//
// Each change: its kind and value ("none 0": the key is removed), then what the store held for the
// key when the change had to wait (kind and value, "none 0" for no value, "any 0" when that could
// not be read), then the key, which is the rest of the line. Kinds: b (bool, 0 or 1), i (integer,
// 32 bits with a sign), f (float, its 32 bits as an unsigned number, so every value comes back
// exactly). In the key, '%' and the bytes below 0x20 and 0x7f are written as %XX (upper-case hex
// digits). Numbers are plain decimals without leading zeros. Only a file of exactly this form is
// read; anything else is damaged.

#include <string>
#include <vector>

namespace engine {

// The type of a stored value. kNoValue as a change removes the key; kUnknown only says what a key
// held before a change.
enum ValueKind : int { kNoValue = 0, kBool = 1, kInteger = 2, kFloat = 3, kUnknown = 4 };

struct WaitingChange {
    std::string key;
    int kind = kInteger;
    long long value = 0;
    int kindBefore = kUnknown;
    long long valueBefore = 0;

    bool operator==(const WaitingChange& other) const {
        return key == other.key && kind == other.kind && value == other.value && kindBefore == other.kindBefore &&
               valueBefore == other.valueBefore;
    }
};

// The largest file of waiting changes that is read; a longer one counts as damaged.
constexpr size_t kMostWaitingChangesBytes = 1 << 20;

std::string formatWaitingChanges(const std::vector<WaitingChange>& changes);
// The changes of a whole file in the form above, each key once. False, with why, for anything else.
bool parseWaitingChanges(const std::string& text, std::vector<WaitingChange>* changes, std::string* why);

}  // namespace engine
