#pragma once
// The user's folders the game reads and writes, after the XDG base-directory and user-directory
// rules; the engine (its writable folder) and the desktop host (cache, pictures) ask here alone.
// Every answer is an absolute path without a trailing '/'.

#include <string>

namespace engine {

// $HOME when it is absolute; otherwise (unset, empty, relative) the home of the user's passwd
// entry. A HOME that is set but not absolute is logged once.
std::string homeFolder();
// $XDG_CACHE_HOME/verdalo, or <home>/.cache/verdalo when the variable is unset or not absolute.
std::string cacheFolder();
// $XDG_DATA_HOME/verdalo, or <home>/.local/share/verdalo when the variable is unset or not absolute.
std::string dataFolder();
// XDG_PICTURES_DIR from $XDG_CONFIG_HOME/user-dirs.dirs (<home>/.config when the variable is unset
// or not absolute): "$HOME/…" or an absolute path; <home>/Pictures when the file names no folder of
// its own (missing, unreadable, another form, or the home folder itself).
std::string picturesFolder();

}  // namespace engine
