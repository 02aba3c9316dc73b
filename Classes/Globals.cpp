/*
 * Defines the shared game state with its values at process start.
 */
#include "Globals.h"

bool isMusicOn = true;
bool isSoundOn = true;
int AgeGroup = 2;
std::atomic<int> zipFlag{0};
