#pragma once
// The parental gate's rest: after three wrong answers in a row no gate opens for a minute, so a
// child trying numbers gets three tries a minute. The minute is counted in game time while the
// game runs, and kept in the store as its end on the wall clock ("GateRestEnds"), so that a
// restart finds the rest that is left. A clock turned back while the game was closed shortens the
// rest no more than it lengthens it: what is left is never more than a minute.

#include <functional>

namespace GateRest {

constexpr float kSeconds = 60;

// The wall clock, in seconds since 1970; tests give one of their own (nullptr: the system's).
void setWallClock(std::function<double()> clock);

// A new minute of rest, kept in the store.
void start();
bool isResting();
// Whole seconds left, rounded up; 0 when not resting.
int secondsLeft();
// The rest a previous run of the game left in the store, as the game starts.
void resumeFromStore();
// No rest in this run (the store keeps what it holds), as before the game started.
void forget();

}  // namespace GateRest
