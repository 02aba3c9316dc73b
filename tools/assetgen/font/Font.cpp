/*
 * Copies an installed system font and its licence text into the resources folder under fixed
 * names.
 */
#include "font/Font.h"

#include <filesystem>
#include <iostream>
#include <system_error>

namespace assetgen {
namespace {

const char* const kFontFile = "/usr/share/fonts/truetype/lato/Lato-Heavy.ttf";
const char* const kLicenceFile = "/usr/share/doc/fonts-lato/copyright";

// Replaces an existing target, so a repeated run does not fail on its own earlier output.
bool copy(const std::string& from, const std::string& to) {
    std::error_code error;
    std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing, error);
    if (!error) return true;
    std::cerr << "assetgen: cannot copy " << from << " to " << to << ": " << error.message()
              << " (scripts/bootstrap installs fonts-lato)\n";
    return false;
}

}  // namespace

// The licence is copied only after the font has been.
bool installFont(const std::string& resourcesDir) {
    return copy(kFontFile, resourcesDir + "/FRAHV.TTF") && copy(kLicenceFile, resourcesDir + "/FRAHV-LICENSE.txt");
}

}  // namespace assetgen
