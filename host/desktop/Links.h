#pragma once
// Which links the desktop host hands to the browser.

#include <string>

namespace desktop {

// An http or https link with a host and no blanks or control characters in it.
bool isOpenableLink(const std::string& link);

}  // namespace desktop
