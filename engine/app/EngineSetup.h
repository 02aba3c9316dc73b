#pragma once
// Wiring shared by the desktop runner and the test harness: the window, file lookup for audio
// and fonts, and an orderly shutdown of every engine singleton.

#include <string>

#include "engine/base/Math.h"

namespace engine {

// Creates the view (full screen at the desktop's resolution when asked) and hands it to the
// director; false when no GL context could be made.
bool startEngine(const std::string& title, const Size& windowSize, bool fullscreen = false);
// Sounds and fonts find their files through FileUtils.
void connectFileLookup();
void stopEngine();

}  // namespace engine
