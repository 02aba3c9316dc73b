// Feeds arbitrary bytes to the reader of the file of waiting changes that the store leaves when
// the game closes. Nothing may crash, and a file it accepts must be exactly what the writer writes
// for those changes: each value within its kind, each key once, nothing left over. Since a random
// change almost never keeps the checksum right, each input is read a second time with its end
// line's checksum made right, so that the lines themselves are tried too.
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "engine/platform/WaitingChanges.h"

namespace {

void readBack(const std::string& text) {
    std::vector<engine::WaitingChange> changes;
    std::string why;
    if (!engine::parseWaitingChanges(text, &changes, &why)) {
        if (why.empty() || !changes.empty()) {
            std::cerr << "waiting changes fuzzer: a refusal without a reason, or with changes\n";
            std::abort();
        }
        return;
    }
    if (engine::formatWaitingChanges(changes) != text) {
        std::cerr << "waiting changes fuzzer: an accepted file is not what the writer writes for its changes\n";
        std::abort();
    }
}

// The text with the checksum of its end line ("end <n> <crc>") made to fit what comes before.
std::string withFittingChecksum(const std::string& text) {
    if (text.size() < 2 || text.back() != '\n') return text;
    const size_t lastLine = text.rfind('\n', text.size() - 2);
    if (lastLine == std::string::npos) return text;
    const size_t checksum = text.find(' ', lastLine + 5);
    if (checksum == std::string::npos) return text;
    const uLong crc = crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(text.data()), uInt(lastLine + 1));
    char hex[16];
    std::snprintf(hex, sizeof hex, "%08lx", static_cast<unsigned long>(crc));
    return text.substr(0, checksum + 1) + hex + "\n";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    readBack(text);
    readBack(withFittingChecksum(text));
    return 0;
}
