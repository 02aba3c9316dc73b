#pragma once
// Where the desktop host finds the game's own files: beside the binary in a build tree, else in
// the data folder it was installed with. The user's folders are the engine's (UserFolders.h).

#include <string>
#include <vector>

namespace desktop {

// The places resources.zip is looked for, in order: beside the binary, then the installed data
// folder (reached from the binary's folder by the path between the two as installed, so that any
// prefix works: ../share/verdalo from bin/, ../share/games/verdalo from games/).
std::vector<std::string> archiveCandidates();
// The pictures shown before the unpacking: Bundle/ beside the binary when it is there, else the
// installed data folder's Bundle/.
std::string bundleDirectory();
// The window's icon: the one the build drew beside the binary in a build tree, else the hicolor
// theme's copy of the installed game. "" when there is none.
std::string iconFile();
// The compiled catalogues of the texts (<code>/LC_MESSAGES/verdalo.mo): locale/ beside the binary in
// a build tree, else the installed game's (../share/locale from games/ or bin/).
std::string localeDirectory();
// The video decoding module: the one the build made beside the binary, else the installed game's
// copy among its private libraries (../lib/<arch>/verdalo from games/).
std::string videoModuleFile();

}  // namespace desktop
