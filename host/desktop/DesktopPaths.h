#pragma once
// Where the desktop host keeps things, after the XDG base-directory and user-directory rules.

#include <string>
#include <vector>

namespace desktop {

std::string homeFolder();
// $XDG_CACHE_HOME/verdalo, or ~/.cache/verdalo when the variable is unset or not absolute.
std::string cacheFolder();
// `xdg-user-dir PICTURES`, or ~/Pictures when it names no folder of its own.
std::string picturesFolder();
// The places resources.zip is looked for, in order: beside the binary, then the installed share
// folder (<prefix>/share/verdalo beside <prefix>/bin).
std::vector<std::string> archiveCandidates();

}  // namespace desktop
