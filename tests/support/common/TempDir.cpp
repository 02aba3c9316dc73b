#include "support/common/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace testing_support {

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "verdalo-test-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    _path = pattern;
}

// A folder that cannot go (a mount left on it, say) fails the test that made it: left behind, such
// folders fill the disk of the machine that runs the suite.
TempDir::~TempDir() {
    std::error_code ignored, error;
    std::filesystem::permissions(_path, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(_path, error);
    if (error) ADD_FAILURE() << "cannot remove the temporary folder " << _path << ": " << error.message();
}

std::string TempDir::file(const std::string& name) const { return _path + "/" + name; }

}  // namespace testing_support
