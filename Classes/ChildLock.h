#pragma once
// The child lock. A grown-up turns it on in the grown-ups' panel (or with --lock) and only a
// right answer to the parental gate turns it off again. While it is on, the desktop host keeps the
// game full screen and holds the desktop's keys, and the window's close request asks the gate
// over whatever screen is up instead of ending the game. The state is kept in the store.

#include <functional>

namespace engine {
class Layer;
class Node;
}  // namespace engine

class PopUpScene;

namespace ChildLock {

// "ChildLock" in the store.
bool isLocked();
// Stores the state and tells the listener.
void setLocked(bool locked);
// Called with the new state whenever it changes (the desktop host follows it with the window).
void setListener(std::function<void(bool locked)> listener);

// The layer of the screen on show: the running scene's, or during a fade the one it leads to.
engine::Layer* screenUp();
// The parental gate over the screen that is up, under the tag that makes that screen ignore its
// touches; over the park at dusk, its right answer asks whether to play ten minutes more or
// quit. Nothing (nullptr) when the gate or the grown-ups' panel is open there already, or while
// the gate rests after wrong answers.
PopUpScene* openGateOverScreen();
// The parental gate open over the screen that is up; nullptr when there is none.
PopUpScene* gateUp();

// Whether the screen shows the parental gate, the grown-ups' panel or the grown-ups' answer at
// the end of play time.
bool showsGrownUpsPopup(const engine::Node* screen);
// Whether the screen shows the grown-ups' panel.
bool showsGrownUpsPanel(const engine::Node* screen);

}  // namespace ChildLock
