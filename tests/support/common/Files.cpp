/*
 * Reads and writes files in binary mode, so bytes pass unchanged, and lists folders through error
 * codes instead of exceptions. Failures are not reported to the caller.
 */
#include "support/common/Files.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace testing_support {

namespace fs = std::filesystem;

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeFile(const std::string& path, const std::string& bytes) {
    std::error_code error;
    if (fs::path(path).has_parent_path()) fs::create_directories(fs::path(path).parent_path(), error);
    // The temporary stream closes at the end of this statement, so the bytes are handed over
    // before the function returns.
    std::ofstream(path, std::ios::binary) << bytes;
}

std::vector<std::string> folderEntries(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        names.push_back(it->path().filename().string());
    // Directory iteration has no defined order.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace testing_support
