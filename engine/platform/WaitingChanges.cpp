/*
 * Turns a list of pending changes into checksummed text and back, accepting on the way in just the
 * exact form it writes itself. Formatting writes one line for each change and closes with their
 * number and a CRC-32. Parsing checks the frame first (size, first line, end line, checksum) and
 * then the change lines one by one. Both directions share the kind table, the escape rule and the
 * checksum helper, so an edit to one of these alters what is written and what is accepted
 * together.
 */
#include "engine/platform/WaitingChanges.h"

#include <zlib.h>

#include <climits>
#include <cstdio>
#include <set>
#include <utility>

namespace engine {

namespace {

const char* const kFirstLine = "verdalo waiting changes 1";
const char* const kEndWord = "end ";
// Measured on the decoded key, not on its escaped text, where one byte can take three.
constexpr size_t kMostKeyBytes = 4096;

struct KindName {
    int kind;
    const char* name;
};
// Searched by kind when writing and by name when reading, so both columns must stay free of
// duplicates.
const KindName kKindNames[] = {{kBool, "b"}, {kInteger, "i"}, {kFloat, "f"}, {kNoValue, "none"}, {kUnknown, "any"}};

const char* nameOf(int kind) {
    for (const KindName& entry : kKindNames)
        if (entry.kind == kind) return entry.name;
    return "?";
}

bool kindNamed(const std::string& name, int* kind) {
    for (const KindName& entry : kKindNames)
        if (name == entry.name) {
            *kind = entry.kind;
            return true;
        }
    return false;
}

// A float is held as its bit pattern: 1109393408 is 0x42200000, which is 40.0f. The kinds that
// carry no value, none and any, take 0 alone.
bool fitsKind(int kind, long long value) {
    switch (kind) {
    case kBool: return value == 0 || value == 1;
    case kInteger: return value >= INT_MIN && value <= INT_MAX;
    case kFloat: return value >= 0 && value <= 0xffffffffLL;
    default: return value == 0;
    }
}

// The parameter is unsigned because a plain char may be signed: a UTF-8 byte such as 0xC3 would
// then be negative, count as below 0x20 and be escaped. A space needs no code, since the key is
// the last field of its line.
bool needsEscape(unsigned char byte) { return byte < 0x20 || byte == 0x7f || byte == '%'; }

std::string escaped(const std::string& key) {
    std::string text;
    for (char c : key) {
        const auto byte = static_cast<unsigned char>(c);
        if (!needsEscape(byte)) {
            text += c;
            continue;
        }
        // Room for '%', two digits and the closing NUL. A newline in a key becomes "%0A", so a
        // change cannot spread over two lines.
        char code[4];
        std::snprintf(code, sizeof code, "%%%02X", byte);
        text += code;
    }
    return text;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Only what escaped() writes: no raw byte that it would have escaped, no lower-case digits, no
// byte it would have left alone written as a code, no NUL.
bool unescaped(const std::string& text, std::string* key) {
    key->clear();
    for (size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte != '%') {
            if (needsEscape(byte)) return false;
            *key += text[i];
            continue;
        }
        if (i + 2 >= text.size()) return false;
        const int high = hexDigit(text[i + 1]), low = hexDigit(text[i + 2]);
        if (high < 0 || low < 0) return false;
        const auto decoded = static_cast<unsigned char>(high * 16 + low);
        // "%25" gives back '%', but "%41" is refused because escaped() leaves 'A' as it is.
        if (decoded == 0 || !needsEscape(decoded)) return false;
        *key += static_cast<char>(decoded);
        i += 2;
    }
    return key->size() <= kMostKeyBytes;
}

// A decimal as formatWaitingChanges writes it: an optional '-', digits without a leading zero,
// never "-0", at most 19 digits.
bool parseNumber(const std::string& text, long long* value) {
    const bool negative = !text.empty() && text[0] == '-';
    const std::string digits = negative ? text.substr(1) : text;
    if (digits.empty() || digits.size() > 18 || (digits[0] == '0' && (digits.size() > 1 || negative))) return false;
    // The digit limit above keeps the sum below 10^18, so it cannot overflow a long long. The
    // narrower range of each kind is left to fitsKind.
    long long magnitude = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return false;
        magnitude = magnitude * 10 + (c - '0');
    }
    *value = negative ? -magnitude : magnitude;
    return true;
}

// Splits off the text up to the next space; false when there is none.
bool nextField(const std::string& line, size_t* at, std::string* field) {
    // Two spaces in a row yield an empty field, which then fails as a kind name or as a number.
    const size_t space = line.find(' ', *at);
    if (space == std::string::npos) return false;
    *field = line.substr(*at, space - *at);
    *at = space + 1;
    return true;
}

// May leave the change half filled when it returns false, so the caller must drop it then.
bool parseChange(const std::string& line, WaitingChange* change) {
    size_t at = 0;
    std::string kind, value, kindBefore, valueBefore;
    if (!nextField(line, &at, &kind) || !nextField(line, &at, &value) || !nextField(line, &at, &kindBefore) ||
        !nextField(line, &at, &valueBefore))
        return false;
    // "any" can describe what was there before, but it is no value to save, so it is refused as
    // the new kind.
    if (!kindNamed(kind, &change->kind) || change->kind == kUnknown) return false;
    if (!kindNamed(kindBefore, &change->kindBefore)) return false;
    if (!parseNumber(value, &change->value) || !fitsKind(change->kind, change->value)) return false;
    if (!parseNumber(valueBefore, &change->valueBefore) || !fitsKind(change->kindBefore, change->valueBefore))
        return false;
    return unescaped(line.substr(at), &change->key);
}

std::string checksumOf(const std::string& text) {
    // The inner call with Z_NULL returns zlib's starting value for a CRC. The result is compared
    // as text, so the eight lower-case digits are part of the format.
    const uLong crc = crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(text.data()), uInt(text.size()));
    char hex[16];
    std::snprintf(hex, sizeof hex, "%08lx", static_cast<unsigned long>(crc));
    return hex;
}

bool refuse(std::string* why, const std::string& reason) {
    *why = reason;
    return false;
}

}  // namespace

// Does no checking: a repeated key, a value outside its kind or an overlong key is written as
// given, and parseWaitingChanges then refuses the whole text.
std::string formatWaitingChanges(const std::vector<WaitingChange>& changes) {
    std::string text = std::string(kFirstLine) + "\n";
    for (const WaitingChange& change : changes) {
        text += std::string(nameOf(change.kind)) + " " + std::to_string(change.value) + " " +
                nameOf(change.kindBefore) + " " + std::to_string(change.valueBefore) + " " + escaped(change.key) + "\n";
    }
    return text + kEndWord + std::to_string(changes.size()) + " " + checksumOf(text) + "\n";
}

bool parseWaitingChanges(const std::string& text, std::vector<WaitingChange>* changes, std::string* why) {
    changes->clear();
    std::vector<WaitingChange> parsed;
    if (text.size() > kMostWaitingChangesBytes) return refuse(why, "longer than any such file");
    const std::string firstLine = std::string(kFirstLine) + "\n";
    if (text.compare(0, firstLine.size(), firstLine) != 0)
        return refuse(why, "not a file of waiting changes of this version");
    if (text.back() != '\n') return refuse(why, "cut short");
    // Starts the search before the final newline, to find where the last line begins. If the text
    // is the first line alone, rfind returns npos, lastLine + 1 wraps to 0 and the length test
    // below refuses it.
    const size_t lastLine = text.rfind('\n', text.size() - 2);
    const std::string body = text.substr(0, lastLine + 1);
    const std::string end = text.substr(lastLine + 1, text.size() - lastLine - 2);
    if (lastLine + 1 < firstLine.size() || end.compare(0, 4, kEndWord) != 0) return refuse(why, "no end line");
    const size_t space = end.find(' ', 4);
    long long count = 0;
    if (space == std::string::npos || !parseNumber(end.substr(4, space - 4), &count) || count < 0)
        return refuse(why, "an end line without the number of changes");
    if (end.substr(space + 1) != checksumOf(body)) return refuse(why, "its checksum does not match");

    std::set<std::string> keys;
    // The body ends with a newline, so find succeeds for each line. With no changes the loop
    // starts at the body's end and does not run.
    for (size_t at = body.find('\n') + 1; at < body.size();) {
        const size_t newline = body.find('\n', at);
        WaitingChange change;
        if (!parseChange(body.substr(at, newline - at), &change))
            return refuse(why, "line " + std::to_string(parsed.size() + 2) + " is no change");
        if (!keys.insert(change.key).second)
            return refuse(why, "line " + std::to_string(parsed.size() + 2) + " changes a key again");
        parsed.push_back(change);
        at = newline + 1;
    }
    // The end line lies outside the checksum, so its number is compared separately. The caller's
    // list is filled only after this last test and stays empty on a refusal.
    if (count != static_cast<long long>(parsed.size())) return refuse(why, "the number of changes does not match");
    *changes = std::move(parsed);
    return true;
}

}  // namespace engine
