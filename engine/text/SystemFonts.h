#pragma once
// fontconfig's answer for a font family, inside the text module.

#include <string>

namespace engine {

struct SystemFontMatch {
    std::string path;    // "" when fontconfig offers nothing
    bool exact = false;  // the file belongs to the family asked for, not a substitute
};

SystemFontMatch matchSystemFont(const std::string& family);

}  // namespace engine
