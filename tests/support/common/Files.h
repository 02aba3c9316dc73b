#pragma once
// Whole files and folder listings, as the tests read and write them.

#include <string>
#include <vector>

namespace testing_support {

// The file's bytes; empty when it cannot be read.
std::string readFile(const std::string& path);
// The file's whole content (created with its folders, or replaced).
void writeFile(const std::string& path, const std::string& bytes);
// The names of the entries of a folder, sorted; none when it cannot be listed.
std::vector<std::string> folderEntries(const std::string& folder);

}  // namespace testing_support
