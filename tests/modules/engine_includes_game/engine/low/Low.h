#pragma once
// Calls up: the check must name both includes of the game.
#include "Classes/park/Park.h"
