#pragma once
// Every change of the running scene. Each change knows the screen that comes next, its fade, and
// whether a player's tap started it. Before a tapped change no further touch reaches the old
// screen during the fade (the shared event dispatcher goes off), and the old screen's art leaves
// the texture cache before the next screen loads its own; the next screen switches the dispatcher
// on again while it is built.

#include <typeindex>
#include <vector>

enum class SceneChange {
    Start,       // process start → splash, run as the first scene
    Unpacked,    // splash → title screen, once the host has unpacked the archive
    Play,        // title screen → loading screen, by the play button (tapped)
    Loaded,      // loading screen → play area, fading through white
    Back,        // play area → title screen, by the back button, fading through black (tapped)
    Reset,       // play area → loading screen, by the reset button, fading through white (tapped)
    ChildsPark,  // splash → loading screen in Unpacked's place when a launcher named a child
    Rest,        // title screen → the park at dusk, once play time is over, fading through the evening
};

namespace SceneFlow {
// Builds the next screen's scene and hands it to the director, which shows it from the next
// frame on (the first scene at once).
void goTo(SceneChange change);
// Every screen a change leads to (the class of the layer its scene shows), each once.
std::vector<std::type_index> screens();
}  // namespace SceneFlow
