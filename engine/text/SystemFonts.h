#pragma once
// fontconfig's answer for a font family, inside the text module.

#include <string>

namespace engine {

struct SystemFontMatch {
    std::string path;  // "" when fontconfig offers nothing
    // The file belongs to the family asked for or to a metric-compatible alias of it (Liberation
    // Sans for Arial), not to a mere substitute.
    bool exact = false;
};

SystemFontMatch matchSystemFont(const std::string& family);

}  // namespace engine
