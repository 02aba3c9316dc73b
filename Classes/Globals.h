#pragma once
// Process-wide state of the game; none of it is saved.

#include <atomic>

extern bool isMusicOn;            // shown and switched by the title screen
extern bool isSoundOn;            // shown and switched by the title screen
extern int AgeGroup;              // 2 or 5; decides the park's toolbar layout
extern std::atomic<int> zipFlag;  // 1: the host reported a successful unpacking not yet consumed
