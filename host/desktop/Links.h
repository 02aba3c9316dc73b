#pragma once
// Which links the desktop host hands to the browser, and how.

#include <string>
#include <thread>

namespace desktop {

// An http or https link with a host and no blanks or control characters in it.
bool isOpenableLink(const std::string& link);

// Hands an openable link to xdg-open as its one argument (no shell) and returns the thread that
// waits for xdg-open to end; another link is refused with a log line and no thread is returned.
// When xdg-open cannot be started, or ends with a failure, the platform message box tells the
// grown-up that the page could not be opened.
std::thread openLink(const std::string& link);

}  // namespace desktop
